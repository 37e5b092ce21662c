/*
 * Checks how a SynthEngine stores what it is told, without rendering any audio: a command record
 * goes through Dispatch, and the tests then read the engine's oscillator controls, oscillators and
 * noise generator directly. ReadyEngine supplies a separate engine for each test or case, first
 * set up and then prepared for 44100 Hz. The tables of cases cover the clamping of indices and
 * values. The parameterised test repeats the sample-rate command to show which voice state is
 * kept, which is reset, and that the repeat allocates nothing.
 */
#include "SynthEngine.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using namespace Norvane::Processor;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Reports a failed Setup with EXPECT, since the ASSERT macros return without a value and cannot be
// used in a function that returns the engine. The record here is local, so tests begin with one of
// their own.
std::unique_ptr<SynthEngine> ReadyEngine()
{
    auto engine = std::make_unique<SynthEngine>();
    EXPECT_EQ(engine->Setup(2), 0);
    EngineCommandRecord record;
    record.mSampleRate = 44100.0f;
    engine->Dispatch(record, static_cast<std::uint64_t>(EngineCommand::SampleRate));
    return engine;
}

void Send(SynthEngine& engine, EngineCommandRecord& record, EngineCommand command)
{
    engine.Dispatch(record, static_cast<std::uint64_t>(command));
}

float Semitones(int k)
{
    return static_cast<float>(std::pow(2.0, k / 12.0));
}

} // namespace

TEST(EngineOscillatorSetup, NineOscillatorsGiveTheEngineItsBlockAndHistory)
{
    auto engine = ReadyEngine();
    EXPECT_EQ(engine->mOscillatorCount, 9);
    EXPECT_EQ(engine->mBlockLength, 44);
    EXPECT_EQ(engine->mHistoryLength, engine->mOscillators[0].mHistory);
    EXPECT_EQ(engine->mHistoryLength, 9);
    for (const Oscillator& osc : engine->mOscillators)
    {
        EXPECT_EQ(osc.mExpTable, engine->mExp4Table.mData) << "the 2^(4x) table is handed over";
        EXPECT_EQ(osc.mSineTable, engine->mSineTable.mData);
        EXPECT_NE(osc.mPorts[OscillatorRamp][31].mSamples, nullptr);
    }
    EXPECT_NE(engine->mNoise.mPorts[NoiseWhite1][0].mSamples, nullptr);
    // Release must leave null sample pointers and an empty noise buffer list. The engine is
    // destroyed afterwards, so its destructor runs on buffers already given up.
    engine->Release();
    EXPECT_EQ(engine->mOscillators[4].mPorts[OscillatorRamp][0].mSamples, nullptr);
    EXPECT_TRUE(engine->mNoise.mBuffers.empty());
}

