// Engine swaps through the slot mixer with the real engine process data: which engine hears which
// note while a slot changes its processor, how the part engines' audio reaches the main engine
// while a part slot crosses, and the MIDI-learn reset at the start of playback.
#include "ManagerTestSupport.h"
#include "MixerTestSupport.h"
#include "ProcessDataTestSupport.h"

#include "Midi/MidiConfigManager.h"
#include "NorvaneProcessor/IMidiTakeoverReset.h"
#include "NorvaneProcessor/PlugInsMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using namespace Norvane::WrapperLib;
using TestSupport::HostBlock;

constexpr std::int32_t kFrames = 256;
// The counter engine's output is its input plus its "Offset" plus the note number of every note-on,
// 44 samples (one engine block) late.
constexpr std::size_t kLatency = 44;

class SlotTransitions : public ::testing::Test
{
protected:
    void Start(std::uint32_t slots, const char* engine = TARSEL_TEST_COUNTER_ENGINE)
    {
        ManagerTest::ManagerWorld::AddProcessor(engine, "Main", true);
        if (slots > 1)
            ManagerTest::ManagerWorld::AddProcessor(engine, "Part", false);
        ASSERT_TRUE(mManager.Init(&mParameters, nullptr));
        ASSERT_TRUE(mManager.LoadPlugInsFactories());
        for (std::uint32_t s = 1; s < mManager.GetSlotCount(); ++s)
        {
            ASSERT_TRUE(mManager.PutProcessorInstanceInSlot(mManager.GetActiveInstances()[s], 1, 0));
            mController.mInstruments[s] = ProcessDataTest::kInstrument;
        }
        mProcessData.SetUp(&mController, &mManager);
        mMixer = std::make_unique<PlugInsMixer>(mManager, mProcessData);
        mMixer->SetSampleRate(44100.0f, std::nullopt);
        mSwap.ready.fill(true);
    }
    void SetOffset(std::vector<ProcessorInstance>& list, std::uint32_t slot, float value)
    {
        list[slot].mHandler->GetProcessor()->SetParameter(0, value);
    }
    // A second engine for the slot, the one a swap retires.
    void AddRetiring(std::uint32_t slot, float offset)
    {
        ASSERT_TRUE(mManager.CreateProcessorInstance(mManager.GetRetiringInstances()[slot], slot == 0 ? 0 : 1,
                                                     ManagerTest::kInstrument, false));
        SetOffset(mManager.GetRetiringInstances(), slot, offset);
    }
    // One host block; events for it are added to mHost before.
    void Run()
    {
        mHost.mData.numSamples = kFrames;
        ASSERT_TRUE(mMixer->Process(mHost.mData, mSwap));
        mHost.ClearEvents();
    }
    void Warm(int blocks = 3)
    {
        for (int i = 0; i < blocks; ++i)
            Run();
    }
    const std::vector<float>& Out() const { return mHost.mOutputStorage[0]; }
    float Loudest() const { return *std::max_element(Out().begin(), Out().begin() + kFrames); }

    ManagerTest::ManagerWorld mWorld;
    TestSupport::FreshLogger mLogger;
    ManagerTest::TestController mParameters;
    ProcessDataTest::TestController mController;
    PlugInsManager mManager;
    ProcessDataManager mProcessData;
    std::unique_ptr<PlugInsMixer> mMixer;
    SlotSwapState mSwap;
    HostBlock mHost{kFrames};
};

