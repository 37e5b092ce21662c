/*
 * The phaser's output is compared with a calculated all-pass response, and its internal state is
 * read for the sweep, the limits and the stereo offset. The fixture sets the phaser up at 44100 Hz
 * before each test. A typical test calls Update, runs silence so that the smoothed parameters
 * settle, then runs a signal and looks at the end of the output. Run refills the two bus buffers
 * each time, while the phaser's own state carries on from call to call.
 */
#include "AllocationCounter.h"
#include "ModuleMessages.h"
#include "Phaser.h"
#include "SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

using namespace Norvane::Processor;
using TestSupport::AllocationCounter;
using Norvane::Processor::Testing::AmplitudeAt;
using Norvane::Processor::Testing::kTestSampleRates;

namespace {

// Update takes settings only under this message id; with kMsg + 1 it returns 0 and changes
// nothing.
constexpr std::int64_t kMsg = ModuleMessages::PhaserSettings;

PhaserSettings Settings(std::int64_t stages, float sweepHz, float depth, float feedback)
{
    PhaserSettings s;
    s.mStages = stages;
    s.mSweepFrequency = sweepHz;
    s.mRate = 0.5f;
    s.mDepth = depth;
    s.mFeedback = feedback;
    s.mStereoDepth = 0.0f;
    s.mWetLevel = 0.0f;
    // Levels are in decibels. The wet level of 0 is a gain of 1, and -1000 is 10^-50, too small
    // for a float, so the output is the effect alone.
    s.mDryLevel = -1000.0f;
    return s;
}

// |0.5 (1 + A^n)| for n first-order all-pass stages with their corner at f.
double ExpectedGain(double hz, double f, int stages, double rate)
{
    // For f = 1000 at 44100 Hz, wf is 0.1425 and c is 0.867. At the corner each stage turns the
    // phase by about 90 degrees, so 6 stages give A^6 near -1 and a gain near 0, while 12 give
    // A^12 near 1 and a gain near 1.
    const double wf = 2.0 * M_PI / rate * f;
    const double c = (2.0 - wf) / (2.0 + wf);
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * hz / rate);
    const std::complex<double> a = (c - z1) / (1.0 - c * z1);
    return std::abs(0.5 * (1.0 + std::pow(a, stages)));
}

class PhaserTest : public ::testing::Test
{
protected:
    void SetUpAt(double rate)
    {
        PhaserSettings s;
        s.mSampleRate = static_cast<float>(rate);
        ASSERT_EQ(Phaser::Setup(mPhaser, s), 0);
    }
    void SetUp() override { SetUpAt(44100.0); }

    // The phaser adds to the buffers in place, so they are filled with the bus level first and
    // hold only the latest run afterwards.
    void Run(const std::vector<float>& send, float busL = 0.0f, float busR = 0.0f)
    {
        mLeft.assign(send.size(), busL);
        mRight.assign(send.size(), busR);
        const int n = static_cast<int>(send.size());
        // The last block may be short: 4410 samples make 100 blocks of 44 and one of 10.
        for (int i = 0; i < n; i += 44)
            Phaser::Process(mPhaser, send.data() + i, mLeft.data() + i, mRight.data() + i, std::min(44, n - i));
    }

    Phaser mPhaser;
    std::vector<float> mLeft;
    std::vector<float> mRight;
};

} // namespace

TEST_F(PhaserTest, ResponseFollowsTheAllPassChain)
{
    for (double rate : kTestSampleRates)
        for (std::int64_t stages : {6, 12})
        {
            SetUpAt(rate);
            Phaser::Update(mPhaser, Settings(stages, 1000.0f, 0.0f, 0.0f), kMsg);
            Run(std::vector<float>(4410, 0.0f));
            for (double hz : {150.0, 700.0, 1000.0, 2500.0, 6000.0})
            {
                std::vector<float> send(static_cast<std::size_t>(rate * 0.5));
                for (std::size_t i = 0; i < send.size(); ++i)
                    send[i] = static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
                Run(send);
                // Only the second half is measured, when the transient from the start of the tone
                // has died away.
                const std::vector<float> tail(mLeft.begin() + static_cast<long>(send.size() / 2), mLeft.end());
                EXPECT_NEAR(AmplitudeAt(tail, hz, rate), ExpectedGain(hz, 1000.0, static_cast<int>(stages), rate), 0.01)
                    << rate << " Hz rate, " << stages << " stages, " << hz << " Hz";
            }
        }
}

