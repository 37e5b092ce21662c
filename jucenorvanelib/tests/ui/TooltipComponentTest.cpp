/*
 * Checks where a tooltip bubble lands beside its target, how its size, text and colour follow the
 * entries it is given, and how it takes over a separate content component. The fixture puts target
 * and tooltip under one parent, so their positions share a coordinate system and can be compared
 * directly. Tests set the geometry first and then call the placing or showing method themselves.
 * The tooltip remembers its side, text, colour and adopted content between calls, so the order of
 * calls inside a test is part of what is tested.
 */
#include "TempFolder.h"
#include "UiTestHarness.h"
#include "Widgets/TooltipComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::TooltipEntry;
using Widgets::TooltipComponent;

// Builds one tooltip entry. A highlighted line has kind 1; id and name land in mValue and
// mParamName, which the developer mode test expects to see as a suffix.
TooltipEntry Line(std::string text, bool highlighted = false, std::string id = {}, std::string name = {})
{
    TooltipEntry line;
    line.mText = std::move(text);
    line.mKind = highlighted ? 1 : 0;
    line.mValue = std::move(id);
    line.mParamName = std::move(name);
    return line;
}

// A 400 x 300 parent holding a target and the tooltip; no marker file.
class TooltipFixture : public UiTest::UiFixture
{
protected:
    TooltipFixture()
    {
        mParent.setSize(400, 300);
        mParent.addAndMakeVisible(mTarget);
        mParent.addAndMakeVisible(mTooltip);
        // The target is a plain pointer and is set directly, without going through a hover.
        mTooltip.mTarget = &mTarget;
    }

    // Members are destroyed in reverse order, so the tooltip goes before the target it points at,
    // and both go before their parent.
    SmartComponent mParent{"parent"};
    SmartComponent mTarget{"target"};
    TooltipComponent mTooltip{"tip", ""};
};

// The rows share one tooltip and must run in this order, since the third relies on the side chosen
// by the second. With the target at 50 its right edge is 150, and a gap of 5 gives 155; the 120
// wide bubble ends at 275, inside the 400 wide parent. At 250 it would end at 475, so it goes left
// to 250 - 5 - 120 = 125. The third row keeps the left side and lands at -75, partly outside the
// parent.
TEST_F(TooltipFixture, TheBubbleGoesRightWhenThereIsRoomAndStaysLeftUntilTheSidesAreReset)
{
    struct Case
    {
        int targetX;
        bool resetFirst;
        int expectedX;
        bool left;
    } cases[] = {
        {50, true, 155, false},
        {250, false, 125, true},
        // Placed left once, the bubble stays left even where the right side has room.
        {50, false, 50 - 5 - 120, true},
        {50, true, 155, false},
    };
    mTooltip.setSize(120, 30);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.targetX);
        mTarget.setBounds(c.targetX, 100, 100, 40);
        if (c.resetFirst)
            mTooltip.mPlacedLeft = false;
        mTooltip.PlaceNextToTarget();
        EXPECT_EQ(mTooltip.getX(), c.expectedX);
        // The bubble is centred vertically on the target: the middle is at 120, less half of the
        // bubble's 30, which gives 105.
        EXPECT_EQ(mTooltip.getY(), 100 + 20 - 15);
        EXPECT_EQ(mTooltip.IsPlacedLeft(), c.left);
    }
}

// A requested left side is computed differently from the fallback in the test before. The bubble's
// right edge is measured from the target's right edge: 150 + 5 - 10 = 145, so x is 145 - 120 = 25
// and the bubble overlaps the target. The vertical offset moves the centred position from 105 to
// 111.
TEST_F(TooltipFixture, ATargetAskingForTheLeftSideGetsItAndOffsetsApply)
{
    mTarget.setBounds(50, 100, 100, 40);
    mTarget.SetTooltipPlacement({0, 0, 0, true});
    mTooltip.setSize(120, 30);
    mTooltip.mLeftOffset = -10.0f;
    mTooltip.mVerticalOffset = 6.0f;
    mTooltip.PlaceNextToTarget();
    EXPECT_TRUE(mTooltip.IsPlacedLeft());
    EXPECT_EQ(mTooltip.getX(), 50 + 100 + 5 - 10 - 120);
    EXPECT_EQ(mTooltip.getY(), 100 + 20 + 6 - 15);
}

