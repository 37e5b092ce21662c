/*
 * Feeds constant or alternating signals to an EnvelopeFollower block by block and checks its
 * envelope, its gates above and below the threshold, and its global gate. The rig wires one sample
 * source to the audio inputs, so the voices hear the same signal. Settings take effect through
 * Set, and results are read from the module's own output ports after Process.
 */
#include "AllocationCounter.h"
#include "ControlTestPorts.h"
#include "EnvelopeFollower.h"
#include "VoiceModuleRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Norvane::Processor;
using Norvane::Processor::Testing::SampleSource;

namespace {

struct FollowerRig : Testing::VoiceModuleRig<EnvelopeFollower, FollowerSettings>
{
    SampleSource mAudio;

    explicit FollowerRig(int rate = 44100, std::int64_t voices = 2)
        : VoiceModuleRig(rate, voices)
    {
        // The inputs hold the address of this rig's port, so the rig must not be copied or moved
        // once built.
        for (const SignalPort*& input : mModule->mAudioIn)
            input = &mAudio.mPort;
        mModule->mActive = 1;
        mModule->mAudioConnections = 1;
        mModule->mGateConnections = 1;
        mModule->mConnections = 2;
    }

    // The time counts in units of 10 ms: 2.0 means 20 ms, and 0.01 means 0.1 ms, about 4.4 samples
    // at 44100 Hz.
    void Set(float time, float thresholdDb, std::int64_t mode = 1)
    {
        mSettings.mTime = time;
        mSettings.mThreshold = thresholdDb;
        mSettings.mMode = mode;
        Apply();
    }

    std::int64_t Above(int v = 0, int word = GateLevel) const { return mModule->mGateAbove[v].mWords[word]; }
    std::int64_t Below(int v = 0, int word = GateLevel) const { return mModule->mGateBelow[v].mWords[word]; }
};

} // namespace

TEST(EnvelopeFollowerTest, RectifiesWithUnitCoefficientUntilConfigured)
{
    FollowerRig rig;
    for (int j = 0; j < kModuleBlockLength; ++j)
        rig.mAudio.Block()[j] = (j % 2 ? -0.3f : 0.6f);
    // Before a sample rate is set, the coefficient of 1 makes the envelope jump straight to the
    // rectified input, so -0.3 comes out as 0.3 with no trace of the 0.6 before it.
    EnvelopeFollower::Process(*rig.mModule);
    EXPECT_FLOAT_EQ(rig.mModule->mEnvOut[0].mSamples[0], 0.6f);
    EXPECT_FLOAT_EQ(rig.mModule->mEnvOut[0].mSamples[1], 0.3f);

    EnvelopeFollower::SetSampleRate(*rig.mModule, 44100); // default time 20.0: 0.2 s
    EXPECT_NEAR(rig.mModule->mCoef, 1.0 - std::exp(-1.0 / (20.0 * 441.0)), 1e-9);
}

TEST(EnvelopeFollowerTest, TimeConstantAtEveryRate)
{
    for (int rate : {44100, 48000, 88200, 96000})
    {
        SCOPED_TRACE(rate);
        FollowerRig rig(rate);
        rig.Set(2.0f, -20.0f); // 20 ms
        rig.mAudio.Fill(-1.0f);
        long index = -1;
        // After one time constant a step to 1 has covered 1 - 1/e, about 0.632. At 44100 Hz that
        // is due after 882 samples; index counts from one, and the block limit ends the search if
        // the level is never reached.
        for (int b = 0; b < 200 && index < 0; ++b)
        {
            EnvelopeFollower::Process(*rig.mModule);
            for (int j = 0; j < kModuleBlockLength && index < 0; ++j)
                if (rig.mModule->mEnvOut[0].mSamples[j] >= 1.0f - std::exp(-1.0f))
                    index = b * kModuleBlockLength + j + 1;
        }
        EXPECT_NEAR(index, 0.02 * rate, 2.0);
    }
}

