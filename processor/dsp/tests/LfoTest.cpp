/*
 * Runs the Lfo module block by block and checks its rates, waveforms, gates, modulation inputs and
 * per-voice fades. LfoRig owns a module that is set up, active and has its voices sounding; tests
 * change mSettings, send them with Set and advance time with Run. Outputs are read as the first
 * sample of a block, so time is counted in blocks of 44 samples, about 1002 a second at 44.1 kHz.
 * Many checks read or write the module's fields directly to reach states that the outputs don't
 * show.
 */
#include "AllocationCounter.h"
#include "ControlTestPorts.h"
#include "DspCommon.h"
#include "Lfo.h"
#include "ModuleMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Norvane::Processor;
using Norvane::Processor::Testing::GateSource;
using Norvane::Processor::Testing::SampleSource;
namespace LfoMsg = Norvane::Processor::ModuleMessages::Lfo;

namespace {

struct LfoRig
{
    std::unique_ptr<Lfo> mLfo = std::make_unique<Lfo>();
    LfoSettings mSettings;

    explicit LfoRig(int rate = 44100, std::int64_t voices = 2)
    {
        Lfo::Init(*mLfo);
        mSettings.mVoiceCount = voices;
        // Handing a table over here means the module need not build its own, which
        // OwnTableWithoutAHandover covers.
        mSettings.mSineTable = SineTable();
        mSettings.mSineTableSize = kSineTableSize;
        EXPECT_EQ(Lfo::Setup(*mLfo, mSettings, Lfo::kSetupMessage, rate), 0);
        Lfo& l = *mLfo;
        l.mActive = 1;
        // No other modules are connected, so the user counts are set by hand to have the outputs
        // rendered.
        l.mSineUsers = l.mRandomUsers = l.mCoreUsers = l.mRampUsers = l.mSquareUsers = l.mTriangleUsers = 1;
        l.mGateUsers = 1;
        for (int v = 0; v < voices; ++v)
        {
            mSettings.mVoiceIndex = v;
            mSettings.mVoiceState = VoiceSounding;
            Lfo::Update(l, mSettings, LfoMsg::VoiceState);
        }
    }

    ~LfoRig() { Lfo::Free(*mLfo); }

    // Delay and fade are in milliseconds. The whole settings struct is sent, so sync, tempo or
    // modulation amounts written to mSettings beforehand take effect with this call, and omitted
    // arguments go back to their defaults.
    void Set(float rate, float width = 0.5f, float delayMs = 0.0f, float fadeMs = 0.0f)
    {
        mSettings.mFreeRate = rate;
        mSettings.mWidth = width;
        mSettings.mDelay = delayMs;
        mSettings.mFadeTime = fadeMs;
        Lfo::Update(*mLfo, mSettings, LfoMsg::Settings);
    }

    void Run(int blocks)
    {
        for (int b = 0; b < blocks; ++b)
            Lfo::Process(*mLfo);
    }

    float Sine(int v = 0) const { return mLfo->mSineOut[v].mSamples[0]; }
    float Square(int v = 0) const { return mLfo->mSquareOut[v].mSamples[0]; }
};

} // namespace

TEST(LfoTest, SineRunsAtTheSetRateAtEveryRate)
{
    for (int rate : {44100, 48000, 88200, 96000})
    {
        SCOPED_TRACE(rate);
        LfoRig rig(rate);
        rig.Set(3.0f);
        rig.Run(2); // fade-in done (fade time 0)
        int crossings = 0;
        float previous = rig.Sine();
        const int blocks = 10 * rate / kModuleBlockLength;
        for (int b = 0; b < blocks; ++b)
        {
            rig.Run(1);
            // Only rising crossings count, one per cycle. Strictly below and then at or above zero
            // keeps a sample of exactly 0 from being counted twice.
            crossings += previous < 0.0f && rig.Sine() >= 0.0f;
            previous = rig.Sine();
        }
        // Ten seconds at 3 Hz give 30 cycles; the start and end of the run may add or lose one.
        EXPECT_NEAR(crossings, 30, 1);
        // the square's cycles follow the same rate
        EXPECT_NEAR(rig.mLfo->mPeriod, 1.0f / 3.0f, 1e-6);
    }
}

