// The whole hosting chain at once, as the plug-in wires it: the shipped description read by the
// content loader, the processor manager holding the real engine in slot 0 and bound by name, the
// engine process data between host and engine, and the slot mixer rendering host blocks of odd
// sizes.
#include "AllocationCounter.h"
#include "LockCounter.h"
#include "DescriptionTestSupport.h"
#include "HostBlockSupport.h"
#include "ManagerTestSupport.h"
#include "ProcessDataTestSupport.h"

#include "NorvaneProcessor/PlugInsMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace Norvane::WrapperLib;

// The process data's controller for the shipped instrument: its reserved parameters are found by
// the names the description gives them rather than by the small test instrument's ids.
class ShippedInstrumentController : public ProcessDataTest::TestController
{
public:
    explicit ShippedInstrumentController(InstrumentId instrument) { mInstruments[0] = instrument; }

    std::optional<ParamId> GetReservedInternalParamId(std::uint32_t slot, std::int32_t) const override
    {
        return Find(slot, "MIDI Channel");
    }
    std::optional<ParamId> GetReservedStateParamId(std::uint32_t slot, std::int32_t) const override
    {
        return Find(slot, "KeyboardNote1");
    }

private:
    std::optional<ParamId> Find(std::uint32_t slot, const char* name) const
    {
        const ParameterDescriptors* descriptors = FindParameterDescriptors(mInstruments[slot].load());
        if (descriptors == nullptr)
            return std::nullopt;
        const std::optional<ParamId> id = descriptors->FindParamId(name);
        return id ? std::optional(MakeSlotParamId(*id, slot)) : std::nullopt;
    }
};

// The values the processor manager sends a freshly bound engine: the engine's own start values
// where it has the parameter (the description's defaults shape a factory sound, not a blank
// patch), the description's defaults elsewhere.
class BlankPatchValues : public ManagerTest::TestController
{
public:
    std::optional<ParamValue> GetParamValue(const SlotData& slot, ParamId id) const override
    {
        const ParameterDescriptors* descriptors = FindParameterDescriptors(slot.mInstrumentId);
        if (descriptors == nullptr)
            return std::nullopt;
        const ParameterDescriptor& descriptor = descriptors->GetDescriptor(id - slot.mSlotIndex * kParamIdsPerSlot);
        float engineValue = 0.0f;
        if (mEngine != nullptr && descriptor.mDefaultValue.IsFloat() && descriptor.mEngineIndex >= 0 &&
            mEngine->GetParameter(static_cast<std::uint32_t>(descriptor.mEngineIndex), engineValue))
        {
            const std::uint32_t count = mEngine->GetParamInfoMap(ProcessorTarget::Processor)
                                            .at(static_cast<std::uint32_t>(descriptor.mEngineIndex))
                                            .mValueCount;
            return ParamValue(PlugInHandler::ScaleIProcessorValueToParam(descriptor, count, engineValue));
        }
        return descriptor.mDefaultValue;
    }

    PlugInHandler* mEngine = nullptr;
};

class HostingChain : public DescriptionTestSupport::DescriptionTest
{
protected:
    static constexpr InstrumentId kTarsel = DescriptionTestSupport::kInstrument;

    void SetUp() override
    {
        ASSERT_EQ(ReadFile(TARSEL_DESCRIPTION_FILE), Norvane::MultiThreadLoader::Loaded) << mLog.All();
        // The description names the engine relative to the installed bundle; the test runs the
        // freshly built engine in its place, under the same instance name.
        ASSERT_EQ(CSingleton<ProcessorDescriptors>::GetInstance().GetDescriptors().size(), 1u);
        const std::string instance =
            CSingleton<ProcessorDescriptors>::GetInstance().GetDescriptors()[0].mProcessorInstanceName;
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        ASSERT_TRUE(CSingleton<ProcessorDescriptors>::GetInstance().AddDescriptor(TARSEL_PROCESSOR_LIBRARY,
                                                                                   instance, true));

        ASSERT_TRUE(mManager.Init(&mParameters, nullptr));
        ASSERT_TRUE(mManager.LoadPlugInsFactories());
        ASSERT_NE(mManager.GetActiveHandler(0), nullptr);
        mParameters.mEngine = mManager.GetActiveHandler(0);
        ASSERT_TRUE(mManager.ConnectSlotProcessor(mManager.GetActiveInstances()[0], false, SlotData{0, kTarsel, false}))
            << mLog.All();

        mProcessData.SetUp(&mController, &mManager);
        mProcessData.InitSlotValues(0);
        mMixer = std::make_unique<PlugInsMixer>(mManager, mProcessData);
        mMixer->SetSampleRate(48000.0f, std::nullopt);
    }
    void TearDown() override
    {
        mMixer.reset();
    }

