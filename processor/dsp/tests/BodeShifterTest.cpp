/*
 * Drives the shifter with sines and checks its upper, lower and mixed outputs by measured
 * amplitude and frequency, along with its modulation, idle voices and allocations. Rig sets up one
 * shifter, feeds one shared audio port to its voices and collects the outputs of voice 0. The
 * tests write the shifter's fields directly, after Rig has run Setup and before the blocks they
 * judge.
 */
#include "AllocationCounter.h"
#include "BodeShifter.h"
#include "DspCommon.h"
#include "ModuleMessages.h"
#include "SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Norvane::Processor;
using namespace Norvane::Processor::Testing;
using TestSupport::AllocationCounter;

namespace {

// Owns one shifter from Setup to Free. The shifter is given the address of mAudio.mPort, so that
// port has to stay alive and in place while blocks render.
struct Rig
{
    explicit Rig(double rate, int voices = 1) : mRate(rate)
    {
        BodeShifter::Init(*mShifter);
        ShifterSettings settings;
        settings.mVoiceCount = voices;
        settings.mSineTable = SineTable();
        settings.mSineTableSize = kSineTableSize;
        EXPECT_EQ(BodeShifter::Setup(*mShifter, settings, ModuleMessages::SetupTag::BodeShifter,
                                     static_cast<float>(rate)),
                  0);
        mShifter->mActive = 1;
        mShifter->mUpUsers = 1;
        for (int v = 0; v < voices; ++v)
        {
            mShifter->mAudioIn[v] = &mAudio.mPort;
            mShifter->mVoiceState[v] = VoiceSounding;
        }
    }
    ~Rig() { BodeShifter::Free(*mShifter); }

    // Renders a sine of hz through voice 0 for the given number of blocks; keeps the outputs.
    void Run(double hz, int blocks)
    {
        // Outputs of an earlier Run are dropped, but mTime and the shifter's state carry on. A
        // first Run can therefore serve as settling time, and a second one at the same frequency
        // continues the sine without a jump.
        mUp.clear();
        mDown.clear();
        mMix.clear();
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < 44; ++i, ++mTime)
                mAudio.Samples()[i] = static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(mTime) / mRate));
            BodeShifter::Process(*mShifter);
            mUp.insert(mUp.end(), mShifter->mUpOut[0].mSamples, mShifter->mUpOut[0].mSamples + 44);
            mDown.insert(mDown.end(), mShifter->mDownOut[0].mSamples, mShifter->mDownOut[0].mSamples + 44);
            mMix.insert(mMix.end(), mShifter->mMixOut[0].mSamples, mShifter->mMixOut[0].mSamples + 44);
        }
    }

    double mRate;
    std::unique_ptr<BodeShifter> mShifter = std::make_unique<BodeShifter>();
    TestSourcePort mAudio;
    std::int64_t mTime = 0;
    std::vector<float> mUp, mDown, mMix;
};

} // namespace

TEST(BodeShifterTest, MovesASineByTheShiftOnUpperAndLowerOutputs)
{
    struct Case
    {
        double shift;
        double input;
    } cases[] = {{100.0, 1000.0}, {-100.0, 1000.0}, {250.0, 3000.0}, {-37.0, 440.0}};
    for (double rate : kTestSampleRates)
        for (const Case& c : cases)
        {
            Rig rig(rate);
            rig.mShifter->mFreqTarget = static_cast<float>(c.shift);
            rig.Run(c.input, 200); // the shift glides to its target
            // About half a second, measured without the settling blocks: at 44100 Hz this is 501
            // blocks, or 22044 samples.
            rig.Run(c.input, static_cast<int>(rate / 44 / 2));
            // For 1000 Hz shifted by -100 the upper output belongs at 900 Hz and the lower at 1100
            // Hz, so a negative shift swaps the sides.
            const double up = c.input + c.shift;
            const double down = c.input - c.shift;
            EXPECT_GT(AmplitudeAt(rig.mUp, up, rate), 0.9) << rate << " " << c.shift;
            EXPECT_LT(AmplitudeAt(rig.mUp, down, rate), 0.03) << rate << " " << c.shift;
            EXPECT_GT(AmplitudeAt(rig.mDown, down, rate), 0.9) << rate << " " << c.shift;
            EXPECT_LT(AmplitudeAt(rig.mDown, up, rate), 0.03) << rate << " " << c.shift;
            EXPECT_NEAR(ZeroCrossingFrequency(rig.mUp, rate), up, 0.5) << rate << " " << c.shift;
            EXPECT_NEAR(ZeroCrossingFrequency(rig.mDown, rate), down, 0.5) << rate << " " << c.shift;
        }
}

TEST(BodeShifterTest, ZeroShiftPassesTheFilteredInputToAllOutputs)
{
    Rig rig(44100.0);
    rig.mShifter->mFreqTarget = 0.0f;
    // The current frequency is set along with the target; otherwise the shift would glide down to
    // zero and turn the phase during the run.
    rig.mShifter->mBaseFreq = 0.0f;
    rig.Run(1000.0, 100);
    EXPECT_EQ(rig.mUp, rig.mDown);
    EXPECT_EQ(rig.mUp, rig.mMix);
    EXPECT_NEAR(AmplitudeAt(rig.mUp, 1000.0, 44100.0), 1.0, 0.02);
    EXPECT_FLOAT_EQ(rig.mShifter->mSinPhase[0], 0.0f);
}