TEST(EngineOscillatorCommands, OscillatorParamsReachTheNamedOscillator)
{
    struct Case
    {
        std::string name;
        std::int64_t index;
        std::size_t expected;
        // Width is limited to 0..0.5: 0.7 is stored as 0.5, while -1 and NaN are stored as 0.
        float width, storedWidth;
        std::int64_t chordRange;
        float frequency, chord;
        std::int64_t range;
        float pitch;
        std::int64_t lowRange;
    };
    // With chord range 0 the frequency moves in 24 semitone steps around step 12: 19.5 / 24 falls
    // on step 19, seven up, and range 4 doubles 1.498 to about 2.997. With chord range 1 it
    // reaches from 1/64 to 64, so full frequency, full chord and range 5 give 64 * 2 * 4 = 512.
    // Outside 0..1 the nearest end counts: frequency 7.0 gives 2 and chord -2.0 gives 0.5,
    // together 1. NaN counts as 0, hence 0.5 * 0.5 = 0.25.
    const Case cases[] = {
        {"centre", 0, 0, 0.3f, 0.3f, 0, 0.5f, 0.5f, 3, 1.0f, 0},
        {"fifth up, range 4", 4, 4, 0.7f, 0.5f, 0, 19.5f / 24.0f, 0.5f, 4, 2.0f * Semitones(7), 0},
        {"ratio table, low range", 8, 8, -1.0f, 0.0f, 1, 0.0f, 0.5f, 0, 1.0f / 64.0f / 1024.0f, 1},
        {"index past the last", 40, 8, kNaN, 0.0f, 1, 1.0f, 1.0f, 5, 64.0f * 2.0f * 4.0f, 0},
        {"negative index, values outside 0..1", -3, 0, 0.2f, 0.2f, 0, 7.0f, -2.0f, 3, 2.0f * 0.5f, 0},
        {"NaN values take the lowest entries", 2, 2, 0.1f, 0.1f, 0, kNaN, kNaN, 3, 0.25f, 0},
    };
    for (const Case& c : cases)
    {
        auto engine = ReadyEngine();
        EngineCommandRecord r;
        r.mIndex = c.index;
        r.mKeyboardChoice = 3;
        r.mWidth = c.width;
        r.mChordRange = c.chordRange;
        r.mFrequency = c.frequency;
        r.mChord = c.chord;
        r.mRangeCode = c.range;
        r.mTuneFactor = 1.5f;
        r.mSyncMode = 1;
        r.mFollowsKeyboard = 0;
        Send(*engine, r, EngineCommand::OscillatorParams);
        const OscillatorControl& o = engine->mOscillatorControls[c.expected];
        EXPECT_EQ(o.mKeyboardChoice, 3) << c.name;
        EXPECT_FLOAT_EQ(o.mWidth, c.storedWidth) << c.name;
        EXPECT_FLOAT_EQ(r.mWidth, c.storedWidth) << c.name << ": the clamped width is written back";
        // The tolerance scales with the ratio, as the cases run from 1/65536 to 512 and one fixed
        // bound could not serve both.
        EXPECT_NEAR(o.mPitchRatio, c.pitch, 1e-6f * c.pitch) << c.name;
        EXPECT_EQ(o.mLowRange, c.lowRange) << c.name;
        EXPECT_FLOAT_EQ(o.mTuneFactor, 1.5f) << c.name;
        EXPECT_EQ(o.mSyncMode, 1) << c.name;
        EXPECT_EQ(engine->mOscillators[c.expected].mLoRange, c.lowRange) << c.name;
        EXPECT_EQ(o.mFollowsKeyboard, 0) << c.name;
        // No block is rendered here: the command itself sets the voice sounding when the
        // oscillator does not follow the keyboard.
        EXPECT_EQ(engine->mOscillators[c.expected].mVoices[0].mState, VoiceSounding) << c.name << ": free-running";
        for (std::size_t other = 0; other < 9; ++other)
        {
            if (other == c.expected)
                continue;
            EXPECT_FLOAT_EQ(engine->mOscillatorControls[other].mWidth, 0.2f) << c.name << " touched " << other;
        }
    }
}

TEST(EngineOscillatorCommands, AnUnknownRangeCodeKeepsTheBaseRatioAndTheFlags)
{
    auto engine = ReadyEngine();
    EngineCommandRecord r;
    r.mIndex = 1;
    r.mFrequency = 0.5f;
    r.mChord = 1.0f;
    r.mRangeCode = 0;
    r.mTuneFactor = 2.0f;
    Send(*engine, r, EngineCommand::OscillatorParams);
    // The second command carries an unknown code together with a new tune factor and frequency.
    // Its tune factor of 3.0 is dropped, so 2.0 and the low-range flag from code 0 stay, while the
    // ratio ends at 2.0 with no range multiplier in it.
    r.mRangeCode = 9;
    r.mTuneFactor = 3.0f;
    r.mFrequency = 1.0f;
    Send(*engine, r, EngineCommand::OscillatorParams);
    const OscillatorControl& o = engine->mOscillatorControls[1];
    EXPECT_NEAR(o.mPitchRatio, 2.0f, 1e-6f);
    EXPECT_EQ(o.mLowRange, 1);
    EXPECT_FLOAT_EQ(o.mTuneFactor, 2.0f);
}

