/*
 * Builds small interfaces from XML text and checks the accessibility layers that come out of them:
 * the Tab order, the shortcuts, the widgets' spoken texts and real keyboard focus. The tests pass
 * widget and layer markup through Description and Build, then read the result from the builder's
 * layers manager or from the widgets themselves. A build has to succeed before either is
 * consulted, so those builds are asserted, with the last error attached. Where bad markup is
 * tested, Build has to return false and the last error has to contain a telling fragment.
 */
#include "DeclarativeUI/AccessibilityLayersManager.h"
#include "PresetBrowser/Views/FilterListItem.h"
#include "PresetBrowser/Views/SimpleFilledComponent.h"

#include "ui/builder/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace UIBuilderTest;

class AccessibilityLayersBuildTest : public BuilderFixture
{
protected:
    // The titles are what Find and the smartcomponent entries look the labels up by, and what
    // TabOrder reports, so renaming one means changing the layer entries and expected orders too.
    static std::string Widgets()
    {
        return R"(<label title="A"/><label title="B"/><label title="C"/><label title="D"/>)";
    }

    // The Tab order of the root layer's tree, by component name, up to where it goes round.
    std::vector<std::string> TabOrder()
    {
        std::vector<std::string> names;
        AccessibilityLayer& root = mBuilder->GetAccessibilityLayersManager().GetRootLayer();
        juce::Component* first = AccessibilityLayersManager::FindEdgeComponent(root, true);
        // The order is circular, so the walk ends when it comes back to its first component: with
        // A, B and C the candidate after C is A, and the loop breaks with three names. The limit
        // of 100 covers an order that circles without meeting the first component again. A null
        // first component gives an empty list.
        for (juce::Component* c = first; c != nullptr && names.size() < 100;)
        {
            names.push_back(c->getName().toStdString());
            c = root.GetNextFocusCandidate(c, true);
            if (c == first)
                break;
        }
        return names;
    }
};

TEST_F(AccessibilityLayersBuildTest, LayersAreNestedInDeclarationOrderAndReferencedLayersAreBuilt)
{
    // Main Layer refers to Zed, then Alpha, while the definitions come as Alpha, then Zed, so that
    // reference order and definition order give different results. Alone is defined, but no layer
    // refers to it.
    ASSERT_TRUE(Build(Description(
        Widgets(), R"(<accessibilitylayer title="Main Layer"><smartcomponent title="A"/>)"
                   R"(<accessibilitylayer title="Zed"/><accessibilitylayer title="Alpha"/></accessibilitylayer>)"
                   R"(<accessibilitylayer title="Alpha"><smartcomponent title="C"/></accessibilitylayer>)"
                   R"(<accessibilitylayer title="Zed"><smartcomponent title="B"/></accessibilitylayer>)"
                   R"(<accessibilitylayer title="Alone"><smartcomponent title="D"/></accessibilitylayer>)")))
        << mBuilder->GetLastError();
    // B comes before C because Zed is referred to first. D is absent because nothing leads from
    // the root layer to Alone.
    EXPECT_EQ(TabOrder(), (std::vector<std::string>{"A", "B", "C"}));
    const auto& descriptions = mBuilder->GetAccessibilityLayersManager().GetDescriptions();
    // The index counts nested layers only: the entry for A stands before Zed inside Main Layer,
    // yet Zed has 0.
    EXPECT_EQ(descriptions.at("Zed").mIndex, 0);
    EXPECT_EQ(descriptions.at("Alpha").mIndex, 1);
    EXPECT_EQ(descriptions.at("Alpha").mParentName, "Main Layer");
}

