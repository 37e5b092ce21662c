/*
 * Checks the status bars in two settings: built from a description or by hand, and bound to a
 * parameter store. The fixture owns that store, and a write to it is expected to show in the bar's
 * text, running state and timers by the next statement. Nothing waits for real time: the tests
 * call timerCallback with a timer's id and replace the clock, so each step happens when it is
 * asked for. A bar reads its amount through a pointer, which may lead to its own progress value or
 * to a variable outside it.
 */
#include "ui/builder/UIBuilderTestSupport.h"

#include "DeclarativeUI/SignalSignature.h"
#include "ParamBindingTestSupport.h"
#include "SmartComponentTestSupport.h"
#include "Widgets/CircularStatusBar.h"
#include "Widgets/ProgressBar.h"
#include "Widgets/StatusBar.h"
#include "Widgets/StatusBarControlled.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace UIBuilderTest;
using namespace Norvane::JuceNorvaneLib::Widgets;

constexpr std::uint32_t kProgress = 1;
constexpr std::uint32_t kStatus = 2;

// A progress parameter and a status parameter holding text.
class StatusBarTest : public BuilderFixture
{
protected:
    StatusBarTest()
    {
        mStore.mParams[kProgress] = UiTest::NamedParam("Progress", 0.0f, 0.0f);
        mStore.mParams[kStatus] = UiTest::NamedParam("Status", 0.0f, 0.0f);
        // The data size is what marks a parameter as holding text; with 0 here the bound bar's
        // constructor throws.
        mStore.mParams[kStatus].mDataSize = 64;
    }
    void SetStatus(const std::string& text)
    {
        // The bytes go in without a closing zero, and before the announcement, because the bar
        // takes its text when it hears of the change.
        mStore.mParams[kStatus].mData.assign(text.begin(), text.end());
        mStore.Announce(kStatus);
    }
    template <class Bar, class... Args>
    std::unique_ptr<StatusBarControlled<Bar>> Bound(Args&&... args)
    {
        // The order of the ids carries their meaning: progress first, then status.
        auto bar = std::make_unique<StatusBarControlled<Bar>>(&mStore, std::vector<std::uint32_t>{kProgress, kStatus},
                                                              std::forward<Args>(args)...);
        bar->setBounds(0, 0, 100, 10);
        // An invisible bar stores new values but does not start, so it must be shown before the
        // first write.
        bar->setVisible(true);
        return bar;
    }

    UiTest::ParamStore mStore;
};

TEST_F(StatusBarTest, EveryKindTakesTheSetProgressSlotAndShowsThePercentage)
{
    ASSERT_TRUE(Build(Description("<statusbar title=\"s\" w=\"100\" h=\"10\"/>"
                                  "<progressbar title=\"p\" w=\"100\" h=\"10\"/>"
                                  "<circularstatusbar title=\"c\" w=\"40\" h=\"40\" radius=\"15\" thickness=\"3\"/>")))
        << mBuilder->GetLastError();
    for (const char* name : {"s", "p", "c"})
    {
        SCOPED_TRACE(name);
        auto& bar = dynamic_cast<IStatusBar&>(*Find(name));
        EXPECT_FALSE(bar.IsRunning());
        EXPECT_EQ(bar.GetSlotSignature("SetProgress"), Norvane::JuceNorvaneLib::DeclarativeUI::e_void_double);
        UiTest::SlotOf<void(double)>(bar, "SetProgress")(0.25);
        EXPECT_TRUE(bar.IsRunning());
        EXPECT_EQ(bar.GetOwnProgress(), 0.25);
        // The kinds differ here: a polling bar composes its own text, while the plain one hands
        // its work to a toolkit bar.
        if (auto* polling = dynamic_cast<IPollingStatusBar*>(&bar))
        {
            EXPECT_EQ(polling->GetText(), "25%");
            // Its own, known progress: nothing to poll.
            EXPECT_FALSE(polling->isTimerRunning(IPollingStatusBar::kPollTimer));
        }
        else
            ASSERT_NE(dynamic_cast<StatusBar&>(bar).GetToolkitBar(), nullptr);
        bar.Stop();
        EXPECT_FALSE(bar.IsRunning());
    }
    EXPECT_EQ(dynamic_cast<CircularStatusBar&>(*Find("c")).GetRadius(), 15.0f);

    EXPECT_FALSE(Build(Description("<circularstatusbar title=\"c\" w=\"40\" h=\"40\" thickness=\"3\"/>")));
    EXPECT_NE(mBuilder->GetLastError().find("c: Attribute (radius) required not defined"), std::string::npos)
        << mBuilder->GetLastError();
}