TEST(EngineOscillatorCommands, ModuleMessagesReachTheRightOscillatorsAndTheNoise)
{
    struct Case
    {
        std::string name;
        std::function<void(EngineCommandRecord&)> fill;
        EngineCommand command;
        std::function<void(const SynthEngine&)> check;
    };
    const Case cases[] = {
        {"FM amounts", [](EngineCommandRecord& r) { r.mIndex = 6; r.mAmounts = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}; },
         EngineCommand::OscillatorFmAmounts,
         [](const SynthEngine& e) {
             EXPECT_FLOAT_EQ(e.mOscillators[6].mFmGains[4], 0.5f);
             EXPECT_FLOAT_EQ(e.mOscillators[6].mFmGains[0], 0.1f);
             EXPECT_FLOAT_EQ(e.mOscillators[5].mFmGains[4], 1.0f);
         }},
        {"PWM amounts", [](EngineCommandRecord& r) { r.mIndex = 99; r.mAmounts = {0.25f, -0.75f, 9.0f, 9.0f, 9.0f}; },
         EngineCommand::OscillatorPwmAmounts,
         [](const SynthEngine& e) {
             // Index 99 lands on oscillator 8. Only the first two amounts are PWM gains, so the
             // 9.0 values must not turn up in the FM gains, which stay at 1.
             EXPECT_FLOAT_EQ(e.mOscillators[8].mPwmGains[0], 0.25f);
             EXPECT_FLOAT_EQ(e.mOscillators[8].mPwmGains[1], -0.75f);
             EXPECT_FLOAT_EQ(e.mOscillators[8].mFmGains[2], 1.0f);
         }},
        {"sequencer link", [](EngineCommandRecord& r) { r.mIndex = 3; r.mSequencerLink = 2; },
         EngineCommand::OscillatorSequencerLink,
         [](const SynthEngine& e) {
             EXPECT_EQ(e.mOscillatorControls[3].mSequencerLink, 2);
             EXPECT_EQ(e.mSequencerLinkCount, 1);
             EXPECT_EQ(e.mSequencerInUse[0], 1);
         }},
        {"noise filters", [](EngineCommandRecord& r) { r.mNoiseLowPass = 1200.0f; r.mNoiseHighPass = 80.0f; },
         EngineCommand::NoiseFilters,
         [](const SynthEngine& e) {
             EXPECT_FLOAT_EQ(e.mNoise.mLowPassFrequency, 1200.0f);
             EXPECT_FLOAT_EQ(e.mNoise.mHighPassFrequency, 80.0f);
         }},
        {"drift", [](EngineCommandRecord& r) { r.mTuneFactor = 0.3f; }, EngineCommand::VoiceDrift,
         [](const SynthEngine& e) {
             for (const Oscillator& o : e.mOscillators)
             {
                 // Drift travels in mTuneFactor, and 0.3 there is stored as an amount of 3.0 in
                 // every oscillator.
                 EXPECT_FLOAT_EQ(o.mDriftAmount, 3.0f);
                 EXPECT_FLOAT_EQ(o.mDriftCoefficient, 2e-6f);
             }
         }},
        {"unison", [](EngineCommandRecord& r) { r.mVoiceMode = kVoiceModeUnison; }, EngineCommand::VoiceMode,
         [](const SynthEngine& e) {
             for (const Oscillator& o : e.mOscillators)
                 EXPECT_EQ(o.mAlwaysRun, 1);
         }},
        {"voice count", [](EngineCommandRecord& r) { r.mVoiceCount = 7; }, EngineCommand::VoiceCount,
         [](const SynthEngine& e) {
             for (const Oscillator& o : e.mOscillators)
                 EXPECT_EQ(o.mVoiceCount, 7);
             EXPECT_EQ(e.mNoise.mVoiceCount, 7);
         }},
    };
    for (const Case& c : cases)
    {
        // Names the case in failures raised inside the check functions, which do not know it
        // themselves.
        SCOPED_TRACE(c.name);
        auto engine = ReadyEngine();
        EngineCommandRecord r;
        c.fill(r);
        Send(*engine, r, c.command);
        c.check(*engine);
    }
}

TEST(EngineOscillatorCommands, PolyphonicModeClearsTheMonophonicRun)
{
    auto engine = ReadyEngine();
    EngineCommandRecord r;
    r.mVoiceMode = kVoiceModeMono;
    Send(*engine, r, EngineCommand::VoiceMode);
    // Mono mode comes first so that the flag is known to be 1; otherwise a poly command that did
    // nothing could pass.
    EXPECT_EQ(engine->mOscillators[2].mAlwaysRun, 1);
    EXPECT_EQ(engine->mOscillators[2].mVoiceCount, 1);
    r.mVoiceMode = kVoiceModePoly;
    Send(*engine, r, EngineCommand::VoiceMode);
    EXPECT_EQ(engine->mOscillators[2].mAlwaysRun, 0);
}