TEST_F(AccessibilityLayersBuildTest, ShortcutsAndAccessibilityTextsReachTheWidgets)
{
    ASSERT_TRUE(Build(Description(
        Widgets(), R"(<accessibilitylayer title="Main Layer"><smartcomponent title="A" shortcut="Ctrl+Shift+K" )"
                   R"(name="Alpha" description="first" help="press"/><smartcomponent title="B" shortcut="Shift+Ctrl+J"/>)"
                   R"(</accessibilitylayer>)")))
        << mBuilder->GetLastError();
    AccessibilityLayersManager& manager = mBuilder->GetAccessibilityLayersManager();
    // Looked up with a small k although the description has a capital one: the letter's case makes
    // no difference, and the key is held as 'k'.
    const AccessibilityShortcut* a = manager.FindShortcut("Ctrl+Shift+k");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mComponent.getComponent(), Find("A"));
    EXPECT_EQ(a->mModifiers, 3);
    EXPECT_EQ(a->mKey, 'k');
    // The name attribute changes the spoken title only, so the widget is still found as A. The
    // help text joins the shortcut, in the case it was written in, with the help attribute.
    EXPECT_EQ(Find("A")->getTitle().toStdString(), "Alpha");
    EXPECT_EQ(Find("A")->getHelpText().toStdString(), "Shortcut: Ctrl+Shift+K . press");

    const juce::KeyPress ctrlShiftK('K', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);
    EXPECT_EQ(manager.FindShortcut(ctrlShiftK), Find("A"));
    const juce::KeyPress ctrlShiftJ('J', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);
    EXPECT_EQ(manager.FindShortcut(ctrlShiftJ), nullptr) << "written Shift+Ctrl, it never matches a key press";
}

