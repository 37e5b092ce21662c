/*
 * Checks how note, hold and voice-mode commands are turned into voice notes, gates and triggers.
 * The fixture fills one command record and dispatches it, and the tests then read gate records and
 * voice arrays straight from the engine. No audio is rendered between notes, so tests set by hand
 * what rendering would have changed: sounding voices, envelope stages and ages, consumed gate
 * edges. The record is shared by all commands and keeps its values, so a field must be written
 * just before the command that reads it.
 */
#include "SynthEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace Norvane::Processor;

namespace {

class EngineVoicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<SynthEngine>();
        ASSERT_EQ(engine->Setup(2), 0);
        record.mSampleRate = 44100.0f;
        Send(EngineCommand::SampleRate);
    }

    void Send(EngineCommand command) { engine->Dispatch(record, static_cast<std::uint64_t>(command)); }

    // Sends the voice count before the mode. Mono reduces the count to 1 whatever was asked for,
    // as the legato test checks.
    void Mode(std::int64_t mode, std::int64_t voices)
    {
        record.mVoiceCount = voices;
        Send(EngineCommand::VoiceCount);
        record.mVoiceMode = mode;
        Send(EngineCommand::VoiceMode);
    }

    // Writes mMode, the same field the Hold command uses for on and off, so a test has to set it
    // again before sending Hold.
    void On(std::int64_t note, std::int64_t velocity = 100)
    {
        record.mMode = kNoteOnEvent;
        record.mNote = note;
        record.mVelocity = velocity;
        Send(EngineCommand::NoteEvent);
    }

    // A note of -1 releases all notes. The velocity left by the last note-on stays in the record.
    void Off(std::int64_t note)
    {
        record.mMode = kNoteOffEvent;
        record.mNote = note;
        Send(EngineCommand::NoteEvent);
    }

    std::int64_t Gate(int signal, int voice) const
    {
        return engine->GateFamily(signal).Gate(voice)[GateRecordGate];
    }
    // Reads a gate record's other fields, such as the retrigger edge, which stays set until it is
    // cleared.
    std::int64_t Field(int signal, int voice, int field) const
    {
        return engine->GateFamily(signal).Gate(voice)[field];
    }
    std::int64_t Note(int voice) const { return engine->mVoiceNote[static_cast<std::size_t>(voice)]; }

    // What the renderer does between blocks: the voice sounds and the edges are consumed.
    void Sound(int voice) { engine->mVoiceState[static_cast<std::size_t>(voice)] = VoiceSounding; }

    // Amplifier 1 cabled with its envelope running on voice 0: the monophonic voice is still sounding.
    void AmplifierSounds()
    {
        engine->mVcas[0].mActive = 1;
        engine->mEnvelopes[0].mActivity.mActive = 1;
        engine->mEnvelopes[0].mState[0] = Envelope::StageSustain;
    }

    std::unique_ptr<SynthEngine> engine;
    EngineCommandRecord record;
};

} // namespace

// Free voices are taken from 0 upwards. With all four held, 74 must steal: voices 1 and 2 tie at 9
// blocks and the lower number gives way, so voice 2 keeps 67.
TEST_F(EngineVoicesTest, PolyphonicNotesTakeFreeVoicesInOrderAndTheFifthStealsTheOldest)
{
    Mode(kVoiceModePoly, 4);
    ASSERT_EQ(engine->mVoiceCount, 4);
    const std::vector<std::int64_t> notes = {60, 64, 67, 71};
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        On(notes[i]);
        Sound(static_cast<int>(i));
        EXPECT_EQ(Note(static_cast<int>(i)), notes[i]);
        EXPECT_EQ(Gate(KeyboardGate, static_cast<int>(i)), 1);
    }
    // Ages as the envelope module counts them: voice 1 was started first among the held ones.
    const std::pair<int, std::int64_t> ages[] = {{0, 5}, {1, 9}, {2, 9}, {3, 1}};
    for (const auto& [voice, age] : ages)
        Envelope::SetBlocksSinceGateOn(engine->mEnvelopes[0], voice, age);
    On(74);
    EXPECT_EQ(Note(1), 74);
    EXPECT_EQ(Field(KeyboardGate, 1, GateRecordRetrigger), 1); // gate-on while already on
    EXPECT_EQ(Note(2), 67);
}

// Repeating a held note takes a second voice, and one note-off releases both. The release trigger
// fires when a single voice was gated, as with 62, which lands on voice 2 although voices 0 and 1
// are already released.
TEST_F(EngineVoicesTest, PolyphonicReleaseOfASharedNoteAndTheReleaseTrigger)
{
    Mode(kVoiceModePoly, 4);
    On(60);
    Sound(0);
    On(60);
    EXPECT_EQ(Note(1), 60);
    Off(60);
    for (int v : {0, 1})
    {
        EXPECT_EQ(Gate(KeyboardGate, v), 0);
        EXPECT_EQ(Gate(ReleaseTrigger, v), 0) << "two voices were gated";
        EXPECT_EQ(engine->mKeyHeld[static_cast<std::size_t>(v)], 0);
    }
    On(62);
    Off(62);
    EXPECT_EQ(Gate(ReleaseTrigger, 2), 1);
}

