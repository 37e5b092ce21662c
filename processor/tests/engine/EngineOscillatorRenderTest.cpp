/*
 * Plays notes through a complete SynthEngine and measures the sound and voice states that come
 * out. Settings travel in one command record that Send dispatches, cables go in through
 * ApplyPatchCable, and rendering then hands pitch and state to the voices, so tests render before
 * they look at a voice. The helpers share the engine, the record and the output buffers. Order
 * matters within a test: direct writes to an oscillator's controls come after SetOscillator.
 */
#include "SynthEngine.h"

#include "AllocationCounter.h"
#include "SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Norvane::Processor;

namespace {

// Render gets bare pointers without a length, so the output buffers must be as long as the
// engine's block of 44 samples.
constexpr int kOscillatorBlock = 44;
constexpr double kRate = 44100.0;
constexpr std::int64_t kVca1Audio = 132;
constexpr std::int64_t kEnvelope1Trigger = 136;
constexpr float kKeyboardGateSource = 77.0f;
constexpr float kNoiseWhiteSource = 88.0f;

// Each oscillator takes up five consecutive source numbers, with the ramp at offset 0 and the sine
// at offset 2: oscillator 4 gives 4 * 5 + 2 = 22.
float OscillatorSineSource(int oscillator)
{
    return static_cast<float>(oscillator * 5 + 2);
}

class EngineOscillatorRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<SynthEngine>();
        ASSERT_EQ(engine->Setup(2), 0);
        record.mSampleRate = static_cast<float>(kRate);
        Send(EngineCommand::SampleRate);
        // Without drift a voice keeps exactly the frequency the renderer sent it.
        record.mTuneFactor = 0.0f;
        Send(EngineCommand::VoiceDrift);
    }

    // Fields set for an earlier command stay in the record, so a helper has to set again whatever
    // its own command depends on.
    void Send(EngineCommand command) { engine->Dispatch(record, static_cast<std::uint64_t>(command)); }

    void Note(std::int64_t note, std::int64_t velocity)
    {
        record.mMode = velocity != 0 ? kNoteOnEvent : kNoteOffEvent;
        record.mNote = note;
        record.mVelocity = velocity;
        Send(EngineCommand::NoteEvent);
    }

    // Oscillator settings at unity ratios (frequency and chord centred, range x1, no tune).
    void SetOscillator(int index, std::int64_t followsKeyboard, std::int64_t keyboardChoice = 1)
    {
        record.mIndex = index;
        // The choice is one-based: 1 selects mKeyboardFollowers[0], the one TrackKeyboard sets up,
        // and 0 selects none.
        record.mKeyboardChoice = keyboardChoice;
        record.mWidth = 0.25f;
        record.mChordRange = 0;
        record.mFrequency = 0.5f;
        record.mChord = 0.5f;
        record.mRangeCode = 3;
        // The same field carried the drift amount in SetUp. Here it is the tune multiplier, so the
        // 0 left from there has to be replaced.
        record.mTuneFactor = 1.0f;
        record.mSyncMode = 2;
        record.mFollowsKeyboard = followsKeyboard;
        Send(EngineCommand::OscillatorParams);
    }

    // A source into VCA 1's audio input, the keyboard gate into its envelope, at 0 dB.
    void PatchAmplifier(float source)
    {
        engine->ApplyPatchCable(kVca1Audio, source);
        engine->ApplyPatchCable(kEnvelope1Trigger, kKeyboardGateSource);
        record.mLevelDb = 0.0f;
        record.mFlag = 0;
        Send(EngineCommand::Vca1Level);
        engine->mVcas[0].mVolume = 1.0f;
    }

    // Follower 1 tracks every note in semitones around note 60.
    void TrackKeyboard()
    {
        // The offset in semitones is (note - pivot) * slope: note 69 gives 9, and a slope of 0
        // gives none for any note.
        KeyboardFollower& f = engine->mKeyboardFollowers[0];
        f.mThreshold = 0;
        f.mPivot = 60;
        f.mSlope = 1.0f;
    }

    // Renders without collecting samples, so an allocation count is not disturbed by a growing
    // vector; left keeps the last block for the caller.
    void RenderBlocks(int blocks)
    {
        for (int b = 0; b < blocks; ++b)
            engine->Render(nullptr, nullptr, left.data(), right.data());
    }

    std::vector<float> RenderLeft(int blocks)
    {
        std::vector<float> out;
        out.reserve(static_cast<std::size_t>(blocks * kOscillatorBlock));
        for (int b = 0; b < blocks; ++b)
        {
            left.fill(0.0f);
            right.fill(0.0f);
            engine->Render(nullptr, nullptr, left.data(), right.data());
            out.insert(out.end(), left.begin(), left.end());
        }
        return out;
    }

    static float Peak(const std::vector<float>& samples)
    {
        float peak = 0.0f;
        for (float x : samples)
            peak = std::max(peak, std::fabs(x));
        return peak;
    }

    std::unique_ptr<SynthEngine> engine;
    EngineCommandRecord record;
    std::array<float, kOscillatorBlock> left{};
    std::array<float, kOscillatorBlock> right{};
};

} // namespace

