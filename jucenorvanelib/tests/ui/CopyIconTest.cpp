#include "Widgets/CopyIcon.h"

#include "GeneralWidgetsTestSupport.h"
#include "SmartComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GeneralWidgetsTest::MouseAt;
using Norvane::JuceNorvaneLib::Widgets::CopyIcon;

constexpr const char* kColours = R"(default-color="#ff111111" selected-color="#ff222222" active-color="#ff333333" )"
                                 R"(default-circle-color="#ff444444" active-circle-color="#ff6480c8" )";

class CopyIconTest : public GeneralWidgetsTest::Fixture
{
protected:
    std::unique_ptr<CopyIcon> Icon(const std::string& attributes)
    {
        return Make<CopyIcon>(std::string("<copyicon ") + kColours + attributes + "/>", 20, 20);
    }
};

// Each look code sets its text and circle colours; the circle colours of looks 1 and 3 are the
// active circle colour darkened (100, 128, 200 -> 76, 98, 153).
TEST_F(CopyIconTest, EachLookAppliesItsColourPair)
{
    const auto icon = Icon(R"(index="2")");
    struct Case
    {
        int status;
        juce::uint32 text;
        juce::uint32 circle;
    };
    const std::vector<Case> cases{{1, 0xff222222, 0xff4c6299}, {3, 0xff333333, 0xff4c6299}, {0, 0xff111111, 0xff444444},
                                  {2, 0xff111111, 0xff444444}, {7, 0x00000000, 0x00000000}};
    for (const Case& c : cases)
    {
        UiTest::SlotOf<void(int, int)>(*icon, "UpdateStatus")(1, c.status);
        EXPECT_EQ(icon->GetStatus(), c.status);
        EXPECT_EQ(icon->GetCurrentTextColour().getARGB(), c.text) << c.status;
        EXPECT_EQ(icon->GetCurrentCircleColour().getARGB(), c.circle) << c.status;
    }
    UiTest::SlotOf<void(int, int)>(*icon, "UpdateStatus")(0, 1);
    EXPECT_EQ(icon->GetStatus(), 7) << "another item's look is ignored";
    UiTest::SlotOf<void(int, int)>(*icon, "UpdateStatus")(1, 0);
    const juce::Image shot = UiTest::RenderSnapshot(*icon);
    EXPECT_TRUE(UiTest::PixelIs(shot, 10, 10, juce::Colour(0xff444444)));
    EXPECT_TRUE(UiTest::PixelIs(shot, 1, 1, juce::Colours::transparentBlack));
}

// Only the number 1 switches hover and show-on-copy on.
TEST_F(CopyIconTest, TheSwitchesTakeOnlyOne)
{
    for (const auto& [value, on] : std::vector<std::pair<std::string, bool>>{{"1", true}, {"2", false}, {"yes", false}})
    {
        const auto icon = Icon("show-on-copy=\"" + value + "\"");
        icon->setVisible(false);
        icon->UpdateStatus(0, CopyIcon::kActiveStatus);
        EXPECT_EQ(icon->isVisible(), on) << value;
    }
}

// A blink runs from the selected colours to the active ones, three cycles of 26 ticks, then shows
// the look again; with show-on-copy an icon that is not active hides at its end in copy mode.
TEST_F(CopyIconTest, ABlinkRunsThreeCyclesAndRestoresTheLook)
{
    const auto icon = Icon(R"(show-on-copy="1")");
    icon->setVisible(true);
    icon->UpdateStatus(0, 1);
    icon->SetBlinking(true);
    icon->startTimer(20);
    icon->BlinkStep();
    EXPECT_EQ(icon->GetTextPart().GetColour().getARGB(), 0xff222222u) << "p = 0: the look's own colour";
    for (int tick = 1; tick < 3 * CopyIcon::kTicksPerCycle - 1; ++tick)
        icon->BlinkStep();
    EXPECT_TRUE(icon->isTimerRunning());
    icon->BlinkStep();
    EXPECT_FALSE(icon->isTimerRunning());
    EXPECT_EQ(icon->GetTextPart().GetColour().getARGB(), 0xff222222u);
    EXPECT_FALSE(icon->isVisible());
}

// Paste mode over the active icon offers to cancel; copy mode puts the look back to normal.
TEST_F(CopyIconTest, ModesSwitchTooltipsAndLooks)
{
    const auto icon = Icon(R"(tooltip-copy="Copy" tooltip-paste="Paste here")");
    EXPECT_EQ(icon->GetTooltipText(), "Copy");
    icon->UpdateStatus(0, CopyIcon::kActiveStatus);
    icon->SetMode(1);
    EXPECT_EQ(icon->GetTooltipText(), "Cancel Copy/Paste");
    icon->SetMode(0);
    EXPECT_EQ(icon->GetStatus(), 0);
    EXPECT_EQ(icon->GetTooltipText(), "Copy");
    const auto single = Icon(R"(tooltip-copy="Copy")");
    single->UpdateStatus(0, 1);
    single->SetMode(0);
    EXPECT_EQ(single->GetStatus(), 1) << "without both tooltips the look stays";
}

// The pointer over a hover icon shows the hover circle; leaving shows the look's circle again.
TEST_F(CopyIconTest, HoverChangesOnlyTheCircle)
{
    const auto icon = Icon(R"(hover="1")");
    icon->GetHoverDrawable().SetBackgroundColour(juce::Colour(0xff00ff00));
    icon->UpdateStatus(0, 1);
    icon->mouseEnter(MouseAt(*icon, {5, 5}));
    EXPECT_EQ(icon->GetBackground().GetColour().getARGB(), 0xff00ff00u);
    EXPECT_EQ(icon->GetTextPart().GetColour().getARGB(), 0xff222222u);
    icon->mouseExit(MouseAt(*icon, {5, 5}));
    EXPECT_EQ(icon->GetBackground().GetColour().getARGB(), 0xff4c6299u);
}

} // namespace