// With an anchor set, the position is the target's origin plus the anchor, (60 + 10, 80 + 5).
// Neither the gap nor the vertical centring applies, and the size is kept.
TEST_F(TooltipFixture, AnAnchoredTextTooltipSitsAtTheAnchorScaled)
{
    mTarget.setBounds(60, 80, 100, 40);
    mTooltip.setSize(50, 20);
    mTooltip.mAnchor = {10, 5};
    mTooltip.PlaceNextToTarget();
    EXPECT_EQ(mTooltip.getPosition(), juce::Point<int>(70, 85));
    EXPECT_EQ(mTooltip.getWidth(), 50);
}

TEST_F(TooltipFixture, TheTextBubbleIsSizedFromItsHeightAndTheText)
{
    mTarget.setBounds(10, 10, 20, 20);
    // Only the height of 30 matters here, because showing an entry recomputes the width and leaves
    // the height alone.
    mTooltip.setSize(10, 30);
    mTooltip.ShowTooltipEntries({Line("ab")});
    // A text narrower than 1.3 x the height: the body is twice the height, plus the arrow.
    EXPECT_EQ(mTooltip.getWidth(), 60 + 10);
    EXPECT_EQ(mTooltip.getHeight(), 30);
    EXPECT_FLOAT_EQ(mTooltip.GetCornerRadius(), 4.5f);

    const std::string wide = "a text far wider than the height allows";
    // Measured with the tooltip's own font, so the expected width holds whatever font the machine
    // supplies. The text is rounded up first; then come 21 pixels of padding (0.7 x 30) and 10 for
    // the arrow.
    const float measured = std::ceil(mTooltip.GetTextPart().GetFont().getStringWidthFloat(wide));
    mTooltip.ShowTooltipEntries({Line(wide)});
    EXPECT_EQ(mTooltip.getWidth(), static_cast<int>(0.7f * 30.0f + measured + 10.0f));
    EXPECT_EQ(mTooltip.GetText(), wide);
}

// Of several lines the highlighted one is shown, even when it is not the first. An entry without
// text, or an empty list, must leave both the text and the width of the previous call.
TEST_F(TooltipFixture, TheHighlightedLineIsShownAndAnEmptyOneChangesNothing)
{
    mTooltip.setSize(10, 30);
    mTooltip.ShowTooltipEntries({Line("a"), Line("b", true), Line("c")});
    EXPECT_EQ(mTooltip.GetText(), "b");
    const int width = mTooltip.getWidth();
    mTooltip.ShowTooltipEntries({Line("")});
    EXPECT_EQ(mTooltip.GetText(), "b");
    EXPECT_EQ(mTooltip.getWidth(), width);
    mTooltip.ShowTooltipEntries({});
    EXPECT_EQ(mTooltip.GetText(), "b");

    TooltipEntry coloured = Line("c");
    coloured.mColour = 0xFF112233;
    mTooltip.ShowTooltipEntries({coloured});
    EXPECT_EQ(mTooltip.GetTextPart().GetColour(), juce::Colour(0xFF112233));
    // A line with nothing to show leaves the text in the colour it was drawn in.
    TooltipEntry blank = Line("");
    blank.mColour = 0xFF445566;
    mTooltip.ShowTooltipEntries({blank});
    EXPECT_EQ(mTooltip.GetText(), "c");
    EXPECT_EQ(mTooltip.GetTextPart().GetColour(), juce::Colour(0xFF112233));
    // The colour of an earlier entry does not stick: a line that brings none goes back to the
    // default text colour.
    mTooltip.ShowTooltipEntries({Line("d")});
    EXPECT_EQ(mTooltip.GetTextPart().GetColour(), mTooltip.GetDefaultTextColour());
}