TEST(EnvelopeFollowerTest, HysteresisKeepsTheGatesBetweenThresholds)
{
    FollowerRig rig;
    rig.Set(0.01f, -6.0206f); // threshold 0.5: band about 0.4456 .. 0.5610
    struct Step
    {
        float level;
        std::int64_t above;
        std::int64_t globalGate;
    };
    // The band lies 1 dB either side of 0.5. The level 0.5 appears twice on purpose: coming from
    // 0.3 it leaves the gate closed, coming from 0.6 it leaves it open. 0.45 is still inside the
    // band, and 0.4 closes the gate.
    const Step steps[] = {{0.3f, 0, 0}, {0.5f, 0, 0}, {0.6f, 1, 1}, {0.5f, 1, 1}, {0.45f, 1, 1}, {0.4f, 0, 0}};
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.level);
        rig.mAudio.Fill(s.level);
        for (int b = 0; b < 5; ++b)
            EnvelopeFollower::Process(*rig.mModule);
        EXPECT_EQ(rig.Above(), s.above);
        EXPECT_EQ(rig.Below(), 1 - s.above);
        EXPECT_EQ(rig.mModule->mGlobalGate, s.globalGate);
        EXPECT_EQ(rig.Above(0, GateAnyFired), s.globalGate);
        EXPECT_EQ(rig.Below(0, GateAnyFired), 1 - s.globalGate);
        EXPECT_EQ(rig.Above(0, GateRefired), s.globalGate); // set again in every block while high
    }
}

TEST(EnvelopeFollowerTest, ControlInputDrivesTheGatesWhileTheEnvelopeFollowsTheAudio)
{
    FollowerRig rig;
    rig.Set(0.01f, -6.0206f);
    SampleSource control(1);
    control.Fill(0.9f);
    for (int v = 0; v < kMaxVoices; ++v)
        rig.mModule->mControlIn[v] = &control.mPort;
    rig.mModule->mControlConnections = 1;
    rig.mAudio.Fill(0.1f);
    EnvelopeFollower::Process(*rig.mModule);
    // The audio at 0.1 lies below the band, so only the control input at 0.9 can have opened this
    // gate.
    EXPECT_EQ(rig.Above(), 1);
    EXPECT_GT(rig.mModule->mEnvOut[0].mSamples[43], 0.09f);
    control.Fill(0.0f);
    EnvelopeFollower::Process(*rig.mModule);
    EXPECT_EQ(rig.Above(), 0);
}

TEST(EnvelopeFollowerTest, ModeDecidesTheEnvelopeRateFlag)
{
    FollowerRig rig;
    rig.mAudio.mPort.mBlockRate = 0;
    rig.Set(1.0f, 0.0f, 0);
    EnvelopeFollower::Process(*rig.mModule);
    EXPECT_EQ(rig.mModule->mEnvOut[0].mBlockRate, 1);
    rig.Set(1.0f, 0.0f, 1);
    EnvelopeFollower::Process(*rig.mModule);
    EXPECT_EQ(rig.mModule->mEnvOut[0].mBlockRate, 0);
}

TEST(EnvelopeFollowerTest, OnlySoundingVoicesOpenGates)
{
    FollowerRig rig;
    rig.Set(0.01f, -20.0f);
    rig.mAudio.Fill(0.9f);
    rig.mModule->mVoiceState[0] = VoiceFinished;
    rig.mModule->mVoiceState[1] = VoiceFinished;
    EnvelopeFollower::Process(*rig.mModule);
    EXPECT_EQ(rig.Above(0), 0);
    EXPECT_EQ(rig.mModule->mGlobalGate, 0);
    EXPECT_EQ(rig.mModule->mEnvOut[0].mSamples[0], 0.0f);
    // One sounding voice is enough to raise the global gate, though voice 0 remains finished.
    rig.mModule->mVoiceState[1] = VoiceSounding;
    EnvelopeFollower::Process(*rig.mModule);
    EXPECT_EQ(rig.Above(1), 1);
    EXPECT_EQ(rig.mModule->mGlobalGate, 1);
}

TEST(EnvelopeFollowerTest, ProcessDoesNotAllocate)
{
    FollowerRig rig(48000, 32);
    rig.Set(5.0f, -10.0f);
    rig.mAudio.Fill(0.5f);
    // Counting starts after the rig is built and configured, so only Process is measured.
    TestSupport::AllocationCounter counter;
    for (int b = 0; b < 300; ++b)
        EnvelopeFollower::Process(*rig.mModule);
    EXPECT_EQ(counter.Count(), 0u);
}
