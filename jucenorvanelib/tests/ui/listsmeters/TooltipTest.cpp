/*
 * Builds widgets from markup, hovers them by calling their mouse handlers, and checks where the
 * tooltip text ends up. The second argument of Build decides the display: a message line that
 * writes to the bottom label, a line bound to two engine parameters, or a desktop bubble. A hover
 * passes from the widget to the tooltip manager that registered it, and from there to that
 * display. The fixture tests call Build before anything else, because the managers come from the
 * builder's context. Refreshes and hide checks are called by hand, so no test waits for a timer.
 */
#include "LogTestSupport.h"
#include "ListsMetersTestSupport.h"
#include "Assembly/WidgetLibraryServices.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/ListsMeters/Tooltip.h"
#include "Widgets/MessageManager.h"
#include "Widgets/MessageManagerControlled.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::TooltipEntry;
using ListsMetersTest::MouseOn;
using Widgets::FormatTooltipEntry;
using Widgets::MessageManager;
using Widgets::ParamTooltipManager;
using Widgets::TextTooltipManager;
using Widgets::Tooltip;
using Widgets::TooltipFormat;

constexpr std::uint32_t kCutoff = 7;
// The markup binds these two by name, TOOLTIP_UPDATE and TOOLTIP_TEXT, while the store knows them
// by id.
constexpr std::uint32_t kRequest = 100;
constexpr std::uint32_t kAnswer = 101;

// With the first flag true, mode 0 gives the bare name, modes 1 and 2 append the value, and the
// last flag takes it away again. With the first flag false neither counts: mode 0 with the last
// flag set still yields "Cutoff: 440 Hz". An empty text leaves no dangling colon.
TEST(TooltipFormat, AnEntryReadsAsItsNameUnlessItsValueIsWanted)
{
    const auto entry = [](const char* text) {
        TooltipEntry e;
        e.mParamId = kCutoff;
        e.mName = "Cutoff";
        e.mText = text;
        return e;
    };
    const TooltipEntry valued = entry("440 Hz");
    const TooltipEntry blank = entry("");
    const struct
    {
        TooltipFormat format;
        // Held by reference, so the two entries must outlive the table.
        const TooltipEntry& entry;
        const char* text;
    } cases[] = {
        {{true, 0, false}, valued, "Cutoff"},        {{true, 1, false}, valued, "Cutoff: 440 Hz"},
        {{true, 2, false}, valued, "Cutoff: 440 Hz"}, {{true, 2, true}, valued, "Cutoff"},
        {{true, 1, false}, blank, "Cutoff"},         {{false, 0, true}, valued, "Cutoff: 440 Hz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatTooltipEntry(c.format, c.entry), c.text) << c.format.mMode << c.format.mNameOnly;
    // The join uses the value texts without the names, and a blank entry keeps its place, which
    // gives two separators in a row.
    EXPECT_EQ(Widgets::JoinTooltipTexts({valued, blank, valued}), "440 Hz, , 440 Hz");
    EXPECT_EQ(Widgets::JoinTooltipTexts({}), "");
}

class TooltipBuildTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    TooltipBuildTest()
    {
        // 0.44 is read back on the line as "440 units", and 0.5 as "500 units".
        AddParam(kCutoff, "Cutoff", 0.44f);
        mStore.mParams[kCutoff].mDescription = "the filter's corner";
        AddParam(kRequest, "TOOLTIP_UPDATE", 0.0f);
        AddParam(kAnswer, "TOOLTIP_TEXT", 0.0f);
        mStore.mParams[kAnswer].mDataSize = 64;
    }

    // One widget per registration case: a bound control, a bound control that opts out with
    // param-tooltip, a plain component with a text, and one with neither. The label's title is the
    // one Bottom looks up, so a test that reads the line needs this markup in its build.
    static constexpr const char* kWidgets = R"(<autoscroll-label title="Toolbar_bottom_Description" w="400"/>
        <led title="Cutoff Knob" param="Cutoff"/>
        <led title="Quiet Knob" param="Cutoff" param-tooltip="0"/>
        <smartcomponent title="Help" tooltip="Drag to change"/>
        <smartcomponent title="Plain"/>)";

    // Asked of the context at each call instead of being kept, so a test that builds several times
    // does not hold a pointer from an earlier build. The result is null when the description
    // creates no such manager, as in the bubble test, even though bound controls exist there.
    ParamTooltipManager* ParamManager() { return Assembly::ParamTooltipsOf(mStoreBuilder->GetContext()); }
    TextTooltipManager* TextManager() { return Assembly::TextTooltipsOf(mStoreBuilder->GetContext()); }
    MessageManager* Line() { return Assembly::MessageLineOf(mStoreBuilder->GetContext()); }
    std::string Bottom() { return Find("Toolbar_bottom_Description")->GetText(); }
    // The handler runs synchronously with a made-up event: the text can be checked on the next
    // line, with no real pointer involved.
    void Hover(const std::string& name)
    {
        SmartComponent* widget = Find(name);
        widget->mouseEnter(MouseOn(*widget));
    }
    void Leave(const std::string& name)
    {
        SmartComponent* widget = Find(name);
        widget->mouseExit(MouseOn(*widget));
    }
};

