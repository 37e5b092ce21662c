/*
 * Checks the delay line by itself, then the stereo chorus that reads from such lines. RampLine
 * makes a line whose sample values tell their own position, so a read shows where it landed. The
 * fixture sets up a chorus per test, Run feeds it in blocks of at most 44 frames over a preset dry
 * pair, and settings reach it through Update. Since the chorus glides to its targets, several
 * tests render a stretch of silence first and judge what comes after it.
 */
#include "AllocationCounter.h"
#include "Chorus.h"
#include "DelayLine.h"
#include "ModuleMessages.h"
#include "SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace Norvane::Processor;
using TestSupport::AllocationCounter;
using Norvane::Processor::Testing::kTestSampleRates;

namespace {

constexpr std::int64_t kMsg = ModuleMessages::ChorusSettings;

// A line of 1000 samples at 1 sample per millisecond, filled with 1, 2, 3, ... 1500.
DelayLine RampLine(std::int64_t mode)
{
    // The 1500 writes wrap the 1000-sample line, which leaves 501 to 1500 in it. The newest is
    // 1500, so a linear read at delay d gives 1500 - d.
    DelayLine line;
    DelayLine::Configure(line, 1000.0f, 1000.0, 1000);
    line.mInterpolation = mode;
    for (int i = 1; i <= 1500; ++i)
        DelayLine::Write(line, static_cast<float>(i));
    return line;
}

} // namespace

TEST(DelayLineTest, ReadsTheInterpolationModes)
{
    struct Case
    {
        std::int64_t mode;
        float delay;
        float expected;
    } cases[] = {
        {DelayLine::Linear, 0.0f, 1500.0f},     {DelayLine::Linear, 10.25f, 1489.75f},
        {DelayLine::LinearToo, 3.5f, 1496.5f},  {DelayLine::None, 7.9f, 1493.0f},
        // three-point reads one sample further back: at n + 1 + f
        {DelayLine::ThreePoint, 0.0f, 1499.0f}, {DelayLine::ThreePoint, 2.5f, 1496.5f},
        {DelayLine::ThreePoint, 990.0f, 509.0f},
    };
    for (const Case& c : cases)
    {
        // Linear at 10.25 gives 1500 - 10.25 = 1489.75; None drops the fraction of 7.9 and gives
        // 1493; three-point at 2.5 reads at 3.5 and gives 1496.5.
        DelayLine line = RampLine(c.mode);
        EXPECT_NEAR(DelayLine::Read(line, c.delay), c.expected, 1e-3) << "mode " << c.mode << " delay " << c.delay;
    }
}

TEST(DelayLineTest, ClearZeroesWhatWasWrittenBeforeAndAfterTheFirstWrap)
{
    // One line partly filled, one filled exactly to its end and one that has wrapped: clearing has
    // to reach the written slots in each case.
    for (const int written : {300, 1000, 1500})
    {
        DelayLine line;
        DelayLine::Configure(line, 1000.0f, 1000.0, 1000);
        for (int i = 1; i <= written; ++i)
            DelayLine::Write(line, static_cast<float>(i));
        DelayLine::Clear(line);
        EXPECT_TRUE(std::all_of(line.mSamples.begin(), line.mSamples.end(), [](float v) { return v == 0.0f; }))
            << written << " samples written";
        // Cleared, the line goes on from where it was.
        DelayLine::Write(line, 7.0f);
        line.mInterpolation = DelayLine::None;
        EXPECT_EQ(DelayLine::Read(line, 0.0f), 7.0f);
        EXPECT_EQ(DelayLine::Read(line, 1.0f), 0.0f);
    }
}

TEST(DelayLineTest, AllPassReadKeepsItsState)
{
    DelayLine line = RampLine(DelayLine::AllPass);
    // y = s[i1] + (1 - f)(s[i0] - y_prev) with s[i0] = 1490, s[i1] = 1489, f = 0.5
    EXPECT_FLOAT_EQ(DelayLine::Read(line, 10.5f), 1489.0f + 0.5f * 1490.0f);
    // The state starts at 0, so the first read gives 1489 + 0.5 * (1490 - 0) = 2234, and that
    // output is what the next read takes as y_prev.
    EXPECT_FLOAT_EQ(line.mAllPassState, 1489.0f + 0.5f * 1490.0f);
}