// "Play both": the first note of a loading slot is kept for the new engine and starts the
// crossing; the old engine then hears only note-offs and fades slowly once it holds no note.
TEST_F(SlotTransitions, PlayBothHoldsTheFirstNoteForTheNewEngineAndLetsTheOldOneRingOut)
{
    Start(1);
    SetOffset(mManager.GetActiveInstances(), 0, 0.5f);
    Warm();
    AddRetiring(0, 0.25f);
    mSwap.mode = 2;
    mSwap.state[0] = SlotSwapState::Loading;
    Warm();
    EXPECT_EQ(Out()[kFrames - 1], 0.25f); // only the old engine plays while the new one loads

    mHost.mInputEvents.NoteOn(10, 60, 1.0f);
    Run();
    EXPECT_EQ(Loudest(), 0.25f) << "the note reached the old engine";
    EXPECT_EQ(mSwap.state[0], SlotSwapState::Crossing);
    EXPECT_FALSE(mSwap.switchRequested);

    // The controller hands over the notes the old engine still holds.
    mSwap.heldNotes[1] = std::uint64_t{1} << (64 - 64);
    mSwap.heldNoteCount = 1;
    Run();
    // The held-back note reaches the new engine at the start of the block, once.
    EXPECT_GT(Out()[kLatency], 60.5f);
    EXPECT_LT(Out()[kLatency - 1], 1.0f);
    EXPECT_EQ(mSwap.fadeKind[0], SlotSwapState::NoFade) << "the old engine still holds a note";

    mHost.mInputEvents.NoteOff(5, 64);
    Run();
    EXPECT_LT(Loudest(), 1.0f);
    EXPECT_EQ(mSwap.heldNoteCount, 0);
    EXPECT_EQ(mSwap.heldNotes[1], 0u);
    EXPECT_EQ(mSwap.fadeKind[0], SlotSwapState::SlowFade);
    EXPECT_EQ(mSwap.fadeGain[0], 1.0f);
}

// "Switch at first note": the first note of a loading slot fades the old engine out fast, and every
// event after it waits for the new engine, which gets them all, in order, once the swap is done.
TEST_F(SlotTransitions, SwitchAtFirstNoteHoldsEveryEventUntilTheSwapIsDone)
{
    Start(1);
    SetOffset(mManager.GetActiveInstances(), 0, 0.5f);
    Warm();
    AddRetiring(0, 0.25f);
    mSwap.mode = 1;
    mSwap.state[0] = SlotSwapState::Loading;
    Warm();

    mHost.mInputEvents.NoteOn(10, 60, 1.0f);
    mHost.mInputEvents.NoteOn(20, 62, 1.0f);
    Run();
    EXPECT_LE(Loudest(), 0.25f) << "a note reached the old engine";
    EXPECT_EQ(mSwap.fadeKind[0], SlotSwapState::FastFade);
    EXPECT_EQ(mSwap.fadeGain[0], 1.0f);
    EXPECT_EQ(mSwap.state[0], SlotSwapState::Loading) << "this mode leaves the states to the controller";

    // While the fade runs, the next events wait too.
    mHost.mInputEvents.NoteOff(5, 60);
    Run();
    EXPECT_LE(Loudest(), 0.25f);

    // The controller ends the swap: the new engine alone, which gets the notes at its first block.
    mSwap.state[0] = SlotSwapState::Steady;
    mSwap.fadeKind[0] = SlotSwapState::NoFade;
    mManager.RemoveProcessorFromSlot(0);
    Run();
    EXPECT_EQ(Out()[kLatency], 0.5f + 60.0f + 62.0f);
    EXPECT_EQ(Out()[kLatency + 1], 0.5f);
    EXPECT_EQ(mProcessData.GetHeldNoteCount(0), 1u); // 60 was released, 62 still held
    Run();
    EXPECT_EQ(Loudest(), 0.5f) << "held-back notes were replayed twice";
}

