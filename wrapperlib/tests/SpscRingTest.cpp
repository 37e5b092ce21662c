/*
 * Exercises two queues between one writer and one reader: a ring of whole items, and a stream of
 * floats that accepts part of a block. Single-threaded tests first pin capacity, order, wrapping
 * and discarding with small numbers. Threaded tests then push long numbered sequences through
 * small storage, where a lost, repeated or swapped item breaks the count the reader keeps.
 */
#include "NorvaneProcessor/FeedbackStream.h"
#include "NorvaneProcessor/SpscRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

using Norvane::WrapperLib::FeedbackStream;
using Norvane::WrapperLib::SpscRing;

TEST(SpscRing, HoldsExactlyItsCapacityAndKeepsOrder)
{
    SpscRing<int, 4> ring;
    int out = 0;
    EXPECT_FALSE(ring.Pop(out));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ring.Push(i));
    EXPECT_TRUE(ring.IsFull());
    EXPECT_FALSE(ring.Push(99)) << "a full ring refuses";
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(ring.Pop(out));
        EXPECT_EQ(out, i);
    }
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_FALSE(ring.Pop(out));

    // Wrapping many times round the storage changes nothing.
    for (int round = 0; round < 10; ++round)
    {
        // Two items a round for ten rounds send 20 items through four places, so the positions
        // wrap five times.
        EXPECT_TRUE(ring.Push(round));
        EXPECT_TRUE(ring.Push(round + 100));
        ASSERT_TRUE(ring.Pop(out));
        EXPECT_EQ(out, round);
        ASSERT_TRUE(ring.Pop(out));
        EXPECT_EQ(out, round + 100);
    }
}

TEST(SpscRing, DiscardUpToDropsOnlyWhatCameBeforeTheMark)
{
    SpscRing<int, 8> ring;
    ring.Push(1);
    ring.Push(2);
    // The mark is a count of writes, 2 here, and not a place in the storage, so it keeps its
    // meaning after wrapping.
    const std::uint64_t mark = ring.WriteCount();
    ring.Push(3);
    ring.DiscardUpTo(mark);
    int out = 0;
    ASSERT_TRUE(ring.Pop(out));
    EXPECT_EQ(out, 3);
    ring.DiscardUpTo(mark); // an old mark is harmless
    ring.Push(4);
    ASSERT_TRUE(ring.Pop(out));
    EXPECT_EQ(out, 4);
    // Were the reader moved past the writer, the 5 pushed next would be lost or the ring's fill
    // would come out wrong.
    ring.DiscardUpTo(1000); // past the writer stops at the writer
    ring.Push(5);
    ASSERT_TRUE(ring.Pop(out));
    EXPECT_EQ(out, 5);
}

// A producer and a consumer on two real threads: every item arrives once, in order, while the
// ring runs full and empty many times over.
TEST(SpscRing, TwoThreadsPassEveryItemInOrder)
{
    struct Item
    {
        std::uint64_t sequence;
        // Derived from the sequence number, so an item whose halves come from two different pushes
        // is noticed.
        std::uint64_t check;
    };
    constexpr std::uint64_t kItems = 200000;
    SpscRing<Item, 64> ring;
    std::uint64_t fullSeen = 0;
    std::thread producer([&] {
        for (std::uint64_t i = 0; i < kItems;)
        {
            // The number advances only when the push is accepted, so a refused item is offered
            // again.
            if (ring.Push({i, i * 7 + 3}))
                ++i;
            else
            {
                ++fullSeen;
                std::this_thread::yield();
            }
        }
    });
    std::uint64_t expected = 0;
    std::uint64_t emptySeen = 0;
    bool ordered = true;
    while (expected < kItems)
    {
        Item item{};
        if (!ring.Pop(item))
        {
            ++emptySeen;
            std::this_thread::yield();
            continue;
        }
        // A wrong item is noted in a flag and not asserted: leaving the test here would destroy a
        // thread that has not been joined, which ends the program.
        ordered = ordered && item.sequence == expected && item.check == expected * 7 + 3;
        ++expected;
    }
    // After the join the producer's count can be read without a race, and nothing more can enter
    // the ring.
    producer.join();
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_GT(fullSeen + emptySeen, 0u);
}

TEST(FeedbackStream, TakesWhatFitsAndWrapsRound)
{
    FeedbackStream stream(8);
    const std::vector<float> block{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(stream.Write(block.data(), block.size()), 6u);
    EXPECT_EQ(stream.Write(block.data(), block.size()), 2u) << "only the free room is written";
    std::vector<float> out(8);
    EXPECT_EQ(stream.Read(out.data(), 5), 5u);
    EXPECT_EQ(out[0], 1.0f);
    // After five reads 6, 1, 2 remain, which leaves room for five of the six samples: 1 to 5. The
    // next read therefore returns the old three and then the new five, across the end of the
    // storage.
    EXPECT_EQ(stream.Write(block.data(), block.size()), 5u);
    EXPECT_EQ(stream.Read(out.data(), 8), 8u);
    EXPECT_EQ((std::vector<float>(out.begin(), out.end())), (std::vector<float>{6, 1, 2, 1, 2, 3, 4, 5}));
}

TEST(FeedbackStream, ReaderAndWriterOnTwoThreads)
{
    FeedbackStream stream(100);
    constexpr int kSamples = 100000;
    std::thread writer([&] {
        for (int i = 0; i < kSamples;)
        {
            // A float holds whole numbers exactly up to 2^24, so the 100000 sample numbers can be
            // compared with ==.
            const float sample = float(i);
            if (stream.Write(&sample, 1) == 1)
                ++i;
            else
                std::this_thread::yield();
        }
    });
    int next = 0;
    bool ordered = true;
    while (next < kSamples)
    {
        float sample = 0;
        if (stream.Read(&sample, 1) == 1)
            ordered = ordered && sample == float(next++);
        else
            std::this_thread::yield();
    }
    writer.join();
    EXPECT_TRUE(ordered);
}
