#include "DeclarativeUI/AccessibilityLayersManager.h"
#include "DeclarativeUI/SmartComponent.h"
#include "OpenGLViewTestSupport.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

const juce::KeyPress kTab(juce::KeyPress::tabKey);
const juce::KeyPress kShiftTab(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);

// A window on the desktop (focus needs one) holding focusable widgets: "a" to "c" in the root
// layer, "panel" (a disabled container) with "d" and "e" in a sub-layer, then "f".
class SmartComponentKeyNavigationTest : public UiTest::UiFixture
{
protected:
    void Build()
    {
        mWindow.setBounds(50, 50, 300, 200);
        for (const char* name : {"a", "b", "c", "f"})
            Add(mWindow, name);
        mPanel.setBounds(0, 100, 300, 100);
        mWindow.addAndMakeVisible(mPanel);
        Add(mPanel, "d");
        Add(mPanel, "e");
        AccessibilityLayer& root = mManager.GetRootLayer();
        for (const char* name : {"a", "b", "c", "f"})
            root.AddComponent(Widget(name));
        AccessibilityLayer& panelLayer = root.AddSubLayer();
        panelLayer.AddComponent(Widget("d"));
        panelLayer.AddComponent(Widget("e"));
        mWindow.addToDesktop(0);
        mWindow.setVisible(true);
    }

    SmartComponent& Widget(const std::string& name)
    {
        for (const auto& w : mWidgets)
            if (w->GetTitle() == name)
                return *w;
        throw std::out_of_range(name);
    }

    // The widget that has the focus after key is pressed on from, and whether the key was used.
    std::pair<std::string, bool> Press(const std::string& from, const juce::KeyPress& key)
    {
        Widget(from).grabKeyboardFocus();
        EXPECT_TRUE(Widget(from).hasKeyboardFocus(false)) << "the focus could not be set on " << from;
        const bool used = Widget(from).keyPressed(key);
        for (const auto& w : mWidgets)
            if (w->hasKeyboardFocus(false))
                return {w->GetTitle(), used};
        return {"", used};
    }

    AccessibilityLayersManager mManager;
    juce::Component mWindow;
    juce::Component mPanel;
    std::vector<std::unique_ptr<SmartComponent>> mWidgets;

private:
    void Add(juce::Component& parent, const std::string& name)
    {
        auto widget = std::make_unique<SmartComponent>(name);
        widget->setBounds(10 * static_cast<int>(mWidgets.size()), 0, 10, 10);
        widget->setWantsKeyboardFocus(true);
        parent.addAndMakeVisible(*widget);
        mWidgets.push_back(std::move(widget));
    }
};

TEST_F(SmartComponentKeyNavigationTest, TabMovesThroughTheLayersSkippingWhatCannotTakeTheFocus)
{
    SKIP_WITHOUT_DISPLAY();
    Build();
    Widget("b").setVisible(false);

    const struct
    {
        const char* what;
        const char* from;
        juce::KeyPress key;
        const char* expected;
    } cases[] = {
        {"the hidden one is passed over", "a", kTab, "c"},
        {"on into the sub-layer after the root's own", "f", kTab, "d"},
        {"within the sub-layer", "d", kTab, "e"},
        {"past the end: the first of the root", "e", kTab, "a"},
        {"backwards", "c", kShiftTab, "a"},
        {"backwards out of the sub-layer", "d", kShiftTab, "f"},
        {"backwards past the start: the root's last own widget", "a", kShiftTab, "f"},
    };
    for (const auto& c : cases)
    {
        const auto [focused, used] = Press(c.from, c.key);
        EXPECT_EQ(focused, c.expected) << c.what;
        EXPECT_TRUE(used) << c.what;
    }
}

TEST_F(SmartComponentKeyNavigationTest, DisabledWidgetsAndThoseThatRefuseTheFocusArePassedOver)
{
    SKIP_WITHOUT_DISPLAY();
    Build();
    mPanel.setEnabled(false);
    EXPECT_EQ(Press("f", kTab).first, "a") << "d and e are below a disabled ancestor";
    Widget("c").setWantsKeyboardFocus(false);
    Widget("b").setEnabled(false);
    EXPECT_EQ(Press("a", kTab).first, "f") << "b is disabled itself, c does not want the focus";
    EXPECT_EQ(mManager.GetRootLayer().GetCurrentCandidate(), &Widget("c")) << "the last one passed over";
}

TEST_F(SmartComponentKeyNavigationTest, ShortcutsFocusTheirWidgetAndOtherKeysFallThrough)
{
    SKIP_WITHOUT_DISPLAY();
    Build();
    const juce::KeyPress ctrlE('e', juce::ModifierKeys::commandModifier, 0);
    mManager.AddShortcut(AccessibilityLayersManager::MakeShortcutText(ctrlE), Widget("e"));

    EXPECT_EQ(Press("a", ctrlE), std::make_pair(std::string("e"), true));
    EXPECT_EQ(Press("a", juce::KeyPress('e')), std::make_pair(std::string("a"), false)) << "no Ctrl, no shortcut";
    // Without a layer neither Tab nor shortcuts are handled.
    Widget("a").SetAccessibilityLayer(nullptr);
    EXPECT_EQ(Press("a", kTab), std::make_pair(std::string("a"), false));
    EXPECT_EQ(Press("a", ctrlE), std::make_pair(std::string("a"), false));
}

} // namespace