TEST_F(TooltipBuildTest, HoveringABoundControlPutsItsNameAndValueOnTheLineAndWritesNothing)
{
    ASSERT_TRUE(Build(kWidgets, R"(<messagemanager show-description="2"/>)")) << LastError();
    ASSERT_NE(ParamManager(), nullptr);
    ASSERT_NE(TextManager(), nullptr);
    EXPECT_TRUE(ParamManager()->IsRegistered(Find("Cutoff Knob")));
    EXPECT_FALSE(ParamManager()->IsRegistered(Find("Quiet Knob")));
    EXPECT_FALSE(ParamManager()->IsRegistered(Find("Help")));
    EXPECT_TRUE(TextManager()->IsRegistered(Find("Help")));
    EXPECT_FALSE(TextManager()->IsRegistered(Find("Plain")));

    Hover("Cutoff Knob");
    EXPECT_EQ(Bottom(), "Cutoff shown: 440 units [the filter's corner]");
    EXPECT_TRUE(ParamManager()->IsRefreshing());
    // The engine changes the value while the pointer rests: the next refresh shows it.
    mStore.SetFromHost(kCutoff, 0.5f);
    // Stands in for the timer's next refresh; the value is read anew, so 0.5 turns 440 into 500.
    ParamManager()->Refresh();
    EXPECT_EQ(Bottom(), "Cutoff shown: 500 units [the filter's corner]");
    Leave("Cutoff Knob");
    EXPECT_EQ(Bottom(), "");
    EXPECT_FALSE(ParamManager()->IsRefreshing());

    Hover("Help");
    EXPECT_EQ(Bottom(), "Drag to change");
    // A text tooltip cannot change while the pointer rests: nothing wakes to show it again.
    EXPECT_FALSE(TextManager()->IsRefreshing());
    Leave("Help");
    EXPECT_EQ(Bottom(), "");
    // Hovering is no edit: nothing reaches the host or its undo history.
    EXPECT_TRUE(mStore.mWrites.empty());
    EXPECT_TRUE(mStore.mGestures.empty());
}

TEST_F(TooltipBuildTest, TheDescriptionModeChoosesNamesValuesOrDescriptions)
{
    const struct
    {
        const char* mode;
        const char* line;
    } cases[] = {{"0", "Cutoff shown"}, {"1", "Cutoff shown: the filter's corner"}, {"2", "Cutoff shown: 440 units [the filter's corner]"}};
    // The mode is an attribute of the message line, so each one needs its own build. The numbers
    // differ in meaning from the format test above: there mode 1 appends the value, here it
    // appends the description, and 2 shows both.
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Build(kWidgets, std::string(R"(<messagemanager show-description=")") + c.mode + R"("/>)"))
            << LastError();
        Hover("Cutoff Knob");
        EXPECT_EQ(Bottom(), c.line) << c.mode;
    }
}

// The two parameter children make the builder create the controlled line, which the cast confirms.
// That line exposes the hovered parameter's id and shown name, and goes back to -1 once the
// pointer leaves; the id is compared as signed for that reason.
TEST_F(TooltipBuildTest, AnEngineBoundLineShowsTheHoveredParameterItself)
{
    ASSERT_TRUE(Build(kWidgets, R"(<messagemanager><multiple_params param="TOOLTIP_UPDATE"/>)"
                                R"(<multiple_params param="TOOLTIP_TEXT"/></messagemanager>)"))
        << LastError();
    auto* line = dynamic_cast<Widgets::MessageManagerControlled*>(Line());
    ASSERT_NE(line, nullptr);
    Hover("Cutoff Knob");
    EXPECT_EQ(line->GetDisplayedParamId(), static_cast<std::int32_t>(kCutoff));
    EXPECT_EQ(line->GetDisplayName(), "Cutoff shown");
    Leave("Cutoff Knob");
    EXPECT_EQ(line->GetDisplayedParamId(), -1);
    EXPECT_EQ(ParamManager()->GetCurrent(), nullptr);
}