TEST(EngineOscillatorCommands, PitchWheelBendsOscillatorsThatFollowABendingKeyboard)
{
    auto engine = ReadyEngine();
    EngineCommandRecord r;
    r.mBendOsc = 1.0f; // 48 semitones
    Send(*engine, r, EngineCommand::BendRange);
    r.mFollowBend = 2; // follower 2 bends downwards
    Send(*engine, r, EngineCommand::KeyboardFollow2Params);
    r.mFollowBend = 0;
    Send(*engine, r, EngineCommand::KeyboardFollow3Params);
    // The choices are set before the wheel moves, since the bend factor is worked out when
    // PitchWheel arrives. Follower 1 gets no parameters in this test and bends upwards by default.
    engine->mOscillatorControls[0].mKeyboardChoice = 1;
    engine->mOscillatorControls[1].mKeyboardChoice = 2;
    engine->mOscillatorControls[2].mKeyboardChoice = 3;
    engine->mOscillatorControls[3].mKeyboardChoice = 0;
    r.mPitchWheel = 0.5f;
    Send(*engine, r, EngineCommand::PitchWheel);
    // Half the wheel over a range of 48 semitones bends by 24, two octaves: follower 1 gives 2^2 =
    // 4 and the downward follower 2 gives 2^-2 = 0.25. Follower 3 has bending switched off and
    // choice 0 has no follower, so both factors stay at 1.
    EXPECT_NEAR(engine->mOscillatorControls[0].mBendFactor, 4.0f, 1e-4f);
    EXPECT_NEAR(engine->mOscillatorControls[1].mBendFactor, 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(engine->mOscillatorControls[2].mBendFactor, 1.0f);
    EXPECT_FLOAT_EQ(engine->mOscillatorControls[3].mBendFactor, 1.0f);
}

namespace {

class EngineOscillatorPrepare : public ::testing::TestWithParam<float>
{
};

} // namespace

TEST_P(EngineOscillatorPrepare, OscillatorsAndNoiseFollowTheRateWithoutAllocatingTwice)
{
    auto engine = ReadyEngine();
    EngineCommandRecord r;
    // A sounding oscillator voice with a pitch that preparation must keep.
    Oscillator& osc = engine->mOscillators[1];
    osc.mVoices[2].mState = VoiceSounding;
    osc.mVoices[2].mBaseFrequency = 330.0f;
    osc.mVoices[2].mPulseWidthParameter = 0.3f;
    engine->ApplyPatchCable(136, 5.0f); // oscillator 2's ramp triggers envelope 1, so it runs
    r.mSampleRate = GetParam();
    // The first preparation at a rate may re-size the delay lines; the oscillators and the noise
    // never allocate, which a second preparation at that rate shows.
    Send(*engine, r, EngineCommand::SampleRate);
    // The first command has already finished this voice, so it is set sounding again to let the
    // second one show the same reset.
    osc.mVoices[2].mState = VoiceSounding;
    std::size_t allocations = 0;
    {
        TestSupport::AllocationCounter counter;
        Send(*engine, r, EngineCommand::SampleRate);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    for (const Oscillator& o : engine->mOscillators)
        EXPECT_FLOAT_EQ(o.mSampleRate, GetParam());
    EXPECT_FLOAT_EQ(engine->mNoise.mSampleRate, GetParam());
    EXPECT_FLOAT_EQ(engine->mNoise.mInverseSampleRate, 1.0f / GetParam());
    // Preparation ends the voice but leaves its pitch and pulse width as they were, through both
    // commands.
    EXPECT_EQ(osc.mVoices[2].mState, VoiceFinished);
    EXPECT_FLOAT_EQ(osc.mVoices[2].mBaseFrequency, 330.0f);
    EXPECT_FLOAT_EQ(osc.mVoices[2].mPulseWidthParameter, 0.3f);
    for (int v = 0; v < kMaxVoices; ++v)
        EXPECT_EQ(engine->mNoise.mVoiceState[v], VoiceFinished) << v;
    EXPECT_EQ(engine->mHistoryLength, 9) << "the engine's history is fixed at set-up";
}

// 44100 is the rate ReadyEngine already used, so it covers preparing again at an unchanged rate;
// the others cover a change of rate.
INSTANTIATE_TEST_SUITE_P(Rates, EngineOscillatorPrepare, ::testing::Values(44100.0f, 48000.0f, 88200.0f, 96000.0f));
