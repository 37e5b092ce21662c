/*
 * Feeds phase values to a LiveClock and checks the angles it keeps and the pixels it draws. A
 * value from 0 to 1 is a fraction of a full turn, clockwise from twelve o'clock. The fixture
 * registers the parameter before it builds the clock, whose markup refers to it by name.
 */
#include "Widgets/General/LiveClock.h"

#include "GeneralWidgetsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Widgets::LiveClock;

constexpr float kTurn = 6.2831855f;

class LiveClockTest : public GeneralWidgetsTest::Fixture
{
protected:
    LiveClockTest()
    {
        mStore.mParams[2] = UiTest::NamedParam("Phase", 0.0f, 0.0f);
        Rebuild();
        mClock = Make<LiveClock>(R"(<liveclock param="Phase"/>)", 100, 100);
    }
    std::vector<float> Angles() const { return {mClock->GetAngles().begin(), mClock->GetAngles().end()}; }
    std::unique_ptr<LiveClock> mClock;
};

// Older angles always lie behind the newest going clockwise, across the wrap and when the value
// goes down.
TEST_F(LiveClockTest, TheTrailUnwrapsBehindTheHand)
{
    struct Case
    {
        std::vector<float> values;
        std::vector<float> angles; // newest first
    };
    // In the second case 0.9 is ahead of 0.1, so it drops a full turn to -0.1 turn; in the last
    // one 0.2 is already behind 0.3 and stays.
    const std::vector<Case> cases{
        {{0.25f}, {0.25f * kTurn}},
        {{0.9f, 0.1f}, {0.1f * kTurn, 0.9f * kTurn - kTurn}},
        {{0.5f, 0.4f}, {0.4f * kTurn, 0.5f * kTurn - kTurn}},
        {{0.2f, 0.3f}, {0.3f * kTurn, 0.2f * kTurn}},
    };
    for (const Case& c : cases)
    {
        // Each case needs a fresh clock, since the trail would otherwise still hold the angles of
        // the case before.
        mClock = Make<LiveClock>(R"(<liveclock param="Phase"/>)", 100, 100);
        for (const float v : c.values)
            mStore.SetFromHost(2, v);
        const std::vector<float> angles = Angles();
        ASSERT_EQ(angles.size(), c.angles.size());
        for (std::size_t i = 0; i < angles.size(); ++i)
            EXPECT_NEAR(angles[i], c.angles[i], 1e-5f) << i;
    }
    // These 17 values come on top of the two from the last case, and the size stops at kMaxAngles.
    for (int i = 0; i < 17; ++i)
        mStore.SetFromHost(2, 0.01f * static_cast<float>(i));
    EXPECT_EQ(mClock->GetAngles().size(), LiveClock::kMaxAngles);
}

// A first value of 0.25 points the hand at three o'clock; the face is the background colour.
TEST_F(LiveClockTest, TheHandShowsInTheSnapshot)
{
    mClock->SetBackgroundColour(juce::Colours::darkblue);
    mClock->SetTextColour(juce::Colours::yellow);
    const juce::Image before = UiTest::RenderSnapshot(*mClock);
    EXPECT_TRUE(UiTest::PixelIs(before, 80, 50, juce::Colours::darkblue));
    mStore.SetFromHost(2, 0.25f);
    const juce::Image after = UiTest::RenderSnapshot(*mClock);
    // (80, 50) lies 30 pixels right of the centre, on the hand; (50, 80) lies below the centre and
    // keeps the face colour.
    EXPECT_TRUE(UiTest::PixelIs(after, 80, 50, juce::Colours::yellow));
    EXPECT_TRUE(UiTest::PixelIs(after, 50, 80, juce::Colours::darkblue));
}

} // namespace
