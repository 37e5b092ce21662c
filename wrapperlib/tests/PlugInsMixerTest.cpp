#include "AllocationCounter.h"
#include "ControllerCoreTestSupport.h"
#include "ManagerTestSupport.h"
#include "MixerTestSupport.h"
#include "NorvaneProcessor/AudioFaults.h"
#include "NorvaneProcessor/PlugInsMixer.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "PerfMeasureSet.h"
#include "PerformanceManagerImpl.h"
#include "ProcessDataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using namespace ManagerTest;
using namespace MixerTest;

namespace {

class PlugInsMixerTest : public ::testing::Test
{
protected:
    // slots: 1 gives one processor description, 3 gives a main and a part processor.
    void Start(std::uint32_t slots, const char* engine = TARSEL_TEST_COUNTER_ENGINE)
    {
        ManagerWorld::AddProcessor(engine, "Main", true);
        if (slots > 1)
            ManagerWorld::AddProcessor(engine, "Part", false);
        ASSERT_TRUE(mManager.Init(&mController, nullptr));
        ASSERT_TRUE(mManager.LoadPlugInsFactories());
        for (std::uint32_t s = 1; s < mManager.GetSlotCount(); ++s)
            ASSERT_TRUE(mManager.PutProcessorInstanceInSlot(mManager.GetActiveInstances()[s], 1, 0));
        mMixer = std::make_unique<PlugInsMixer>(mManager, mProcessData);
        mMixer->SetSampleRate(48000.0f, std::nullopt);
    }
    void SetOffset(std::vector<ProcessorInstance>& list, std::uint32_t slot, float value)
    {
        list[slot].mHandler->GetProcessor()->SetParameter(0, value);
    }

    // What a mixer works against, shared: a test that gives up on a hung thread leaves the thread
    // all it still reaches instead of destroying it under the thread. Destroyed before the world
    // and the logger, as members declared after them would be.
    struct Rig
    {
        TestController controller;
        PlugInsManager manager;
        TestSlotProcessData processData;
        std::unique_ptr<PlugInsMixer> mixer;
        SlotSwapState swap;
        HostAudio host{8192};
    };
    // A thread that never ended keeps the rig for the rest of the process: were the rig destroyed
    // when the thread ends after all, the destruction would run beside later tests.
    static void LeaveToHungThread(std::shared_ptr<Rig> rig) { new std::shared_ptr<Rig>(std::move(rig)); }