TEST_F(StatusBarTest, ThePercentageRoundsHalvesUpAndFollowsTheStatusWhenConcatenated)
{
    ProgressBar bar("p");
    const auto show = [&](double value) {
        // The amount is written first, since SetProgress gets the address of that same value and
        // reads through it.
        bar.GetOwnProgress() = value;
        bar.SetProgress(&bar.GetOwnProgress(), true, "Loading");
        return bar.GetText();
    };
    EXPECT_EQ(show(0.994), "99%");
    // 0.995 is 99.5 percent and goes up to 100, while 0.994 is 99.4 and goes down to 99.
    EXPECT_EQ(show(0.995), "100%");
    EXPECT_EQ(show(0.0), "0%");
    // A negative amount means unknown, so there is no percentage; with concatenation the status
    // and its separator still remain.
    EXPECT_EQ(show(-1.0), "");
    bar.SetConcatenate(true);
    EXPECT_EQ(show(0.5), "Loading: 50%");
    EXPECT_EQ(show(-1.0), "Loading: ");
    // With false as second argument the text stands alone, without separator, although
    // concatenation is still on.
    bar.SetProgress(&bar.GetOwnProgress(), false, "Scanning");
    EXPECT_EQ(bar.GetText(), "Scanning");
}

TEST_F(StatusBarTest, ABoundBarShowsProgressThenStatusAndStopsTheHideDelayAfterCompletion)
{
    auto bar = Bound<ProgressBar>("p");
    bar->SetConcatenate(true);
    // This makes the stop timer hide the bar as well as stop it; without it the bar stays visible.
    bar->SetCloseOnHide(true);
    SetStatus("Loading");
    mStore.SetFromHost(kProgress, 0.5f);
    EXPECT_EQ(bar->GetText(), "Loading: 50%");
    EXPECT_TRUE(bar->IsRunning());
    EXPECT_FALSE(bar->isTimerRunning(IStatusBar::kStopTimer));

    // Indeterminate: the status alone, and the segment animates by polling.
    mStore.SetFromHost(kProgress, -1.0f);
    EXPECT_EQ(bar->GetText(), "Loading");
    EXPECT_TRUE(bar->isTimerRunning(IPollingStatusBar::kPollTimer));

    // Reaching 1.0 does not stop the bar at once: it arms the delay, and the timer's callback does
    // the stopping.
    mStore.SetFromHost(kProgress, 1.0f);
    EXPECT_TRUE(bar->isTimerRunning(IStatusBar::kStopTimer));
    bar->timerCallback(IStatusBar::kStopTimer);
    EXPECT_FALSE(bar->IsRunning());
    EXPECT_FALSE(bar->isVisible());

    // Invisible, it keeps the values but starts nothing.
    mStore.SetFromHost(kProgress, 0.3f);
    EXPECT_FALSE(bar->IsRunning());
    // The store holds floats, and 0.3f widened to double differs from 0.3, so the expected value
    // takes the same path.
    EXPECT_EQ(bar->GetOwnProgress(), static_cast<double>(0.3f));
}

