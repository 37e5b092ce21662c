/*
 * Voice 0 of a ring modulator is fed from a function of the sample index, and its output is
 * compared with the product worked out by hand. Most parameters are written straight into the
 * module's fields after setup. Tests that look at the output skip its start or read its end,
 * because the depth moves gradually to its target and the oversampling filters need time to fill.
 */
#include "AllocationCounter.h"
#include "ModuleMessages.h"
#include "RingModulator.h"
#include "SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

using namespace Norvane::Processor;
using namespace Norvane::Processor::Testing;
using TestSupport::AllocationCounter;

namespace {

// Four voices are set up, but only voice 0 has an input patched and is recorded.
struct Rig
{
    explicit Rig(double rate) : mRate(rate)
    {
        RingModulator::Init(*mRing);
        RingModulatorSettings settings;
        settings.mVoiceCount = 4;
        // ASSERT_ macros return from the function and so cannot be used in a constructor; a failed
        // setup is reported and the test goes on.
        EXPECT_EQ(RingModulator::Setup(*mRing, settings, ModuleMessages::SetupTag::RingModulator,
                                       static_cast<float>(rate)),
                  0);
        // Without a user the output is cleared instead of rendered.
        mRing->mOutputUsers = 1;
        mRing->mAudioIn[0] = &mAudio.mPort;
    }
    ~Rig() { RingModulator::Free(*mRing); }

    // Runs blocks of an input given per sample index; keeps voice 0's output.
    template <typename Input>
    void Run(int blocks, Input input)
    {
        // The output starts anew but mTime runs on, so an index into mOut equals the sample time
        // only for a rig's first Run.
        mOut.clear();
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < 44; ++i, ++mTime)
                mAudio.Samples()[i] = input(mTime);
            RingModulator::Process(*mRing, 0);
            mOut.insert(mOut.end(), mRing->mOut[0].mSamples, mRing->mOut[0].mSamples + 44);
        }
    }

    double mRate;
    std::unique_ptr<RingModulator> mRing = std::make_unique<RingModulator>();
    TestSourcePort mAudio;
    std::int64_t mTime = 0;
    std::vector<float> mOut;
};

float Tone(std::int64_t t)
{
    // 0.02 radians per sample is about 140 Hz at 44100 Hz.
    return static_cast<float>(0.7 * std::sin(0.02 * static_cast<double>(t)));
}

} // namespace

TEST(RingModulatorTest, HalfbandFilterIsSymmetricWithItsGivenSum)
{
    for (int k = 0; k < RingModulator::kFilterTaps; ++k)
        EXPECT_EQ(RingModulator::kHalfband[k], RingModulator::kHalfband[RingModulator::kFilterTaps - 1 - k]);
    // The sum is the filter's gain for a constant input; the expected levels of the oversampled
    // tests are built on it.
    const double sum = std::accumulate(std::begin(RingModulator::kHalfband), std::end(RingModulator::kHalfband), 0.0);
    EXPECT_NEAR(sum, 1.00632, 5e-6);
}

TEST(RingModulatorTest, DepthZeroPassesTheInputEvenWhenOversampling)
{
    // The dry signal must bypass the filters: their delay or gain would show against the tone at
    // the same index.
    for (std::int64_t oversampling : {0, 1})
    {
        Rig rig(44100.0);
        rig.mRing->mDepth = 0.0f;
        rig.mRing->mOversampling = oversampling;
        rig.Run(20, Tone);
        // The depth in use reaches 0 from its set-up value 1 within two blocks.
        for (std::size_t i = 88; i < rig.mOut.size(); ++i)
            ASSERT_FLOAT_EQ(rig.mOut[i], Tone(static_cast<std::int64_t>(i))) << oversampling;
    }
}

TEST(RingModulatorTest, FullDepthGivesThePureProductAtEveryRate)
{
    for (double rate : kTestSampleRates)
        for (std::int64_t oversampling : {0, 1})
        {
            Rig rig(rate);
            rig.mRing->mCarrierFrequency = 1000.0f;
            rig.mRing->mOversampling = oversampling;
            // A constant input of 1 leaves the carrier itself as the product. The run lasts about
            // a quarter of a second, for instance 250 blocks at 44100 Hz.
            rig.Run(static_cast<int>(rate / 44 / 4), [](std::int64_t) { return 1.0f; });
            // Filters: their sum of coefficients shows in the gain (twice when oversampling).
            const double gain = oversampling ? 1.00632 * 1.00632 : 1.0;
            // 1.00632^2 is 1.0127, further from 1 than the tolerance of 0.01, so missing or extra
            // filter passes are noticed.
            EXPECT_NEAR(AmplitudeAt(rig.mOut, 1000.0, rate), gain, 0.01) << rate << " " << oversampling;
            // The filters ring around zero for their length before the product arrives.
            const std::vector<float> tail(rig.mOut.begin() + 440, rig.mOut.end());
            EXPECT_NEAR(ZeroCrossingFrequency(tail, rate), 1000.0, 0.5) << rate << " " << oversampling;
        }
}

