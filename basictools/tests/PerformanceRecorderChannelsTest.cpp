// The recorder's rings, histories, statistics and drain thread, and the frame section of its report.
#include "PerformanceManagerImpl.h"
#include "PerformanceManagersThread.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Performance::AudioStatistics;
using Norvane::JuceNorvaneLib::Performance::OpenGLFrameStatistics;
using Norvane::JuceNorvaneLib::Performance::PerformanceManagerImpl;
using Norvane::JuceNorvaneLib::Performance::PerformanceManagersThread;

// The main slot is twice the total, so a block of 4 ms is expected to give 8 in the statistics.
// Size and rate are parameters because together they set the length of the audio history.
AudioStatistics Block(float totalMs, std::uint16_t samples = 512, float rate = 48000.0f)
{
    AudioStatistics record;
    record.mTotalTimeMs = totalMs;
    record.mMainSlotUsPerSample = totalMs * 2.0f;
    record.mNumSamples = samples;
    record.mInputBusCount = 1;
    record.mSampleRate = rate;
    return record;
}

// The interval stays at 20 whatever the frame time, and RenderOpenGL is half the frame time, so
// frames of 2 and 4 ms report 1 and 2. The GPU time is not set, and the statistics test expects 0
// for it.
OpenGLFrameStatistics Frame(float frameMs)
{
    OpenGLFrameStatistics record;
    record.mIntervalMs = 20.0f;
    record.mFrameMs = frameMs;
    record.mRenderOpenGLMs = frameMs / 2.0f;
    return record;
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Polls on the test's thread; the drain thread's 1-ms passes get a generous minute.
bool Eventually(const std::function<bool()>& condition)
{
    // A steady clock keeps changes of the system time from shortening or stretching the wait. The
    // condition is tested before the time, so one that already holds returns true at once.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

TEST(PerformanceRecorderChannels, RingsHoldTheirCapacityAndHistoriesKeepTheNewestRecordsOldestFirst)
{
    PerformanceManagerImpl recorder({.mDrainThread = false});
    // One loop can fill both rings because they have the same capacity; after it, one more push to
    // either is refused. The timings run from 0 to 4095 and serve as serial numbers for the checks
    // on the histories.
    for (std::size_t i = 0; i < PerformanceManagerImpl::kFrameQueueCapacity; ++i)
    {
        ASSERT_TRUE(recorder.PushFrame(Frame(static_cast<float>(i)))) << i;
        ASSERT_TRUE(recorder.PushAudioStatistics(Block(static_cast<float>(i)))) << i;
    }
    EXPECT_FALSE(recorder.PushFrame(Frame(1.0f)));
    EXPECT_FALSE(recorder.PushAudioStatistics(Block(1.0f)));
    // One pass empties both rings, yet the result is the load of one ring, not the sum of the two.
    EXPECT_EQ(recorder.Update(), PerformanceManagerImpl::kAudioQueueCapacity);

    // A caller's array smaller than the history gets the newest records, never more than it holds.
    std::vector<OpenGLFrameStatistics> frames(10);
    // The result is the number of records held, not the number copied: ten frames fit into the
    // array, and they are 4086 to 4095.
    EXPECT_EQ(recorder.GetFrameHistory(frames), PerformanceManagerImpl::kHistoryCapacity);
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].mFrameMs, static_cast<float>(4096 - 10 + i)) << i;
    // 48000 / 512: 93 blocks, the newest.
    std::vector<AudioStatistics> blocks(200);
    // Here the array is larger than the history, so the result tells how many entries were filled.
    // The oldest block kept is 4096 - 93 = 4003.
    ASSERT_EQ(recorder.GetAudioHistory(blocks), 93u);
    EXPECT_EQ(blocks[0].mTotalTimeMs, 4096.0f - 93.0f);
    EXPECT_EQ(blocks[92].mTotalTimeMs, 4095.0f);
    // The ring was full before the update, so this accepted push shows that the pass made room.
    EXPECT_TRUE(recorder.PushFrame(Frame(1.0f)));
}