    ManagerWorld mWorld;
    TestSupport::FreshLogger mLogger;
    std::shared_ptr<Rig> mRig = std::make_shared<Rig>();
    TestController& mController = mRig->controller;
    PlugInsManager& mManager = mRig->manager;
    TestSlotProcessData& mProcessData = mRig->processData;
    std::unique_ptr<PlugInsMixer>& mMixer = mRig->mixer;
    SlotSwapState& mSwap = mRig->swap;
    HostAudio& mHost = mRig->host;
};

TEST_F(PlugInsMixerTest, OneSlotRendersStraightIntoTheHostOutputs)
{
    Start(1);
    SetOffset(mManager.GetActiveInstances(), 0, 0.25f);
    // Past the engine's block latency, then every block size.
    ASSERT_TRUE(mMixer->Process(mHost.Begin(128), mSwap));
    for (std::int32_t frames : {16, 100, 4096})
    {
        ASSERT_TRUE(mMixer->Process(mHost.Begin(frames), mSwap)) << frames;
        EXPECT_EQ(mHost.Left()[static_cast<std::size_t>(frames - 1)], 0.25f) << frames;
        EXPECT_EQ(mHost.Left()[static_cast<std::size_t>(frames)], 7.0f) << frames;
    }
}

// An instrument of one engine never renders a part lane: the mixer holds the records of the main
// engine and of a main engine fading out only (a part lane's record is some 300 KB resident).
TEST_F(PlugInsMixerTest, OneSlotHoldsTheRecordsOfItsMainLanesOnly)
{
    Start(1);
    EXPECT_EQ(mMixer->GetRecordCount(), 2u);
    EXPECT_TRUE(mMixer->Process(mHost.Begin(128), mSwap));
}

// Blocks longer than the mix buffers are rendered in parts instead of being dropped; the warning
// that says so is written by the drain, not in the audio call.
TEST_F(PlugInsMixerTest, ABlockAboveTheLimitIsRenderedInParts)
{
    TestSupport::LogRecorder lines;
    TestSupport::ScopedLogging logging({{"process", CLog::Warning}}, &lines);
    Start(1);
    AudioFaults::Shared().LogPending(); // what earlier tests left behind
    lines.lines.clear();
    ASSERT_TRUE(mMixer->Process(mHost.Begin(5000), mSwap));
    // The engine's second channel counts the frames it rendered: continuous over both parts, apart
    // from the engine's block latency at the start.
    const auto& right = mHost.Right();
    for (std::size_t i = 100; i < 5000; ++i)
        ASSERT_EQ(right[i], right[i - 1] + 1.0f) << i;
    const std::string warning = "PlugInsMixer : the requested buffer period is too high : 5000, rendered in parts";
    const auto warned = [&] {
        std::lock_guard lock(lines.mutex);
        return std::count_if(lines.lines.begin(), lines.lines.end(),
                             [&](const std::string& line) { return line.find(warning) != std::string::npos; });
    };
    EXPECT_EQ(warned(), 0) << "the audio call wrote a line";
    AudioFaults::Shared().LogPending();
    EXPECT_EQ(warned(), 1);
    logging.Log().SetOutput(nullptr);
}

TEST_F(PlugInsMixerTest, WhenNothingRendersTheHostOutputsAreSilenced)
{
    Start(3);
    ScopedSlotHold hold(&mManager.GetActiveBusy(0));
    EXPECT_FALSE(mMixer->Process(mHost.Begin(64), mSwap));
    for (std::size_t i = 0; i < 64; ++i)
    {
        ASSERT_EQ(mHost.Left()[i], 0.0f) << i;
        ASSERT_EQ(mHost.Right()[i], 0.0f) << i;
    }
}

TEST_F(PlugInsMixerTest, PartEnginesFeedTheMainEngineOnEitherThread)
{
    Start(3);
    SetOffset(mManager.GetActiveInstances(), 0, 0.5f);
    SetOffset(mManager.GetActiveInstances(), 1, 0.25f);
    for (bool threads : {false, true})
    {
        mMixer->SetSlotThreads(threads);
        mSwap.multiCore = threads;
        EXPECT_EQ(mMixer->AreThreadsRunning(), threads);
        for (int block = 0; block < 4; ++block)
            ASSERT_TRUE(mMixer->Process(mHost.Begin(128), mSwap));
        // The main engine's one input is the left channel of part A (slot 1).
        EXPECT_EQ(mHost.Left()[127], 0.75f) << threads;
    }
    mMixer->SetSlotThreads(false);
    EXPECT_FALSE(mMixer->AreThreadsRunning());
}

// The part lane late (its block outlasted the hand-over's wait, which a rate of a billion frames a
// second makes almost nothing) when the processing stops: the stop still ends its thread, whether
// the lane finishes its block before or after the stop was asked.
TEST_F(PlugInsMixerTest, StoppingWhileThePartLaneIsLateEndsItsThread)
{
    Start(3);
    mMixer->SetSampleRate(1.0e9f, std::nullopt);
    mSwap.multiCore = true;
    for (int round = 0; round < 200; ++round)
    {
        mMixer->SetSlotThreads(true);
        ASSERT_TRUE(mMixer->AreThreadsRunning());
        // The block and the stop right after it, as a host's audio thread and its stop may follow.
        // The thread holds what it uses itself, never the fixture: a give-up must leave it nothing
        // that the test's end destroys.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> stopped = done->get_future();
        std::thread host([rig = mRig, done] {
            rig->mixer->Process(rig->host.Begin(4096), rig->swap);
            rig->mixer->SetSlotThreads(false);
            done->set_value();
        });
        if (stopped.wait_for(std::chrono::minutes(1)) != std::future_status::ready)
        {
            // The stop hangs: the thread is left to the process's end, with the mixer and all it
            // reaches, rather than joined for good or run against destroyed objects.
            host.detach();
            LeaveToHungThread(mRig);
            FAIL() << "the stop never ended the late lane's thread (round " << round << ")";
        }
        host.join();
        EXPECT_FALSE(mMixer->AreThreadsRunning());
    }
}

TEST_F(PlugInsMixerTest, ARetiringMainEngineIsFadedIntoTheOutput)
{
    Start(1);
    SetOffset(mManager.GetActiveInstances(), 0, 0.5f);
    ASSERT_TRUE(mManager.CreateProcessorInstance(mManager.GetRetiringInstances()[0], 0, kInstrument, false));
    SetOffset(mManager.GetRetiringInstances(), 0, 0.25f);
    mSwap.mode = 2;
    mSwap.state[0] = SlotSwapState::Crossing;
    mSwap.fadeKind[0] = SlotSwapState::SlowFade;
    mSwap.fadeGain[0] = 1.0f;
    mSwap.slowFadeStep = 0.001f;
    ASSERT_TRUE(mMixer->Process(mHost.Begin(200), mSwap));
    for (std::size_t i : {100u, 199u})
        EXPECT_NEAR(mHost.Left()[i], 0.5f + 0.25f * (1.0f - 0.001f * static_cast<float>(i)), 1e-5f) << i;

    mSwap.fadeGain[0] = 0.0f;
    ASSERT_TRUE(mMixer->Process(mHost.Begin(200), mSwap));
    EXPECT_EQ(mHost.Left()[10], 0.5f);

    // In state loading, only the retiring engine renders.
    mSwap.state[0] = SlotSwapState::Loading;
    mSwap.fadeKind[0] = SlotSwapState::NoFade;
    ASSERT_TRUE(mMixer->Process(mHost.Begin(200), mSwap));
    EXPECT_EQ(mHost.Left()[10], 0.25f);
}

// While an editor shows it: otherwise each value would wake the message thread for nothing while
// the host plays.
TEST_F(PlugInsMixerTest, TheCpuLoadIsPublishedEveryHalfSecondOfAudioWhileWanted)
{
    Start(1);
    mMixer->SetCpuParamId(1234);
    const int blocks = 24000 / 500 + 1;
    for (int block = 0; block < 4 * blocks; ++block)
        mMixer->Process(mHost.Begin(500), mSwap);
    EXPECT_EQ(mProcessData.mOutputs, 0) << "published with no editor showing it";

    mMixer->SetCpuLoadWanted(true);
    for (int block = 0; block < blocks; ++block)
        mMixer->Process(mHost.Begin(500), mSwap);
    EXPECT_EQ(mProcessData.mOutputs, 1);
    EXPECT_EQ(mProcessData.mLastOutputId, 1234u);
    EXPECT_GE(mProcessData.mLastOutput, 0.0f);
}

// The mixer's own measures are loads of the block's real-time duration, which the block size and
// the sample rate set.
TEST_F(PlugInsMixerTest, TheMeasuresBudgetIsTheBlocksDurationAtTheCurrentRate)
{
    Start(1);
    const auto budgets = [this] {
        std::vector<std::int64_t> values;
        for (std::uint32_t m = 0; m < mMixer->GetMeasures().GetMeasureCount(); ++m)
            values.push_back(mMixer->GetMeasures().GetReference(m));
        return values;
    };
    const auto expected = [](std::int64_t nanoseconds) {
        std::vector<std::int64_t> values(13, 0);
        std::fill_n(values.begin(), 8, nanoseconds);
        return values;
    };
    mMixer->Process(mHost.Begin(480), mSwap);
    EXPECT_EQ(budgets(), expected(10'000'000));
    mMixer->Process(mHost.Begin(4096), mSwap);
    EXPECT_EQ(budgets(), expected(85'333'000));

    // A new rate, the host's block size unchanged.
    mMixer->SetSampleRate(96000.0f, std::nullopt);
    mMixer->Process(mHost.Begin(4096), mSwap);
    EXPECT_EQ(budgets(), expected(42'666'000));
}

TEST_F(PlugInsMixerTest, EveryBlockIsRecordedOnlyWhileTheRecorderRecordsAudio)
{
    using Norvane::JuceNorvaneLib::Performance::PerformanceManagerImpl;
    Start(3);
    PerformanceManagerImpl recorder({.mDrainThread = false});
    mMixer->SetPerformanceManager(&recorder);
    mMixer->Process(mHost.Begin(128), mSwap);
    recorder.StartRecording("without audio", {.mWithAudio = false});
    mMixer->Process(mHost.Begin(128), mSwap);
    EXPECT_EQ(recorder.ReportAudioStatistics(), 0u);

    recorder.StartRecording("with audio");
    for (std::int32_t frames : {128, 100})
        mMixer->Process(mHost.Begin(frames), mSwap);
    EXPECT_EQ(recorder.ReportAudioStatistics(), 2u);
    EXPECT_EQ(recorder.FindValue("AudioProcessing:NumSamples")->mValue, 100.0f);
    EXPECT_GT(recorder.FindValue("AudioProcessing:total time")->mValue, 0.0f);
    // Both engines rendered: slot 0 on the main lane, slot 1 on part lane A, slot 2 on part lane B.
    for (const char* lane : {"AudioProcessing:MainSlot", "AudioProcessing:SlotA", "AudioProcessing:SlotB"})
        EXPECT_GE(recorder.FindValue(lane)->mValue, 0.0f) << lane;

    recorder.StopRecording();
    mMixer->Process(mHost.Begin(128), mSwap);
    EXPECT_EQ(recorder.ReportAudioStatistics(), 0u);
}

// The warning is given once for the process, whichever instance meets the full queue, and written
// by the drain, not in the audio call.
TEST_F(PlugInsMixerTest, AFullStatisticsQueueWarnsOncePerProcess)
{
    using Norvane::JuceNorvaneLib::Performance::PerformanceManagerImpl;
    // An earlier test of the process that filled a queue had the one warning given already.
    PlugInsMixer::ForgetStatisticsQueueWarningForTests();
    TestSupport::LogRecorder lines;
    TestSupport::ScopedLogging logging({{"process", CLog::Warning}}, &lines);
    Start(1);
    PerformanceManagerImpl recorder({.mDrainThread = false});
    recorder.StartRecording("with audio");
    mMixer->SetPerformanceManager(&recorder);
    for (std::size_t block = 0; block < PerformanceManagerImpl::kAudioQueueCapacity + 3; ++block)
        mMixer->Process(mHost.Begin(16), mSwap);
    PlugInsMixer second(mManager, mProcessData);
    second.SetPerformanceManager(&recorder);
    for (int block = 0; block < 3; ++block)
        second.Process(mHost.Begin(16), mSwap);
    EXPECT_EQ(recorder.ReportAudioStatistics(), PerformanceManagerImpl::kAudioQueueCapacity);
    const auto warnings = [&] {
        std::lock_guard lock(lines.mutex);
        return std::count_if(lines.lines.begin(), lines.lines.end(), [](const std::string& line) {
            return line.find("PlugInsMixer: Statistics queue is full.") != std::string::npos;
        });
    };
    EXPECT_EQ(warnings(), 0) << "the audio call wrote the warning";
    AudioFaults::Shared().LogPending();
    logging.Log().SetOutput(nullptr);
    EXPECT_EQ(warnings(), 1);
}

// The published CPU load travels with engine values; a full queue drops it with the process data's
// own overflow line.
TEST_F(PlugInsMixerTest, ACpuValueMeetingAFullOutputQueueIsDroppedAndLogged)
{
    TestSupport::LogRecorder lines;
    TestSupport::ScopedLogging logging({{"parameters", CLog::Error}}, &lines);
    Start(1);
    ProcessDataTest::TestController controller;
    ProcessDataManager processData;
    processData.SetUp(&controller, &mManager);
    PlugInsMixer mixer(mManager, processData);
    mixer.SetSampleRate(48000.0f, std::nullopt);
    mixer.SetCpuParamId(1234);
    mixer.SetCpuLoadWanted(true);
    std::size_t queued = 0;
    while (processData.AddParameterPacketOnOutputQueue(0, 1, 0, 0.0f))
        ++queued;
    EXPECT_EQ(queued, 4096u);
    // The audio path leaves its lines to the drain; the filling's own overflow is not counted.
    AudioFaults::Shared().LogPending();
    lines.lines.clear();
    for (int block = 0; block < 24000 / 500 + 1; ++block)
        mixer.Process(mHost.Begin(500), mSwap);
    AudioFaults::Shared().LogPending();
    logging.Log().SetOutput(nullptr);
    // The engine's own values meet the full queue too, each block; the CPU value once.
    const std::string cpuLine = " [AddParameterPacketOnOutputQueue] No more space available in the parameter output queue";
    std::vector<std::string> cpuLines;
    std::copy_if(lines.lines.begin(), lines.lines.end(), std::back_inserter(cpuLines),
                 [&](const std::string& line) { return line.find(cpuLine) != std::string::npos; });
    ASSERT_EQ(cpuLines.size(), 1u) << (lines.lines.empty() ? "" : lines.lines[0]);
    EXPECT_NE(cpuLines[0].find("ProcessDataManager.cpp:"), std::string::npos) << cpuLines[0];
}

TEST_F(PlugInsMixerTest, TheAudioPathAllocatesNothing)
{
    Start(3, TARSEL_PROCESSOR_LIBRARY);
    mMixer->SetSlotThreads(true);
    mSwap.multiCore = true;
    for (std::int32_t frames : {16, 44, 100, 512, 4096})
        mMixer->Process(mHost.Begin(frames), mSwap);
    TestSupport::AllocationCounter counter;
    for (int block = 0; block < 50; ++block)
        for (std::int32_t frames : {16, 44, 100, 512, 4096})
            mMixer->Process(mHost.Begin(frames), mSwap);
    EXPECT_EQ(counter.Count(), 0u);
    mMixer->SetSlotThreads(false);
}

// The engine hosting's view of the instrument for the stress test: every slot serves the test
// instrument, with the counter engine's parameter layout (whose "Gain" is an engine parameter of
// the real engine too), and the output timer's delivery takes the engine's value lists as the
// plug-in object does.
class RingAndTimerController : public ProcessDataTest::TestController
{
public:
    explicit RingAndTimerController(PlugInsManager& manager)
        : mManager(manager)
    {
        ProcessDataTest::RegisterTestInstrument(kInstrument);
        for (auto& instrument : mInstruments)
            instrument.store(kInstrument);
    }
    // Message thread, from the output timer.
    void DeliverPendingEngineValues() override
    {
        mManager.SwapEngineValueLists();
        ++mDeliveries;
    }

private:
    PlugInsManager& mManager;
};

// The audio thread, the "Slot B" thread, the message thread (user-interface values pushed through
// the rings to the audio thread, the real 20 ms output timer) and an engine swapper at once; run
// under ThreadSanitizer in CI. The real engine: the test engines share one probe between all
// their processors, which engines rendering on two threads would race on.
TEST_F(PlugInsMixerTest, StressAudioAgainstSwapsUserInterfaceValuesAndTheOutputTimer)
{
    Start(3, TARSEL_PROCESSOR_LIBRARY);
    // Every engine serves the test instrument, so that the values pushed for it are taken.
    for (std::uint32_t s = 1; s < 3; ++s)
        ASSERT_TRUE(mManager.PutProcessorInstanceInSlot(mManager.GetActiveInstances()[s], 1, kInstrument));
    RingAndTimerController controller(mManager);
    // Made on this thread, which runs the message loop: its timer ticks here.
    ProcessDataManager processData;
    processData.SetUp(&controller, &mManager);
    PlugInsMixer mixer(mManager, processData);
    mixer.SetSampleRate(48000.0f, std::nullopt);
    mixer.SetSlotThreads(true);
    mSwap.multiCore = true;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};