TEST(TooltipDeveloperMode, TheMarkerFileAddsNameAndIdentifierToLinesThatCarryThem)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TestSupport::TempFolder folder;
    const std::string marker = TooltipComponent::MarkerFilePath(folder.Path().string());
    EXPECT_EQ(marker, folder.Path().string() + "/Norvane/tooltipmode.txt");
    std::filesystem::create_directories(folder.Path() / "Norvane");
    folder.Write("Norvane/tooltipmode.txt", "");

    // The marker file is already in place when this tooltip is built on its folder. The second
    // tooltip gets a folder without one, so the two can be compared on the same line.
    TooltipComponent developer("tip", folder.Path().string());
    const TestSupport::TempFolder empty;
    TooltipComponent plain("tip", empty.Path().string());
    ASSERT_TRUE(developer.IsDeveloperMode());
    ASSERT_FALSE(plain.IsDeveloperMode());
    // In developer mode the suffix is a blank followed by the name and identifier in brackets:
    // Cutoff with CUTOFF and 1234 becomes "Cutoff [CUTOFF:1234]", while the plain tooltip shows
    // just "Cutoff" for the same entry.
    struct Case
    {
        TooltipComponent* tooltip;
        TooltipEntry line;
        std::string shown;
    } cases[] = {
        {&developer, Line("Cutoff", false, "1234", "CUTOFF"), "Cutoff [CUTOFF:1234]"},
        {&developer, Line("Cutoff", false, "", "CUTOFF"), "Cutoff"},
        {&plain, Line("Cutoff", false, "1234", "CUTOFF"), "Cutoff"},
        // Only the suffix: the line still shows.
        {&developer, Line("", false, "7", "RES"), " [RES:7]"},
    };
    for (auto& c : cases)
    {
        c.tooltip->setSize(10, 30);
        c.tooltip->ShowTooltipEntries({c.line});
        EXPECT_EQ(c.tooltip->GetText(), c.shown);
    }
}

TEST_F(TooltipFixture, ContentIsAdoptedOnceFilledFromTheLineAndHiddenWhenAnotherReturns)
{
    auto x = std::make_unique<SmartComponent>("X");
    x->setSize(80, 40);
    // The content's fields are found by name: the content's own name followed by _param_name
    // receives the entry's mName, and the one ending in _param_value receives its text.
    auto xName = std::make_unique<SmartComponent>("X_param_name");
    auto xValue = std::make_unique<SmartComponent>("X_param_value");
    x->addAndMakeVisible(*xName);
    x->addAndMakeVisible(*xValue);
    // The raw pointers are taken before the moves below. They stay valid afterwards because only
    // ownership changes hands, not the components.
    SmartComponent* xNamePtr = xName.get();
    SmartComponent* xValuePtr = xValue.get();
    x->AddChild(std::move(xName));
    x->AddChild(std::move(xValue));
    auto y = std::make_unique<SmartComponent>("Y");
    y->setSize(60, 20);
    SmartComponent* xPtr = x.get();
    SmartComponent* yPtr = y.get();
    // Declared in the description's tree, which owns them until the tooltip adopts them.
    mParent.addChildComponent(*x);
    mParent.addChildComponent(*y);
    mParent.AddChild(std::move(x));
    mParent.AddChild(std::move(y));

    TooltipEntry line = Line("50 %");
    line.mName = "Cutoff";
    // The content is set before the entries are shown, so the line fills the content's fields and
    // the tooltip takes the content's 80 x 40 size in place of one computed from text.
    mTooltip.SetTooltipContent(xPtr);
    mTooltip.ShowTooltipEntries({line});
    EXPECT_EQ(xPtr->getParentComponent(), &mTooltip);
    // Adoption takes the content out of the description's tree, so a search from the old parent no
    // longer finds it.
    EXPECT_EQ(mParent.FindChild("X", false, 1), nullptr);
    EXPECT_EQ(xNamePtr->GetText(), "Cutoff");
    EXPECT_EQ(xValuePtr->GetText(), "50 %");
    EXPECT_EQ(mTooltip.getWidth(), 80);
    EXPECT_EQ(mTooltip.getHeight(), 40);
    EXPECT_EQ(mTooltip.GetText(), "");

    mTooltip.SetTooltipContent(yPtr);
    EXPECT_FALSE(xPtr->isVisible());
    EXPECT_TRUE(yPtr->isVisible());
    mTooltip.SetTooltipContent(xPtr);
    EXPECT_FALSE(yPtr->isVisible());
    EXPECT_TRUE(xPtr->isVisible());
    // Replaced content is hidden but stays a child of the tooltip, which is why X could come back
    // above without being adopted a second time.
    EXPECT_EQ(mTooltip.getNumChildComponents(), 2);
    mTooltip.SetTooltipContent(nullptr);
    EXPECT_EQ(mTooltip.GetCurrentContent(), nullptr);
    EXPECT_FALSE(xPtr->isVisible());
}

// The callback stops its own timer. It is called directly, so the test does not have to wait 350
// ms or run the message loop.
TEST_F(TooltipFixture, TheTimerIsAOneShotGuard)
{
    mTooltip.startTimer(350);
    EXPECT_TRUE(mTooltip.isTimerRunning());
    mTooltip.timerCallback();
    EXPECT_FALSE(mTooltip.isTimerRunning());
}

} // namespace