// Tab reaches a layer's plain widgets: being in a layer is what makes them take the keyboard, and
// a widget that goes away while it holds the keyboard hands it on along the order first.
TEST_F(AccessibilityLayersBuildTest, TabMovesTheKeyboardAlongALayersWidgets)
{
    // Keyboard focus needs a native window, so without a display the test is skipped before
    // anything is built.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";
    ASSERT_TRUE(Build(Description(Widgets(), R"(<accessibilitylayer title="Main Layer"><smartcomponent title="A"/>)"
                                             R"(<smartcomponent title="B"/><smartcomponent title="C"/></accessibilitylayer>)")))
        << mBuilder->GetLastError();
    SmartComponent* a = Find("A");
    SmartComponent* b = Find("B");
    SmartComponent* c = Find("C");
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    EXPECT_TRUE(a->getWantsKeyboardFocus() && b->getWantsKeyboardFocus() && c->getWantsKeyboardFocus());
    EXPECT_FALSE(Find("D")->getWantsKeyboardFocus()) << "a widget in no layer is left as it was";

    // JUCE gives the keyboard only to a component that is showing, so the root gets its window and
    // becomes visible before the first grab.
    mRoot->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    mRoot->setVisible(true);
    a->grabKeyboardFocus();
    ASSERT_TRUE(a->hasKeyboardFocus(false));
    // The key goes straight to the widget's handler, so the result doesn't depend on the system
    // delivering key events. A true result means that the widget consumed the key.
    EXPECT_TRUE(a->keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_TRUE(b->hasKeyboardFocus(false));
    EXPECT_TRUE(b->keyPressed(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(a->hasKeyboardFocus(false));

    // The widget b holds the keyboard when it is deleted, and its pointer must not be used after
    // DeleteChild. As a is still there too, finding the keyboard on c also settles the direction:
    // forward along the order.
    b->grabKeyboardFocus();
    mRoot->DeleteChild(b);
    EXPECT_TRUE(c->hasKeyboardFocus(false)) << "the next widget of the order takes the keyboard";
    mRoot->removeFromDesktop();
}

// A filter list's entry in a layer gives the list its keyboard settings: the arrows off (Tab walks
// the items), and what a screen reader hears after each item's name; a malformed switch fails.
TEST_F(AccessibilityLayersBuildTest, AFilterListsLayerEntrySetsItsArrowKeysAndWhatFollowsEachItemsName)
{
    const std::string list = R"(<simplefilledcomponent title="List" w="300" h="40" item-h="20" items="Bass,Lead"/>)";
    ASSERT_TRUE(Build(Description(
        list, R"(<accessibilitylayer title="Main Layer"><smartcomponent title="List")"
              R"( simplefilled-arrow-keys-navigation="0" simplefilled-accessibility-title-end=", a sound type."/>)"
              R"(</accessibilitylayer>)")))
        << mBuilder->GetLastError();
    // Casting to a reference makes a widget of the wrong type throw std::bad_cast, where a pointer
    // would turn null.
    const auto& filled = dynamic_cast<const Norvane::JuceNorvaneLib::Browser::Views::SimpleFilledComponent&>(
        *mBuilder->FindComponent("List"));
    EXPECT_FALSE(filled.HasArrowNavigation());
    // Asserted first because the loop would pass without checking anything if the list had no
    // items. For the first one the expected title is "Bass, a sound type."
    ASSERT_EQ(filled.GetChips().size(), 2u);
    for (std::size_t i = 0; i < filled.GetChips().size(); ++i)
    {
        const juce::Component* element = filled.GetItemChild(i);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->getTitle().toStdString(), filled.GetChips()[i].mName + ", a sound type.");
    }

    // The same list without the two settings shows the defaults: arrow keys on, and
    // kNavigationHint after the item's name. The widget is looked up again after this build.
    ASSERT_TRUE(Build(Description(list, R"(<accessibilitylayer title="Main Layer"><smartcomponent title="List"/>)"
                                        R"(</accessibilitylayer>)")))
        << mBuilder->GetLastError();
    const auto& plain = dynamic_cast<const Norvane::JuceNorvaneLib::Browser::Views::SimpleFilledComponent&>(
        *mBuilder->FindComponent("List"));
    EXPECT_TRUE(plain.HasArrowNavigation()) << "an entry without the settings leaves the list as it was";
    EXPECT_EQ(plain.GetItemChild(0)->getTitle().toStdString(),
              plain.GetChips()[0].mName + Norvane::JuceNorvaneLib::Browser::Views::SimpleFilledComponent::kNavigationHint);

    EXPECT_FALSE(Build(Description(list, R"(<accessibilitylayer title="Main Layer"><smartcomponent title="List")"
                                         R"( simplefilled-arrow-keys-navigation="sometimes"/></accessibilitylayer>)")));
    EXPECT_NE(mBuilder->GetLastError().find("simplefilled-arrow-keys-navigation"), std::string::npos)
        << mBuilder->GetLastError();
}

TEST_F(AccessibilityLayersBuildTest, MalformedLayersFailTheBuild)
{
    // The actions are layer markup built over the four labels, and the error is a fragment, so
    // text around it may vary. Two of the fragments stop after a colon and leave open what follows
    // it.
    struct Case
    {
        const char* actions;
        const char* error;
    };
    // In the first case Ctrl+K and Ctrl+k clash because case is ignored, and the message quotes
    // the second spelling. The third lists A twice in one layer, and in the last no widget is
    // called Nobody.
    for (const Case& c : std::vector<Case>{
             {R"(<accessibilitylayer title="Main Layer"><smartcomponent title="A" shortcut="Ctrl+K"/><smartcomponent title="B" shortcut="Ctrl+k"/></accessibilitylayer>)",
              "The shortcut Ctrl+k is already used"},
             {R"(<accessibilitylayer title="Main Layer"><label title="A"/></accessibilitylayer>)",
              "[AccessibilityLayersManager] Unknown node label"},
             // A layer's own faults name its source file.
             {R"(<accessibilitylayer title="Main Layer"><smartcomponent title="A"/><smartcomponent title="A"/></accessibilitylayer>)",
              "[AccessibilityLayer] The component A is already a child of Main "
              "Layer(jucenorvanelib/src/actions/AccessibilityLayer:"},
             {R"(<accessibilitylayer title="Main Layer"><smartcomponent title="Nobody"/></accessibilitylayer>)",
              "Nobody, child of the accessibility layer Main Layer has not been "
              "found.(jucenorvanelib/src/actions/AccessibilityLayer:"},
         })
    {
        EXPECT_FALSE(Build(Description(Widgets(), c.actions))) << c.actions;
        EXPECT_NE(mBuilder->GetLastError().find(c.error), std::string::npos) << mBuilder->GetLastError();
    }
}

} // namespace