TEST_F(StatusBarTest, ABarThatCompletesWithoutStatusOnlyStartsTheHideTimer)
{
    auto bar = Bound<StatusBar>("s");
    mStore.SetFromHost(kProgress, 0.5f);
    EXPECT_TRUE(bar->IsRunning());
    mStore.SetFromHost(kProgress, 1.0f);
    EXPECT_TRUE(bar->isTimerRunning(IStatusBar::kStopTimer));
    EXPECT_EQ(bar->GetHideDelay(), 1000);
    bar->timerCallback(IStatusBar::kStopTimer);
    EXPECT_FALSE(bar->IsRunning());
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(StatusBarTest, AProgressParameterHoldingDataIsRefused)
{
    mStore.mParams[kProgress].mDataSize = 8;
    try
    {
        StatusBarControlled<ProgressBar> bar(&mStore, {kProgress}, "p");
        FAIL() << "accepted";
    }
    catch (const std::exception& e)
    {
        // A match at position 0 makes this a prefix check; whatever follows in the message is
        // free.
        EXPECT_EQ(std::string(e.what()).rfind("StatusBar first param should be a float (Progress)", 0), 0u);
    }
    // Progress is acceptable again, so this time it is the status parameter without data that is
    // refused.
    mStore.mParams[kProgress].mDataSize = 0;
    mStore.mParams[kStatus].mDataSize = 0;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_THROW((StatusBarControlled<ProgressBar>(&mStore, {kProgress, kStatus}, "p")), std::exception);
}

TEST_F(StatusBarTest, PollingFollowsVisibility)
{
    ProgressBar bar("p");
    bar.setVisible(true);
    double external = 0.2;
    // The address lies outside the bar, so the bar has to poll to learn of a change.
    bar.SetProgress(&external, true, "");
    EXPECT_TRUE(bar.isTimerRunning(IPollingStatusBar::kPollTimer));
    external = 0.4;
    bar.timerCallback(IPollingStatusBar::kPollTimer);
    EXPECT_EQ(bar.GetText(), "40%");
    // Hiding suspends the polling but does not stop the bar: showing it again resumes without
    // another SetProgress.
    bar.setVisible(false);
    EXPECT_FALSE(bar.isTimerRunning(IPollingStatusBar::kPollTimer));
    bar.setVisible(true);
    EXPECT_TRUE(bar.isTimerRunning(IPollingStatusBar::kPollTimer));
    bar.Stop();
    EXPECT_FALSE(bar.isTimerRunning(IPollingStatusBar::kPollTimer));
}

TEST_F(StatusBarTest, TheBarPaintsItsPartInItsColourAndAFullHideBarNothingWhileStopped)
{
    ASSERT_TRUE(Build(Description("<progressbar title=\"p\" w=\"100\" h=\"10\" bg-color=\"FF0000FF\" "
                                  "fg-color=\"FFFF0000\" full-hide=\"1\"/>")))
        << mBuilder->GetLastError();
    auto& bar = dynamic_cast<ProgressBar&>(*Find("p"));
    EXPECT_TRUE(bar.GetFullHide());
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(bar), 50, 5, juce::Colour(0x00000000)));
    bar.GetOwnProgress() = 0.5;
    bar.SetProgress(&bar.GetOwnProgress(), true, "");
    const juce::Image painted = UiTest::RenderSnapshot(bar);
    // Half of 100 pixels is filled, so x = 25 lies in the filled part and x = 75 in the
    // background.
    EXPECT_TRUE(UiTest::PixelIs(painted, 25, 5, juce::Colour(0xFFFF0000)));
    EXPECT_TRUE(UiTest::PixelIs(painted, 75, 5, juce::Colour(0xFF0000FF)));
    bar.Stop();
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(bar), 25, 5, juce::Colour(0x00000000)));

    // The moving segment of an unknown amount crosses the bar every 2 s.
    std::int64_t now = 1000000;
    bar.SetClock([&] { return now; });
    const auto expectSpan = [&](float start, float end) {
        const juce::Range<float> span = bar.BarSpan(-1.0, 100.0f);
        EXPECT_NEAR(span.getStart(), start, 1e-3f);
        EXPECT_NEAR(span.getEnd(), end, 1e-3f);
    };
    // The clock counts microseconds, and the segment is 40 wide, starting at phase * 140 - 40. At
    // 1000000 the phase is 0.5, which gives 30 to 70.
    expectSpan(30.0f, 70.0f);
    // Phase 0.1 gives -26 to 14, cut at the left edge to 0.
    now = 2000000 + 200000;
    expectSpan(0.0f, 14.0f);
    // Phase 0.9995 gives 99.93 to 139.93, cut at the right edge to 100.
    now = 1999000;
    expectSpan(99.93f, 100.0f);
}

} // namespace
