#include "AllocationCounter.h"
#include "Delay.h"
#include "ModuleMessages.h"
#include "SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Norvane::Processor;
using TestSupport::AllocationCounter;
using Norvane::Processor::Testing::kTestSampleRates;

namespace {

constexpr std::int64_t kMsg = ModuleMessages::DelaySettings;
constexpr float kSilent = -1000.0f; // dB, gain 0

DelaySettings Plain(float leftMs, float rightMs)
{
    DelaySettings s;
    s.mLeftTime = leftMs;
    s.mRightTime = rightMs;
    s.mLeftFeedback = s.mRightFeedback = kSilent;
    s.mLeftCross = s.mRightCross = kSilent;
    s.mWetLevel = 0.0f;
    s.mDryLevel = kSilent;
    return s;
}

class DelayTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(Delay::Setup(mDelay, 44100), 0); }
    void TearDown() override { Delay::ReleaseLines(mDelay); }

    // In place, as the engine calls it: left and right hold the input and receive the output.
    void Run(std::vector<float>& left, std::vector<float>& right)
    {
        const int n = static_cast<int>(left.size());
        for (int i = 0; i < n; i += 44)
        {
            const int frames = std::min(44, n - i);
            Delay::Process(mDelay, left.data() + i, right.data() + i, left.data() + i, right.data() + i, frames);
        }
    }
    void RunSilence(std::size_t frames)
    {
        std::vector<float> l(frames, 0.0f), r(frames, 0.0f);
        Run(l, r);
    }

    Delay mDelay;
};

} // namespace

TEST_F(DelayTest, SetupDefaults)
{
    EXPECT_EQ(mDelay.mLeft.mLength, 132300);
    EXPECT_EQ(mDelay.mLeft.mSize, 264600);
    EXPECT_EQ(mDelay.mLeft.mInterpolation, DelayLine::ThreePoint);
    EXPECT_FLOAT_EQ(mDelay.mLeftTime, 1000.0f);
    EXPECT_FLOAT_EQ(mDelay.mWet, 1.0f);
    Delay other;
    Delay::Setup(other, 0);
    EXPECT_FLOAT_EQ(other.mSampleRate, 44100.0f);
    Delay::ReleaseLines(other);
}

TEST_F(DelayTest, TimeTargetsFollowTempoSync)
{
    struct Case
    {
        float tempo;
        std::int64_t divisor;
        float expectedMs;
    } cases[] = {
        {120.0f, 2, 1000.0f}, {120.0f, -4, 125.0f}, {60.0f, 8, 3000.0f}, {90.0f, 1, 666.6667f},
        {0.0f, 2, 400.0f}, // a tempo of 0 leaves the unsynchronised time
    };
    for (const Case& c : cases)
    {
        DelaySettings s = Plain(400.0f, 400.0f);
        s.mSync = 1;
        s.mTempo = c.tempo;
        s.mLeftDivisor = c.divisor;
        s.mRightDivisor = c.divisor;
        Delay::Update(mDelay, s, kMsg);
        EXPECT_NEAR(mDelay.mLeftTimeTarget, c.expectedMs, 1e-3) << c.tempo << " " << c.divisor;
        EXPECT_NEAR(mDelay.mRightTimeTarget, c.expectedMs, 1e-3) << c.tempo << " " << c.divisor;
    }
    DelaySettings s = Plain(5000.0f, 10.0f);
    Delay::Update(mDelay, s, kMsg);
    EXPECT_FLOAT_EQ(mDelay.mLeftTimeTarget, 3000.0f);
    EXPECT_FLOAT_EQ(mDelay.mRightTimeTarget, 10.0f);
}

TEST_F(DelayTest, FeedbackAndCrossNeverExceedTheLimit)
{
    struct Case
    {
        float feedbackDb, crossDb;
        float feedback, cross;
    } cases[] = {
        {0.0f, -6.0f, 0.99f, 0.0f},
        {-6.0206f, -6.0206f, 0.5f, 0.49f},
        {-12.0412f, -20.0f, 0.25f, 0.1f},
        {6.0f, kSilent, 0.99f, 0.0f},
    };
    for (const Case& c : cases)
    {
        DelaySettings s = Plain(100.0f, 100.0f);
        s.mLeftFeedback = s.mRightFeedback = c.feedbackDb;
        s.mLeftCross = s.mRightCross = c.crossDb;
        Delay::Update(mDelay, s, kMsg);
        EXPECT_NEAR(mDelay.mLeftFeedbackTarget, c.feedback, 1e-5);
        EXPECT_NEAR(mDelay.mCrossIntoLeftTarget, c.cross, 1e-5);
        EXPECT_NEAR(mDelay.mRightFeedbackTarget, c.feedback, 1e-5);
        EXPECT_NEAR(mDelay.mCrossIntoRightTarget, c.cross, 1e-5);
    }
    EXPECT_EQ(Delay::Update(mDelay, Plain(5.0f, 5.0f), kMsg + 1), 0);
    EXPECT_FLOAT_EQ(mDelay.mLeftTimeTarget, 100.0f);
}

