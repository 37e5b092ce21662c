// The host's audio call on a site of its own, without the plug-in object: each case sets the
// processing up at a rate, runs host blocks through it while the site's engine writes a known
// stereo pair, and reads what reached the host's buffers, the output taps and the site.

#include "AllocationCounter.h"
#include "HostBlockSupport.h"
#include "LogTestSupport.h"
#include "Processing/AudioProcessing.h"
#include "Processing/IAudioProcessingSite.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace AudioProcessingTesting {

using namespace Norvane::WrapperLib;
using Steinberg::int32;
using Steinberg::Vst::ProcessData;
using Steinberg::Vst::ProcessSetup;

constexpr int kFrames = 64;
// What the site's engine renders into every sample of the first output's two channels.
constexpr float kLeft = 0.5f;
constexpr float kRight = 0.25f;

class RecordingSite final : public IAudioProcessingSite
{
public:
    // Room for the wakes of many blocks, so that recording one does not allocate in the audio call.
    RecordingSite() { mWakes.reserve(64); }

    void ApplyBusArrangements(Steinberg::Vst::SpeakerArrangement*, int32, Steinberg::Vst::SpeakerArrangement*,
                              int32) override
    {
    }
    bool CanProcessSampleSize(int32 size) override { return size == Steinberg::Vst::kSample32; }
    void StoreProcessSetup(const ProcessSetup& setup) override { mSetup = setup; }
    Steinberg::tresult ActivateComponent(Steinberg::TBool state) override
    {
        mActivationSteps.push_back(state != 0 ? "activate" : "deactivate");
        return Steinberg::kResultOk;
    }
    bool IsStandalone() const override { return false; }

    void HideSampleRateNotice() override { ++mNoticesHidden; }
    void NotifySampleRateUnsupported() override { ++mUnsupportedNotices; }

    bool SetEngineSampleRate(float rate, std::optional<std::int32_t>) override
    {
        mEngineRate = rate;
        return true;
    }
    void RetireStreams(std::vector<std::unique_ptr<FeedbackStream>> streams) override
    {
        for (auto& stream : streams)
            mRetired.push_back(std::move(stream));
    }
    bool RebindEngineStreams(float, std::span<const StreamRegistry::Handle> outputTaps) override
    {
        mReboundTaps.assign(outputTaps.begin(), outputTaps.end());
        return true;
    }
    void SetExchangeSampleRate(float) override {}
    bool SetSlotThreadsRunning(bool running) override
    {
        if (!mHasMixer)
            return false;
        mActivationSteps.push_back(running ? "start" : "stop");
        return true;
    }
    void ResetEngineExchanges() override { mActivationSteps.push_back("exchanges reset"); }
    bool IsAAXWrapper() const override { return mAAXWrapper; }
    void PulsePanic() override { mActivationSteps.push_back("panic"); }
    void TellValuesOwedAtActivation() override { mActivationSteps.push_back("owed values"); }
    std::int32_t GetEngineLatency() override { return 0; }

    bool IsInitialized() const override { return true; }
    bool HasEngine() const override { return true; }
    void ApplyHostParameterChanges(Steinberg::Vst::IParameterChanges*) override {}
    void ServeEngineExchanges() override {}
    bool RenderEngine(ProcessData& data) override
    {
        if (mFault)
            mFault();
        Steinberg::Vst::AudioBusBuffers& bus = data.outputs[0];
        for (int32 c = 0; c < bus.numChannels; ++c)
            for (int32 s = 0; s < data.numSamples; ++s)
                bus.channelBuffers32[c][s] = c == 0 ? kLeft : kRight;
        return true;
    }
    void AdvanceEngineFades(int32) override {}
    void WakeIfPending(bool pending) override { mWakes.push_back(pending); }

    ProcessSetup mSetup{};
    int mNoticesHidden = 0;
    int mUnsupportedNotices = 0;
    std::optional<float> mEngineRate;
    std::vector<std::unique_ptr<FeedbackStream>> mRetired;
    std::vector<StreamRegistry::Handle> mReboundTaps;
    std::function<void()> mFault;
    std::vector<bool> mWakes;
    bool mAAXWrapper = false;
    bool mHasMixer = true;
    std::vector<std::string> mActivationSteps;
};

class AudioProcessingOnSite : public testing::Test
{
protected:
    AudioProcessingOnSite() { mSampleRates.SetRange(SampleRateRange{44100.0f, 96000.0f}); }

    Steinberg::tresult SetUpAt(double rate)
    {
        ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kFrames, rate};
        return mAudio.SetupProcessing(setup);
    }

    FeedbackStream* Tap(std::size_t tap) const
    {
        return mAudio.GetStreamRegistry().Find(mAudio.GetOutputTapHandle(tap));
    }

    std::vector<StreamRegistry::Handle> TapHandles() const
    {
        std::vector<StreamRegistry::Handle> handles;
        for (std::size_t tap = 0; tap < AudioProcessing::kOutputTaps; ++tap)
            handles.push_back(mAudio.GetOutputTapHandle(tap));
        return handles;
    }

    RecordingSite mSite;
    SampleRateSupport mSampleRates;
    ProcessingActivity mActivity;
    AudioProcessing mAudio{mSite, {mSampleRates, mActivity}};
};