// "Auto": a note played into silence switches like "switch at first note"; a note played while the
// old engine still holds notes lets both play like "play both".
TEST_F(SlotTransitions, AutoPlaysBothOnlyWhileTheOldEngineHoldsNotes)
{
    Start(1);
    SetOffset(mManager.GetActiveInstances(), 0, 0.5f);
    for (const bool holding : {false, true})
    {
        SCOPED_TRACE(holding ? "holding a note" : "silent");
        mSwap = SlotSwapState{};
        mSwap.ready.fill(true);
        Warm();
        if (holding)
        {
            mHost.mInputEvents.NoteOn(0, 64, 1.0f);
            Run();
        }
        AddRetiring(0, 0.25f);
        mSwap.mode = 3;
        mSwap.state[0] = SlotSwapState::Loading;
        Run();

        mHost.mInputEvents.NoteOn(10, 60, 1.0f);
        Run();
        EXPECT_LE(Loudest(), 0.25f) << "the note reached the old engine";
        if (holding)
        {
            EXPECT_EQ(mSwap.state[0], SlotSwapState::Crossing);
            EXPECT_EQ(mSwap.fadeKind[0], SlotSwapState::NoFade);
            // Crossing: the old engine rings while it holds notes, then fades slowly.
            mSwap.heldNotes[1] = 1;
            mSwap.heldNoteCount = 1;
            Run();
            EXPECT_GT(Out()[kLatency], 60.5f);
            EXPECT_EQ(mSwap.fadeKind[0], SlotSwapState::NoFade);
            mHost.mInputEvents.NoteOff(0, 64);
            Run();
            EXPECT_EQ(mSwap.fadeKind[0], SlotSwapState::SlowFade);
        }
        else
        {
            EXPECT_EQ(mSwap.state[0], SlotSwapState::Loading);
            EXPECT_EQ(mSwap.fadeKind[0], SlotSwapState::FastFade);
        }
        // Back to one engine for the next round.
        mSwap.state[0] = SlotSwapState::Steady;
        mSwap.fadeKind[0] = SlotSwapState::NoFade;
        mManager.RemoveProcessorFromSlot(0);
        mHost.mInputEvents.NoteOff(0, 60);
        mHost.mInputEvents.NoteOff(0, 64);
        Run();
    }
}

// What the scope is told a slot plays while a swap crosses: the pitches the old engine still
// sounds follow the new engine's, and once the swap is over only the new engine's are left. An
// engine without the report tells nothing (the scope then takes the held keys).
TEST_F(SlotTransitions, WhileASwapCrossesTheScopeHearsBothEnginesAndAfterwardsOnlyTheNewOne)
{
    // The engines' output is collected for a described instrument only.
    ManagerTest::ManagerWorld::AddInstrument({});
    Start(1, TARSEL_TEST_PITCH_ENGINE);
    SetOffset(mManager.GetActiveInstances(), 0, 0.5f);
    Warm();
    const auto played = [&] {
        std::array<float, ProcessDataManager::kPlayedFrequencies> list{};
        const int count = mProcessData.GetPlayedFrequencies(0, list);
        return std::vector<float>(list.begin(), list.begin() + std::max(count, 0));
    };
    EXPECT_EQ(played(), std::vector<float>{500.0f});

    AddRetiring(0, 0.25f);
    mSwap.mode = 2;
    mSwap.state[0] = SlotSwapState::Crossing;
    Run();
    EXPECT_EQ(played(), (std::vector<float>{500.0f, 250.0f})) << "the new engine's first, then the old one's";
    // Both engines on one pitch: listed once.
    SetOffset(mManager.GetRetiringInstances(), 0, 0.5f);
    Run();
    EXPECT_EQ(played(), std::vector<float>{500.0f});
    SetOffset(mManager.GetRetiringInstances(), 0, 0.25f);
    Run();

    mSwap.state[0] = SlotSwapState::Steady;
    mSwap.fadeKind[0] = SlotSwapState::NoFade;
    mManager.RemoveProcessorFromSlot(0);
    Warm(2);
    EXPECT_EQ(played(), std::vector<float>{500.0f}) << "the old engine's list is gone with it";
}

TEST_F(SlotTransitions, AnEngineWithoutTheReportTellsNoPitches)
{
    Start(1);
    Warm();
    std::array<float, ProcessDataManager::kPlayedFrequencies> list{};
    EXPECT_EQ(mProcessData.GetPlayedFrequencies(0, list), -1);
}