    std::thread audio([&] {
        while (!stop)
        {
            mixer.Process(mHost.Begin(256 + (blocks % 3) * 44), mSwap);
            ++blocks;
        }
    });
    std::atomic<bool> swapped{false};
    std::thread swapper([&] {
        for (int round = 0; round < 20; ++round)
            for (std::uint32_t s = 1; s < 3; ++s)
            {
                ProcessorInstance& staging = mManager.GetStagingInstances()[s];
                mManager.PutProcessorInstanceInSlot(staging, 1, kInstrument);
                {
                    ScopedSlotHold active(&mManager.GetActiveBusy(s));
                    ScopedSlotHold retiring(&mManager.GetRetiringBusy(s));
                    std::swap(mManager.GetRetiringInstances()[s], mManager.GetActiveInstances()[s]);
                    std::swap(mManager.GetActiveInstances()[s], staging);
                }
                mManager.RemoveProcessorFromSlot(s);
            }
        swapped = true;
    });

    // The message thread: one value per slot and rendered block into the rings, timer ticks in
    // between, until the swaps are done and the timer has delivered a few times.
    float value = 0.0f;
    int pushedAt = -1;
    const auto push = [&] {
        if (blocks.load() == pushedAt)
            return;
        pushedAt = blocks.load();
        value = value >= 0.9f ? 0.0f : value + 0.001f;
        for (std::uint32_t s = 0; s < 3; ++s)
            EXPECT_TRUE(processData.PushParamDataToProcessorFromUIThread(MakeSlotParamId(ProcessDataTest::kGain, s),
                                                                         &value, sizeof value));
    };
    EXPECT_TRUE(ControllerCoreTestSupport::PumpMessagesUntil(
        [&] {
            push();
            return swapped.load() && controller.mDeliveries >= 3;
        },
        120'000));
    swapper.join();

    // The last value reaches the main engine in the next block.
    const int last = blocks.load();
    EXPECT_TRUE(ControllerCoreTestSupport::PumpMessagesUntil([&] { return blocks.load() > last + 1; }, 120'000));
    stop = true;
    audio.join();
    mixer.SetSlotThreads(false);
    EXPECT_GT(blocks.load(), 0);
    for (std::uint32_t s = 0; s < 3; ++s)
        EXPECT_EQ(mManager.GetActiveBusy(s).State(), SlotBusyFlag::kFree);
    float engineValue = -1.0f;
    ASSERT_TRUE(mManager.GetActiveInstances()[0].mHandler->GetParameter(1, engineValue));
    EXPECT_FLOAT_EQ(engineValue, value);
}

} // namespace