TEST(DelayLineTest, ReadsStayInsideTheLine)
{
    // The line holds 1000 samples: samples 501 .. 1500. Whatever the delay asked, the read comes
    // from the line's own history and never from a stale or foreign slot.
    for (std::int64_t mode : {DelayLine::Linear, DelayLine::ThreePoint, DelayLine::None})
    {
        for (float delay : {997.0f, 999.5f, 1000.0f, 3000.0f, 1e30f, std::numeric_limits<float>::infinity()})
        {
            DelayLine line = RampLine(mode);
            const float v = DelayLine::Read(line, delay);
            // Delays near or past the end must land on the oldest few samples, 501 to 504; an
            // index wrapped too far would show up as a newer, larger value.
            EXPECT_GE(v, 501.0f) << "mode " << mode << " delay " << delay;
            EXPECT_LE(v, 504.0f) << "mode " << mode << " delay " << delay;
        }
        DelayLine line = RampLine(mode);
        // Negative and not-a-number delays are treated as the newest end: 1500, or 1499 for the
        // three-point read.
        for (float delay : {-5.0f, std::numeric_limits<float>::quiet_NaN()})
            EXPECT_GE(DelayLine::Read(line, delay), 1499.0f) << "mode " << mode;
    }
}

class ChorusTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(Chorus::Setup(mChorus, 44100.0), 0); }
    void TearDown() override { Chorus::Free(mChorus); }

    // Runs frames samples of a mono input over a stereo pair that holds dryL / dryR.
    void Run(const std::vector<float>& input, float dryL, float dryR)
    {
        const int n = static_cast<int>(input.size());
        // Process works on these in place, so the dry signal must be in them beforehand.
        mLeft.assign(input.size(), dryL);
        mRight.assign(input.size(), dryR);
        for (int i = 0; i < n; i += 44)
        {
            const int frames = std::min(44, n - i);
            Chorus::Process(mChorus, input.data() + i, mLeft.data() + i, mRight.data() + i, frames);
        }
    }

    ChorusSettings Settings() const
    {
        ChorusSettings s;
        s.mTapCount = 0;
        s.mRate = 0.5f;
        s.mDepth = 0.5f;
        s.mStereoRate = 0.3f;
        s.mStereoDepth = 0.4f;
        s.mBaseDelay = 10.0f;
        s.mWetLevel = 0.0f;
        s.mDryLevel = 0.0f;
        return s;
    }

    Chorus mChorus;
    std::vector<float> mLeft;
    std::vector<float> mRight;
};

TEST_F(ChorusTest, FreshUnitPassesTheDryPairUntilTheTapsReachTheInput)
{
    Run(std::vector<float>(200, 1.0f), 0.25f, -0.5f);
    // 200 samples are about 4.5 ms at 44100 Hz, too short for an echo to arrive. After 1200
    // samples, about 27 ms, the wet input of 1 adds to the dry 0.25 and gives 1.25.
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_FLOAT_EQ(mLeft[i], 0.25f) << i;
        ASSERT_FLOAT_EQ(mRight[i], -0.5f) << i;
    }
    Run(std::vector<float>(1000, 1.0f), 0.25f, -0.5f);
    EXPECT_NEAR(mLeft.back(), 1.25f, 1e-4);
}