// A crossing part slot in "switch at first note": the new part engine's first note is held back and
// fades the old part engine fast; the main engine hears the note through the part's audio only
// after the swap.
TEST_F(SlotTransitions, ACrossingPartSlotHoldsItsFirstNoteAndFadesTheOldPartEngine)
{
    Start(3);
    Warm();
    AddRetiring(1, 0.0f);
    mSwap.mode = 1;
    mSwap.state[1] = SlotSwapState::Crossing;
    Warm();

    mHost.mInputEvents.NoteOn(10, 60, 1.0f);
    Run();
    // The main engine hears the note itself (every slot gets the host's notes), but not through
    // either part engine, whose audio would bring it one engine block later.
    EXPECT_EQ(Out()[10 + kLatency], 60.0f);
    EXPECT_LT(Out()[10 + 2 * kLatency], 1.0f);
    EXPECT_EQ(mSwap.fadeKind[1], SlotSwapState::FastFade);
    EXPECT_EQ(mSwap.fadeKind[0], SlotSwapState::NoFade);
    EXPECT_EQ(mSwap.state[1], SlotSwapState::Crossing);

    mSwap.state[1] = SlotSwapState::Steady;
    mSwap.fadeKind[1] = SlotSwapState::NoFade;
    mManager.RemoveProcessorFromSlot(1);
    Run();
    // Replayed at the start of the block; the part engine and the main engine each one engine
    // block late.
    EXPECT_EQ(Out()[2 * kLatency], 60.0f);
    EXPECT_LT(Out()[2 * kLatency - 1], 1.0f);
}

// The main engine's inputs while part slots cross: which part buffer (the new part engine, the
// old one, or both summed) each main engine hears.
TEST(SlotMixerRouting, PartAudioReachesTheMainEnginesByTheCrossingTable)
{
    struct Case
    {
        const char* name;
        std::int32_t mode;
        std::array<std::int32_t, 3> state;
        float expected;
    };
    // Without notes "switch at first note" starts no fade, so every engine is heard whole. Offsets:
    // main 0.5, old main 0.25, part 1 new 0.125 and old 0.0625, part 2 new 0.03125 and
    // old 0.015625. The main engines hear the left channel of their first input pair.
    const Case cases[] = {
        {"part 1 crossing: both part-1 engines summed", 1, {0, 2, 0}, 0.5f + 0.125f + 0.0625f},
        {"part 2 crossing: first pair silent", 1, {0, 0, 2}, 0.5f},
        {"part 2 crossing without transitions: new part 2 engine", 0, {0, 0, 2}, 0.5f + 0.03125f},
        {"part 1 loading: old part-1 engine", 1, {0, 1, 0}, 0.5f + 0.0625f},
        {"main and part 1 crossing: new with new, old with old", 1, {2, 2, 0}, 0.5f + 0.125f + 0.25f + 0.0625f},
        {"main crossing, part 2 steady: new main hears part 1", 1, {2, 0, 0}, 0.5f + 0.125f + 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ManagerTest::ManagerWorld world;
        TestSupport::FreshLogger logger;
        ManagerTest::TestController parameters;
        MixerTest::TestSlotProcessData processData;
        PlugInsManager manager;
        ManagerTest::ManagerWorld::AddProcessor(TARSEL_TEST_COUNTER_ENGINE, "Main", true);
        ManagerTest::ManagerWorld::AddProcessor(TARSEL_TEST_COUNTER_ENGINE, "Part", false);
        ASSERT_TRUE(manager.Init(&parameters, nullptr));
        ASSERT_TRUE(manager.LoadPlugInsFactories());
        const float active[3] = {0.5f, 0.125f, 0.03125f};
        const float retiring[3] = {0.25f, 0.0625f, 0.015625f};
        for (std::uint32_t s = 0; s < 3; ++s)
        {
            if (s > 0)
            {
                ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.GetActiveInstances()[s], 1, 0));
            }
            ASSERT_TRUE(manager.CreateProcessorInstance(manager.GetRetiringInstances()[s], s == 0 ? 0 : 1,
                                                        ManagerTest::kInstrument, false));
            manager.GetActiveInstances()[s].mHandler->GetProcessor()->SetParameter(0, active[s]);
            manager.GetRetiringInstances()[s].mHandler->GetProcessor()->SetParameter(0, retiring[s]);
        }
        PlugInsMixer mixer(manager, processData);
        mixer.SetSampleRate(44100.0f, std::nullopt);
        SlotSwapState swap;
        swap.mode = c.mode;
        swap.state = c.state;
        MixerTest::HostAudio host(kFrames);
        for (int block = 0; block < 4; ++block)
            ASSERT_TRUE(mixer.Process(host.Begin(kFrames), swap));
        EXPECT_EQ(host.Left()[kFrames - 1], c.expected);
    }
}