TEST(LfoTest, TempoSyncDivisions)
{
    struct Case
    {
        float tempo;
        std::int64_t division;
        float rate;
    };
    // 120 bpm is 2 beats a second: division 2 multiplies it to 4 Hz, -4 divides it to 0.5 Hz, and
    // 0 gives the tiny rate 1e-5. For 90 bpm, 1.5 * 9 is 13.5. The free rate of 7 must have no
    // effect while sync is on.
    for (const Case& tc : {Case{120, 2, 4.0f}, Case{120, -4, 0.5f}, Case{120, 0, 1e-5f}, Case{90, 9, 13.5f}})
    {
        LfoRig rig;
        rig.mSettings.mSync = 1;
        rig.mSettings.mTempo = tc.tempo;
        rig.mSettings.mDivision = tc.division;
        rig.Set(7.0f);
        EXPECT_FLOAT_EQ(rig.mLfo->mRate, tc.rate) << tc.division;
        EXPECT_FLOAT_EQ(rig.mLfo->mBaseRate, tc.rate);
    }
}

TEST(LfoTest, WidthSetsTheSquareDutyAndTheTriangleSpan)
{
    for (float width : {0.5f, 0.25f})
    {
        SCOPED_TRACE(width);
        LfoRig rig;
        rig.Set(1.0f, width);
        rig.Run(1000);
        int high = 0;
        // Both start outside the output range, so the first block replaces them.
        double lo = 10.0, hi = -10.0;
        const int blocks = 10 * 44100 / kModuleBlockLength;
        for (int b = 0; b < blocks; ++b)
        {
            rig.Run(1);
            high += rig.Square() > 0.5f;
            lo = std::min<double>(lo, rig.mLfo->mTriangleOut[0].mSamples[0]);
            hi = std::max<double>(hi, rig.mLfo->mTriangleOut[0].mSamples[0]);
            EXPECT_LE(std::fabs(rig.mLfo->mRampOut[0].mSamples[0]), 1.01f);
        }
        // The run covers about ten cycles of 1 Hz, so the share of high blocks comes close to the
        // width. The triangle must still reach both ends when the width is uneven.
        EXPECT_NEAR(static_cast<double>(high) / blocks, width, 0.005);
        EXPECT_NEAR(lo, -1.0, 0.01);
        EXPECT_NEAR(hi, 1.0, 0.01);
    }
}

TEST(LfoTest, GateWordsFollowTheSquare)
{
    LfoRig rig;
    rig.Set(5.0f, 0.3f);
    for (int b = 0; b < 2000; ++b)
    {
        rig.Run(1);
        const std::int64_t* words = rig.mLfo->mGateOut[0].mWords;
        const bool squareHigh = rig.mLfo->mSquareState == 1;
        // The level word is inverted: it is 0 while the square is high and 1 while it is low. 2000
        // blocks at 5 Hz cover about ten cycles.
        ASSERT_EQ(words[GateLevel], squareHigh ? 0 : 1);
        ASSERT_EQ(words[GateAnyFired], squareHigh ? 1 : 0);
    }
    EXPECT_EQ(rig.mLfo->mGateOut[0].mShared, 1);
}

TEST(LfoTest, PwmWidthChangeWaitsForTheNextCycle)
{
    LfoRig rig;
    rig.Set(1.0f, 0.25f);
    SampleSource pwm(1);
    pwm.mPort.mShared = 1;
    for (int v = 0; v < kMaxVoices; ++v)
        rig.mLfo->mPwmIn[v] = &pwm.mPort;
    rig.mSettings.mPwmAmount = 1.0f;
    rig.Set(1.0f, 0.25f);
    rig.Run(200); // within the first cycle
    pwm.Fill(0.5f); // width 0.25 + 0.25
    // The flag is cleared by hand so that the loop stops at the next cycle the module reports. The
    // width is checked before each block, up to the one that raises the flag.
    rig.mLfo->mCycleFlag = 0;
    while (!rig.mLfo->mCycleFlag)
    {
        EXPECT_FLOAT_EQ(rig.mLfo->mWidth, 0.25f);
        rig.Run(1);
    }
    // A 1 Hz cycle lasts about 1002 blocks, so 1005 are sure to contain a wrap.
    rig.Run(1005); // the next ramp wrap applies it
    EXPECT_FLOAT_EQ(rig.mLfo->mWidth, 0.5f);
}