// The trigger fires on all voices up to kMaxVoices, beyond the 8 in use and whether or not they
// played.
TEST_F(EngineVoicesTest, AllNotesOffFiresTheReleaseTriggerOfEveryVoice)
{
    Mode(kVoiceModePoly, 8);
    On(60);
    Off(-1);
    for (int v = 0; v < kMaxVoices; ++v)
        EXPECT_EQ(Gate(ReleaseTrigger, v), 1) << v;
    EXPECT_EQ(Gate(KeyboardGate, 0), 0);
}

// Notes below 21 are raised to 21. Velocity 1 gives 2/127, one step above plain division, while
// 127 stays at 1.0 and does not exceed it.
TEST_F(EngineVoicesTest, NotesAreClampedAndVelocitiesLookedUp)
{
    Mode(kVoiceModePoly, 4);
    On(10, 1);
    EXPECT_EQ(Note(0), 21);
    EXPECT_FLOAT_EQ(engine->mVoiceVelocity[0], 2.0f / 127.0f);
    On(127, 127);
    EXPECT_EQ(Note(1), 127);
    EXPECT_FLOAT_EQ(engine->mVoiceVelocity[1], 1.0f);
    EXPECT_EQ(engine->mPitchJump[0], 1);
}

// A low limit above the high one wraps around: 100 to 30 takes in 110 but not 64. Both commands
// use the same two record fields, so the first range must have been stored before they are
// overwritten.
TEST_F(EngineVoicesTest, KeyRangeTriggersFollowTheirRangesAlsoWhenWrapped)
{
    record.mTriggerLow = 60;
    record.mTriggerHigh = 72;
    Send(EngineCommand::KeyboardFollow1Params);
    record.mTriggerLow = 100;
    record.mTriggerHigh = 30;
    Send(EngineCommand::KeyboardFollow2Params);
    Mode(kVoiceModePoly, 4);
    On(64);
    On(110);
    EXPECT_EQ(Gate(KeyRangeTrigger1, 0), 1);
    EXPECT_EQ(Gate(KeyRangeTrigger1 + 1, 0), 0);
    EXPECT_EQ(Gate(KeyRangeTrigger1, 1), 0);
    EXPECT_EQ(Gate(KeyRangeTrigger1 + 1, 1), 1);
    Off(64);
    EXPECT_EQ(Gate(KeyRangeTrigger1, 0), 0);
}

// The memory holds the keys beneath the sounding one, here 60 and 64 under 67. Releasing the top
// key moves the pitch back without a new gate edge; the gate closes with the last key.
TEST_F(EngineVoicesTest, MonophonicLegatoReturnsToHeldKeysWithoutRegating)
{
    Mode(kVoiceModeMono, 8);
    ASSERT_EQ(engine->mVoiceCount, 1);
    AmplifierSounds();
    On(60);
    Sound(0);
    On(64);
    On(67);
    EXPECT_EQ(Note(0), 67);
    EXPECT_EQ(engine->mNoteMemoryDepth, 2);
    // Clears the edges left by the note-ons, so a retrigger seen below can come only from the
    // release.
    SynthEngine::ClearGateEdges(engine->GateFamily(KeyboardGate));
    Off(67);
    EXPECT_EQ(Note(0), 64);
    EXPECT_EQ(Field(KeyboardGate, 0, GateRecordRetrigger), 0);
    EXPECT_EQ(Gate(KeyboardGate, 0), 1);
    Off(64);
    EXPECT_EQ(Note(0), 60);
    Off(60);
    EXPECT_EQ(Gate(KeyboardGate, 0), 0);
    EXPECT_EQ(Gate(ReleaseTrigger, 0), 1);
    EXPECT_EQ(Note(0), -1);
}

// Each new key pushes the one before it. Keys 30 to 59 fill the 30 places, 60 is dropped when 61
// arrives, and releasing 61 therefore falls back to 59.
TEST_F(EngineVoicesTest, MonophonicNoteMemoryHoldsThirtyKeys)
{
    Mode(kVoiceModeMono, 8);
    AmplifierSounds();
    On(30);
    for (std::int64_t n = 31; n < 62; ++n) // 32 keys in all
        On(n);
    EXPECT_EQ(engine->mNoteMemoryDepth, 30);
    Off(61);
    EXPECT_EQ(Note(0), 59) << "the 31st key was not remembered";
}

// The flag travels with the Portamento command, and 0 is the setting that makes a legato note gate
// again.
TEST_F(EngineVoicesTest, MonophonicRetriggerOffRegatesLegatoNotes)
{
    record.mRetrigger = 0;
    Send(EngineCommand::Portamento);
    Mode(kVoiceModeMono, 8);
    AmplifierSounds();
    On(60);
    SynthEngine::ClearGateEdges(engine->GateFamily(KeyboardGate));
    On(62);
    EXPECT_EQ(Field(KeyboardGate, 0, GateRecordRetrigger), 1);
}