    ParamId Id(const char* name) const
    {
        const std::optional<ParamId> id = Descriptors().FindParamId(name);
        EXPECT_TRUE(id) << name;
        return id.value_or(kNoParamId);
    }

    // One host block; the loudest sample of its left channel.
    float Run(std::int32_t frames)
    {
        mHost.mData.numSamples = frames;
        std::fill_n(mHost.mOutputStorage[0].begin(), frames, 7.0f);
        EXPECT_TRUE(mMixer->Process(mHost.mData, mSwap)) << frames;
        mHost.ClearEvents();
        float peak = 0.0f;
        for (std::int32_t i = 0; i < frames; ++i)
            peak = std::max(peak, std::fabs(mHost.mOutputStorage[0][static_cast<std::size_t>(i)]));
        return peak;
    }
    // The loudest sample over `blocks` blocks of alternating odd sizes.
    float RunFor(int blocks)
    {
        float peak = 0.0f;
        for (int block = 0; block < blocks; ++block)
            peak = std::max(peak, Run(block % 2 == 0 ? 100 : 37));
        return peak;
    }

    // The patch of a plain voice, set the way a host automates it: oscillator 1's sine into amp 1,
    // the keyboard gate on amp 1's envelope.
    void PatchAVoice(float volume)
    {
        mHost.mChanges.Add(Id("INPUT_VCA1"), {{0, 3.0 / 159.0}});
        mHost.mChanges.Add(Id("IN_TRIGG_ADSR_VCA1"), {{0, 78.0 / 159.0}});
        mHost.mChanges.Add(Id("VOLUME_VCA1"), {{0, volume}});
    }

    BlankPatchValues mParameters;
    ShippedInstrumentController mController{kTarsel};
    PlugInsManager mManager;
    ProcessDataManager mProcessData;
    std::unique_ptr<PlugInsMixer> mMixer;
    SlotSwapState mSwap;
    TestSupport::HostBlock mHost{100};
};

TEST_F(HostingChain, APatchFromHostAutomationSoundsOnANoteAndDecaysAfterIt)
{
    PatchAVoice(0.75f);
    Run(100);
    EXPECT_EQ(RunFor(10), 0.0f);

    mHost.mInputEvents.NoteOn(21, 69, 0.8f);
    const float held = std::max(Run(37), RunFor(100));
    EXPECT_GT(held, 0.1f);

    mHost.mInputEvents.NoteOff(5, 69);
    Run(100);
    const float releasing = RunFor(4);
    RunFor(400); // the release of the engine's start patch is long
    const float late = RunFor(4);
    EXPECT_GT(releasing, 0.0f);
    EXPECT_LT(late, releasing * 0.5f);
}

TEST_F(HostingChain, AValueFromTheUserInterfaceReachesTheEngineWhileProcessing)
{
    PatchAVoice(0.0f);
    Run(100);
    mHost.mInputEvents.NoteOn(0, 69, 0.8f);
    Run(37);
    RunFor(40);
    const float quiet = RunFor(20);

    const float volume = 0.8f;
    ASSERT_TRUE(mController.IsProcessingActive());
    ASSERT_TRUE(mProcessData.PushParamDataToProcessorFromUIThread(Id("VOLUME_VCA1"), &volume, sizeof volume));
    RunFor(20);
    const float loud = RunFor(20);
    EXPECT_GT(loud, 0.1f);
    EXPECT_GT(loud, quiet * 4.0f);
}

