/*
 * Checks where the mouse cursor ends up after a drag during which it was hidden, and that the
 * cursor warp setting can be decided once and then stays. The first test moves the real cursor and
 * needs a display; the second works on state shared by all widgets of the process.
 */
#include "DeclarativeUI/SmartComponent.h"
#include "OpenGLViewTestSupport.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

class SmartComponentCursorTest : public UiTest::UiFixture
{
};

TEST_F(SmartComponentCursorTest, AHiddenCursorDragPutsTheCursorBack)
{
    SKIP_WITHOUT_DISPLAY();
    juce::Component window;
    window.setBounds(100, 80, 200, 150);
    SmartComponent slider("slider");
    slider.setBounds(20, 30, 60, 20);
    window.addAndMakeVisible(slider);
    // Style flags of 0 give the window no title bar or border, so the slider's screen position is
    // the plain sum (100 + 20, 80 + 30), which the assertion confirms before the cases rely on it.
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_EQ(slider.getScreenPosition(), juce::Point<int>(120, 110));

    struct Case
    {
        const char* what;
        juce::Point<float> mouseDown;
        juce::Point<int> point;
        bool usePoint;
        juce::Point<int> expected;
    };
    // Without a given point the target is the slider's screen position plus the mouse-down
    // position: 120 + 5.6 = 125.6 rounds to 126, and 110 + 7.4 = 117.4 to 117. A given point is
    // taken as screen coordinates.
    const std::vector<Case> cases = {
        {"back where the drag began", {5.0f, 7.0f}, {0, 0}, false, {125, 117}},
        {"a fraction of a pixel rounds", {5.6f, 7.4f}, {0, 0}, false, {126, 117}},
        {"at the point given", {5.0f, 7.0f}, {300, 200}, true, {300, 200}},
    };
    auto& desktop = juce::Desktop::getInstance();
    for (const Case& c : cases)
    {
        // Starting away from all the expected positions shows that the call moved the cursor.
        desktop.setMousePosition({10, 10});
        const juce::MouseEvent e(desktop.getMainMouseSource(), c.mouseDown, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &slider,
                                 &slider, juce::Time(), c.mouseDown, juce::Time(), 1, true);
        SmartComponent::EndHiddenCursorDrag(e, c.point, c.usePoint);
        EXPECT_EQ(desktop.getMousePosition(), c.expected) << c.what;
    }
}

TEST_F(SmartComponentCursorTest, TheFirstWidgetReadDecidesTheCursorWarp)
{
    SmartComponent::SetCursorWarpOnce(false); // decides it when no widget was read yet
    // An earlier test may already have decided the setting, so the value is read back and not
    // assumed. Asking for its opposite must then change nothing.
    const bool decided = SmartComponent::IsCursorWarpOn();
    SmartComponent::SetCursorWarpOnce(!decided);
    EXPECT_EQ(SmartComponent::IsCursorWarpOn(), decided);
}

} // namespace
