#include "PerformanceManagerImpl.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Norvane::JuceNorvaneLib::Performance::PerformanceManagerImpl;

TEST(PerformanceManagerImpl, KeepsLatestValueAndTwoUnitCharacters)
{
    PerformanceManagerImpl recorder;
    EXPECT_FALSE(recorder.FindValue("Audio Engine Creation").has_value());

    struct Case
    {
        const char* unit;
        std::array<char, 2> kept;
    };
    const Case cases[] = {{"ms", {'m', 's'}}, {"s", {'s', '\0'}}, {"micros", {'m', 'i'}}, {"", {'\0', '\0'}}};
    std::uint16_t expectedCount = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.unit);
        recorder.AddValue("Audio Engine Creation", c.unit, 2.5f + expectedCount);
        ++expectedCount;
        const auto point = recorder.FindValue("Audio Engine Creation");
        ASSERT_TRUE(point.has_value());
        EXPECT_EQ(point->mUnit, c.kept);
        EXPECT_EQ(point->mValue, 2.5f + expectedCount - 1);
        EXPECT_EQ(point->mCount, expectedCount);
    }
    EXPECT_FALSE(recorder.FindValue("audio engine creation").has_value());
}

TEST(PerformanceManagerImpl, CountStopsAtItsMaximum)
{
    PerformanceManagerImpl recorder;
    for (int i = 0; i < 65540; ++i)
        recorder.AddValue("tick", "ms", static_cast<float>(i));
    const auto point = recorder.FindValue("tick");
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(point->mCount, 65535);
    EXPECT_EQ(point->mValue, 65539.0f);
}

TEST(PerformanceManagerImpl, ConcurrentAddsAreAllCounted)
{
    PerformanceManagerImpl recorder;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i)
            {
                recorder.AddValue("shared", "ms", 1.0f);
                recorder.AddValue(("own" + std::to_string(t)).c_str(), "ms", 1.0f);
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(recorder.FindValue("shared")->mCount, 8000);
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(recorder.FindValue("own" + std::to_string(t))->mCount, 1000);
}

TEST(PerformanceManagerImpl, AudioStatisticsAreTakenOnlyWhileRecordingAudio)
{
    PerformanceManagerImpl recorder;
    EXPECT_FALSE(recorder.IsRecordingAudio());
    recorder.StartRecording(false);
    EXPECT_FALSE(recorder.IsRecordingAudio());
    recorder.StartRecording(true);
    EXPECT_TRUE(recorder.IsRecordingAudio());
    recorder.StopRecording();
    EXPECT_FALSE(recorder.IsRecordingAudio());
}

TEST(PerformanceManagerImpl, AudioStatisticsQueueHoldsItsCapacityAndReportsUnderTheirNames)
{
    using Norvane::JuceNorvaneLib::Performance::AudioStatistics;
    PerformanceManagerImpl recorder;
    AudioStatistics record;
    record.mTotalTimeMs = 0.5f;
    record.mMainSlotUsPerSample = 0.25f;
    record.mSlotAUsPerSample = 0.125f;
    record.mSlotBUsPerSample = 0.0625f;
    for (std::size_t i = 0; i < PerformanceManagerImpl::kAudioQueueCapacity; ++i)
    {
        record.mNumSamples = static_cast<std::uint16_t>(i);
        ASSERT_TRUE(recorder.PushAudioStatistics(record)) << i;
    }
    EXPECT_FALSE(recorder.PushAudioStatistics(record));

    EXPECT_EQ(recorder.ReportAudioStatistics(), PerformanceManagerImpl::kAudioQueueCapacity);
    struct Expected
    {
        const char* name;
        std::array<char, 2> unit;
        float value;
    };
    for (const Expected& e : {Expected{"AudioProcessing:total time", {'m', 's'}, 0.5f},
                              Expected{"AudioProcessing:NumSamples", {'c', 'o'}, 4095.0f},
                              Expected{"AudioProcessing:MainSlot", {'u', 's'}, 0.25f},
                              Expected{"AudioProcessing:SlotA", {'u', 's'}, 0.125f},
                              Expected{"AudioProcessing:SlotB", {'u', 's'}, 0.0625f}})
    {
        SCOPED_TRACE(e.name);
        const auto point = recorder.FindValue(e.name);
        ASSERT_TRUE(point.has_value());
        EXPECT_EQ(point->mUnit, e.unit);
        EXPECT_EQ(point->mValue, e.value);
        EXPECT_EQ(point->mCount, PerformanceManagerImpl::kAudioQueueCapacity);
    }
    // Room again once reported.
    EXPECT_TRUE(recorder.PushAudioStatistics(record));
    EXPECT_EQ(recorder.ReportAudioStatistics(), 1u);
    EXPECT_EQ(recorder.ReportAudioStatistics(), 0u);
}

TEST(PerformanceManagerImpl, AudioStatisticsPassBetweenTwoThreadsIntact)
{
    using Norvane::JuceNorvaneLib::Performance::AudioStatistics;
    PerformanceManagerImpl recorder;
    constexpr int kRecords = 20000;
    std::thread producer([&] {
        AudioStatistics record;
        for (int i = 1; i <= kRecords;)
        {
            record.mTotalTimeMs = static_cast<float>(i);
            if (recorder.PushAudioStatistics(record))
                ++i;
        }
    });
    std::size_t taken = 0;
    while (taken < kRecords)
        taken += recorder.ReportAudioStatistics();
    producer.join();
    EXPECT_EQ(taken, static_cast<std::size_t>(kRecords));
    EXPECT_EQ(recorder.FindValue("AudioProcessing:total time")->mValue, static_cast<float>(kRecords));
}