TEST_F(ChorusTest, UpdateSetsTargetsAndRates)
{
    ChorusSettings s = Settings();
    s.mDepth = 3.0f;
    s.mRate = 2.0f;
    s.mWetLevel = -6.0f;
    s.mDryLevel = -20.0f;
    ASSERT_EQ(Chorus::Update(mChorus, s, kMsg), 0);
    // Depth is limited to 1. Levels go through 10^(dB / 20), so -6 gives 0.501187 and -20 gives
    // 0.1. The second and third sweeps run at about 0.707 and 0.354 times the first one's rate,
    // and a stereo depth of 0.4 becomes a target of 0.1.
    EXPECT_FLOAT_EQ(mChorus.mDepthTarget, 1.0f);
    EXPECT_NEAR(mChorus.mWetTarget, 0.501187f, 1e-5);
    EXPECT_NEAR(mChorus.mDryTarget, 0.1f, 1e-6);
    EXPECT_FLOAT_EQ(mChorus.mSweep[0].mRate, 2.0f);
    EXPECT_FLOAT_EQ(mChorus.mSweep[1].mRate, 0.707106f * 2.0f);
    EXPECT_FLOAT_EQ(mChorus.mSweep[2].mRate, 0.353553f * 2.0f);
    EXPECT_FLOAT_EQ(mChorus.mStereoDepthTarget, 0.1f);

    // Rates below the minimum, or no finite number, run at 1e-6 Hz; unknown messages do nothing.
    for (float bad : {0.0f, -3.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        s.mRate = s.mStereoRate = bad;
        Chorus::Update(mChorus, s, kMsg);
        for (const ChorusOscillator& osc : mChorus.mSweep)
            EXPECT_FLOAT_EQ(osc.mRate, 1e-6f);
        EXPECT_FLOAT_EQ(mChorus.mStereo.mRate, 1e-6f);
    }
    // Sent under another message number, the new depth must be dropped: the call still returns 0
    // and the target stays at 1.0.
    s.mDepth = 0.1f;
    EXPECT_EQ(Chorus::Update(mChorus, s, kMsg + 1), 0);
    EXPECT_FLOAT_EQ(mChorus.mDepthTarget, 1.0f);
}

TEST_F(ChorusTest, TapCountDecidesWhichSweepsMove)
{
    for (std::int64_t code : {0, 1, 2, 5})
    {
        // Setup is relied on to put the phases back to 0, so that a phase above 0 proves its sweep
        // moved in this pass.
        Chorus::Setup(mChorus, 44100.0);
        ChorusSettings s = Settings();
        s.mTapCount = code;
        Chorus::Update(mChorus, s, kMsg);
        Run(std::vector<float>(4410, 0.0f), 0.0f, 0.0f);
        EXPECT_GT(mChorus.mSweep[0].mPhase, 0.0f);
        // Code 0 moves one sweep, 1 moves two and 2 moves three; 5 must act like 2.
        EXPECT_EQ(mChorus.mSweep[1].mPhase > 0.0f, code >= 1) << code;
        EXPECT_EQ(mChorus.mSweep[2].mPhase > 0.0f, code >= 2) << code;
    }
}

TEST_F(ChorusTest, StereoDepthZeroReadsBothSidesAtTheSameDelay)
{
    ChorusSettings s = Settings();
    s.mTapCount = 2;
    s.mStereoDepth = 0.0f;
    Chorus::Update(mChorus, s, kMsg);
    std::vector<float> input(44100 * 2);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    Run(input, 0.0f, 0.0f);
    // The stereo spread smooths away within the first second.
    for (std::size_t i = 44100; i < input.size(); ++i)
        ASSERT_EQ(mLeft[i], mRight[i]) << i;
    // Guards against two silent channels, which would be equal as well.
    EXPECT_GT(*std::max_element(mLeft.begin() + 44100, mLeft.end()), 0.5f);
}

TEST_F(ChorusTest, SweepsBeyondTheLineReadItsOldestSample)
{
    // Depth 1 at the top of the sweep asks for four times 900 ms from a 1000 ms line.
    ChorusSettings s = Settings();
    s.mDepth = 1.0f;
    s.mBaseDelay = 900.0f;
    s.mStereoDepth = 0.0f;
    s.mRate = 0.0f;
    s.mDryLevel = -1000.0f;
    Chorus::Update(mChorus, s, kMsg);
    mChorus.mSweep[0].mPhase = 2048.0f; // sine at its peak, held there by the minimum rate
    // One second of silence lets the glided values reach their targets before the impulse enters.
    Run(std::vector<float>(44100, 0.0f), 0.0f, 0.0f);

    std::vector<float> input(50000, 0.0f);
    input[0] = 1.0f;
    Run(input, 0.0f, 0.0f);
    // The line holds about one second, so the 50000 samples outlast it. The impulse must come back
    // once, mLength - 2 samples after it went in, although 3600 ms were asked for.
    const std::int64_t echo = mChorus.mLeft.mLength - 2;
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        const float expected = static_cast<std::int64_t>(i) == echo ? 1.0f : 0.0f;
        ASSERT_NEAR(mLeft[i], expected, 1e-4) << i;
        ASSERT_NEAR(mRight[i], expected, 1e-4) << i;
    }
}