TEST(PerformanceRecorderChannels, AudioHistoryFollowsRateAndBlockSize)
{
    struct Case
    {
        float rate;
        std::uint16_t samples;
        std::size_t capacity;
    };
    // The capacity is rate divided by block size, cut to a whole number: 44100 / 441 = 100, 48000
    // / 256 = 187, 96000 / 64 = 1500. A block size of 0 cannot be divided by, and the capacity
    // stays at the 100 it starts with.
    const Case cases[] = {{44100.0f, 441, 100}, {48000.0f, 256, 187}, {48000.0f, 0, 100}, {96000.0f, 64, 1500}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        SCOPED_TRACE(c.samples);
        PerformanceManagerImpl recorder({.mDrainThread = false});
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(recorder.PushAudioStatistics(Block(static_cast<float>(i), c.samples, c.rate)));
        recorder.Update();
        EXPECT_EQ(recorder.GetAudioHistoryCapacity(), c.capacity);
        // The capacity follows after the pass, which filled the 100 records of the start.
        std::vector<AudioStatistics> newest(1);
        // An array of one record gets the newest, while the result still gives the number held.
        EXPECT_EQ(recorder.GetAudioHistory(newest), std::min<std::size_t>(100, c.capacity));
        EXPECT_EQ(newest[0].mTotalTimeMs, 299.0f);
        for (int i = 300; i < 600; ++i)
            ASSERT_TRUE(recorder.PushAudioStatistics(Block(static_cast<float>(i), c.samples, c.rate)));
        recorder.Update();
        // Growing keeps what is there: at 96 kHz the 100 old records and the 300 new ones make
        // 400, below the capacity of 1500. At a capacity of 187 the oldest are dropped instead.
        EXPECT_EQ(recorder.GetAudioHistory(newest), std::min<std::size_t>(400, c.capacity));
        EXPECT_EQ(newest[0].mTotalTimeMs, 599.0f);
    }
}

TEST(PerformanceRecorderChannels, StatisticsAreMinimumMaximumAndMeanOfTheTimingsOnlyWhenEnabled)
{
    PerformanceManagerImpl recorder({.mDrainThread = false});
    for (const float ms : {1.0f, 4.0f, 2.5f})
    {
        recorder.PushAudioStatistics(Block(ms));
        recorder.PushFrame(Frame(ms));
    }
    // The statistics are taken from the histories, so the rings have to be emptied first. The
    // first ComputeStatistics then has data to work on, and the zero it leaves is due to the
    // switch alone.
    recorder.Update();
    recorder.ComputeStatistics();
    EXPECT_EQ(recorder.GetAudioStatistics().mMax.mTotalTimeMs, 0.0f) << "statistics start off";

    recorder.SetStatisticsEnabled(true);
    recorder.ComputeStatistics();
    // The records pushed before the switch count too, as they are still in the history: the mean
    // is (1 + 4 + 2.5) / 3 = 2.5. The largest main slot is 8, twice the 4 ms block.
    const auto audio = recorder.GetAudioStatistics();
    EXPECT_FLOAT_EQ(audio.mMin.mTotalTimeMs, 1.0f);
    EXPECT_FLOAT_EQ(audio.mMax.mTotalTimeMs, 4.0f);
    EXPECT_FLOAT_EQ(audio.mMean.mTotalTimeMs, 2.5f);
    EXPECT_FLOAT_EQ(audio.mMax.mMainSlotUsPerSample, 8.0f);
    // Sizes and rates are no timings: no summary of them.
    EXPECT_EQ(audio.mMax.mNumSamples, 0);
    EXPECT_EQ(audio.mMean.mSampleRate, 0.0f);
    const auto frames = recorder.GetFrameStatistics();
    EXPECT_FLOAT_EQ(frames.mMean.mIntervalMs, 20.0f);
    EXPECT_FLOAT_EQ(frames.mMin.mRenderOpenGLMs, 0.5f);
    EXPECT_FLOAT_EQ(frames.mMax.mFrameMs, 4.0f);
    EXPECT_EQ(frames.mMax.mGpuMs, 0.0f);
}

TEST(PerformanceRecorderChannels, DataPointsAreCopiedOutAndTheFirstFrameThatTookTimeIsTheFirstPaint)
{
    PerformanceManagerImpl recorder({.mDrainThread = false});
    // Values that no lookup would give, so that what is found in them later must come from the
    // successful call.
    std::array<char, 2> unit{'x', 'x'};
    float value = -1.0f;
    EXPECT_FALSE(recorder.GetDataPoint("First onscreen paint", unit, value));

    recorder.PushFrame(Frame(0.0f));
    EXPECT_FALSE(recorder.GetDataPoint("First onscreen paint", unit, value)) << "a frame that drew nothing";
    // There is no Update in this test and no drain thread, so the first paint must be found
    // without either. The second frame of 3 ms must not add to the count.
    recorder.PushFrame(Frame(3.0f));
    recorder.PushFrame(Frame(3.0f));
    ASSERT_TRUE(recorder.GetDataPoint("First onscreen paint", unit, value));
    EXPECT_EQ(unit, (std::array<char, 2>{'s', '\0'}));
    EXPECT_GT(value, 0.0f);
    EXPECT_EQ(recorder.FindValue("First onscreen paint")->mCount, 1) << "once per recorder";

    // The copy stays valid after the table changes.
    recorder.ClearDataPoints();
    EXPECT_EQ(unit[0], 's');
    std::array<std::uint8_t, 16> extra;
    // Filled with 7 so that the zeros expected below can only have been written by the call, which
    // clears the buffer even though it returns false.
    extra.fill(7);
    EXPECT_FALSE(recorder.GetAdditionalStatistics(extra));
    EXPECT_EQ(extra, (std::array<std::uint8_t, 16>{}));
}