TEST(LfoTest, RandomHoldsForAPeriodThenStepsTheLogisticMap)
{
    LfoRig rig;
    rig.Set(10.0f, 0.5f);
    const double gain = 0.5 * 0.5 + 0.749999;
    // This is 0.1f widened to double. The logistic map roughly doubles an error at each step, so
    // the expected sequence must start from the same bits and be carried in double. The first step
    // gives 4 * 0.999999 * 0.1 * 0.9, about 0.36.
    double expected = 0.10000000149011612;
    rig.Run(2); // the fade of the first block is still 0
    float previous = rig.mLfo->mRandomOut[0].mSamples[0];
    EXPECT_FLOAT_EQ(previous, static_cast<float>(expected));
    int steps = 0;
    for (int b = 0; b < 1002; ++b) // about one second
    {
        rig.Run(1);
        const float value = rig.mLfo->mRandomOut[0].mSamples[0];
        // A held value repeats bit for bit, so any difference marks a step of the map.
        if (value != previous)
        {
            expected = 4.0 * gain * expected * (1.0 - expected);
            EXPECT_FLOAT_EQ(value, static_cast<float>(expected));
            ++steps;
        }
        previous = value;
    }
    EXPECT_NEAR(steps, 10, 1);
}

TEST(LfoTest, FmKeepsItsLastRateAndNeverHangs)
{
    LfoRig rig;
    rig.Set(2.0f);
    SampleSource fm(1);
    for (int v = 0; v < kMaxVoices; ++v)
        rig.mLfo->mFmIn[v] = &fm.mPort;
    fm.mPort.mShared = 1;
    rig.mSettings.mFmAmount = 1.0f;
    rig.Set(2.0f);
    fm.Fill(0.5f);
    rig.Run(1);
    EXPECT_FLOAT_EQ(rig.mLfo->mRate, 16.0f); // 2 * 2^(6 * 0.5)
    // An input of 0 doesn't bring the rate back to 2 Hz; the last modulated rate stays.
    fm.Fill(0.0f);
    rig.Run(10);
    EXPECT_FLOAT_EQ(rig.mLfo->mRate, 16.0f);

    // 1000 would overflow the exponential, infinity and NaN aren't usable rates, and 20 gives 2 *
    // 2^120, which is huge but still fits a float.
    for (float value : {1000.0f, std::numeric_limits<float>::infinity(), std::nanf(""), 20.0f})
    {
        SCOPED_TRACE(value);
        fm.Fill(value);
        rig.Run(20);
        EXPECT_TRUE(std::isfinite(rig.mLfo->mRate));
        EXPECT_TRUE(std::isfinite(rig.Sine()));
        EXPECT_LE(std::fabs(rig.Sine()), 1.0f);
    }
    // a huge but finite rate: the phase reduction still ends in one step
    rig.mLfo->mSinePhase = 3e30f;
    // At 3e30 neighbouring floats lie far more than 8192 apart, so subtracting one table length at
    // a time would never change the phase.
    rig.Run(1);
    EXPECT_LE(rig.mLfo->mSinePhase, 8191.0f);
}

TEST(LfoTest, WideWidthKeepsTheRandomOutputInRange)
{
    LfoRig rig;
    SampleSource pwm(1);
    SampleSource fm(1);
    for (int v = 0; v < kMaxVoices; ++v)
    {
        rig.mLfo->mPwmIn[v] = &pwm.mPort;
        rig.mLfo->mFmIn[v] = &fm.mPort;
    }
    pwm.mPort.mShared = fm.mPort.mShared = 1;
    rig.mSettings.mPwmAmount = 1.0f;
    rig.mSettings.mFmAmount = 0.01f;
    rig.Set(50.0f, 0.5f);
    pwm.Fill(1.5f); // asks for a width of 1.25
    fm.Fill(0.1f);
    // About five seconds at 50 Hz make some 250 steps of the map. Its values leave 0..1 and run
    // away once its factor exceeds 4, so a width that isn't held below 1 would show here.
    for (int b = 0; b < 5000; ++b)
    {
        rig.Run(1);
        const float r = rig.mLfo->mRandomOut[0].mSamples[0];
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        ASSERT_TRUE(std::isfinite(rig.mLfo->mRampOut[0].mSamples[0]));
    }
    EXPECT_LT(rig.mLfo->mWidth, 1.0f);
}

