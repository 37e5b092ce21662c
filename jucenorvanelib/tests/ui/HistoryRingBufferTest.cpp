/*
 * Checks a float queue whose capacity follows from a sample rate, first on one thread and then
 * with a producer, a consumer and a third thread that changes the rate. SetRate has to come before
 * Push, because a fresh buffer has no room.
 */
#include "LookAndFeel/HistoryRingBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using Norvane::JuceNorvaneLib::LookAndFeel::HistoryRingBuffer;

namespace {

TEST(HistoryRingBufferTest, TheQueueHoldsAFifthOfASecondAtTheRate)
{
    HistoryRingBuffer buffer;
    EXPECT_EQ(buffer.GetCapacity(), 0u);
    EXPECT_FALSE(buffer.Push(1.0f)) << "no rate, no room";

    struct Case
    {
        float rate;
        std::size_t capacity;
    };
    for (const Case c : {Case{48000.0f, 9600u}, Case{44100.0f, 8820u}, Case{12.0f, 2u}, Case{0.0f, 0u}})
    {
        SCOPED_TRACE(c.rate);
        buffer.SetRate(c.rate);
        EXPECT_EQ(buffer.GetCapacity(), c.capacity);
    }
}

TEST(HistoryRingBufferTest, OnlyARealChangeOfRateReplacesTheQueue)
{
    HistoryRingBuffer buffer;
    buffer.SetRate(20.0f); // four values
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f})
        EXPECT_TRUE(buffer.Push(v));
    EXPECT_FALSE(buffer.Push(5.0f)) << "full";

    buffer.SetRate(20.0f);
    // NaN compares unequal to every number, itself included, so a plain inequality test would take
    // it for a new rate and drop the queue.
    buffer.SetRate(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(buffer.GetRate(), 20.0f);
    float value = 0;
    ASSERT_TRUE(buffer.Pop(value));
    EXPECT_EQ(value, 1.0f) << "the same rate or NaN keeps the queued values";

    buffer.SetRate(40.0f);
    EXPECT_FALSE(buffer.Pop(value)) << "a new rate drops what was queued";
    EXPECT_EQ(buffer.GetCapacity(), 8u);
}

// The audio thread pushes while the rate changes under it: it never waits, and what the consumer
// takes comes out in the order it went in.
TEST(HistoryRingBufferTest, ProducerAndConsumerRunOnWhileTheRateChanges)
{
    HistoryRingBuffer buffer;
    buffer.SetRate(48000.0f);
    std::atomic<bool> done{false};
    // The result of Push is ignored, since a full queue may lose values here. Integers up to
    // 200000 are exact in a float, so the values stay strictly increasing.
    std::thread producer([&] {
        for (int i = 1; i <= 200000; ++i)
            buffer.Push(static_cast<float>(i));
        done = true;
    });
    std::thread consumer([&] {
        float last = 0.0f;
        const auto take = [&](float value) {
            // A rate change drops a run of values but never reorders them.
            if (value <= last)
                ADD_FAILURE() << value << " after " << last;
            last = value;
        };
        float value = 0.0f;
        for (;;)
        {
            if (buffer.Pop(value))
                take(value);
            else if (done.load())
                break;
        }
        // The producer can push its last values between the failed Pop and the read of done, so
        // the queue is drained once more after the loop.
        while (buffer.Pop(value))
            take(value);
    });
    for (int round = 0; round < 50; ++round)
        buffer.SetRate(round % 2 == 0 ? 44100.0f : 48000.0f);
    producer.join();
    consumer.join();
}

} // namespace
