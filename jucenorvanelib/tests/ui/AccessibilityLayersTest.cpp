/*
 * Tests the tree of layers that decides which widget the keyboard goes to next, and the shortcuts
 * kept beside it. Widgets are added by reference to layers under the manager's root; the order
 * takes a layer's own widgets first, then those of its sub-layers. A widget that is destroyed
 * drops out of the order and loses its shortcut, and a manager that is destroyed gives back the
 * focus flag it lent. Shortcuts are stored under a text made from the key press.
 */
#include "DeclarativeUI/AccessibilityLayersManager.h"
#include "LogTestSupport.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

class AccessibilityLayersTest : public UiTest::UiFixture
{
};

TEST_F(AccessibilityLayersTest, EdgeComponentsDescendIntoSubLayersOnlyWhenALayerHasNoneOfItsOwn)
{
    AccessibilityLayersManager manager;
    AccessibilityLayer& root = manager.GetRootLayer();
    EXPECT_EQ(AccessibilityLayersManager::FindEdgeComponent(root, true), nullptr);

    juce::Component a, b, c, d;
    AccessibilityLayer& first = root.AddSubLayer();
    AccessibilityLayer& empty = root.AddSubLayer();
    AccessibilityLayer& last = root.AddSubLayer();
    first.AddComponent(a);
    first.AddComponent(b);
    last.AddComponent(c);
    EXPECT_EQ(AccessibilityLayersManager::FindEdgeComponent(root, true), &a);
    EXPECT_EQ(AccessibilityLayersManager::FindEdgeComponent(root, false), &c);
    EXPECT_EQ(AccessibilityLayersManager::FindEdgeComponent(empty, true), nullptr);

    root.AddComponent(d); // a layer's own components come before its sub-layers'
    EXPECT_EQ(AccessibilityLayersManager::FindEdgeComponent(root, true), &d);
    // The last edge is d too, not c: once a layer has widgets of its own, its sub-layers are not
    // searched for an edge.
    EXPECT_EQ(AccessibilityLayersManager::FindEdgeComponent(root, false), &d);

    // The order runs through the whole tree of the root, whichever layer is asked.
    EXPECT_EQ(last.GetNextFocusCandidate(&d, true), &a);
    // The whole order is d, a, b, c; the empty layer between b and c is passed over.
    EXPECT_EQ(first.GetNextFocusCandidate(&b, true), &c);
    EXPECT_EQ(first.GetNextFocusCandidate(&a, false), &d);
    // Past either end: the root's own first or last widget.
    EXPECT_EQ(first.GetNextFocusCandidate(&c, true), &d);
    // Going back from the first widget leads to the root's last edge, which is d itself because
    // the root has a widget of its own.
    EXPECT_EQ(first.GetNextFocusCandidate(&d, false), &d);
    juce::Component stranger;
    // A component that no layer holds has no place in the order, so there is no next one.
    EXPECT_EQ(first.GetNextFocusCandidate(&stranger, true), nullptr);
}

TEST_F(AccessibilityLayersTest, TabWalksEachLayersWidgetsThenItsSubLayersAndGoesRoundInItsOwnDirection)
{
    // root: (no widgets) -> upper [a, b] -> inner [c]; lower [d]
    AccessibilityLayersManager manager;
    juce::Component a, b, c, d;
    AccessibilityLayer& upper = manager.GetRootLayer().AddSubLayer();
    AccessibilityLayer& lower = manager.GetRootLayer().AddSubLayer();
    upper.AddComponent(a);
    upper.AddComponent(b);
    upper.AddSubLayer().AddComponent(c);
    lower.AddComponent(d);

    const auto walk = [&](juce::Component* from, bool forwards) {
        std::string order;
        for (int step = 0; step < 5; ++step)
        {
            // The same layer is asked at each step, even when the walk has left it, as the order
            // belongs to the root's tree.
            from = upper.GetNextFocusCandidate(from, forwards);
            order += from == &a ? 'a' : from == &b ? 'b' : from == &c ? 'c' : from == &d ? 'd' : '?';
        }
        return order;
    };
    // Five steps over four widgets make each walk pass an end. The root has no widgets here, so
    // the ends are found in its sub-layers: forwards d leads to a, backwards a leads to d.
    EXPECT_EQ(walk(&a, true), "bcdab");
    EXPECT_EQ(walk(&a, false), "dcbad") << "backwards past the start: the last widget of the last sub-layer";
}

