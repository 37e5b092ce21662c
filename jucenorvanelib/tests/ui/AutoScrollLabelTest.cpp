/*
 * Drives a label that scrolls a too long text under the mouse, on a clock the tests move by hand.
 * Make gives the label a time source that reads mNow; Enter notes the time and sends the mouse in;
 * Run then advances mNow, calls timerCallback itself and records the text's x, so the tests need
 * not wait. FirstTime searches such a trace for the moment a phase begins. The last test builds
 * labels from markup and checks their settings and the logged warnings.
 */
#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/AutoScrollLabel.h"

#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <LogTestSupport.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Widgets::AutoScrollLabel;
using namespace std::chrono_literals;

constexpr const char* kLongText = "A description far too long for the little label at the bottom";

class AutoScrollLabelTest : public UiTest::UiFixture
{
protected:
    // A label whose text is pixelsToScroll wider than the label (blanks included).
    std::unique_ptr<AutoScrollLabel> Make(float pixelsToScroll, AutoScrollLabel::Settings settings = AutoScrollLabel::Settings())
    {
        // The clock captures this, so the label must not outlive the fixture. The first bounds are
        // provisional; the final width is derived from the measured text. A text of 340.3 pixels
        // with 100 to scroll gives lround(240.3) = 240, hence a real distance of 100.3: rounding
        // moves it by up to half a pixel.
        auto label = std::make_unique<AutoScrollLabel>("label", settings, [this] { return mNow; });
        label->setBounds(0, 0, 40, 20);
        label->SetText(kLongText);
        const int width = static_cast<int>(std::lround(label->GetTextWidth() - pixelsToScroll));
        label->setBounds(0, 0, width, 20);
        return label;
    }

    juce::MouseEvent Event(AutoScrollLabel& label) { return label.MakeSyntheticMouseEvent(); }

    static float TextX(AutoScrollLabel& label) { return label.GetTextPart().GetDrawingRectangle().getX(); }

    // Ticks every period for duration; the text's x after each tick, by the time since start.
    std::vector<std::pair<double, float>> Run(AutoScrollLabel& label, std::chrono::milliseconds period,
                                              std::chrono::milliseconds duration)
    {
        std::vector<std::pair<double, float>> trace;
        // The clock moves before the callback, so a tick sees the new time. Times are relative to
        // mEntered, so Enter has to come first. A duration that is no multiple of the period is
        // overrun: 20 s in steps of 60 ms makes 334 ticks and ends at 20040 ms.
        for (auto spent = 0ms; spent < duration; spent += period)
        {
            mNow += period;
            label.timerCallback();
            trace.emplace_back(std::chrono::duration<double, std::milli>(mNow - mEntered).count(), TextX(label));
        }
        return trace;
    }

    void Enter(AutoScrollLabel& label)
    {
        mEntered = mNow;
        label.mouseEnter(Event(label));
    }

    std::chrono::steady_clock::time_point mNow{std::chrono::seconds(1000)};
    std::chrono::steady_clock::time_point mEntered;
};

// The first time (ms since the mouse entered) after from at which the text's x satisfies test.
template <class Test>
double FirstTime(const std::vector<std::pair<double, float>>& trace, double from, Test test)
{
    // The start is excluded, so searches can be chained, one from the result of another. -1 means
    // no match and lies outside the tolerances of the callers, so a phase that does not come fails
    // the test.
    for (const auto& [time, x] : trace)
        if (time > from && test(x))
            return time;
    return -1.0;
}

TEST_F(AutoScrollLabelTest, OnlyATextWiderThanTheLabelScrolls)
{
    auto label = Make(0.0f);
    // Rounded up, this is the smallest whole width that holds the text; one pixel less is already
    // too narrow.
    const int fits = static_cast<int>(std::ceil(label->GetTextWidth()));
    label->setBounds(0, 0, fits, 20);
    EXPECT_FALSE(label->NeedsScroll());
    label->setBounds(0, 0, fits - 1, 20);
    EXPECT_TRUE(label->NeedsScroll());
    // A shorter text, set later, is measured again.
    label->SetText("short");
    EXPECT_FALSE(label->NeedsScroll());
    Enter(*label);
    EXPECT_FALSE(label->isTimerRunning());
}

// 60 ms per pixel, 500 ms of pause: the text waits, scrolls 100 pixels in about 6 s, waits at the
// end, comes back, waits at the start and goes again.
TEST_F(AutoScrollLabelTest, TheTextGoesBackAndForthWithAPauseAtEachEnd)
{
    auto label = Make(100.0f);
    const float end = static_cast<float>(label->getWidth()) - label->GetTextWidth();
    ASSERT_NEAR(end, -100.0f, 0.5f);
    Enter(*label);
    EXPECT_TRUE(label->isTimerRunning());
    EXPECT_EQ(label->getTimerInterval(), 60);
    const auto trace = Run(*label, 60ms, 20s);
    const auto moved = [](float x) { return x < 0.0f; };
    const auto atEnd = [end](float x) { return x <= end + 0.01f; };
    const auto atStart = [](float x) { return x == 0.0f; };
    const double starts = FirstTime(trace, 0.0, moved);
    const double reachesEnd = FirstTime(trace, starts, atEnd);
    const double leavesEnd = FirstTime(trace, reachesEnd, [&](float x) { return !atEnd(x); });
    const double backAtStart = FirstTime(trace, leavesEnd, atStart);
    const double startsAgain = FirstTime(trace, backAtStart, moved);
    // Times fall on 60 ms ticks: the pause ends at 500, but the first tick that shows movement is
    // at 540. The later limits are wider because a difference contains two such roundings and the
    // distance may be half a pixel, or 30 ms, off.
    EXPECT_NEAR(starts, 500.0, 60.0);
    EXPECT_NEAR(reachesEnd - starts, 6000.0, 90.0);
    EXPECT_NEAR(leavesEnd - reachesEnd, 500.0, 90.0);
    EXPECT_NEAR(backAtStart - leavesEnd, 6000.0, 90.0);
    EXPECT_NEAR(startsAgain - backAtStart, 500.0, 90.0);
    // One pixel per period while moving.
    for (std::size_t i = 1; i < trace.size(); ++i)
        EXPECT_LE(std::fabs(trace[i].second - trace[i - 1].second), 1.0f + 1e-3f) << trace[i].first;
}