TEST_F(ChorusTest, EndlessRatesNeitherHangNorIndexWithNoNumbers)
{
    for (float rate : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e30f})
    {
        Chorus::Setup(mChorus, 44100.0);
        Chorus::Update(mChorus, Settings(), kMsg);
        // Written into the oscillators directly, because Update would replace infinity and
        // not-a-number with the minimum rate.
        for (ChorusOscillator* osc : {&mChorus.mSweep[0], &mChorus.mStereo})
            osc->mRate = rate;
        Run(std::vector<float>(441, 1.0f), 0.0f, 0.0f);
        for (std::size_t i = 0; i < mLeft.size(); ++i)
            ASSERT_TRUE(std::isfinite(mLeft[i]) && std::isfinite(mRight[i])) << rate;
        // A sweep's phase has to stay from 0 up to, but not including, 8192, even when its step is
        // endless or no number.
        EXPECT_GE(mChorus.mSweep[0].mPhase, 0.0f);
        EXPECT_LT(mChorus.mSweep[0].mPhase, 8192.0f);
    }
}

TEST_F(ChorusTest, DelayTimeIsTheSameAtEverySampleRate)
{
    for (double rate : kTestSampleRates)
    {
        EXPECT_EQ(Chorus::Prepare(mChorus, rate), static_cast<std::int64_t>(rate)) << rate;
        ChorusSettings s = Settings();
        s.mDepth = 0.0f;
        s.mStereoDepth = 0.0f;
        s.mBaseDelay = 20.0f;
        s.mDryLevel = -1000.0f;
        Chorus::Update(mChorus, s, kMsg);
        Run(std::vector<float>(static_cast<std::size_t>(rate * 0.2), 0.0f), 0.0f, 0.0f);
        std::vector<float> input(static_cast<std::size_t>(rate * 0.05), 0.0f);
        input[0] = 1.0f;
        Run(input, 0.0f, 0.0f);
        // three-point reads one sample beyond the 20 ms
        const auto peak = std::max_element(mLeft.begin(), mLeft.end()) - mLeft.begin();
        // At 44100 Hz the peak belongs at 882 + 1 = 883, give or take one sample.
        EXPECT_NEAR(static_cast<double>(peak), rate * 0.02 + 1.0, 1.0) << rate;
    }
}

TEST_F(ChorusTest, NothingAllocatesOncePrepared)
{
    ChorusSettings s = Settings();
    s.mTapCount = 2;
    // The vectors are made before counting starts, and Process is called directly because Run may
    // resize its own. Ten blocks of 44 use 440 of the 441 samples.
    std::vector<float> input(441, 0.5f), left(441), right(441);
    Chorus::Prepare(mChorus, 48000.0); // a new rate re-sizes the lines, off the audio thread
    EXPECT_NEAR(static_cast<double>(mChorus.mLeft.mLength), 48000.0, 1.0);
    AllocationCounter counter;
    Chorus::Update(mChorus, s, kMsg);
    // Preparing again at an unchanged rate must get by with the lines it has, without allocating.
    Chorus::Prepare(mChorus, 48000.0);
    for (int i = 0; i < 10; ++i)
        Chorus::Process(mChorus, input.data() + 44 * i, left.data() + 44 * i, right.data() + 44 * i, 44);
    EXPECT_EQ(counter.Count(), 0u);
}
