/*
 * A sample-and-hold module is run block by block with chosen signal, gate and FM inputs, and its
 * held output is read per voice. The rig patches one signal port into all voices and marks the
 * output as used; a test then calls Set, fills the signal and calls Process. Both ways of sampling
 * are covered, by the internal clock and by a gate, as well as glide, shared inputs and silence.
 */
#include "AllocationCounter.h"
#include "ControlTestPorts.h"
#include "SampleAndHold.h"
#include "VoiceModuleRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Norvane::Processor;
using Norvane::Processor::Testing::GateSource;
using Norvane::Processor::Testing::SampleSource;

namespace {

struct HoldRig : Testing::VoiceModuleRig<SampleAndHold, SampleAndHoldSettings>
{
    SampleSource mSignal;

    explicit HoldRig(int rate = 44100, std::int64_t voices = 2)
        : VoiceModuleRig(rate, voices)
    {
        // The loop variable is a reference to the pointer, so the assignment changes the module's
        // own inputs.
        for (const SignalPort*& input : mModule->mSignalIn)
            input = &mSignal.mPort;
        mModule->mActivity.mActive = 1;
        // With no output users Process writes silence.
        mModule->mOutputUsers = 1;
    }

    // Left-out arguments go back to 0, meaning clock mode and no FM, rather than keeping the
    // values of an earlier call.
    void Set(float rate, float glideMs, std::int64_t triggerMode = 0, float fmAmount = 0.0f)
    {
        mSettings.mRate = rate;
        mSettings.mGlideTime = glideMs;
        mSettings.mTriggerMode = triggerMode;
        mSettings.mFmAmount = fmAmount;
        Apply();
    }

    const float* Out(int v = 0) const { return mModule->mOut[v].mSamples; }
};

} // namespace

TEST(SampleAndHoldTest, ClockSamplesAtTheExactWrapPositionAtEveryRate)
{
    for (int rate : {44100, 48000, 88200, 96000})
    {
        SCOPED_TRACE(rate);
        HoldRig rig(rate);
        rig.Set(100.0f, 0.0f); // glide 0: jumps
        // 441 samples at 44100 Hz and 960 at 96000 Hz.
        const double period = rate / 100.0;
        long sample = 0;
        int changes = 0;
        float previous = 0.0f;
        for (int b = 0; b < rate / kModuleBlockLength; ++b) // about one second
        {
            // The input counts samples, so a held value tells when it was taken. Counting from 1
            // makes the first one differ from the initial 0, and floats hold these whole numbers
            // exactly.
            for (int j = 0; j < kModuleBlockLength; ++j)
                rig.mSignal.Block()[j] = static_cast<float>(sample + j + 1); // 1-based sample count
            SampleAndHold::Process(*rig.mModule);
            for (int j = 0; j < kModuleBlockLength; ++j)
            {
                const float y = rig.Out()[j];
                if (y != previous)
                {
                    ++changes;
                    // the held value is the input at the sample where it appears
                    EXPECT_EQ(y, static_cast<float>(sample + j + 1));
                    // A remainder of 0 or 1 passes, but a sample taken one early leaves nearly a
                    // whole period and fails: the clock may be slightly late, never early.
                    EXPECT_NEAR(std::fmod(y, period), 0.0, 1.5);
                }
                previous = y;
            }
            sample += kModuleBlockLength;
        }
        EXPECT_NEAR(changes, 100, 1);
        EXPECT_EQ(rig.mModule->mOut[0].mBlockRate, 1);
    }
}

TEST(SampleAndHoldTest, ZeroRateNeverSamplesAndGlideSmooths)
{
    HoldRig rig;
    rig.Set(0.0f, 0.0f);
    rig.mSignal.Fill(0.7f);
    for (int b = 0; b < 2000; ++b)
        SampleAndHold::Process(*rig.mModule);
    // Index 43 is the end of the block; after 2000 blocks the input of 0.7 has still not been
    // taken.
    EXPECT_EQ(rig.Out()[43], 0.0f);

    HoldRig glide;
    glide.Set(44100.0f, 10.0f); // a new sample every sample, glide 10 ms
    glide.mSignal.Fill(1.0f);
    SampleAndHold::Process(*glide.mModule);
    // 10 ms are 441 samples, so the first step towards 1 covers 0.002265 of the way.
    const double k = 1.0 - std::exp(-1.0 / 441.0);
    EXPECT_NEAR(glide.Out()[0], k, 1e-6);
    EXPECT_EQ(glide.mModule->mOut[0].mBlockRate, 0); // above 250 Hz
}