// The MIDI-learn manager as the controller hands it to the mixer.
class MidiLearnTransport : public IMidiTakeoverReset
{
public:
    explicit MidiLearnTransport(Norvane::JuceNorvaneLib::MidiConfigManager& manager)
        : mManager(manager)
    {
    }
    void UpdateTakeoverForTransport(bool playingOrOffline) override
    {
        mManager.UpdateTakeoverForTransport(playingOrOffline);
    }

private:
    Norvane::JuceNorvaneLib::MidiConfigManager& mManager;
};

TEST_F(SlotTransitions, StartingPlaybackForgetsTheRememberedControllerValuesOnce)
{
    Start(1);
    Norvane::JuceNorvaneLib::MidiConfigManager midiLearn;
    MidiLearnTransport transport(midiLearn);
    mMixer->SetMidiTakeoverReset(&transport);
    // Controller 7 on channel 1 and 16, in both takeover sets.
    const std::int32_t first = 7, last = 7 + 15 * 130;
    const auto remember = [&] {
        for (std::int32_t set = 0; set < 2; ++set)
            for (std::int32_t channel : {0, 15})
            {
                float value = 0.2f;
                midiLearn.ApplyTakeover(set, 7, channel, 0, value, 0.5f);
            }
    };
    const auto remembered = [&] {
        int count = 0;
        for (std::int32_t set = 0; set < 2; ++set)
            for (std::int32_t index : {first, last})
                count += midiLearn.GetTakeoverState(set, index).lastMidiValue.load() == 0.5f ? 1 : 0;
        return count;
    };
    using Steinberg::Vst::ProcessContext;
    struct Step
    {
        const char* name;
        bool context;
        bool playing;
        bool offline;
        int rememberedAfter;
    };
    // Values are remembered before every step; the count is what survives the block.
    const Step steps[] = {
        {"stopped", true, false, false, 4},
        {"starts playing: reset", true, true, false, 0},
        {"still playing: no second reset", true, true, false, 4},
        {"no context: transport unknown, latch kept", false, false, false, 4},
        {"stopped again", true, false, false, 4},
        {"no context while stopped", false, false, false, 4},
        {"plays again: reset", true, true, false, 0},
        {"stopped", true, false, false, 4},
        {"offline render counts as playing", false, false, true, 0},
        {"offline goes on", true, false, true, 4},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        remember();
        ASSERT_EQ(remembered(), 4);
        mHost.mContext.state = step.playing ? ProcessContext::kPlaying : 0;
        mHost.mData.processContext = step.context ? &mHost.mContext : nullptr;
        mHost.mData.processMode = step.offline ? Steinberg::Vst::kOffline : Steinberg::Vst::kRealtime;
        Run();
        EXPECT_EQ(remembered(), step.rememberedAfter);
    }
}

} // namespace