// Under hold a note-off clears the key but leaves the gate open, even for all notes off. Switching
// hold off then closes the gate and fires the release trigger.
TEST_F(EngineVoicesTest, HoldKeepsGatesAndForgetsLegatoKeys)
{
    Mode(kVoiceModePoly, 4);
    record.mMode = 1;
    Send(EngineCommand::Hold);
    On(60);
    Off(60);
    Off(-1);
    EXPECT_EQ(Gate(KeyboardGate, 0), 1);
    EXPECT_EQ(engine->mKeyHeld[0], 0);
    record.mMode = 0;
    Send(EngineCommand::Hold);
    EXPECT_EQ(Gate(KeyboardGate, 0), 0);
    EXPECT_EQ(Gate(ReleaseTrigger, 0), 1);

    Mode(kVoiceModeMono, 4);
    AmplifierSounds();
    record.mMode = 1;
    Send(EngineCommand::Hold);
    On(50);
    On(52);
    // Key 50 is not remembered while hold is on, so releasing 52 has nothing to return to and the
    // gate stays open.
    EXPECT_EQ(engine->mNoteMemoryDepth, 0);
    Off(52);
    EXPECT_EQ(Gate(KeyboardGate, 0), 1);
}

// Unison uses the monophonic note memory, but applies each note, including the return to 57, to
// all four voices. Voice 4 lies outside the count and stays closed.
TEST_F(EngineVoicesTest, UnisonPlaysTheNoteOnEveryVoice)
{
    Mode(kVoiceModeUnison, 4);
    AmplifierSounds();
    EXPECT_EQ(engine->mUnison, 1);
    EXPECT_EQ(engine->mPolyphonic, 0);
    EXPECT_EQ(engine->mVcas[0].mAllVoices, 1);
    On(57, 64);
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_EQ(Note(v), 57) << v;
        EXPECT_EQ(Gate(KeyboardGate, v), 1) << v;
        EXPECT_FLOAT_EQ(engine->mVoiceVelocity[static_cast<std::size_t>(v)], 65.0f / 127.0f);
    }
    EXPECT_EQ(Gate(KeyboardGate, 4), 0);
    On(59);
    EXPECT_EQ(Note(3), 59);
    Off(59);
    EXPECT_EQ(Note(2), 57);
    Off(57);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(Gate(KeyboardGate, v), 0) << v;
}

// Notes held in the old mode must not hang in the new one: gates, voice notes and remembered keys
// are all cleared.
TEST_F(EngineVoicesTest, VoiceModeChangeReleasesEveryVoiceAndStopsTheSequencer)
{
    Mode(kVoiceModePoly, 4);
    On(60);
    On(62);
    Mode(kVoiceModeMono, 4);
    for (int v = 0; v < kMaxVoices; ++v)
    {
        EXPECT_EQ(Gate(KeyboardGate, v), 0);
        EXPECT_EQ(Note(v), -1);
    }
    EXPECT_EQ(engine->mSequencer.mStopRequest, 1);
    EXPECT_EQ(engine->mNoteMemoryDepth, 0);
}

TEST_F(EngineVoicesTest, VelocityBufferIsFilledOnlyWhilePatched)
{
    Mode(kVoiceModePoly, 4);
    float* buffer = engine->mFamilies[FamilyVelocity].mSamples[0].get();
    On(60, 126);
    EXPECT_EQ(buffer[0], 0.0f);
    // Sets the claim count directly, as a cable would, so the next note fills its voice's buffer.
    // Velocity 126 looks up to 127/127, hence the exact 1.0.
    engine->mFamilies[FamilyVelocity].mClaimCount = 32;
    On(61, 126);
    float* second = engine->mFamilies[FamilyVelocity].mSamples[1].get();
    for (int i = 0; i < 53; ++i)
        EXPECT_EQ(second[i], 1.0f);
}

TEST_F(EngineVoicesTest, AllNotesOffAndFlushStopsEveryEnvelopeVoice)
{
    Mode(kVoiceModePoly, 4);
    On(60);
    // Voice 2 holds no note, so the flush has to reach envelopes by voice and not just through
    // gated notes.
    engine->mEnvelopes[3].mState[2] = Envelope::StageAttack;
    engine->AllNotesOffAndFlush();
    EXPECT_EQ(engine->mEnvelopes[3].mState[2], Envelope::StageIdle);
    EXPECT_EQ(Gate(KeyboardGate, 0), 0);
    engine->ResetVoiceBuffers();
    EXPECT_EQ(engine->mRestart, 1);
    // After the reset the pan already sits on its target, leaving no glide from an old position.
    EXPECT_EQ(engine->mChains[0].mPan, engine->mChains[0].mPanTarget);
}