TEST_F(AutoScrollLabelTest, WithoutReverseTheTextHoldsTheEndUntilTheMouseLeaves)
{
    AutoScrollLabel::Settings once;
    once.reverseScroll = false;
    auto label = Make(50.0f, once);
    const float end = static_cast<float>(label->getWidth()) - label->GetTextWidth();
    Enter(*label);
    const auto trace = Run(*label, 60ms, 15s);
    const double reachesEnd = FirstTime(trace, 0.0, [end](float x) { return x <= end + 0.01f; });
    // A pause of 500 ms and 50 pixels at 60 ms each make 3500 ms.
    EXPECT_NEAR(reachesEnd, 500.0 + 50.0 * 60.0, 90.0);
    EXPECT_FLOAT_EQ(trace.back().second, end);
}

// The scroll follows the clock: a timer that fires late does not slow the text down.
TEST_F(AutoScrollLabelTest, LateTicksKeepThePace)
{
    auto label = Make(100.0f);
    Enter(*label);
    // Five ticks of 300 ms. After the pause 1000 ms remain, or 16.67 pixels at 60 ms each; one
    // pixel per tick would give at most 5.
    Run(*label, 300ms, 1500ms);
    EXPECT_NEAR(TextX(*label), -(1500.0f - 500.0f) / 60.0f, 0.01f);
}

TEST_F(AutoScrollLabelTest, LeavingPutsTheTextBackAtItsStartAtOnce)
{
    auto label = Make(100.0f);
    Enter(*label);
    Run(*label, 60ms, 2s);
    // Makes sure the text has moved well away, without which the reset below would prove nothing.
    ASSERT_LT(TextX(*label), -10.0f);
    label->mouseExit(Event(*label));
    EXPECT_EQ(TextX(*label), 0.0f);
    EXPECT_FLOAT_EQ(label->GetTextPart().GetDrawingRectangle().getWidth(), static_cast<float>(label->getWidth()));
    EXPECT_FALSE(label->isTimerRunning());
    // A new visit waits the whole pause again.
    Enter(*label);
    // 480 ms is the last tick before the pause of 500 ms ends; time left over from the first visit
    // would show as movement.
    Run(*label, 60ms, 480ms);
    EXPECT_EQ(TextX(*label), 0.0f);
}

TEST_F(AutoScrollLabelTest, ScrollAttributesOutOfRangeKeepTheirDefaultsWithAWarning)
{
    struct Case
    {
        std::string attributes;
        float period, delay;
        bool reverse;
        std::string warning;
    };
    // The ranges are tried at both ends: 10 and 1000 pass for the period, 5 and 1001 do not; 0 and
    // 2000 pass for the delay, -1 and 2001 do not. The last case shows that a value may be a
    // formula: 2*40 gives 80.
    const std::vector<Case> cases = {
        {"", 60.0f, 500.0f, true, ""},
        {"scroll-period=\"5\"", 60.0f, 500.0f, true,
         "Scroll Period for component : label is out of range. Using default value of 60"},
        {"scroll-period=\"1001\"", 60.0f, 500.0f, true, "Scroll Period for component : label"},
        {"scroll-period=\"10\" scroll-delay=\"0\"", 10.0f, 0.0f, true, ""},
        {"scroll-period=\"1000\" scroll-delay=\"2000\"", 1000.0f, 2000.0f, true, ""},
        {"scroll-delay=\"-1\"", 60.0f, 500.0f, true,
         "Scroll Delay for component : label is out of range. Using default value of 500"},
        {"scroll-delay=\"2001\"", 60.0f, 500.0f, true, "Scroll Delay for component : label"},
        {"reverse-scroll=\"false\" scroll-period=\"2*40\"", 80.0f, 500.0f, false, ""},
    };
    for (const Case& c : cases)
    {
        TestSupport::StreamCapture quiet(std::cout);
        // The recorder is declared before the logging that points to it, so it is destroyed later.
        // Both must be in place before Create runs, or its warnings would be missed.
        TestSupport::LogRecorder recorder;
        TestSupport::ScopedLogging logging({{"GUI", CLog::Debug}}, &recorder);
        DUI::SShared shared(Norvane::JuceNorvaneLib::Testing::TestSetup());
        Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
        const auto* element = files.Parse("<autoscroll-label " + c.attributes + "/>");
        const auto label = AutoScrollLabel::Create(*element, "label", shared);
        EXPECT_EQ(label->GetSettings().scrollPeriodMs, c.period) << c.attributes;
        EXPECT_EQ(label->GetSettings().scrollDelayMs, c.delay) << c.attributes;
        EXPECT_EQ(label->GetSettings().reverseScroll, c.reverse) << c.attributes;
        std::string all;
        for (const std::string& line : recorder.lines)
            all += line;
        // An empty warning demands a silent log, not an unchecked one.
        if (c.warning.empty())
            EXPECT_EQ(all, "") << c.attributes;
        else
            EXPECT_NE(all.find(c.warning), std::string::npos) << c.attributes << ": " << all;
    }
}

} // namespace