TEST(RingModulatorTest, ModulatedFrequencyAndDepthStayInTheirRanges)
{
    // An FM input of 0.5 raises 100 Hz by three octaves to 800. The result is held between 0.01
    // and 5000 Hz, and a carrier of 0 also becomes 0.01.
    struct Case
    {
        float fm, carrier, expected;
    } cases[] = {{0.5f, 100.0f, 800.0f}, {10.0f, 100.0f, 5000.0f}, {-10.0f, 100.0f, 0.01f}, {0.0f, 0.0f, 0.01f}};
    for (const Case& c : cases)
    {
        Rig rig(44100.0);
        TestSourcePort fm;
        fm.Fill(c.fm);
        rig.mRing->mFmIn[0] = &fm.mPort;
        rig.mRing->mCarrierFrequency = c.carrier;
        rig.Run(1, Tone);
        EXPECT_FLOAT_EQ(rig.mRing->mFrequencyInUse, c.expected) << c.fm;
    }
    // An input of 0 leaves the set depth of 0.25 as it is, and one of 10 stops at 1. The target is
    // checked rather than the output, since the depth in use only approaches it over time.
    struct DepthCase
    {
        float input, depth, expected;
    } depths[] = {{0.5f, 0.09f, 1.0f}, {-0.5f, 0.99f, 0.1f}, {10.0f, 0.5f, 1.0f}, {0.0f, 0.25f, 0.25f}};
    for (const DepthCase& c : depths)
    {
        Rig rig(44100.0);
        TestSourcePort depthIn;
        depthIn.Fill(c.input);
        rig.mRing->mDepthIn[0] = &depthIn.mPort;
        rig.mRing->mDepth = c.depth;
        rig.Run(1, Tone);
        EXPECT_NEAR(rig.mRing->mDepthTarget, c.expected, 1e-5) << c.input;
    }
}

TEST(RingModulatorTest, MultiplierInputReplacesTheCarrier)
{
    Rig rig(48000.0);
    TestSourcePort mult;
    mult.Fill(0.5f);
    rig.mRing->mMultiplierIn[0] = &mult.mPort;
    rig.mRing->mDepth = 0.6f;
    rig.Run(30, Tone);
    // The wet part is 0.5 * 0.6 and the dry part 1 - 0.6, together 0.7 times the tone. The first
    // five blocks are left out while the depth settles.
    for (std::size_t i = 44 * 5; i < rig.mOut.size(); ++i)
        ASSERT_NEAR(rig.mOut[i], (0.5f * 0.6f + 0.4f) * Tone(static_cast<std::int64_t>(i)), 1e-6);

    rig.mRing->mOversampling = 1;
    mult.Fill(1.0f);
    rig.Run(30, [](std::int64_t) { return 1.0f; });
    // x m depth through both filters plus the unfiltered dry part
    // (the two polyphase halves have slightly different sums, so the gain is near, not at, 1.00632^2)
    EXPECT_NEAR(rig.mOut.back(), 1.00632f * 1.00632f * 0.6f + 0.4f, 0.01);
}

TEST(RingModulatorTest, UnpatchedOutputIsClearedOnce)
{
    Rig rig(44100.0);
    rig.Run(2, Tone);
    rig.mRing->mOutputUsers = 0;
    rig.Run(1, Tone);
    // The 12 samples of history in front of the block have to be cleared too, or old output would
    // remain there for a reader that looks back.
    for (int i = -12; i < 44; ++i)
        ASSERT_EQ(rig.mRing->mOut[0].mSamples[i], 0.0f);
    EXPECT_EQ(rig.mRing->mRendered[0], 0);
}

TEST(RingModulatorTest, NothingAllocatesAfterSetup)
{
    Rig rig(88200.0);
    TestSourcePort mult;
    mult.Fill(0.3f);
    rig.mAudio.Fill(0.4f);
    AllocationCounter counter;
    rig.mRing->mOversampling = 1;
    // Process is called directly because Run appends to a vector, which would allocate. The two
    // loops cover the internal carrier and the patched multiplier, both oversampled.
    for (int b = 0; b < 5; ++b)
        RingModulator::Process(*rig.mRing, 0);
    rig.mRing->mMultiplierIn[0] = &mult.mPort;
    for (int b = 0; b < 5; ++b)
        RingModulator::Process(*rig.mRing, 0);
    EXPECT_EQ(counter.Count(), 0u);
}