TEST_F(PhaserTest, SweepFollowsDepthAndStereoOffset)
{
    // Depth 0: both channels at the sweep frequency.
    Phaser::Update(mPhaser, Settings(6, 800.0f, 0.0f, 0.0f), kMsg);
    Run(std::vector<float>(4410, 0.0f));
    // The float smoothing of the frequency ends within a few thousandths of a hertz.
    EXPECT_NEAR(mPhaser.mFreqLeft, 800.0f, 0.01f);
    EXPECT_EQ(mPhaser.mFreqRight, mPhaser.mFreqLeft);

    // Stereo depth 1 puts the right channel half a cycle behind: f_left f_right = f^2.
    PhaserSettings s = Settings(6, 800.0f, 1.0f, 0.0f);
    s.mStereoDepth = 1.0f;
    s.mRate = 3.0f;
    Phaser::Update(mPhaser, s, kMsg);
    // The LFO phase runs from 0 to 8192, so half a cycle is 4096.
    EXPECT_FLOAT_EQ(mPhaser.mStereoOffset, 4096.0f);
    float lowest = 1e9f;
    float highest = 0.0f;
    // 1000 blocks are 44000 samples, just under a second, enough for the sweep to reach both ends.
    for (int block = 0; block < 1000; ++block)
    {
        Run(std::vector<float>(44, 0.0f));
        // When the left channel is an octave up at 1600, the right is an octave down at 400, and
        // 1600 * 400 = 800^2.
        EXPECT_NEAR(mPhaser.mFreqLeft * mPhaser.mFreqRight / (800.0f * 800.0f), 1.0f, 0.01f);
        lowest = std::min(lowest, mPhaser.mFreqLeft);
        highest = std::max(highest, mPhaser.mFreqLeft);
    }
    // Up to two octaves each way at full depth.
    EXPECT_NEAR(lowest, 200.0f, 2.0f);
    EXPECT_NEAR(highest, 3200.0f, 20.0f);
}