TEST_F(AudioProcessingOnSite, AMonoHostOutputGetsTheMeanOfThePairWithoutAllocatingAndKeepsItsOwnBuffers)
{
    ASSERT_EQ(SetUpAt(48000.0), Steinberg::kResultOk);
    Steinberg::Vst::SpeakerArrangement mono = Steinberg::Vst::SpeakerArr::kMono;
    ASSERT_EQ(mAudio.SetBusArrangements(nullptr, 0, &mono, 1), Steinberg::kResultTrue);
    TestSupport::HostBlock block(kFrames);
    block.mOutputBus.numChannels = 1;
    // The host's second buffer is none of a mono output's: it must stay as it was.
    std::fill(block.mOutputStorage[1].begin(), block.mOutputStorage[1].end(), 0.125f);

    Steinberg::tresult result = Steinberg::kResultFalse;
    std::size_t allocations = 0;
    {
        const TestSupport::AllocationCounter counter;
        result = mAudio.Process(block.mData);
        allocations = counter.Count();
    }
    EXPECT_EQ(result, Steinberg::kResultOk);
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(block.mOutputBus.numChannels, 1);
    EXPECT_EQ(block.mOutputBus.channelBuffers32, block.mOutputPointers.data());
    for (int s = 0; s < kFrames; ++s)
    {
        ASSERT_EQ(block.mOutputStorage[0][std::size_t(s)], 0.5f * (kLeft + kRight)) << s;
        ASSERT_EQ(block.mOutputStorage[1][std::size_t(s)], 0.125f) << s;
    }
    // A block longer than the set-up announced has no pair to render into: the host's channel
    // gets the left one alone.
    TestSupport::HostBlock longBlock(2 * kFrames);
    longBlock.mOutputBus.numChannels = 1;
    EXPECT_EQ(mAudio.Process(longBlock.mData), Steinberg::kResultOk);
    EXPECT_EQ(longBlock.mOutputStorage[0][std::size_t(2 * kFrames - 1)], kLeft);
}

TEST_F(AudioProcessingOnSite, EachTapCarriesItsChannelAndASetUpReplacesTheTapsAndRetiresTheOldOnes)
{
    ASSERT_EQ(SetUpAt(48000.0), Steinberg::kResultOk);
    const StreamRegistry::Handle firstHandle = mAudio.GetOutputTapHandle(0);
    const std::vector<FeedbackStream*> firstTaps{Tap(0), Tap(1), Tap(2), Tap(3)};
    // The stream parameters are bound to the taps this set-up made, never to the ones it replaced.
    EXPECT_EQ(mSite.mReboundTaps, TapHandles());
    TestSupport::HostBlock block(kFrames);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(mAudio.Process(block.mData), Steinberg::kResultOk);

    struct Case
    {
        std::size_t tap;
        float sample;
    };
    for (const Case& c : {Case{0, kLeft}, Case{1, kRight}, Case{2, kLeft}, Case{3, kRight}})
    {
        SCOPED_TRACE(c.tap);
        FeedbackStream* tap = Tap(c.tap);
        ASSERT_NE(tap, nullptr);
        std::vector<float> seen(3 * kFrames + 1);
        ASSERT_EQ(tap->Read(seen.data(), seen.size()), std::size_t(3 * kFrames));
        seen.pop_back();
        EXPECT_EQ(seen, std::vector<float>(3 * kFrames, c.sample));
        EXPECT_EQ(tap->GetSoundWatch(), &mAudio.GetSoundWatch()) << "the displays waiting on the call's watch wake";
    }
    EXPECT_EQ(mAudio.GetOutputTapHandle(AudioProcessing::kOutputTaps), StreamRegistry::kNoStream);

    // The next set-up's taps are new ones; the old ones go to the site to be freed when no display
    // can be reading them, and their handles find nothing.
    mSite.mRetired.clear();
    ASSERT_EQ(SetUpAt(44100.0), Steinberg::kResultOk);
    EXPECT_EQ(mAudio.GetStreamRegistry().Find(firstHandle), nullptr);
    std::vector<FeedbackStream*> retired;
    for (const auto& stream : mSite.mRetired)
        retired.push_back(stream.get());
    EXPECT_EQ(retired, firstTaps);
    EXPECT_EQ(mSite.mReboundTaps, TapHandles());
    EXPECT_NE(mSite.mReboundTaps[0], firstHandle);
    for (std::size_t tap = 0; tap < AudioProcessing::kOutputTaps; ++tap)
    {
        ASSERT_NE(Tap(tap), nullptr);
        EXPECT_NE(Tap(tap), firstTaps[tap]);
        EXPECT_EQ(Tap(tap)->GetSoundWatch(), &mAudio.GetSoundWatch()) << "a new tap wakes the same displays";
    }
}