TEST(PerformanceRecorderChannels, FramesAreReportedFromTheRecordingOrTheHistory)
{
    TestSupport::TempFolder folder;
    const std::string path = (folder.Path() / "frames.json").string();
    constexpr std::uint64_t kBoth = PerformanceManagerImpl::ReportAudio | PerformanceManagerImpl::ReportFrames;
    PerformanceManagerImpl recorder({.mDrainThread = false});
    // This frame and this block are older than the recording. They must stay out of its report and
    // turn up again when the histories are used.
    recorder.PushFrame(Frame(1.0f));
    recorder.PushAudioStatistics(Block(9.0f));
    recorder.Update();

    // A recording of frames alone: no audio section, the recorded frames.
    recorder.StartRecording("frames only", {.mWithAudio = false});
    // Nothing empties the ring between these pushes and the stop, so frames still waiting must be
    // counted as part of the recording.
    recorder.PushFrame(Frame(2.0f));
    recorder.PushFrame(Frame(4.0f));
    recorder.StopRecording();
    ASSERT_TRUE(recorder.WriteReport(path.c_str(), kBoth));
    std::string report = ReadText(path);
    // The history does hold a block, of 9 ms, but it must not fill the gap: once the recording is
    // the source, it is the source for both sections.
    EXPECT_EQ(report.find("AudioProcessing"), std::string::npos) << report;
    EXPECT_NE(report.find("\"name\": \"RenderFrame\",\n              \"unit\": \"ms\",\n              \"values\":[2,4]"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\"name\": \"RenderFrame::RenderOpenGL\",\n              \"unit\": \"ms\",\n"
                          "              \"values\":[1,2]"),
              std::string::npos)
        << report;

    // From the histories when asked, the recording untouched.
    ASSERT_TRUE(recorder.WriteReport(path.c_str(), kBoth | PerformanceManagerImpl::ReportFromHistory));
    report = ReadText(path);
    EXPECT_NE(report.find("\"values\":[1,2,4]"), std::string::npos) << report;
    EXPECT_NE(report.find("\"name\": \"AudioProcessing:total time\",\n              \"unit\": \"ms\",\n"
                          "              \"values\":[9]"),
              std::string::npos)
        << report;
    ASSERT_TRUE(recorder.WriteReport(path.c_str(), kBoth | PerformanceManagerImpl::ClearAfterReport));
    EXPECT_NE(ReadText(path).find("\"values\":[2,4]"), std::string::npos);
    ASSERT_TRUE(recorder.WriteReport(path.c_str(), kBoth));
    EXPECT_NE(ReadText(path).find("\"values\":[1,2,4]"), std::string::npos) << "cleared: the history again";
}

TEST(PerformanceRecorderChannels, TheDrainThreadServesEveryLiveRecorderAndStopsWithTheLast)
{
    auto first = std::make_unique<PerformanceManagerImpl>();
    auto second = std::make_unique<PerformanceManagerImpl>();
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_TRUE(second->IsRecorderThreadRunning());
    // Switched on before the pushes, because the thread itself computes the statistics awaited
    // below; this test makes no call to ComputeStatistics.
    second->SetStatisticsEnabled(true);
    for (int i = 1; i <= 3; ++i)
    {
        ASSERT_TRUE(first->PushAudioStatistics(Block(static_cast<float>(i))));
        ASSERT_TRUE(second->PushFrame(Frame(static_cast<float>(i))));
    }
    std::vector<AudioStatistics> blocks(10);
    std::vector<OpenGLFrameStatistics> frames(10);
    // Nobody but the thread drains here.
    EXPECT_TRUE(Eventually([&] { return first->GetAudioHistory(blocks) == 3; }));
    EXPECT_TRUE(Eventually([&] { return second->GetFrameHistory(frames) == 3; }));
    EXPECT_TRUE(Eventually([&] { return second->GetFrameStatistics().mMax.mFrameMs == 3.0f; }));

    // Destroying one recorder must not stop the thread while another lives. The frame pushed next
    // proves it still works: the history grows from 3 to 4.
    first.reset();
    EXPECT_TRUE(PerformanceManagersThread::Instance().IsRunning());
    ASSERT_TRUE(second->PushFrame(Frame(5.0f)));
    EXPECT_TRUE(Eventually([&] { return second->GetFrameHistory(frames) == 4; }));
    // The check that follows does not poll, so the destructor of the last recorder has to return
    // with the thread already stopped.
    second.reset();
    EXPECT_FALSE(PerformanceManagersThread::Instance().IsRunning());

    // And starts again for the next instance.
    PerformanceManagerImpl third;
    EXPECT_TRUE(third.IsEnabled());
    // The thread is running for the third recorder at this point, but one created without it still
    // answers false: IsEnabled speaks for the recorder, not for the thread.
    PerformanceManagerImpl manual({.mDrainThread = false});
    EXPECT_FALSE(manual.IsEnabled());
}