TEST_F(DelayTest, TimeChangesGlide)
{
    Delay::Update(mDelay, Plain(500.0f, 2000.0f), kMsg);
    RunSilence(44);
    const double factor = std::pow(1.0 - 1e-4, 44);
    EXPECT_NEAR(mDelay.mLeftTime, 500.0 + 500.0 * factor, 0.01);
    EXPECT_NEAR(mDelay.mRightTime, 2000.0 - 1000.0 * factor, 0.01);
}

TEST_F(DelayTest, SilentWetLeavesThePairWhileTheLinesFill)
{
    DelaySettings s = Plain(10.0f, 10.0f);
    s.mWetLevel = kSilent;
    s.mDryLevel = 0.0f;
    Delay::Update(mDelay, s, kMsg);
    RunSilence(44100); // lets the gains and times settle
    std::vector<float> left(441), right(441);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        left[i] = std::sin(0.1f * static_cast<float>(i));
        right[i] = 0.5f;
    }
    const std::vector<float> inLeft = left, inRight = right;
    Run(left, right);
    EXPECT_EQ(left, inLeft);
    EXPECT_EQ(right, inRight);

    // The lines kept filling meanwhile.
    EXPECT_EQ(mDelay.mLeft.mSamples[mDelay.mLeft.mLastWriteIndex], inLeft.back());
    EXPECT_EQ(mDelay.mRight.mSamples[mDelay.mRight.mLastWriteIndex], 0.5f);
}

TEST_F(DelayTest, FeedbackAndCrossRepeatOnBothSides)
{
    DelaySettings s = Plain(10.0f, 10.0f);
    s.mLeftFeedback = -6.0206f; // 0.5
    s.mLeftCross = -20.0f;      // 0.1 of the right tap into the left line
    Delay::Update(mDelay, s, kMsg);
    RunSilence(44100 * 4); // the time glides from 1000 ms down to 10 ms
    std::vector<float> left(3000, 0.0f), right(3000, 0.0f);
    left[0] = 1.0f;
    Run(left, right);
    const int d = 441 + 2; // three-point reads one sample beyond the delay, and reads come before writes
    // The glide ends a fraction of a sample from 10 ms, so each echo is spread over its neighbours.
    auto echo = [&left](int at) {
        float sum = 0.0f;
        for (int i = at - 5; i <= at + 5; ++i)
            sum += left[i];
        return sum;
    };
    EXPECT_NEAR(echo(d), 1.0f, 1e-3);
    EXPECT_NEAR(echo(2 * d), 0.5f, 1e-3);
    EXPECT_NEAR(echo(3 * d), 0.25f, 1e-3);
    EXPECT_GT(left[d], 0.9f);
    EXPECT_NEAR(right[d], 0.0f, 1e-6); // no cross into the right line
}

TEST_F(DelayTest, LongestTimeReadsTheOldestSampleTheLineHolds)
{
    // At 3000 ms the read must not reach past the line: the echo comes back once, at the far end.
    for (double rate : kTestSampleRates)
    {
        const std::int64_t length = Delay::Prepare(mDelay, rate);
        ASSERT_EQ(length, static_cast<std::int64_t>(rate * 3.0000002));
        Delay::Update(mDelay, Plain(3000.0f, 3000.0f), kMsg);
        RunSilence(static_cast<std::size_t>(rate * 3.0)); // the time glides toward 3000 ms
        // The float glide stalls about a millisecond short; at the limit itself the read must
        // still stay inside the line.
        EXPECT_GT(mDelay.mLeftTime, 2998.0f);
        mDelay.mLeftTime = mDelay.mRightTime = 3000.0f;
        std::vector<float> left(static_cast<std::size_t>(length + 2000), 0.0f);
        std::vector<float> right(left.size(), 0.0f);
        left[0] = 1.0f;
        right[0] = -1.0f;
        Run(left, right);
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            const float expected = static_cast<std::int64_t>(i) == length - 1 ? 1.0f : 0.0f;
            ASSERT_NEAR(left[i], expected, 1e-3) << rate << " at " << i;
            ASSERT_NEAR(right[i], -expected, 1e-3) << rate << " at " << i;
        }
    }
}

TEST_F(DelayTest, NothingAllocatesOncePreparedAndTheLinesFitTheRate)
{
    std::vector<float> left(440, 0.1f), right(440, 0.2f);
    DelaySettings s = Plain(250.0f, 375.0f);
    // A new rate re-sizes the lines (off the audio thread); then nothing allocates.
    Delay::Prepare(mDelay, 96000.0);
    Delay::Prepare(mDelay, 48000.0);
    EXPECT_EQ(mDelay.mLeft.mSamples.size(), static_cast<std::size_t>(2 * mDelay.mLeft.mLength));
    EXPECT_NEAR(static_cast<double>(mDelay.mLeft.mLength), 3.0 * 48000.0, 1.0);
    AllocationCounter counter;
    Delay::Update(mDelay, s, kMsg);
    Run(left, right);
    Delay::Prepare(mDelay, 48000.0);
    Run(left, right);
    EXPECT_EQ(counter.Count(), 0u);
}