TEST_F(EngineOscillatorRenderTest, KeyboardOscillatorsSoundAtTheirVoicesFrequency)
{
    struct Case
    {
        std::string name;
        std::int64_t note;
        std::int64_t keyboardChoice;
        float slope;
        float pitchRatio;
        float bend;
        float masterTune;
        double expected; // before the voice's detune
    };
    // Note 69 is nine semitones above note 60, so 261.62 * 2^(9/12) gives about 439.99 Hz. Note 57
    // is three below, about 220.0 Hz, and the ratio 0.5 halves that to 110.0. The last case
    // multiplies 261.62 by 1.5 and 1.25 to about 490.54 Hz.
    const Case cases[] = {
        {"A above middle C", 69, 1, 1.0f, 1.0f, 1.0f, 1.0f, 261.62 * std::pow(2.0, 9.0 / 12.0)},
        {"an octave range lower", 57, 1, 1.0f, 0.5f, 1.0f, 1.0f, 261.62 * std::pow(2.0, -3.0 / 12.0) * 0.5},
        {"a flat follower plays the base frequency", 72, 1, 0.0f, 1.0f, 1.0f, 1.0f, 261.62},
        {"no follower chosen", 72, 0, 1.0f, 1.0f, 1.0f, 1.0f, 261.62},
        {"bend and master tune", 60, 1, 1.0f, 1.0f, 1.5f, 1.25f, 261.62 * 1.5 * 1.25},
    };
    for (const Case& c : cases)
    {
        // Builds a fresh engine for each case, so no held note or bend carries over from the one
        // before. The record survives, but SetUp and the helpers write the fields they use again.
        SetUp();
        SetOscillator(0, 1, c.keyboardChoice);
        // These go in after SetOscillator because OscillatorParams works out the pitch ratio
        // itself and would overwrite the value of the case.
        engine->mOscillatorControls[0].mPitchRatio = c.pitchRatio;
        engine->mOscillatorControls[0].mBendFactor = c.bend;
        engine->mMasterTune = c.masterTune;
        TrackKeyboard();
        engine->mKeyboardFollowers[0].mSlope = c.slope;
        PatchAmplifier(OscillatorSineSource(0));
        Note(c.note, 100);
        RenderLeft(20); // past the attack
        const std::vector<float> sound = RenderLeft(500);

        const double expected = c.expected * engine->mDetune[0];
        const OscillatorVoice& voice = engine->mOscillators[0].mVoices[0];
        EXPECT_NEAR(voice.mBaseFrequency, expected, expected * 1e-6) << c.name;
        EXPECT_FLOAT_EQ(voice.mPulseWidthParameter, 0.25f) << c.name;
        EXPECT_EQ(voice.mSyncModeParameter, 2) << c.name;
        EXPECT_EQ(voice.mState, VoiceSounding) << c.name;
        EXPECT_GT(Peak(sound), 0.1f) << c.name;
        EXPECT_NEAR(Testing::ZeroCrossingFrequency(sound, kRate), expected, expected * 1e-3) << c.name;
    }
}