TEST_F(TooltipBuildTest, AWidgetDeletedWhileHoveredLeavesTheManagerIdle)
{
    ASSERT_TRUE(Build(kWidgets, R"(<messagemanager show-description="2"/>)")) << LastError();
    Hover("Help");
    SmartComponent* help = Find("Help");
    ASSERT_EQ(TextManager()->GetCurrent(), help);
    // From here on the pointer to the widget dangles, so the checks go through the manager alone.
    // Help is the one widget with a text tooltip, hence a count of 0, and a refresh with no
    // current widget must pass without showing anything.
    mRoot->DeleteChild(help);
    EXPECT_EQ(TextManager()->GetCurrent(), nullptr);
    EXPECT_EQ(TextManager()->GetNumRegistered(), 0u);
    EXPECT_FALSE(TextManager()->IsRefreshing());
    TextManager()->Refresh();
    EXPECT_EQ(Bottom(), "");
}

TEST_F(TooltipBuildTest, ARegistrationIsMadeOnceAndAnUnknownCurrentWidgetStopsTheRefresh)
{
    ASSERT_TRUE(Build(kWidgets, R"(<messagemanager show-description="2"/>)")) << LastError();
    const std::size_t before = TextManager()->GetNumRegistered();
    TextManager()->Register(Find("Help"));
    EXPECT_EQ(TextManager()->GetNumRegistered(), before);

    TestSupport::LogRecorder lines;
    TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}}, &lines);
    SmartComponent* plain = Find("Plain");
    // Plain was never registered because it has no tooltip, so the handler is called directly to
    // hand the manager a widget its map does not hold.
    TextManager()->onSmartComponentClicked(plain, MouseOn(*plain));
    // Logged once, then idle: no error line every 50 ms for ever.
    EXPECT_EQ(TextManager()->GetCurrent(), nullptr);
    EXPECT_FALSE(TextManager()->IsRefreshing());
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_NE(lines.lines[0].find("Component Plain not found in map, should never happen"), std::string::npos);
}

TEST_F(TooltipBuildTest, ATextTooltipShowsAsABubbleThatFadesAfterTheHideDelay)
{
    // The bubble is a real desktop window and cannot be shown without a display server.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";
    ASSERT_TRUE(Build(kWidgets, "<text_tooltip/>")) << LastError();
    ASSERT_EQ(ParamManager(), nullptr);
    auto* bubble = dynamic_cast<Tooltip*>(TextManager()->GetDisplay());
    ASSERT_NE(bubble, nullptr);
    std::uint32_t now = 1000;
    // The clock reads the local variable, so assigning to it moves the bubble's time without
    // sleeping. It has to be set before the first hover, or the hide time would be taken from
    // another clock.
    bubble->SetClock([&now] { return now; });
    Hover("Help");
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_TRUE(bubble->isOnDesktop());
    EXPECT_EQ(bubble->GetLayout().getNumLines(), 1);
    int w = 0, h = 0;
    bubble->getContentSize(w, h);
    EXPECT_EQ(h, static_cast<int>(bubble->GetLayout().getHeight()) + 16);

    Leave("Help");
    // Leaving at 1000 sets the hide time 50 ms later, and at 1049 the bubble must still be up.
    EXPECT_EQ(bubble->GetHideTime(), 1050u);
    now = 1049;
    bubble->CheckHide();
    EXPECT_TRUE(bubble->isVisible());
    // A press on the bubble cancels the pending hide.
    bubble->mouseDown(MouseOn(*bubble));
    now = 2000;
    bubble->CheckHide();
    EXPECT_TRUE(bubble->isVisible());
    Hover("Help");
    Leave("Help");
    // The second leave happened at 2000, so the hide is due at 2050. The check runs at exactly
    // that time, which shows that the limit itself already hides the bubble.
    now += 50;
    bubble->CheckHide();
    EXPECT_FALSE(bubble->isVisible());
}

} // namespace