TEST_F(AudioProcessingOnSite, OutsideTheSupportedRatesTheOutputsStaySilentAndTheSiteIsToldOnceAChange)
{
    struct Case
    {
        double rate;
        bool plays;
        float engineRate;
        int unsupportedNotices;
    };
    const Case cases[] = {{48000.0, true, 48000.0f, 0},  {32000.0, false, 44100.0f, 1},
                          {22050.0, false, 44100.0f, 1}, {96000.0, true, 96000.0f, 1},
                          {192000.0, false, 96000.0f, 2}, {44100.0, true, 44100.0f, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        ASSERT_EQ(SetUpAt(c.rate), Steinberg::kResultOk);
        EXPECT_EQ(mSampleRates.IsSupported(), c.plays);
        EXPECT_EQ(mSite.mEngineRate, c.engineRate);
        EXPECT_EQ(mSite.mUnsupportedNotices, c.unsupportedNotices);
        TestSupport::HostBlock block(kFrames);
        for (auto& channel : block.mOutputStorage)
            std::fill(channel.begin(), channel.end(), 0.75f);
        ASSERT_EQ(mAudio.Process(block.mData), Steinberg::kResultOk);
        for (std::size_t channel = 0; channel < 2; ++channel)
            EXPECT_EQ(block.mOutputStorage[channel][kFrames - 1], c.plays ? (channel == 0 ? kLeft : kRight) : 0.0f);
        EXPECT_EQ(block.mOutputBus.silenceFlags, c.plays ? 0u : 3u);
    }
    EXPECT_EQ(mSite.mNoticesHidden, 3);
}

TEST_F(AudioProcessingOnSite, AFailureInTheAudioCallIsReportedToTheSiteAndLoggedLaterNotThrown)
{
    ASSERT_EQ(SetUpAt(48000.0), Steinberg::kResultOk);
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"internal", CLog::Error}}, &recorder);
    struct Case
    {
        const char* what;
        std::function<void()> fault;
        const char* line;
    };
    const Case cases[] = {
        {"a standard exception", [] { throw std::runtime_error("the engine broke"); },
         "Error in BaseController process : the engine broke"},
        {"anything else thrown", [] { throw 42; }, "Unknown error in BaseController process"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mWakes.clear();
        mSite.mFault = c.fault;
        TestSupport::HostBlock block(kFrames);
        Steinberg::tresult result = Steinberg::kResultOk;
        EXPECT_NO_THROW(result = mAudio.Process(block.mData));
        mSite.mFault = nullptr;
        EXPECT_EQ(result, Steinberg::kResultFalse);
        // What the engine half wrote is not played; the message thread is woken to log it.
        EXPECT_EQ(block.mOutputStorage[0][0], 0.0f);
        EXPECT_EQ(block.mOutputStorage[1][0], 0.0f);
        EXPECT_EQ(mSite.mWakes, std::vector<bool>{true});
        {
            std::lock_guard lock(recorder.mutex);
            EXPECT_TRUE(recorder.lines.empty()) << "the audio call logged";
        }
        mAudio.LogPendingFailures();
        ASSERT_TRUE(recorder.WaitForLine(c.line));
        {
            std::lock_guard lock(recorder.mutex);
            EXPECT_NE(recorder.lines.back().find("at file : AudioProcessing.cpp:"), std::string::npos)
                << recorder.lines.back();
            recorder.lines.clear();
        }
        // The next block plays again.
        mSite.mWakes.clear();
        EXPECT_EQ(mAudio.Process(block.mData), Steinberg::kResultOk);
        EXPECT_EQ(block.mOutputStorage[0][0], kLeft);
        EXPECT_EQ(mSite.mWakes, std::vector<bool>{false});
    }
}

// A host's activation: the slots' threads first, then what a reopened instrument owes the host,
// the panic only where the wrapper would leave notes hanging, and the component last; a
// deactivation stops the threads, then ends the exchanges no block will serve, and owes nothing.
// Without a mixer there are no threads, and no exchanges are reset either.
TEST_F(AudioProcessingOnSite, ActivationPulsesThePanicOnlyInTheWrapperThatNeedsItBeforeTheOwedValues)
{
    struct Case
    {
        bool aaxWrapper;
        bool hasMixer;
        std::vector<std::string> steps;
    };
    const std::vector<Case> cases = {
        {false, true, {"start", "owed values", "activate", "stop", "exchanges reset", "deactivate"}},
        {true, true, {"start", "panic", "owed values", "activate", "stop", "exchanges reset", "deactivate"}},
        {false, false, {"owed values", "activate", "deactivate"}},
    };
    for (const Case& c : cases)
    {
        mSite.mAAXWrapper = c.aaxWrapper;
        mSite.mHasMixer = c.hasMixer;
        mSite.mActivationSteps.clear();
        EXPECT_EQ(mAudio.SetActive(1), Steinberg::kResultOk);
        EXPECT_EQ(mAudio.SetActive(0), Steinberg::kResultOk);
        EXPECT_EQ(mSite.mActivationSteps, c.steps) << "wrapper " << c.aaxWrapper << ", mixer " << c.hasMixer;
    }
}

} // namespace AudioProcessingTesting