TEST_F(PhaserTest, FrequencyAndFeedbackLimits)
{
    struct Case
    {
        float sweep;
        float expected;
    } cases[] = {{10.0f, 20.0f}, {30000.0f, 22000.0f}, {std::numeric_limits<float>::quiet_NaN(), 20.0f}};
    // The sweep is held between 20 and 22000 Hz. NaN fails every comparison and has to come out at
    // the lower limit.
    for (const Case& c : cases)
    {
        SetUp();
        Phaser::Update(mPhaser, Settings(6, c.sweep, 0.0f, 0.0f), kMsg);
        Run(std::vector<float>(44100, 0.0f));
        EXPECT_NEAR(mPhaser.mFreqLeft, c.expected, 0.01f) << c.sweep;
    }

    // Feedback above 0.99 runs as 0.99.
    std::vector<float> send(8820);
    for (std::size_t i = 0; i < send.size(); ++i)
        send[i] = static_cast<float>(std::sin(0.031 * static_cast<double>(i)) + 0.3 * std::sin(0.17 * static_cast<double>(i)));
    std::vector<float> outputs[2];
    for (int k = 0; k < 2; ++k)
    {
        // The outputs are compared bit for bit, so both passes start from a new setup and run the
        // same number of samples; otherwise the LFO would stand elsewhere.
        SetUp();
        // At the default sweep of 100 Hz every parameter settles exactly on its target.
        Phaser::Update(mPhaser, Settings(12, 100.0f, 0.7f, k == 0 ? 0.99f : 5.0f), kMsg);
        Run(std::vector<float>(44100, 0.0f));
        Run(send);
        outputs[k] = mLeft;
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

TEST_F(PhaserTest, DryGainScalesTheBusBeforeTheEffectIsAdded)
{
    PhaserSettings s = Settings(6, 1000.0f, 0.5f, 0.3f);
    // -100 dB is a gain of 1e-5. With a silent send the effect adds nothing, so buses of 1 and -2
    // come out as 1e-5 and -2e-5.
    s.mDryLevel = -100.0f;
    s.mWetLevel = -6.0206f;
    Phaser::Update(mPhaser, s, kMsg);
    Run(std::vector<float>(4410, 0.0f), 1.0f, -2.0f);
    EXPECT_NEAR(mLeft.back(), 1e-5f, 1e-9f);
    EXPECT_NEAR(mRight.back(), -2e-5f, 1e-9f);
    // At DC the chain passes the send with the feedback's gain: e = x / (1 - fb), r = (e + x) / 2.
    Run(std::vector<float>(44100, 0.8f), 0.0f, 0.0f);
    // 0.8 / 0.7 + 0.8 = 1.943; half of that is 0.971, and the wet gain of 0.5 makes it 0.486.
    EXPECT_NEAR(mLeft.back(), 0.5f * 0.5f * (0.8f / 0.7f + 0.8f), 1e-3f);
}

TEST_F(PhaserTest, TwelveStagesRunBeforeTheFirstSettings)
{
    // No settings have arrived, so the stage count is still 0 and Process has to fall back on the
    // twelve-stage path. Stage slot 10, which six stages would not reach, shows that it did.
    EXPECT_EQ(mPhaser.mStages, 0);
    Run(std::vector<float>(441, 1.0f));
    EXPECT_EQ(mPhaser.mLeft.mFinalOut[0], 0.0);
    EXPECT_NE(mPhaser.mLeft.mFinalOut[1], 0.0);
    EXPECT_NE(mPhaser.mLeft.mStageOut[10], 0.0);
    EXPECT_EQ(Phaser::Update(mPhaser, Settings(6, 1.0f, 1.0f, 1.0f), kMsg + 1), 0);
    EXPECT_EQ(mPhaser.mStages, 0);
}

TEST_F(PhaserTest, EndlessRatesNeitherHangNorIndexWithNoNumbers)
{
    PhaserSettings s = Settings(6, 1000.0f, 0.5f, 0.5f);
    s.mRate = std::numeric_limits<float>::infinity();
    Phaser::Update(mPhaser, s, kMsg);
    EXPECT_FLOAT_EQ(mPhaser.mRate, 1e-6f);
    for (float rate : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        // The fields are written directly because Update would replace the infinite rate. Process
        // itself has to cope: wrapping an infinite phase by repeated subtraction would never end,
        // and NaN would give no valid table index.
        mPhaser.mRate = rate;
        mPhaser.mStereoOffset = std::numeric_limits<float>::quiet_NaN();
        Run(std::vector<float>(441, 0.5f));
        EXPECT_TRUE(std::isfinite(mLeft.back()));
        EXPECT_TRUE(std::isfinite(mRight.back()));
        // Both comparisons fail for NaN, so they also prove that the phase is a number.
        EXPECT_GE(mPhaser.mLfoPhase, 0.0f);
        EXPECT_LT(mPhaser.mLfoPhase, 8192.0f);
    }
}

TEST_F(PhaserTest, NothingAllocatesAfterSetup)
{
    // The buffers are made before the counter starts, and Process is called directly because Run
    // builds its buffers on the way.
    std::vector<float> send(440, 0.3f), left(440), right(440);
    AllocationCounter counter;
    Phaser::Update(mPhaser, Settings(12, 700.0f, 0.8f, 0.9f), kMsg);
    Phaser::SetSampleRate(mPhaser, 96000.0);
    for (int i = 0; i < 10; ++i)
        Phaser::Process(mPhaser, send.data() + 44 * i, left.data() + 44 * i, right.data() + 44 * i, 44);
    EXPECT_EQ(counter.Count(), 0u);
}