TEST_F(EngineOscillatorRenderTest, EachVoiceGetsItsOwnNoteAndDetune)
{
    SetOscillator(2, 1);
    TrackKeyboard();
    PatchAmplifier(OscillatorSineSource(2));
    // Notes held together take voices 0, 1 and 2 in playing order, so the pitches before detune
    // are 261.62, 329.62 and 391.99 Hz, which is 0, 4 and 7 semitones above note 60.
    Note(60, 100);
    Note(64, 100);
    Note(67, 100);
    RenderLeft(2);
    const OscillatorVoice* voices = engine->mOscillators[2].mVoices;
    for (int v = 0; v < 3; ++v)
    {
        const double semitones = (v == 0 ? 0 : v == 1 ? 4 : 7);
        const double expected = 261.62 * std::pow(2.0, semitones / 12.0) * engine->mDetune[static_cast<std::size_t>(v)];
        EXPECT_NEAR(voices[v].mBaseFrequency, expected, expected * 1e-6) << "voice " << v;
    }
    EXPECT_NE(engine->mDetune[0], engine->mDetune[1]) << "voices are spread apart";
}

TEST_F(EngineOscillatorRenderTest, FixedFrequencyOscillatorsIgnoreTheKeyboardAndDetune)
{
    SetOscillator(4, 0);
    // Replaces the ratio and tune from SetOscillator: 500 Hz * 0.5 * 1.5 = 375 Hz, with neither
    // note 84 nor mDetune in the product.
    engine->mOscillatorControls[4].mPitchRatio = 0.5f;
    engine->mOscillatorControls[4].mTuneFactor = 1.5f;
    TrackKeyboard();
    PatchAmplifier(OscillatorSineSource(4));
    Note(84, 100);
    RenderLeft(20);
    const std::vector<float> sound = RenderLeft(500);
    const double expected = 500.0 * 0.5 * 1.5;
    EXPECT_NEAR(engine->mOscillators[4].mVoices[0].mBaseFrequency, expected, expected * 1e-6);
    EXPECT_NEAR(Testing::ZeroCrossingFrequency(sound, kRate), expected, expected * 1e-3);

    // The fixed frequency is sent every block, connected or not.
    SetOscillator(7, 0);
    engine->mOscillatorControls[7].mPitchRatio = 2.0f;
    RenderLeft(1);
    EXPECT_FLOAT_EQ(engine->mOscillators[7].mVoices[0].mBaseFrequency, 1000.0f);
    EXPECT_EQ(engine->mOscillators[7].mVoices[0].mState, VoiceSounding);
}

TEST_F(EngineOscillatorRenderTest, OnlyConnectedOscillatorsAreControlledAndProcessed)
{
    SetOscillator(1, 1);
    SetOscillator(3, 1);
    TrackKeyboard();
    PatchAmplifier(OscillatorSineSource(1));
    Note(69, 100);
    RenderLeft(3);
    EXPECT_NE(engine->mOscillators[1].mReadPosition, 0);
    EXPECT_EQ(engine->mOscillators[3].mReadPosition, 0) << "an unconnected oscillator is not processed";
    EXPECT_NE(engine->mOscillators[3].mVoices[0].mState, VoiceSounding)
        << "an unconnected oscillator gets no voice control";

    // Unplugged, the oscillator's outputs are cleared once and it rests.
    engine->ApplyPatchCable(kVca1Audio, -1.0f);
    RenderLeft(1);
    const std::int64_t rested = engine->mOscillators[1].mReadPosition;
    const SignalPort& sine = engine->mOscillators[1].mPorts[OscillatorSine][0];
    // The range starts mHistoryLength samples before the block because a port keeps its history in
    // front of mSamples. Old sound left there would still reach a reader that looks back.
    EXPECT_TRUE(std::all_of(sine.mSamples - sine.mHistoryLength, sine.mSamples + sine.mBlockLength,
                            [](float x) { return x == 0.0f; }));
    RenderLeft(2);
    EXPECT_EQ(engine->mOscillators[1].mReadPosition, rested);
}