TEST(LfoTest, DelayAndFadeInPerVoice)
{
    LfoRig rig;
    rig.Set(1.0f, 0.5f, 10.0f, 0.0f); // 10 ms: 10 blocks at 44.1 kHz
    // 10 ms are 441 samples, which makes 10 whole blocks of 44. The fade stays 0 through all ten
    // and opens on the eleventh.
    EXPECT_EQ(rig.mLfo->mDelayBlocks, 10);
    rig.Run(10);
    EXPECT_EQ(rig.mLfo->mFade[0], 0.0f);
    rig.Run(1);
    EXPECT_EQ(rig.mLfo->mFade[0], 1.0f); // fade time 0: full level at once

    rig.mSettings.mVoiceIndex = 1;
    rig.mSettings.mVoiceState = VoiceFinished;
    Lfo::Update(*rig.mLfo, rig.mSettings, LfoMsg::VoiceState);
    // The update alone resets the voice's fade and delay count, before any block runs.
    EXPECT_EQ(rig.mLfo->mFade[1], 0.0f);
    EXPECT_EQ(rig.mLfo->mDelayCount[1], 0);
    rig.Run(1);
    EXPECT_EQ(rig.mLfo->mRampOut[1].mSamples[0], 0.0f);

    // a fade time gives a one-pole rise per block
    rig.mSettings.mVoiceIndex = 0;
    Lfo::Update(*rig.mLfo, rig.mSettings, LfoMsg::NoteOnRetrigger);
    rig.Set(1.0f, 0.5f, 0.0f, 100.0f);
    rig.Run(1);
    // The fade starts at 0, so after one block it equals the one-pole coefficient: 1 -
    // exp(-1/4410), about 2.27e-4.
    EXPECT_NEAR(rig.mLfo->mFade[0], 1.0 - std::exp(-1000.0 / (100.0 * 44100.0)), 1e-7);
}

TEST(LfoTest, TriggerRestartsThePhase)
{
    LfoRig rig;
    rig.Set(0.5f);
    GateSource gate;
    // Input 3 lies beyond the rig's two voices, yet its trigger must restart the phase, which the
    // module keeps once for all voices.
    rig.mLfo->mTriggerIn[3] = &gate.mPort;
    rig.Run(300);
    gate.Set(1);
    // Without a sine user the phase isn't advanced after the restart, so it can be compared with
    // exactly 0. The 300 blocks before had moved it to about 1226.
    rig.mLfo->mSineUsers = 0;
    rig.Run(1);
    EXPECT_EQ(rig.mLfo->mSinePhase, 0.0f);
    // the ramp restarts at -1, so the same block begins a new cycle with the square high
    EXPECT_EQ(rig.mLfo->mSquareState, 1);
    EXPECT_NEAR(rig.mLfo->mRamp, 1.0, 0.01);
    gate.Set(1, 1);
    rig.mLfo->mSineUsers = 1;
    rig.Run(1);
    // One block at 0.5 Hz advances the phase from 0 by about 4.09 table entries.
    EXPECT_NEAR(rig.mLfo->mSinePhase, 44.0 / 44100.0 * 8192.0 * 0.5, 1e-3);
}

TEST(LfoTest, InactiveClearsOnceAndUnknownMessagesAreIgnored)
{
    LfoRig rig;
    rig.Set(5.0f);
    rig.Run(20);
    rig.mLfo->mActive = 0;
    rig.mLfo->mClearPending = 1;
    rig.Run(1);
    EXPECT_EQ(rig.mLfo->mClearPending, 0);
    EXPECT_EQ(rig.mLfo->mSineOut[0].mSamples[0], 0.0f);
    // A cleared gate has level 0, unlike a running one, whose level is 1 while the square is low.
    EXPECT_EQ(rig.mLfo->mGateOut[0].mWords[GateLevel], 0);
    EXPECT_EQ(Lfo::Update(*rig.mLfo, rig.mSettings, 77), 0);
}

TEST(LfoTest, OwnTableWithoutAHandover)
{
    auto lfo = std::make_unique<Lfo>();
    Lfo::Init(*lfo);
    LfoSettings settings;
    // With default settings and message 0 the module builds its own table and takes 32 voices.
    Lfo::Setup(*lfo, settings, 0, 48000);
    EXPECT_EQ(lfo->mOwnsTable, 1);
    EXPECT_EQ(lfo->mVoiceCount, 32);
    // Entry 2048 is a quarter of the 8192-step cycle, where the sine peaks. Entry 8192 repeats
    // entry 0, so reading one past the last step needs no wrap.
    EXPECT_FLOAT_EQ(lfo->mSineTable[2048], 1.0f);
    EXPECT_EQ(lfo->mSineTable[8192], lfo->mSineTable[0]);
    Lfo::Free(*lfo);
    EXPECT_EQ(lfo->mSineTable, nullptr);
}

TEST(LfoTest, ProcessAndUpdateDoNotAllocate)
{
    LfoRig rig(96000, 32);
    // The counter is created after the rig, so the allocations of construction and setup aren't
    // counted. The sample rate change has to do without allocating too.
    TestSupport::AllocationCounter counter;
    rig.Set(3.0f, 0.3f, 5.0f, 20.0f);
    rig.Run(500);
    Lfo::SetSampleRate(*rig.mLfo, 48000);
    EXPECT_EQ(counter.Count(), 0u);
}