TEST_F(AccessibilityLayersTest, ADestroyedComponentLeavesTheOrderAndItsShortcut)
{
    AccessibilityLayersManager manager;
    juce::Component a, c;
    auto b = std::make_unique<juce::Component>();
    manager.GetRootLayer().AddComponent(a);
    manager.GetRootLayer().AddComponent(*b);
    manager.GetRootLayer().AddComponent(c);
    const juce::KeyPress key('b', juce::ModifierKeys::commandModifier, 0);
    manager.AddShortcut(AccessibilityLayersManager::MakeShortcutText(key), *b);
    ASSERT_EQ(manager.FindShortcut(key), b.get());
    // No call tells the manager about this; it has to notice the destruction itself, or the two
    // lookups below would meet a dangling pointer.
    b.reset();
    EXPECT_EQ(manager.GetRootLayer().GetNextFocusCandidate(&a, true), &c);
    EXPECT_EQ(manager.FindShortcut(key), nullptr);
}

TEST_F(AccessibilityLayersTest, ALayerLendsTheKeyboardOnlyForAsLongAsItHoldsTheComponent)
{
    // Declared outside the manager's block so that their flags can still be read after the manager
    // is gone.
    juce::Component lent, own;
    own.setWantsKeyboardFocus(true);
    {
        AccessibilityLayersManager manager;
        manager.GetRootLayer().AddComponent(lent);
        manager.GetRootLayer().AddComponent(own);
        EXPECT_TRUE(lent.getWantsKeyboardFocus());
        EXPECT_TRUE(manager.GetRootLayer().Holds(lent));
        EXPECT_FALSE(manager.GetRootLayer().AddSubLayer().Holds(lent)) << "a sub-layer's own are its own";
    }
    EXPECT_FALSE(lent.getWantsKeyboardFocus());
    EXPECT_TRUE(own.getWantsKeyboardFocus()) << "what the component wanted itself stays";
}

TEST_F(AccessibilityLayersTest, ShortcutTextsPutTheModifiersInOneOrderAndTheKeyInLowerCase)
{
    using juce::ModifierKeys;
    // JUCE's commandModifier is the Ctrl key on Windows and Linux, hence the Ctrl in the texts.
    // The third case lists its flags as Alt, Shift, command and still reads Ctrl, Shift, Alt; the
    // fourth shows that the key code 1 counts, not the typed character.
    const struct
    {
        juce::KeyPress key;
        const char* text;
    } cases[] = {
        {juce::KeyPress('s'), "s"},
        {juce::KeyPress('S', ModifierKeys::commandModifier, 0), "Ctrl+s"},
        {juce::KeyPress('s', ModifierKeys::altModifier | ModifierKeys::shiftModifier | ModifierKeys::commandModifier,
                        0),
         "Ctrl+Shift+Alt+s"},
        {juce::KeyPress('1', ModifierKeys::shiftModifier, '!'), "Shift+1"},
        {juce::KeyPress('x', ModifierKeys::altModifier, 0), "Alt+x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccessibilityLayersManager::MakeShortcutText(c.key), c.text) << c.text;
}

TEST_F(AccessibilityLayersTest, AnInvalidKeyCodeIsLoggedAndFindsNothing)
{
    // Declared before the logging that holds its address, so that it is destroyed after it.
    TestSupport::LogRecorder log;
    TestSupport::ScopedLogging logging({{"common", CLog::Debug}}, &log);
    AccessibilityLayersManager manager;
    juce::Component a;
    manager.AddShortcut("", a);
    EXPECT_EQ(AccessibilityLayersManager::MakeShortcutText(juce::KeyPress(0)), "");
    EXPECT_EQ(manager.FindShortcut(juce::KeyPress(-3, juce::ModifierKeys::commandModifier, 0)), nullptr);
    // One line for each invalid code, 0 and -3; AddShortcut logs nothing.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("0 : Invalid key code, cannot create a shortcut string"), std::string::npos)
        << log.lines[0];
    EXPECT_NE(log.lines[1].find("-3 : Invalid key code, cannot create a shortcut string"), std::string::npos)
        << log.lines[1];
}

} // namespace