TEST_F(EngineOscillatorRenderTest, NoiseSoundsWhileItsVoiceSoundsAndStopsWithIt)
{
    PatchAmplifier(kNoiseWhiteSource);
    RenderLeft(2);
    EXPECT_EQ(engine->mNoise.mVoiceState[0], VoiceFinished);
    Note(60, 100);
    const std::vector<float> sound = RenderLeft(20);
    EXPECT_EQ(engine->mNoise.mVoiceState[0], VoiceSounding);
    EXPECT_GT(Peak(sound), 0.05f);

    Note(60, 0);
    int blocks = 0;
    // The voice goes on after the note-off until it ends by itself. The cap of 2000 blocks, about
    // two seconds, keeps a voice that never ends from hanging the test.
    while (engine->mVoiceState[0] == VoiceSounding && blocks < 2000)
    {
        RenderLeft(1);
        ++blocks;
    }
    // One more block, in which the renderer passes the ended voice state on to the noise
    // generator.
    RenderLeft(1);
    EXPECT_EQ(engine->mNoise.mVoiceState[0], VoiceFinished);
    EXPECT_EQ(Peak(RenderLeft(10)), 0.0f);

    // An unconnected noise generator gets no voice states.
    engine->ApplyPatchCable(kVca1Audio, -1.0f);
    Note(62, 100);
    RenderLeft(2);
    EXPECT_EQ(engine->mNoise.mVoiceState[1], VoiceFinished);
}

TEST_F(EngineOscillatorRenderTest, SoundingOscillatorsAndNoiseAllocateNothing)
{
    for (int o = 0; o < kEngineOscillators; ++o)
        SetOscillator(o, o == 8 ? 0 : 1);
    TrackKeyboard();
    PatchAmplifier(OscillatorSineSource(0));
    for (int o = 1; o < kEngineOscillators; ++o)
        engine->ApplyPatchCable(o * 8, static_cast<float>((o - 1) * 5)); // each ramp into the next one's FM
    engine->ApplyPatchCable(148, kNoiseWhiteSource);                     // white noise through the low-pass
    engine->ApplyPatchCable(kVca1Audio + 1, kNoiseWhiteSource + 4.0f);   // into VCA 2
    std::size_t allocations = 0;
    {
        TestSupport::AllocationCounter counter;
        for (int n = 0; n < 8; ++n)
            Note(48 + 3 * n, 100);
        RenderBlocks(50);
        for (int n = 0; n < 8; ++n)
            Note(48 + 3 * n, 0);
        RenderBlocks(50);
        // Read while the counter still exists and compared after its scope, so the test
        // framework's own work stays out of the count.
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
}

TEST_F(EngineOscillatorRenderTest, EverySourceIntoEveryInputRendersSafely)
{
    // Gate and sync-marker outputs have no float samples; inputs that read samples must not read
    // through them.
    TrackKeyboard();
    for (int o = 0; o < kEngineOscillators; ++o)
        SetOscillator(o, 1);
    for (int n = 0; n < 4; ++n)
        Note(48 + 5 * n, 100);
    // Each round plugs one source into all inputs at once, renders, then unplugs them with -1, so
    // the next source starts from an empty patch. This includes feedback, where an oscillator's
    // output reaches its own inputs.
    for (int source = 0; source < kPatchSources; ++source)
    {
        for (std::int64_t input = 0; input < kPatchInputs; ++input)
            engine->ApplyPatchCable(input, static_cast<float>(source));
        RenderBlocks(2);
        for (std::int64_t input = 0; input < kPatchInputs; ++input)
            engine->ApplyPatchCable(input, -1.0f);
        for (float x : left)
            ASSERT_TRUE(std::isfinite(x)) << "source " << source;
    }
}