TEST_F(HostingChain, TheAudioPathAllocatesAndLocksNothingAfterWarmUp)
{
    PatchAVoice(0.75f);
    Run(100);
    const auto round = [&] {
        mHost.mInputEvents.NoteOn(3, 60, 0.9f);
        mHost.mChanges.Add(Id("VOLUME_VCA1"), {{10, 0.5}, {30, 0.7}});
        Run(37);
        RunFor(6);
        mHost.mInputEvents.NoteOff(11, 60);
        Run(100);
        const float volume = 0.6f;
        mProcessData.PushParamDataToProcessorFromUIThread(Id("VOLUME_VCA1"), &volume, sizeof volume);
        RunFor(5);
    };
    for (int warmUp = 0; warmUp < 3; ++warmUp)
        round();

    // Only the blocks are counted: the host's lists and the user-interface push run outside them.
    std::size_t allocations = 0;
    std::size_t locks = 0;
    for (int block = 0; block < 20; ++block)
    {
        mHost.mInputEvents.NoteOn(3, 60 + block % 5, 0.9f);
        mHost.mChanges.Add(Id("VOLUME_VCA1"), {{10, 0.5}, {30, 0.7}});
        const float volume = 0.6f;
        mProcessData.PushParamDataToProcessorFromUIThread(Id("VOLUME_VCA1"), &volume, sizeof volume);
        mHost.mData.numSamples = block % 2 == 0 ? 100 : 37;
        {
            TestSupport::AllocationCounter counter;
            TestSupport::LockCounter lockCounter;
            mMixer->Process(mHost.mData, mSwap);
            allocations += counter.Count();
            locks += lockCounter.Count();
        }
        mHost.ClearEvents();
        mHost.mInputEvents.NoteOff(0, 60 + block % 5);
        {
            TestSupport::AllocationCounter counter;
            TestSupport::LockCounter lockCounter;
            mMixer->Process(mHost.mData, mSwap);
            allocations += counter.Count();
            locks += lockCounter.Count();
        }
        mHost.ClearEvents();
    }
    EXPECT_EQ(allocations, 0u);
    if (TestSupport::LockCounter::Available())
    {
        EXPECT_EQ(locks, 0u) << "the audio thread takes no lock";
    }
}

// A relative controller steps its target once a block, in the first block the main engine renders
// (after none, or after blocks in which it did not render) as in any other: there an idle pass has
// already given the engine the host's changes before the main engine's own pass. The engine, the
// cached value and the value told back to the host all take one step.
class HostingChainRelativeController : public HostingChain, public testing::WithParamInterface<int>
{
};