TEST(BodeShifterTest, DepthCrossfadesFromUpperToLower)
{
    for (float depth : {0.0f, 1.0f})
    {
        Rig rig(48000.0);
        rig.mShifter->mFreqTarget = 120.0f;
        rig.mShifter->mDepth = depth;
        rig.Run(700.0, 20);
        // Depth 0 must give the upper output and depth 1 the lower. The outputs compared come from
        // the same blocks, so the shift need not have settled.
        const std::vector<float>& expected = depth == 0.0f ? rig.mUp : rig.mDown;
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_NEAR(rig.mMix[i], expected[i], 1e-6f) << depth << " at " << i;
    }
}

TEST(BodeShifterTest, ModulationFollowsTheRangeMode)
{
    struct Case
    {
        std::int64_t mode;
        float base, m, expected;
    } cases[] = {
        {5, 0.0f, 2.0f, 5000.0f},   {5, 0.0f, -2.0f, -5000.0f}, {1, 100.0f, 0.1f, 200.0f}, {2, 10.0f, 1.0f, 15.0f},
        {3, 10.0f, -1.0f, -40.0f},  {4, 0.0f, 0.5f, 250.0f},    {0, 300.0f, 1.0f, 0.0f},   {3, 77.0f, 0.0f, 77.0f},
        {1, 100.0f, 1e6f, 5000.0f},
    };
    // The rows for modes 1 to 4 fit base + m * 1000, 5, 50 and 500: mode 3 gives 10 - 50 = -40.
    // The row for mode 0 gives 0 despite its base of 300, and the last row expects 100 + 1e9 to be
    // held at 5000.
    for (const Case& c : cases)
    {
        Rig rig(44100.0);
        TestSourcePort fm;
        fm.mPort.mBlockRate = 1;
        fm.Fill(c.m);
        rig.mShifter->mFm2In[0] = &fm.mPort;
        rig.mShifter->mRangeMode = c.mode;
        // Base and target are equal so that the glide adds nothing to the modulated value.
        rig.mShifter->mFreqTarget = rig.mShifter->mBaseFreq = c.base;
        rig.Run(500.0, 1);
        EXPECT_FLOAT_EQ(rig.mShifter->mModulatedFreq, c.expected) << c.mode << " " << c.m;
    }
}

TEST(BodeShifterTest, SharedFrequencyMovesOncePerProcessedVoice)
{
    Rig rig(44100.0, 6);
    rig.mShifter->mVoiceState[4] = VoiceFinished;
    rig.mShifter->mVoiceState[5] = VoiceFinished;
    rig.mShifter->mFreqTarget = 1100.0f;
    const double k = SmoothingPerSample(0.00006, 44100.0);
    rig.Run(300.0, 1);
    // Four of the six voices sound, and each moves the shared frequency one step towards 1100. The
    // gap of 1000, from a start of 100, shrinks by the factor 1 - k per step, hence the fourth
    // power.
    EXPECT_NEAR(rig.mShifter->mBaseFreq, 1100.0 - 1000.0 * std::pow(1.0 - k, 4), 1e-2);
}

TEST(BodeShifterTest, IdleVoicesKeepTheirStateAndOutputsAreClearedOnce)
{
    Rig rig(44100.0, 2);
    rig.mShifter->mFreqTarget = 50.0f;
    rig.Run(900.0, 10);
    const float phase = rig.mShifter->mSinPhase[1];
    const double filter = rig.mShifter->mFilter[1].mY[0];
    rig.mShifter->mVoiceState[1] = VoiceFinished;
    rig.Run(900.0, 3);
    EXPECT_EQ(rig.mShifter->mSinPhase[1], phase);
    EXPECT_EQ(rig.mShifter->mFilter[1].mY[0], filter);
    EXPECT_EQ(rig.mShifter->mUpOut[1].mSamples[0], 0.0f);
    EXPECT_EQ(rig.mShifter->mVoiceDirty[1], 0);

    // Inactive with a reset request: outputs cleared once, history included.
    rig.mShifter->mActive = 0;
    rig.mShifter->mClearPending = 1;
    BodeShifter::Process(*rig.mShifter);
    EXPECT_EQ(rig.mShifter->mClearPending, 0);
    // mSamples points past the history, so indices -12 to -1 read history samples and 0 to 43 the
    // block.
    for (int i = -12; i < 44; ++i)
        ASSERT_EQ(rig.mShifter->mUpOut[0].mSamples[i], 0.0f);
}

TEST(BodeShifterTest, NothingAllocatesAfterSetup)
{
    Rig rig(96000.0, 32);
    TestSourcePort fm;
    fm.Fill(0.1f);
    rig.mShifter->mFm1In[0] = &fm.mPort;
    AllocationCounter counter;
    BodeShifter::SetSampleRate(*rig.mShifter, 48000.0f);
    // Process is called directly because Run grows vectors, which the counter would see. The
    // counter is made after the Rig for the same reason: Setup may allocate.
    for (int b = 0; b < 10; ++b)
        BodeShifter::Process(*rig.mShifter);
    EXPECT_EQ(counter.Count(), 0u);
}