TEST(SampleAndHoldTest, RateTableCoversNineOctavesAndClampsAtItsEnds)
{
    HoldRig rig;
    // The factor is 2^(3x), so an input of 1 multiplies the rate by 8 and 2.999 by about 511.
    EXPECT_NEAR(SampleAndHold::RateFactor(*rig.mModule, 2.999f), std::exp2(3.0f * 2.999f), 0.05f);
    EXPECT_FLOAT_EQ(SampleAndHold::RateFactor(*rig.mModule, 3.0f), std::exp2(8191 * 36.0f / 8192 - 18));
    EXPECT_NEAR(SampleAndHold::RateFactor(*rig.mModule, -2.999f), std::exp2(-3.0f * 2.999f), 1e-6f);
    EXPECT_FLOAT_EQ(SampleAndHold::RateFactor(*rig.mModule, -3.0f), std::exp2(-18.0f));
    EXPECT_FLOAT_EQ(SampleAndHold::RateFactor(*rig.mModule, 0.0f), 1.0f);
    // NaN has to end at the lowest table entry and not become an index.
    EXPECT_FLOAT_EQ(SampleAndHold::RateFactor(*rig.mModule, std::nanf("")), std::exp2(-18.0f));

    SampleSource fm(1);
    fm.Fill(1.0f);
    for (int v = 0; v < kMaxVoices; ++v)
        rig.mModule->mFmIn[v] = &fm.mPort;
    rig.Set(10.0f, 0.0f, 0, 1.0f);
    SampleAndHold::Process(*rig.mModule);
    // 10 Hz times 2^3 for an FM input of 1 at full amount.
    EXPECT_NEAR(rig.mModule->mEffectiveRate, 80.0f, 0.01f);
}

TEST(SampleAndHoldTest, TriggerModeTakesTheFirstSampleOnRisingGates)
{
    HoldRig rig;
    rig.Set(1.0f, 0.0f, 1);
    GateSource gate;
    for (int v = 0; v < kMaxVoices; ++v)
        rig.mModule->mTriggerIn[v] = &gate.mPort;
    rig.mSignal.Fill(0.25f);
    // The first sample differs from the rest of the block, so the output shows which one was
    // taken.
    rig.mSignal.Block()[0] = 0.5f;
    gate.Set(1);
    SampleAndHold::Process(*rig.mModule);
    EXPECT_EQ(rig.Out()[43], 0.5f);
    // The new value must not appear while the gate merely stays high.
    rig.mSignal.Block()[0] = 0.75f;
    SampleAndHold::Process(*rig.mModule); // gate held: no new sample
    EXPECT_EQ(rig.Out()[43], 0.5f);
    gate.Set(1, 1); // a forced edge samples again
    SampleAndHold::Process(*rig.mModule);
    EXPECT_EQ(rig.Out()[43], 0.75f);
}

TEST(SampleAndHoldTest, SharedSourceComputesOnlyVoiceZero)
{
    HoldRig rig(44100, 3);
    // A shared input is the same for all voices, so one result is enough: voice 0 is computed and
    // its output marked as shared, while voice 2's buffer stays untouched at 0.
    rig.mSignal.mPort.mShared = 1;
    rig.mSignal.Fill(0.4f);
    rig.Set(44100.0f, 0.0f);
    SampleAndHold::Process(*rig.mModule);
    EXPECT_EQ(rig.mModule->mOut[0].mShared, 1);
    EXPECT_FLOAT_EQ(rig.Out(0)[5], 0.4f);
    EXPECT_EQ(rig.Out(2)[5], 0.0f);
}

TEST(SampleAndHoldTest, IdleVoicesAndUnusedOutputsAreSilent)
{
    HoldRig rig;
    rig.Set(44100.0f, 0.0f);
    rig.mSignal.Fill(0.4f);
    // This first block fills the outputs with 0.4, so the zeros below must have been written.
    SampleAndHold::Process(*rig.mModule);
    rig.mModule->mVoiceState[1] = VoiceFinished;
    rig.mModule->mOutputUsers = 0;
    SampleAndHold::Process(*rig.mModule);
    EXPECT_EQ(rig.Out(0)[0], 0.0f);
    EXPECT_EQ(rig.Out(1)[0], 0.0f);
    // The held value is dropped as well, so an old sample cannot return when the output is used
    // again.
    EXPECT_EQ(rig.mModule->mHeld[0], 0.0f);
}

TEST(SampleAndHoldTest, ProcessDoesNotAllocate)
{
    HoldRig rig(88200, 32);
    // Glide is on and the rate is above 250 Hz, so the output is not marked as block rate.
    rig.Set(300.0f, 5.0f);
    rig.mSignal.Fill(0.3f);
    TestSupport::AllocationCounter counter;
    for (int b = 0; b < 500; ++b)
        SampleAndHold::Process(*rig.mModule);
    EXPECT_EQ(counter.Count(), 0u);
}