TEST_P(HostingChainRelativeController, StepsItsTargetOnce)
{
    const ParamId level = Id("VOLUME_VCA1");
    const ParameterDescriptor& descriptor = Descriptors().GetDescriptor(level);
    ASSERT_GE(descriptor.mEngineIndex, 0);
    const auto engineIndex = static_cast<std::uint32_t>(descriptor.mEngineIndex);
    const std::uint32_t engineValueCount =
        mParameters.mEngine->GetParamInfoMap(ProcessorTarget::Processor).at(engineIndex).mValueCount;
    const auto engineLevel = [&] {
        float value = -1.0f;
        EXPECT_TRUE(mParameters.mEngine->GetParameter(engineIndex, value));
        return PlugInHandler::ScaleIProcessorValueToParam(descriptor, engineValueCount, value);
    };
    MidiCcAssignment assignment;
    assignment.mTargetId = static_cast<std::int32_t>(level);
    assignment.mFound = true;
    assignment.mActive = true;
    assignment.mRelative = true;
    mController.mAssignments[{20, 0}] = assignment;
    ASSERT_NE(Descriptors().mFirstMIDIHelper, 0xFFFFFFFFu);
    const ParamId helper = Descriptors().mFirstMIDIHelper + 20;
    constexpr float kStep = 8.0f / 127.0f; // 72 on an encoder centred on 64

    // The instrument holds the level at a quarter; the blocks before the step render it.
    mController.mValues[level] = ParamValue(0.25f);
    mProcessData.InitSlotValues(0);
    for (int block = 0; block < GetParam(); ++block)
    {
        mHost.mChanges.Add(level, {{0, 0.25}});
        Run(100);
    }
    ASSERT_FLOAT_EQ(mProcessData.ReadCachedValue(level), 0.25f);

    mHost.mChanges.Add(helper, {{5, 72.0 / 127.0}});
    mHost.mData.numSamples = 100;
    ASSERT_TRUE(mMixer->Process(mHost.mData, mSwap));
    EXPECT_NEAR(mProcessData.ReadCachedValue(level), 0.25f + kStep, 1e-4f);
    EXPECT_NEAR(engineLevel(), 0.25f + kStep, 1e-3f);
    std::vector<double> told;
    for (Steinberg::int32 q = 0; q < mHost.mOutputChanges.getParameterCount(); ++q)
    {
        Steinberg::Vst::IParamValueQueue* queue = mHost.mOutputChanges.getParameterData(q);
        for (Steinberg::int32 p = 0; queue->getParameterId() == level && p < queue->getPointCount(); ++p)
        {
            Steinberg::int32 offset = 0;
            Steinberg::Vst::ParamValue value = 0.0;
            queue->getPoint(p, offset, value);
            told.push_back(value);
        }
    }
    ASSERT_EQ(told.size(), 1u) << "the host is told the step once";
    EXPECT_NEAR(told[0], 0.25 + kStep, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(BlocksBefore, HostingChainRelativeController, testing::Values(0, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("InTheFirstBlock")
                                                    : "After" + std::to_string(info.param) + "Blocks";
                         });

// The chain with host blocks shorter than, equal to and longer than the engine's 44-sample block,
// most of them not a multiple of it.
class HostingChainBlockSize : public HostingChain, public testing::WithParamInterface<std::int32_t>
{
protected:
    // The loudest sample of `blocks` host blocks of the size under test.
    float RunBlocks(std::int32_t blocks)
    {
        float peak = 0.0f;
        for (std::int32_t block = 0; block < blocks; ++block)
            peak = std::max(peak, Run(GetParam()));
        return peak;
    }

    // A chord with a new voice count in one host block: it must sound 400 ms later, and go silent
    // once released (the patch's release is short, so a chord cut early would be heard as silence).
    void PlayAChordWithTheVoiceCount(double voices)
    {
        const std::int32_t second = 48000 / GetParam();
        mHost.mChanges.Add(Id("CHOIX_NBR_POLYPHONIE"), {{0, voices}});
        for (const int pitch : {60, 64, 67})
            mHost.mInputEvents.NoteOn(0, pitch, 0.8f);
        RunBlocks(1 + second * 2 / 5);
        EXPECT_GT(RunBlocks(second / 10 + 1), 0.1f) << "the chord was cut";

        for (const int pitch : {60, 64, 67})
            mHost.mInputEvents.NoteOff(0, pitch);
        RunBlocks(1 + second / 5);
        EXPECT_LT(RunBlocks(second / 10 + 1), 0.01f) << "released notes still sound";
    }

    void PatchAPolyphonicVoice()
    {
        PatchAVoice(0.75f);
        mHost.mChanges.Add(Id("TEMPS_RELEASE_VCA1"), {{0, 0.0}});
        mHost.mChanges.Add(Id("POLYPHONIE"), {{0, 1.0}});
    }
};

// Applying the voice count releases every held note, so a host that sets it together with the
// notes it plays (playback start, a preset loaded) must hear the notes held, not cut one engine
// block later.
TEST_P(HostingChainBlockSize, AChordPlayedWithTheVoiceCountKeepsSounding)
{
    PatchAPolyphonicVoice();
    PlayAChordWithTheVoiceCount(7.0 / 13.0);
}

INSTANTIATE_TEST_SUITE_P(HostBlockSizes, HostingChainBlockSize, testing::Values(32, 43, 44, 100, 512, 2048),
                         [](const testing::TestParamInfo<std::int32_t>& info) {
                             return std::to_string(info.param) + "Frames";
                         });

// Host blocks shorter than an engine block hand their parameter points to the engine block they
// fall in, with the notes; the rest of that engine block must not hand the same value again.
class HostingChainShortBlock : public HostingChainBlockSize
{
};

TEST_P(HostingChainShortBlock, AChordPlayedWithTheVoiceCountInsideAnEngineBlockKeepsSounding)
{
    PatchAPolyphonicVoice();
    Run(GetParam()); // the chord's host block starts inside an engine block
    PlayAChordWithTheVoiceCount(7.0 / 13.0);
}

INSTANTIATE_TEST_SUITE_P(HostBlockSizes, HostingChainShortBlock, testing::Values(17, 32, 43),
                         [](const testing::TestParamInfo<std::int32_t>& info) {
                             return std::to_string(info.param) + "Frames";
                         });

} // namespace
