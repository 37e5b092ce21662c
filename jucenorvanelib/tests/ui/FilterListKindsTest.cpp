// The filter lists beside the bound panel: the unbound list with items of its own, the picture
// kinds (icons, items with a square picture) and the types with each type's subtypes, over a real
// preset database.
#include "BrowserPageStub.h"
#include "ui/BrowserPageFixture.h"
#include "ui/ShippedFonts.h"
#include "ui/SmartComponentTestSupport.h"
#include "ResultListTestSupport.h"
#include "ui/GalleryPageSupport.h"

#include "DeclarativeUI/AccessibilityLayersManager.h"
#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/TagHash.h"
#include "PresetBrowser/IBrowserPage.h"
#include "PresetBrowser/Views/FilterListItem.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/SimpleFilledComponent.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"
#include "PresetBrowser/Views/SmartFilledIcon.h"
#include "PresetBrowser/Views/SmartFilledTypes.h"
#include "PresetBrowser/Views/SmartFilledWithImage.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using BrowserPageTest::Strings;
namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
using Chip = Views::SimpleFilledComponent::Chip;

constexpr juce::uint32 kBlue = 0xFF2060D0;
constexpr juce::uint32 kOrange = 0xFFE08020;
constexpr juce::uint32 kChipColour = 0xFF3A4048;
constexpr juce::uint32 kActiveColour = 0xFF2F8FC0;

const std::string kColours = R"( text-color="FFFFFFFF" item-color="FF3A4048" item-active-color="FF2F8FC0")";

class FilterListKinds : public BrowserPageTest::Fixture
{
protected:
    template <class T>
    T& As(const std::string& name) const
    {
        auto* found = dynamic_cast<T*>(Found(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    static Strings NamesOf(const Views::SimpleFilledComponent& list)
    {
        Strings names;
        for (const Chip& chip : list.GetChips())
            names.push_back(chip.mName);
        return names;
    }
    static Chip ChipOf(const Views::SimpleFilledComponent& list, const std::string& name)
    {
        for (const Chip& chip : list.GetChips())
            if (chip.mName == name)
                return chip;
        ADD_FAILURE() << "no item " << name;
        return {};
    }
    static bool Press(Views::SimpleFilledComponent& list, int code, juce::ModifierKeys mods = {})
    {
        return list.keyPressed(juce::KeyPress(code, mods, 0));
    }
    static std::string FocusedName(const Views::SimpleFilledComponent& list)
    {
        const std::optional<std::size_t> index = list.GetFocusedChip();
        return index ? list.GetChips()[*index].mName : std::string("(none)");
    }
    // As the mouse clicks the middle of the item: pressed, then released.
    static void ClickOn(Views::SimpleFilledComponent& list, const std::string& name, juce::ModifierKeys mods = {})
    {
        const juce::Point<int> at = ChipOf(list, name).mBounds.getCentre();
        const juce::ModifierKeys pressed = mods.withFlags(juce::ModifierKeys::leftButtonModifier);
        list.mouseDown(UiTest::MouseAtTime(list, at.x, at.y, 0, pressed));
        list.mouseUp(UiTest::MouseAtTime(list, at.x, at.y, 0, pressed));
    }
    // The types list bound to its filter, with or without an extra last item ("More").
    Views::SmartFilledComponent& BuildBoundTypes(bool lastElement)
    {
        BuildPage(BrowserPageTest::ResultListElement() +
                  R"(<smartfilledcomponent item-h="24" title="Types" x="0" y="0" w="580" h="30" filter="types")" +
                  (lastElement ? R"( last-element="1" last-element-name="More")" : "") + "/>");
        return As<Views::SmartFilledComponent>("Types");
    }
    std::string WritePicture(const std::string& file, int width, int height, juce::uint32 colour) const
    {
        juce::Image image(juce::Image::ARGB, width, height, true);
        image.clear(image.getBounds(), juce::Colour(colour));
        const juce::File out(juce::String(mPictures + "/" + file));
        out.deleteFile();
        juce::FileOutputStream stream(out);
        EXPECT_TRUE(stream.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
        return out.getFullPathName().toStdString();
    }

    std::string mPictures = mPresetFolder.MakeFolder("pictures");
};

TEST_F(FilterListKinds, EveryNewTagBuildsItsOwnClassAndTheUnboundListNeedsItsItemHeight)
{
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Simple" w="300" h="30" item-h="24"/>)"
                          R"(<smartfilledicon title="Icons" w="300" h="30" item-h="24"/>)"
                          R"(<smartfilledwithimage title="Pictures" w="300" h="100" filter="banks" item-h="24"/>)"
                          R"(<smartfilledtypes title="Types" w="300" h="60" item-h="24"/>)"))
        << mPresetBuilder->GetLastError();
    struct Case
    {
        const char* tag;
        const char* name;
        const std::type_info& type;
    };
    for (const Case& c : {Case{"simplefilledcomponent", "Simple", typeid(Views::SimpleFilledComponent)},
                          Case{"smartfilledicon", "Icons", typeid(Views::SmartFilledIcon)},
                          Case{"smartfilledwithimage", "Pictures", typeid(Views::SmartFilledWithImage)},
                          Case{"smartfilledtypes", "Types", typeid(Views::SmartFilledTypes)}})
    {
        const auto* entry = Norvane::JuceNorvaneLib::DeclarativeUI::FindComponentEntry(
            Norvane::JuceNorvaneLib::DeclarativeUI::TagHash(c.tag));
        ASSERT_NE(entry, nullptr) << c.tag;
        EXPECT_NE(entry->creator, nullptr) << c.tag;
        EXPECT_EQ(typeid(*Found(c.name)), c.type) << c.tag;
    }
    // Every kind lays its rows out from "item-h": none builds without it, and the error names the
    // attribute and the list.
    for (const char* tag : {"simplefilledcomponent", "smartfilledicon", "smartfilledwithimage", "smartfilledtypes",
                            "smartfilledcomponent", "editablesmartfilledcomponent", "activefilterscomponent",
                            "smartfilledbanklist", "smartfilledbankimage"})
    {
        EXPECT_FALSE(BuildWith("<" + std::string(tag) + R"( title="No Height" w="300" h="30" filter="banks"/>)"))
            << tag;
        const std::string error = mPresetBuilder->GetLastError();
        EXPECT_NE(error.find("Attribute (item-h) required not defined"), std::string::npos) << tag << ": " << error;
        EXPECT_NE(error.find("No Height"), std::string::npos) << tag << ": " << error;
    }
    EXPECT_FALSE(BuildWith(R"(<smartfilledicon title="Bad" w="300" h="30" item-h="24" filter="colours"/>)"));
    EXPECT_EQ(mPresetBuilder->GetLastError().find("item-h"), std::string::npos) << mPresetBuilder->GetLastError();
}

// A size past its limit is a typo in the description: the list is refused with the attribute
// named, whichever kind reads it.
TEST_F(FilterListKinds, ASizePastItsLimitRefusesTheList)
{
    const struct
    {
        const char* attribute;
        const char* value;
    } cases[] = {
        {"item-h", "4097"},
        {"item-border-thickness", "2147483648"},
        {"item-rounded-corners-size", "2147483648"},
        {"highlight-alpha", "340282350000000000000000000000000000000*2"},
        {"title-fontsize-ratio", "100.5"},
    };
    for (const char* tag : {"simplefilledcomponent", "smartfilledtypes"})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(tag) + " " + c.attribute);
            const std::string given = std::string(" ") + c.attribute + "=\"" + c.value + "\"";
            const std::string height = std::string(c.attribute) == "item-h" ? "" : R"( item-h="24")";
            EXPECT_FALSE(BuildWith("<" + std::string(tag) + R"( title="Big" w="300" h="30")" + height + given + "/>"));
            const std::string error = mPresetBuilder->GetLastError();
            EXPECT_NE(error.find("attribute " + std::string(c.attribute) + " too big"), std::string::npos) << error;
        }
    // At the limit the list is built.
    EXPECT_TRUE(BuildWith(R"(<simplefilledcomponent title="Largest" w="300" h="30" item-h="4096")"
                          R"( item-border-thickness="2147483647" item-rounded-corners-size="2147483647")"
                          R"( title-fontsize-ratio="100"/>)"))
        << mPresetBuilder->GetLastError();
}

TEST_F(FilterListKinds, TheUnboundListKeepsItsOwnItemsAndSelectionAndReportsEachChange)
{
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Moods" w="300" h="60" item-h="24")" + kColours
                          + R"( items=",Dark,,Warm,Bright,"/>)"))
        << mPresetBuilder->GetLastError();
    auto& list = As<Views::SimpleFilledComponent>("Moods");
    EXPECT_EQ(NamesOf(list), (Strings{"Dark", "Warm", "Bright"}));
    Strings selections;
    std::vector<std::pair<std::string, int>> changes;
    UiTest::SignalOf<void(const std::string&)>(list, "SelectedNames").connect([&](const std::string& names) {
        selections.push_back(names);
    });
    UiTest::SignalOf<void(const std::string&, int)>(list, "AddOrRemoveNames")
        .connect([&](const std::string& name, int state) { changes.emplace_back(name, state); });
    Strings clicked;
    UiTest::SignalOf<void(const std::string&)>(list, "ElementClickedString").connect([&](const std::string& name) {
        clicked.push_back(name);
    });
    std::vector<int> empty;
    UiTest::SignalOf<void(int)>(list, "IsEmpty").connect([&](int isEmpty) { empty.push_back(isEmpty); });
    int changed = 0;
    list.SetChangedHandler([&] { ++changed; });
    // Every item toggles by itself: no key is needed to keep two.
    ClickOn(list, "Warm");
    ClickOn(list, "Dark");
    EXPECT_EQ(list.GetSelectedNames(), (Strings{"Dark", "Warm"}));
    ClickOn(list, "Warm");
    EXPECT_EQ(list.GetSelectedNames(), (Strings{"Dark"}));
    EXPECT_EQ(selections, (Strings{"Warm", "Dark,Warm", "Dark"}));
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, int>>{{"Warm", 1}, {"Dark", 1}, {"Warm", 0}}));
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(clicked, (Strings{"Warm", "Dark", "Warm"}));
    // The owner's fill keeps a name still listed selected and drops the others.
    list.FillItems({"Bright", "Dark", "Soft"});
    EXPECT_EQ(list.GetSelectedNames(), (Strings{"Dark"}));
    list.FillItems({});
    EXPECT_TRUE(list.GetChips().empty());
    EXPECT_EQ(empty, (std::vector<int>{0, 1}));
    // The slots of the description's wiring: a fill selects what it names, a selection replaces.
    UiTest::SlotOf<void(const std::string&)>(list, "FillWithNames")(",,Hollow,,Airy,");
    EXPECT_EQ(NamesOf(list), (Strings{"Hollow", "Airy"}));
    EXPECT_EQ(list.GetSelectedNames(), (Strings{"Airy", "Hollow"}));
    UiTest::SlotOf<void(const std::string&)>(list, "SelectedNames")("");
    EXPECT_TRUE(list.GetSelectedNames().empty());
    // A disabled list takes no clicks.
    list.setEnabled(false);
    ClickOn(list, "Airy");
    EXPECT_TRUE(list.GetSelectedNames().empty());
    EXPECT_EQ(changed, 3);
}

TEST_F(FilterListKinds, TheUnboundListSharesTheKeysOfThePanels)
{
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Moods" w="300" h="60" item-h="24" items="A,B,C"/>)"))
        << mPresetBuilder->GetLastError();
    auto& list = As<Views::SimpleFilledComponent>("Moods");
    struct Step
    {
        int code;
        std::string focused;
    };
    for (const Step& step : {Step{juce::KeyPress::downKey, "A"}, Step{juce::KeyPress::rightKey, "B"},
                             Step{juce::KeyPress::endKey, "C"}, Step{juce::KeyPress::rightKey, "C"},
                             Step{juce::KeyPress::homeKey, "A"}})
    {
        EXPECT_TRUE(Press(list, step.code)) << step.code;
        EXPECT_EQ(FocusedName(list), step.focused) << step.code;
    }
    ASSERT_TRUE(Press(list, juce::KeyPress::returnKey));
    EXPECT_EQ(list.GetSelectedNames(), (Strings{"A"}));
    EXPECT_EQ(list.getTitle().toStdString(), std::string("A") + Views::SimpleFilledComponent::kNavigationHint);
}

// The keyboard gone to another component takes the list's item along: the list is entered again
// as the list (one Tab leaves it) and a screen reader hears the list; a window that loses the
// focus gives it back to the same item. A fill that takes the keyboard's item away has a screen
// reader hear what the keyboard is on now, the list itself once no item is left.
TEST_F(FilterListKinds, TheKeyboardGoneOrItsItemGoneLeavesTheListNoFocusedItemItDoesNotTell)
{
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Moods" y="0" w="300" h="30" item-h="24" items="A,B,C"/>)"
                          R"(<simplefilledcomponent title="Other" y="40" w="300" h="30" item-h="24" items="D"/>)"))
        << mPresetBuilder->GetLastError();
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    auto& list = As<Views::SimpleFilledComponent>("Moods");
    auto& other = As<Views::SimpleFilledComponent>("Other");
    const std::string hint = Views::SimpleFilledComponent::kNavigationHint;
    const auto title = [&] { return list.getTitle().toStdString(); };
    list.grabKeyboardFocus();
    juce::ComponentPeer* peer = list.getPeer();
    ASSERT_NE(peer, nullptr);
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey));
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::rightKey));
    ASSERT_EQ(FocusedName(list), "B");

    peer->handleFocusLoss();
    EXPECT_EQ(FocusedName(list), "B") << "the window lost the focus";
    peer->handleFocusGain();
    EXPECT_TRUE(list.hasKeyboardFocus(false));
    EXPECT_EQ(title(), "B" + hint);

    other.grabKeyboardFocus();
    EXPECT_EQ(FocusedName(list), "(none)");
    EXPECT_EQ(title(), "Moods" + hint);
    list.grabKeyboardFocus();
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
    EXPECT_FALSE(list.hasKeyboardFocus(true)) << "a single Tab leaves the list entered again";

    list.grabKeyboardFocus();
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::endKey));
    ASSERT_EQ(FocusedName(list), "C");
    list.FillItems({"A", "B"});
    EXPECT_EQ(FocusedName(list), "B");
    EXPECT_EQ(title(), "B" + hint);
    list.FillItems({});
    EXPECT_EQ(FocusedName(list), "(none)");
    EXPECT_EQ(title(), "Moods" + hint);
}

// "arrow-navigation" off, the keys sent through the window reach the list and move nothing: the
// list leaves them to the editor's own key handling and reads as no element of its own. On (the
// default), the same keys walk the items; switched on later, the list walks and reads as a button.
TEST_F(FilterListKinds, TheKeysWalkTheItemsOnlyWhileTheListsArrowNavigationIsOn)
{
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Walked" y="0" w="300" h="30" item-h="24" items="A,B,C"/>)"
                          R"(<simplefilledcomponent title="Still" y="40" w="300" h="30" item-h="24" items="A,B,C")"
                          R"( arrow-navigation="0"/>)"))
        << mPresetBuilder->GetLastError();
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    struct Step
    {
        int code;
        std::string focused;
    };
    const Step steps[] = {{juce::KeyPress::downKey, "A"}, {juce::KeyPress::rightKey, "B"},
                          {juce::KeyPress::endKey, "C"},  {juce::KeyPress::leftKey, "B"},
                          {juce::KeyPress::upKey, "A"},   {juce::KeyPress::homeKey, "A"}};
    const auto walk = [&](Views::SimpleFilledComponent& list, bool navigates) {
        list.grabKeyboardFocus();
        ASSERT_TRUE(list.hasKeyboardFocus(false));
        juce::ComponentPeer* peer = list.getPeer();
        ASSERT_NE(peer, nullptr);
        for (const Step& step : steps)
        {
            peer->handleKeyPress(juce::KeyPress(step.code));
            EXPECT_EQ(FocusedName(list), navigates ? step.focused : "(none)") << step.code;
        }
        ASSERT_NE(list.getAccessibilityHandler(), nullptr);
        EXPECT_EQ(list.getAccessibilityHandler()->getRole(),
                  navigates ? juce::AccessibilityRole::button : juce::AccessibilityRole::ignored);
    };
    struct Case
    {
        std::string list;
        bool navigates;
    };
    for (const Case& c : {Case{"Walked", true}, Case{"Still", false}})
    {
        SCOPED_TRACE(c.list);
        auto& list = As<Views::SimpleFilledComponent>(c.list);
        EXPECT_EQ(list.HasArrowNavigation(), c.navigates);
        walk(list, c.navigates);
        EXPECT_TRUE(list.GetSelectedNames().empty());
    }
    SCOPED_TRACE("Still, switched on");
    auto& still = As<Views::SimpleFilledComponent>("Still");
    still.SetArrowNavigation(true);
    walk(still, true);
}

// Without arrow navigation the items are stops of the editor's keyboard order: a fill that takes
// every item away while one has the keyboard moves the keyboard on to what follows the list, as
// Tab from the last item would. A fill that keeps items, or a list walked with the arrows (whose
// items are no stops of their own), leaves the keyboard on the list.
TEST_F(FilterListKinds, AFillThatEmptiesTheListPassesTheKeyboardOnFromItsItems)
{
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Walked" y="0" w="300" h="30" item-h="24" items="A,B,C"/>)"
                          R"(<simplefilledcomponent title="Still" y="40" w="300" h="30" item-h="24" items="A,B,C")"
                          R"( arrow-navigation="0"/>)"
                          R"(<simplefilledcomponent title="After" y="80" w="300" h="30" item-h="24" items="X"/>)"))
        << mPresetBuilder->GetLastError();
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    auto& after = As<Views::SimpleFilledComponent>("After");
    struct Case
    {
        std::string list;
        Strings refill;
        bool passedOn;
    };
    for (const Case& c : {Case{"Still", {}, true}, Case{"Still", {"B"}, false}, Case{"Walked", {}, false}})
    {
        SCOPED_TRACE(c.list + " refilled with " + testing::PrintToString(c.refill));
        auto& list = As<Views::SimpleFilledComponent>(c.list);
        Norvane::JuceNorvaneLib::DeclarativeUI::AccessibilityLayersManager layers;
        layers.GetRootLayer().AddComponent(list);
        layers.GetRootLayer().AddComponent(after);
        struct Detach
        {
            std::vector<Views::SimpleFilledComponent*> lists;
            ~Detach()
            {
                for (Views::SimpleFilledComponent* l : lists)
                    l->SetAccessibilityLayer(nullptr);
            }
        } detach{{&list, &after}};
        // Filled inside the layer: the items of a list without arrow navigation join it.
        list.FillItems({"A", "B", "C"});
        list.grabKeyboardFocus();
        ASSERT_TRUE(list.hasKeyboardFocus(false));
        EXPECT_TRUE(Press(list, list.HasArrowNavigation() ? juce::KeyPress::downKey : juce::KeyPress::tabKey));
        ASSERT_EQ(FocusedName(list), "A");
        list.FillItems(c.refill);
        EXPECT_EQ(after.hasKeyboardFocus(false), c.passedOn);
        // The list itself or, where the items are stops of their own, the item at the place.
        EXPECT_EQ(list.hasKeyboardFocus(true), !c.passedOn);
        if (c.refill.empty())
        {
            EXPECT_FALSE(list.GetFocusedChip().has_value());
        }
    }
}

// Without arrow navigation, each item a fill shows joins the list's keyboard layer right after the
// list and the items before it (a later, longer fill adds the new ones after those), so that Tab
// from the list walks its items in order, each keeping the keyboard, and then leaves for what
// follows; Shift+Tab comes back the same way, and Return on an item clicks it. A list walked with
// the arrows (Walked, P and Q) keeps its items out of the layer.
TEST_F(FilterListKinds, WithoutArrowNavigationTheItemsAreStopsOfTheListsKeyboardLayer)
{
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Walked" y="0" w="300" h="30" item-h="24" items="P"/>)"
                          R"(<simplefilledcomponent title="Still" y="40" w="300" h="30" item-h="24")"
                          R"( arrow-navigation="0"/>)"
                          R"(<simplefilledcomponent title="After" y="80" w="300" h="30" item-h="24" items="X"/>)"))
        << mPresetBuilder->GetLastError();
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    auto& walked = As<Views::SimpleFilledComponent>("Walked");
    auto& still = As<Views::SimpleFilledComponent>("Still");
    auto& after = As<Views::SimpleFilledComponent>("After");
    Norvane::JuceNorvaneLib::DeclarativeUI::AccessibilityLayersManager layers;
    auto& layer = layers.GetRootLayer();
    for (Views::SimpleFilledComponent* list : {&walked, &still, &after})
        layer.AddComponent(*list);
    struct Detach
    {
        std::vector<Views::SimpleFilledComponent*> lists;
        ~Detach()
        {
            for (Views::SimpleFilledComponent* l : lists)
                l->SetAccessibilityLayer(nullptr);
        }
    } detach{{&walked, &still, &after}};
    const auto item = [&](std::size_t i) -> juce::Component* { return still.GetItemChild(i); };
    walked.FillItems({"P", "Q"});
    still.FillItems({"A", "B", "C"});
    EXPECT_EQ(layer.GetComponents(),
              (std::vector<juce::Component*>{&walked, &still, item(0), item(1), item(2), &after}));
    still.FillItems({"A", "B", "C", "D", "E"});
    EXPECT_EQ(layer.GetComponents(), (std::vector<juce::Component*>{&walked, &still, item(0), item(1), item(2),
                                                                    item(3), item(4), &after}));

    juce::ComponentPeer* peer = still.getPeer();
    ASSERT_NE(peer, nullptr);
    const auto focused = [] { return juce::Component::getCurrentlyFocusedComponent(); };
    still.grabKeyboardFocus();
    for (std::size_t i = 0; i < 5; ++i)
    {
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
        EXPECT_EQ(focused(), item(i)) << i;
        EXPECT_EQ(FocusedName(still), still.GetChips()[i].mName) << i;
    }
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
    EXPECT_EQ(focused(), &after);
    EXPECT_EQ(FocusedName(still), "(none)") << "no item keeps the keyboard once it left the list";
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(focused(), item(4));
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(still.GetSelectedNames(), Strings{"E"});
    EXPECT_EQ(focused(), item(4));
    // A shorter fill keeps the items in the layer, hidden: Tab passes over them.
    still.FillItems({"A", "B"});
    EXPECT_EQ(layer.GetComponents().size(), 8u);
    item(1)->grabKeyboardFocus();
    ASSERT_EQ(focused(), item(1));
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
    EXPECT_EQ(focused(), &after);
    // The list itself reads as nothing to a screen reader: Tab passes over it, to and from its items.
    item(0)->grabKeyboardFocus();
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(focused(), &walked);
    EXPECT_EQ(FocusedName(still), "(none)");
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
    EXPECT_EQ(focused(), item(0));
}

// A list moved to another keyboard layer puts its items into that one right after itself again,
// the first at once after the list, not where the count of the old layer's items would put them.
TEST_F(FilterListKinds, ItemsJoinTheListsNewKeyboardLayerRightAfterTheListAgain)
{
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Still" y="0" w="300" h="30" item-h="24")"
                          R"( arrow-navigation="0"/>)"))
        << mPresetBuilder->GetLastError();
    auto& still = As<Views::SimpleFilledComponent>("Still");
    Norvane::JuceNorvaneLib::DeclarativeUI::AccessibilityLayersManager layers;
    auto& first = layers.GetRootLayer();
    auto& second = first.AddSubLayer();
    juce::Component before;
    juce::Component closing;
    first.AddComponent(still);
    struct Detach
    {
        Views::SimpleFilledComponent& list;
        ~Detach() { list.SetAccessibilityLayer(nullptr); }
    } detach{still};
    still.FillItems({"A", "B", "C"});
    ASSERT_EQ(first.GetComponents().size(), 4u);
    second.AddComponent(before);
    second.AddComponent(still);
    second.AddComponent(closing);
    still.FillItems({"A", "B", "C", "D"});
    const auto item = [&](std::size_t i) -> juce::Component* { return still.GetItemChild(i); };
    EXPECT_EQ(second.GetComponents(),
              (std::vector<juce::Component*>{&before, &still, item(0), item(1), item(2), item(3), &closing}));
}

// A list bound to its filter says after every fill whether it shows nothing; the extra last item
// counts as one shown, and is no name of the list's filter summary.
TEST_F(FilterListKinds, ABoundListSaysAfterEachFillWhetherItIsEmptyAndItsExtraItemIsNoName)
{
    for (const bool last : {false, true})
    {
        SCOPED_TRACE(last ? "with an extra last item" : "without");
        auto& types = BuildBoundTypes(last);
        std::vector<int> empty;
        UiTest::SignalOf<void(int)>(types, "IsEmpty").connect([&](int isEmpty) { empty.push_back(isEmpty); });
        types.GetFilterView().FillItems({});
        types.GetFilterView().FillItems({"Pad", "Bass"});
        EXPECT_EQ(empty, (last ? std::vector<int>{0, 0} : std::vector<int>{1, 0}));
        EXPECT_EQ(types.GetVisibleNames(), (std::set<std::string>{"Bass", "Pad"}));
    }
}

// The filter brings one item of its list up to date by its index among the names it filled the
// list with (the extra last item after them): an index past those, or a negative one, is refused
// with std::out_of_range and its message, and leaves the items as they were.
TEST_F(FilterListKinds, ABoundListRefusesAnItemIndexPastTheNamesItWasFilledWith)
{
    for (const bool last : {false, true})
    {
        SCOPED_TRACE(last ? "with an extra last item" : "without");
        auto& types = BuildBoundTypes(last);
        types.GetFilterView().FillItems({"Pad", "Bass"});
        const int items = last ? 3 : 2;
        for (int index = 0; index < items; ++index)
            EXPECT_NO_THROW(types.GetFilterView().UpdateItem(index)) << index;
        for (const int index : {-1, items, items + 5})
        {
            std::string message;
            try
            {
                types.GetFilterView().UpdateItem(index);
            }
            catch (const std::out_of_range& e)
            {
                message = e.what();
            }
            EXPECT_EQ(message, "SmartFilledComponent: index out of range") << index;
        }
        EXPECT_EQ(NamesOf(types), last ? (Strings{"Pad", "Bass", "More"}) : (Strings{"Pad", "Bass"}));
        for (int index = 0; index < items; ++index)
            EXPECT_TRUE(types.GetItemChild(static_cast<std::size_t>(index))->isVisible()) << index;
    }
}

// "default-selected" is the setting of the lists a filter drives: a bound list selects its name
// through its filter, which narrows the browser's list once the editor is built. A plain list
// starts with its owner's selection, none here.
TEST_F(FilterListKinds, TheDefaultSelectedItemIsChosenOnceTheEditorIsBuilt)
{
    ASSERT_TRUE(BuildWith(
        R"(<simplefilledcomponent title="Moods" w="300" h="60" item-h="24" items="A,B,C" default-selected="B"/>)"))
        << mPresetBuilder->GetLastError();
    auto& moods = As<Views::SimpleFilledComponent>("Moods");
    EXPECT_TRUE(moods.GetSelectedNames().empty());
    EXPECT_FALSE(moods.GetItemChild(1)->GetToggleState());

    Views::PresetBrowser& page = BuildPage(BrowserPageTest::ResultListElement() +
                                           R"(<smartfilledcomponent item-h="24" title="Types" x="0" y="0" w="580" h="30")"
                                           R"( filter="types" default-selected="Pad"/>)");
    EXPECT_EQ(mBrowser->GetTypesFilter().GetSelection(), (std::set<std::string>{"Pad"}));
    EXPECT_EQ(Sorted(ListedNames(page)), (Strings{"Glass Pad", "Warm Pad"}));
}

TEST_F(FilterListKinds, AGridPlacesItsColumnsByTheListsWidthAndPadding)
{
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Grid" w="300" h="100" item-h="20" elem-by-row="4")"
                          R"( padding="10" items="a,b,c,d,e,f"/>)"))
        << mPresetBuilder->GetLastError();
    const auto& grid = As<Views::SimpleFilledComponent>("Grid");
    // (300 - 3 gaps of 10) / 4 = 67 a column, the gaps widened to 10.67 so that the last column
    // ends at the edge: the fifth item opens the second row.
    EXPECT_EQ(ChipOf(grid, "a").mBounds, juce::Rectangle<int>(0, 0, 67, 20));
    EXPECT_EQ(ChipOf(grid, "c").mBounds, juce::Rectangle<int>(155, 0, 67, 20));
    EXPECT_EQ(ChipOf(grid, "e").mBounds, juce::Rectangle<int>(0, 30, 67, 20));
    EXPECT_EQ(ChipOf(grid, "f").mBounds, juce::Rectangle<int>(77, 30, 67, 20));
}

TEST_F(FilterListKinds, AnIconIsItsPictureAtTheItemsHeightAndFallsBackToItsName)
{
    WritePicture("wide.png", 200, 100, kBlue);
    WritePicture("../outside.png", 200, 100, kBlue);
    std::ofstream(mPictures + "/broken.png") << "not a picture";
    ASSERT_EQ(mkfifo((mPictures + "/pipe.png").c_str(), 0600), 0);
    ASSERT_TRUE(BuildWith(R"(<smartfilledicon title="Icons" x="0" y="0" w="580" h="40" item-h="40" padding="4")"
                          + kColours + R"( image-path=")" + mPictures + "/"
                          + R"(" items="wide.png,missing.png,broken.png,pipe.png,../outside.png"/>)"))
        << mPresetBuilder->GetLastError();
    auto& icons = As<Views::SmartFilledIcon>("Icons");
    // 200 x 100 at a height of 40: 80 wide.
    const Chip wide = ChipOf(icons, "wide.png");
    EXPECT_EQ(wide.mBounds.getWidth(), 80);
    EXPECT_TRUE(icons.GetPicture("wide.png").isValid());
    EXPECT_EQ(icons.PicturePathOf("../outside.png"), "");
    const juce::Image shot = UiTest::RenderSnapshot(icons);
    EXPECT_TRUE(UiTest::PixelIs(shot, wide.mBounds.getCentreX(), wide.mBounds.getCentreY(), juce::Colour(kBlue), 2));
    // A missing file, one that holds no picture, a FIFO (never opened: it would block) and a name
    // climbing out of the folder show their names on plain items.
    for (const char* name : {"missing.png", "broken.png", "pipe.png", "../outside.png"})
    {
        EXPECT_FALSE(icons.GetPicture(name).isValid()) << name;
        const Chip plain = ChipOf(icons, name);
        EXPECT_TRUE(UiTest::PixelIs(shot, plain.mBounds.getX() + 2, plain.mBounds.getCentreY(),
                                    juce::Colour(kChipColour), 2))
            << name;
    }
    // A click chooses the icon as any item.
    ClickOn(icons, "wide.png");
    EXPECT_EQ(icons.GetSelectedNames(), (Strings{"wide.png"}));
}

// What a page is told of a "preview-panel" list's click.
struct DescriptionRecorder final : TestSupport::BrowserPageStub
{
    void ShowItemDescription(const ItemDescription& description) override { mShown.push_back(description); }
    std::vector<ItemDescription> mShown;
};

// A click on an item of a "preview-panel" list hands the page the item's description from the
// database's Descriptions rows of its filter, with where the item sits in its row; an item without
// a row has an empty description, and nothing is chosen.
TEST_F(FilterListKinds, APreviewListsClickTellsThePageTheItemsDescriptionAndPlaceInItsRow)
{
    mBrowser->GetModel().GetDatabase().execute(
        "INSERT INTO Descriptions (table_display_name, name, description) VALUES "
        "('Types', 'Pad', 'Slow swells that hold a chord'), ('Banks', 'Bass', 'Not the types filter''s row')");
    // The filter reads its descriptions when it is set up.
    mBrowser->GetTypesFilter().Init(mBrowser->GetTypesFilter().GetSettings(), mBrowser);
    BuildPage(BrowserPageTest::ResultListElement() + R"(<smartfilledcomponent title="Previews" x="0" y="0" w="580")"
              R"( h="30" item-h="24" elem-by-row="3" filter="types" preview-panel="1")" + kColours + "/>");
    auto& previews = As<Views::SmartFilledComponent>("Previews");
    ASSERT_EQ(NamesOf(previews), (Strings{"Bass", "Lead", "Pad"}));
    DescriptionRecorder page;
    Norvane::JuceNorvaneLib::Browser::IBrowserPage* const before = mBrowser->GetAttachedPage();
    mBrowser->AttachPage(&page);
    ClickOn(previews, "Pad");
    ClickOn(previews, "Bass");
    mBrowser->AttachPage(before);

    ASSERT_EQ(page.mShown.size(), 2u);
    const auto& pad = page.mShown[0];
    EXPECT_EQ(pad.mFilter, "Types");
    EXPECT_EQ(pad.mName, "Pad");
    EXPECT_EQ(pad.mDescription, "Slow swells that hold a chord");
    EXPECT_FALSE(pad.mFirstInRow);
    EXPECT_TRUE(pad.mLastInRow) << "the third of three in a row";
    const auto& bass = page.mShown[1];
    EXPECT_EQ(bass.mName, "Bass");
    EXPECT_EQ(bass.mDescription, "") << "another filter's row is not this one's";
    EXPECT_TRUE(bass.mFirstInRow);
    EXPECT_FALSE(bass.mLastInRow);
    EXPECT_TRUE(mBrowser->GetTypesFilter().GetSelection().empty()) << "a preview list chooses nothing";
}

// A preview list that pages through single rows places its items by the grid once it shows every
// row: with two a row, the third item opens the second row and the second ends the first.
TEST_F(FilterListKinds, APagedPreviewListShowingEveryRowPlacesItsItemsByTheGrid)
{
    BuildPage(BrowserPageTest::ResultListElement() + R"(<smartfilledcomponent title="Previews" x="0" y="0" w="580")"
              R"( h="60" item-h="24" elem-by-row="2" max-rows="1" filter="types" preview-panel="1")" + kColours + "/>");
    auto& previews = As<Views::SmartFilledComponent>("Previews");
    ASSERT_EQ(NamesOf(previews), (Strings{"Bass", "Lead", "Pad"}));
    ASSERT_TRUE(previews.IsPaging());
    previews.ShowAll(true);
    ASSERT_FALSE(previews.IsPaging());
    DescriptionRecorder page;
    Norvane::JuceNorvaneLib::Browser::IBrowserPage* const before = mBrowser->GetAttachedPage();
    mBrowser->AttachPage(&page);
    ClickOn(previews, "Pad");
    ClickOn(previews, "Lead");
    mBrowser->AttachPage(before);
    ASSERT_EQ(page.mShown.size(), 2u);
    EXPECT_TRUE(page.mShown[0].mFirstInRow) << "the third of two a row opens the second row";
    EXPECT_FALSE(page.mShown[0].mLastInRow);
    EXPECT_FALSE(page.mShown[1].mFirstInRow);
    EXPECT_TRUE(page.mShown[1].mLastInRow) << "the second of two a row ends the first";
}

// The picture's place is its own: "image-horizontal-padding" from the item's sides and
// "image-top-padding" below its top, whatever the list's "padding", and "image-corner" rounds it.
// The pictures are Tab stops with the Tab hint, and a click that chooses hands the keyboard to the
// page's result list.
TEST_F(FilterListKinds, APicturesPaddingsAndCornerAreItsOwnAndAClickHandsTheKeyboardToTheResults)
{
    WritePicture("Pads.png", 90, 90, kOrange);
    BuildPage(BrowserPageTest::ResultListElement() + R"(<smartfilledwithimage title="Bank Pictures" x="0" y="0")"
              R"( w="580" h="180" item-h="140" item-w="100" padding="2" image-horizontal-padding="10")"
              R"( image-top-padding="4" image-corner="20" filter="banks" image-path=")"
              + mPictures + "/\"" + kColours + "/>");
    const BrowserPageTest::OnDesktop desktop(*mRoot);
    auto& pictures = As<Views::SmartFilledWithImage>("Bank Pictures");
    pictures.Refresh();
    const Chip pads = ChipOf(pictures, "Pads");
    const juce::Rectangle<int> square = pictures.PictureBounds(pads);
    EXPECT_EQ(square, juce::Rectangle<int>(pads.mBounds.getX() + 10, pads.mBounds.getY() + 4, 80, 80));
    const juce::Image shot = UiTest::RenderSnapshot(pictures);
    EXPECT_TRUE(UiTest::PixelIs(shot, square.getCentreX(), square.getCentreY(), juce::Colour(kOrange), 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, square.getCentreX(), square.getY() + 1, juce::Colour(kOrange), 2));
    EXPECT_FALSE(UiTest::PixelIs(shot, square.getX() + 1, square.getY() + 1, juce::Colour(kOrange), 40))
        << "a rounded corner leaves the item's ground there";

    EXPECT_FALSE(pictures.HasArrowNavigation());
    const Strings names = NamesOf(pictures);
    const auto padsIndex = static_cast<std::size_t>(std::find(names.begin(), names.end(), "Pads") - names.begin());
    juce::Component* element = pictures.GetItemChild(padsIndex);
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->getAccessibilityHandler(), nullptr);
    EXPECT_EQ(element->getAccessibilityHandler()->getTitle().toStdString(),
              std::string("Pads") + Views::SmartFilledWithImage::kTabHint);

    auto& results = As<Views::PresetBrowserResultList>("PRL Body");
    pictures.grabKeyboardFocus();
    ASSERT_FALSE(results.hasKeyboardFocus(true));
    ClickOn(pictures, "Pads");
    EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Pads"}));
    EXPECT_TRUE(results.hasKeyboardFocus(true)) << "the keyboard goes on to the results chosen";
}

TEST_F(FilterListKinds, ABankPictureSitsSquareInsideItsItemAndABankWithoutOneShowsItsName)
{
    WritePicture("Pads.png", 90, 60, kOrange);
    std::ofstream(mPictures + "/Basses.png") << "not a picture";
    BuildPage(BrowserPageTest::ResultListElement() + R"(<smartfilledwithimage title="Bank Pictures" x="0" y="0")"
              R"( w="580" h="180" item-h="180" item-w="150" padding="15" filter="banks" image-path=")"
              + mPictures + "/\"" + kColours + "/>");
    auto& pictures = As<Views::SmartFilledWithImage>("Bank Pictures");
    pictures.Refresh();
    const Chip pads = ChipOf(pictures, "Pads");
    EXPECT_EQ(pictures.PictureBounds(pads),
              juce::Rectangle<int>(pads.mBounds.getX() + 15, pads.mBounds.getY() + 15, 120, 120));
    const juce::Image shot = UiTest::RenderSnapshot(pictures);
    const juce::Rectangle<int> square = pictures.PictureBounds(pads);
    EXPECT_TRUE(UiTest::PixelIs(shot, square.getCentreX(), square.getCentreY(), juce::Colour(kOrange), 2));
    EXPECT_FALSE(UiTest::PixelIs(shot, square.getX() - 5, square.getCentreY(), juce::Colour(kOrange), 40));
    // Unreadable and missing pictures: the bank's name on a plain item.
    for (const char* bank : {"Basses", "Ann's Bank"})
    {
        const Chip plain = ChipOf(pictures, bank);
        EXPECT_FALSE(pictures.GetPicture(bank).isValid()) << bank;
        EXPECT_TRUE(UiTest::PixelIs(shot, plain.mBounds.getX() + 20, plain.mBounds.getY() + 20,
                                    juce::Colour(kChipColour), 2))
            << bank;
    }
    // The list is the bank filter's: a click chooses the bank.
    pictures.ClickItem("Pads", false);
    EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Pads"}));
    EXPECT_TRUE(ChipOf(pictures, "Pads").mSelected);
}

class TypesList : public FilterListKinds
{
protected:
    Views::SmartFilledTypes& BuildTypes(const std::string& more = "")
    {
        mPage = &BuildPage(BrowserPageTest::ResultListElement()
                           + R"(<smartfilledtypes title="Types Filter" x="10" y="10" w="580" h="54" item-h="24" padding="6")"
                           + kColours + more + "/>"
                           + R"(<activefilterscomponent item-h="24" title="Active Filters" x="10" y="270" w="580" h="24"/>)");
        return As<Views::SmartFilledTypes>("Types Filter");
    }
    Views::PresetBrowser* mPage = nullptr;
};

TEST_F(TypesList, ATypeBuildsItsSubtypeListWhenItFirstOpensAndASubtypeNarrowsTheList)
{
    Views::SmartFilledTypes& types = BuildTypes();
    EXPECT_EQ(NamesOf(types), (Strings{"Bass", "Lead", "Pad"}));
    EXPECT_EQ(types.GetSubtypeListCount(), 0u) << "a subtype list was built before its type opened";
    ClickOn(types, "Pad");
    EXPECT_EQ(types.GetOpenType(), "Pad");
    EXPECT_EQ(Sorted(ListedNames(*mPage)), (Strings{"Glass Pad", "Warm Pad"}));
    Views::SmartFilledComponent* pads = types.FindSubtypeList("Pad");
    ASSERT_NE(pads, nullptr);
    EXPECT_EQ(pads->getName().toStdString(), "Types Filter subtypes filter Pad");
    EXPECT_EQ(NamesOf(*pads), (Strings{"Soft"}));
    EXPECT_EQ(types.GetSubtypeListCount(), 1u);
    // The subtypes sit in a scroll area under the types, as wide as the list.
    Norvane::JuceNorvaneLib::Widgets::ZoomableComponent* area = types.FindSubtypeArea("Pad");
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isVisible());
    EXPECT_EQ(area->getBounds(), juce::Rectangle<int>(0, 30, 580, 24));
    ClickOn(*pads, "Soft");
    EXPECT_EQ(mBrowser->GetSubtypesFilter().GetSelection(), (std::set<std::string>{"Soft"}));
    EXPECT_EQ(ListedNames(*mPage), (Strings{"Warm Pad"}));
    EXPECT_TRUE(ChipOf(*pads, "Soft").mSelected);
    // The chosen subtype shows among the active filters, and its cross takes it out again.
    auto& active = As<Views::SimpleFilledComponent>("Active Filters");
    EXPECT_EQ(NamesOf(active), (Strings{"Pad", "Soft"}));
    active.ClickChip(ChipOf(active, "Soft"), false);
    EXPECT_TRUE(mBrowser->GetSubtypesFilter().GetSelection().empty());
    EXPECT_EQ(Sorted(ListedNames(*mPage)), (Strings{"Glass Pad", "Warm Pad"}));
    EXPECT_FALSE(ChipOf(*pads, "Soft").mSelected);
    ClickOn(*pads, "Soft");
    // Opened again: the same list; another type gets its own, and the first one's hides.
    types.OpenType("Pad");
    EXPECT_EQ(types.FindSubtypeList("Pad"), pads);
    ClickOn(types, "Bass");
    EXPECT_EQ(types.GetSubtypeListCount(), 2u);
    EXPECT_FALSE(area->isVisible());
    EXPECT_EQ(NamesOf(*types.FindSubtypeList("Bass")), (Strings{"Sub"}));
    // The snapshot shows the open type's subtypes under the types.
    const juce::Image shot = UiTest::RenderSnapshot(types);
    const Chip sub = ChipOf(*types.FindSubtypeList("Bass"), "Sub");
    EXPECT_TRUE(UiTest::PixelIs(shot, sub.mBounds.getX() + 2, 30 + sub.mBounds.getCentreY(),
                                juce::Colour(kChipColour), 2));
}

// An open type's subtypes write in the types' text font (the default one, or the typeface and
// size the types list is given) and grow with the UI scale as the types do.
TEST_F(TypesList, TheSubtypesWriteInTheTypesFontAtTheUiScale)
{
    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts;
    struct Scale final : Norvane::JuceNorvaneLib::Graphics::IScaleProvider
    {
        float GetHorizontalScale() const override { return 1.5f; }
    } scale;
    struct Case
    {
        const char* what;
        std::string look;
        juce::String typeface;
        float height;
        // The filter's selection outlives a page: each case opens a type of its own.
        const char* type;
    };
    const Case cases[] = {
        {"no font given", "", juce::Font().getTypefaceName(), 14.0f, "Pad"},
        {"a typeface and a size", R"( text-font="Inter-SemiBold.ttf" text-fontsize="12")",
         fonts.Registry().GetFont("Inter-SemiBold.ttf").getTypefaceName(), 12.0f, "Bass"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Views::SmartFilledTypes& types = BuildTypes(c.look);
        Norvane::JuceNorvaneLib::Graphics::IDrawable* top = &types;
        while (top->GetParent() != nullptr)
            top = top->GetParent();
        top->SetScaleProvider(&scale);
        types.RelayoutItems();
        ClickOn(types, c.type);
        Views::SmartFilledComponent* subtypes = types.FindSubtypeList(c.type);
        ASSERT_NE(subtypes, nullptr);
        EXPECT_EQ(subtypes->ItemFont().getTypefaceName(), c.typeface);
        EXPECT_FLOAT_EQ(subtypes->ItemFont().getHeight(), 1.5f * c.height);
        EXPECT_FLOAT_EQ(types.ItemFont().getHeight(), 1.5f * c.height);
        // The subtypes' items grow as the types' do: 24 high at scale 1.
        subtypes->RelayoutItems();
        ASSERT_FALSE(subtypes->GetChips().empty());
        EXPECT_EQ(subtypes->GetChips()[0].mBounds.getHeight(), 36);
        EXPECT_EQ(types.GetChips()[0].mBounds.getHeight(), 36);
        top->SetScaleProvider(nullptr);
    }
}

TEST_F(TypesList, TabMovesBetweenTypesAndTheArrowsGoIntoTheSubtypes)
{
    Views::SmartFilledTypes& types = BuildTypes();
    // On screen, so that the keyboard focus is real.
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    types.grabKeyboardFocus();
    const auto tab = [&](bool shift) {
        return Press(types, juce::KeyPress::tabKey, shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys());
    };
    struct Step
    {
        bool shift;
        std::string focused;
    };
    // Tab stays on the last type, Shift+Tab on the first.
    for (const Step& step : {Step{false, "Bass"}, Step{false, "Lead"}, Step{false, "Pad"}, Step{false, "Pad"},
                             Step{true, "Lead"}, Step{true, "Bass"}, Step{true, "Bass"}})
    {
        ASSERT_TRUE(tab(step.shift));
        EXPECT_EQ(FocusedName(types), step.focused);
    }
    EXPECT_EQ(types.GetSubtypeListCount(), 0u);
    // Down opens the current type and goes to its first subtype; Up to its last.
    ASSERT_TRUE(Press(types, juce::KeyPress::downKey));
    EXPECT_EQ(types.GetOpenType(), "Bass");
    Views::SmartFilledComponent* bass = types.FindSubtypeList("Bass");
    ASSERT_NE(bass, nullptr);
    EXPECT_EQ(FocusedName(*bass), "Sub");
    EXPECT_EQ(bass->getTitle().toStdString(), std::string("Sub") + Views::SmartFilledTypes::kSubtypeHint);
    EXPECT_TRUE(bass->hasKeyboardFocus(false));
    // Escape goes back to the type.
    ASSERT_TRUE(Press(*bass, juce::KeyPress::escapeKey));
    EXPECT_TRUE(types.hasKeyboardFocus(false));
    EXPECT_EQ(FocusedName(types), "Bass");
    ASSERT_TRUE(Press(types, juce::KeyPress::downKey));
    EXPECT_TRUE(bass->hasKeyboardFocus(false));
    ASSERT_TRUE(Press(*bass, juce::KeyPress::returnKey));
    EXPECT_EQ(ListedNames(*mPage), (Strings{"Deep Bass"}));
    // Tab in the subtypes moves on to the next type; its Up enters at the last subtype.
    ASSERT_TRUE(Press(*bass, juce::KeyPress::tabKey));
    EXPECT_EQ(FocusedName(types), "Lead");
    EXPECT_TRUE(types.hasKeyboardFocus(false));
    ASSERT_TRUE(Press(types, juce::KeyPress::rightKey));
    ASSERT_TRUE(Press(types, juce::KeyPress::tabKey));
    ASSERT_TRUE(Press(types, juce::KeyPress::upKey));
    EXPECT_EQ(types.GetOpenType(), "Pad");
    EXPECT_EQ(FocusedName(*types.FindSubtypeList("Pad")), "Soft");
    EXPECT_EQ(types.getTitle().toStdString(), std::string("Pad") + Views::SmartFilledTypes::kTypeHint);
    // Arrows with a modifier are not the list's.
    EXPECT_FALSE(Press(types, juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier));
}

TEST_F(TypesList, ATypeThatLeavesTheFilterTakesItsSubtypeListWithIt)
{
    Views::SmartFilledTypes& types = BuildTypes();
    ClickOn(types, "Pad");
    types.OpenType("Bass");
    ASSERT_EQ(types.GetSubtypeListCount(), 2u);
    const int children = types.getNumChildComponents();
    // The types filter read again without Pad (as after its presets were deleted).
    mBrowser->GetTypesFilter().UpdateItems("SELECT DISTINCT t.name FROM Preset_Id pi INNER JOIN Types_V2 t"
                                           " ON t.key_id = pi.type_v2 WHERE t.name != 'Pad'",
                                           false);
    types.Refresh();
    EXPECT_EQ(NamesOf(types), (Strings{"Bass", "Lead"}));
    EXPECT_EQ(types.FindSubtypeArea("Pad"), nullptr);
    EXPECT_EQ(types.FindChild(types.SubtypeAreaName("Pad"), false, 1), nullptr);
    EXPECT_EQ(types.getNumChildComponents(), children - 1);
    EXPECT_EQ(types.GetSubtypeListCount(), 1u);
    EXPECT_EQ(types.GetOpenType(), "Bass");
    // The page's refresh reaches the remaining list without touching the removed one.
    mPage->ShowResults();
    EXPECT_EQ(NamesOf(*types.FindSubtypeList("Bass")), (Strings{"Sub"}));
}

TEST_F(TypesList, WithoutABrowserTheTypesListShowsNothingAndItsKeysFallBack)
{
    ASSERT_TRUE(BuildWith(R"(<smartfilledtypes title="Lonely Types" w="300" h="60" item-h="24"/>)"));
    auto& types = As<Views::SmartFilledTypes>("Lonely Types");
    types.Refresh();
    EXPECT_TRUE(types.GetChips().empty());
    EXPECT_TRUE(Press(types, juce::KeyPress::tabKey));
    // The types walk no arrows of their own: Down goes to the editor's key handling, which has
    // nothing to do with it here.
    EXPECT_FALSE(Press(types, juce::KeyPress::downKey));
    EXPECT_FALSE(types.GetFocusedChip().has_value());
    types.OpenType("Keys");
    ASSERT_NE(types.FindSubtypeList("Keys"), nullptr);
    EXPECT_TRUE(types.FindSubtypeList("Keys")->GetChips().empty());
}

TEST_F(FilterListKinds, GalleryOfTheFilterLists)
{
    mRoot->setSize(600, 600);
    WritePicture("wide.png", 120, 60, kBlue);
    WritePicture("Pads.png", 64, 64, kOrange);
    const std::string labels =
        R"(<label title="L1" x="10" y="2" w="580" h="14" text="unbound: plain, selected, focused; disabled below")"
        R"( text-color="FFFFFFFF"/>)"
        R"(<label title="L2" x="10" y="92" w="580" h="14" text="bound: selected Pad, dimmed Bass; types: Pad open,)"
        R"( its subtype chosen" text-color="FFFFFFFF"/>)"
        R"(<label title="L3" x="10" y="232" w="580" h="14" text="icons: a picture, a missing one; bank pictures)"
        R"( and the fallback" text-color="FFFFFFFF"/>)"
        R"(<label title="L4" x="10" y="514" w="580" h="14" text="states: plain, hover, on; on + hover; disabled off)"
        R"( and on; a picture; a shortened name" text-color="FFFFFFFF"/>)";
    // The item states in colours of their own.
    const std::string states =
        R"( item-h="26" item-border-thickness="2" text-color="FFFFFFFF" item-bg-color="FF3A4048")"
        R"( item-active-color="FF2F8FC0" item-hover-color="FF5A6470" hover-active-color="FF40A8E0")"
        R"( text-color-active="FFFFE080" text-color-hover="FFB0FFB0" border-color-active="FFFFFFFF")"
        R"( item-bg-disable-color="FF26282C" item-disable-color="FF707070")";
    const std::string looks =
        R"(<simplefilledcomponent title="States" x="10" y="530" w="250" h="30" items="Plain,Hover,On")" + states
        + "/>"
        + R"(<simplefilledcomponent title="On Hover" x="260" y="530" w="110" h="30" items="On + hover")" + states
        + "/>"
        + R"(<simplefilledcomponent title="Disabled States" x="380" y="530" w="210" h="30" items="Off,On")" + states
        + "/>"
        + R"(<simplefilledcomponent title="Picture" x="10" y="566" w="150" h="30" items="Picture")" + states
        + R"( item-bg-img-off=")" + mPictures + R"(/Pads.png"/>)"
        + R"(<simplefilledcomponent title="Shortened" x="170" y="566" w="420" h="30" nb-char-before-ellipsize="12")"
        + R"( items="A very long preset name, kept short")" + states + "/>";
    const std::string lists =
        R"(<simplefilledcomponent title="Simple" x="10" y="20" w="580" h="30" item-h="24" items="Dark,Warm,Bright")"
        + kColours + "/>"
        + R"(<simplefilledcomponent title="Disabled" x="10" y="56" w="580" h="30" item-h="24" items="Dark,Warm")"
        + kColours + "/>"
        + R"(<smartfilledcomponent item-h="24" title="Types Panel" x="10" y="110" w="580" h="30" filter="types")" + kColours
        + "/>"
        + R"(<smartfilledtypes title="Types Filter" x="10" y="150" w="580" h="60" item-h="24")" + kColours + "/>"
        + R"(<smartfilledicon title="Icons" x="10" y="250" w="580" h="40" item-h="40" image-path=")" + mPictures + "/"
        + R"(" items="wide.png,missing.png")" + kColours + "/>"
        + R"(<smartfilledwithimage title="Bank Pictures" x="10" y="300" w="580" h="110" item-h="110" item-w="90")"
          R"( padding="8" filter="banks" image-path=")"
        + mPictures + "/\"" + kColours + "/>";
    const std::string page =
        R"(<presetbrowser title="PresetBrowser" x="0" y="0" w="600" h="600" bg-color="FF16181C">)" + labels + lists
        + looks
        + R"(<presetbrowserresultlist title="PRL Body" x="10" y="420" w="580" h="90")" + BrowserPageTest::ListLook()
        + "/></presetbrowser>";
    ASSERT_TRUE(BuildWith(page)) << mPresetBuilder->GetLastError();
    // On screen, so that the focused item's frame is drawn.
    mRoot->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    mRoot->setVisible(true);
    struct OffDesktop
    {
        juce::Component& root;
        ~OffDesktop() { root.removeFromDesktop(); }
    } offDesktop{*mRoot};
    auto& browser = As<Views::PresetBrowser>("PresetBrowser");
    browser.OnShowingChanged(true);
    auto& simple = As<Views::SimpleFilledComponent>("Simple");
    simple.SetSelectedNames({"Warm"});
    simple.grabKeyboardFocus();
    simple.FocusChip(2);
    As<Views::SimpleFilledComponent>("Disabled").setEnabled(false);
    auto& types = As<Views::SmartFilledTypes>("Types Filter");
    // The bank Pads leaves Bass and Lead without results: dimmed.
    mBrowser->GetBanksFilter().SetSelectedItems({"Pads"}, true);
    types.ClickItem("Pad", false);
    ClickOn(*types.FindSubtypeList("Pad"), "Soft");
    browser.ShowResults();
    const auto hoverOver = [&](const std::string& list, const std::string& item) {
        auto& component = As<Views::SimpleFilledComponent>(list);
        const juce::Point<int> at = ChipOf(component, item).mBounds.getCentre();
        component.mouseMove(UiTest::MouseAtTime(component, at.x, at.y, 0, {}));
    };
    As<Views::SimpleFilledComponent>("States").SetSelectedNames({"On"});
    hoverOver("States", "Hover");
    As<Views::SimpleFilledComponent>("On Hover").SetSelectedNames({"On + hover"});
    hoverOver("On Hover", "On + hover");
    As<Views::SimpleFilledComponent>("Disabled States").SetSelectedNames({"On"});
    As<Views::SimpleFilledComponent>("Disabled States").setEnabled(false);
    const juce::Image shot = UiTest::RenderSnapshot(*mRoot, {0, 0, 600, 600});
    UiTest::WriteGalleryPage(shot, "gallery-filter-lists.png");
    const auto at = [&](const std::string& list, const std::string& item) {
        const auto& component = As<Views::SimpleFilledComponent>(list);
        return ChipOf(component, item).mBounds + component.getBoundsInParent().getPosition();
    };
    const juce::Rectangle<int> warm = at("Simple", "Warm");
    EXPECT_TRUE(UiTest::PixelIs(shot, warm.getX() + 2, warm.getCentreY(), juce::Colour(kActiveColour), 2));
    const juce::Rectangle<int> dark = at("Simple", "Dark");
    EXPECT_TRUE(UiTest::PixelIs(shot, dark.getX() + 2, dark.getCentreY(), juce::Colour(kChipColour), 2));
    const juce::Rectangle<int> disabled = at("Disabled", "Dark");
    EXPECT_FALSE(UiTest::PixelIs(shot, disabled.getX() + 2, disabled.getCentreY(), juce::Colour(kChipColour), 2))
        << "a disabled list is not dimmed";
    const juce::Rectangle<int> wide = at("Icons", "wide.png");
    EXPECT_TRUE(UiTest::PixelIs(shot, wide.getCentreX(), wide.getCentreY(), juce::Colour(kBlue), 2));
    const juce::Rectangle<int> bass = at("Types Panel", "Bass");
    EXPECT_FALSE(UiTest::PixelIs(shot, bass.getX() + 2, bass.getCentreY(), juce::Colour(kChipColour), 2))
        << "a type without results is not dimmed";
    // The focused item is framed.
    const juce::Rectangle<int> bright = at("Simple", "Bright");
    EXPECT_TRUE(UiTest::PixelIs(shot, bright.getCentreX(), bright.getY() + 1,
                                juce::Colour(Views::SimpleFilledComponent::kFocusFrameColour), 40));
    // The open type's subtype, chosen, under the types.
    const Views::SmartFilledComponent& soft = *types.FindSubtypeList("Pad");
    const juce::Rectangle<int> chosen = ChipOf(soft, "Soft").mBounds + juce::Point<int>(10, 150 + 30);
    EXPECT_TRUE(UiTest::PixelIs(shot, chosen.getX() + 2, chosen.getCentreY(), juce::Colour(kActiveColour), 2));
    // The states row: hover and on + hover in their own backgrounds, the picture under its item.
    const juce::Rectangle<int> hover = at("States", "Hover");
    EXPECT_TRUE(UiTest::PixelIs(shot, hover.getX() + 4, hover.getY() + 4, juce::Colour(0xFF5A6470), 2));
    const juce::Rectangle<int> onHover = at("On Hover", "On + hover");
    EXPECT_TRUE(UiTest::PixelIs(shot, onHover.getX() + 4, onHover.getY() + 4, juce::Colour(0xFF40A8E0), 2));
    const juce::Rectangle<int> picture = at("Picture", "Picture");
    EXPECT_TRUE(UiTest::PixelIs(shot, picture.getX() + 4, picture.getY() + 4, juce::Colour(kOrange), 2));
}

// A round item ("element-resize") carries its name's picture as its "bg-image", or "default"'s; an
// item a later fill gives a name without either carries none (nor a hover picture), instead of
// the picture of the name it showed before.
TEST_F(FilterListKinds, ARoundItemCarriesItsNamesPictureAndNoneOfTheNameBefore)
{
    WritePicture("Warm.png", 8, 8, 0xFFFF0000);
    for (const bool withDefault : {false, true})
    {
        SCOPED_TRACE(withDefault ? "with a default picture" : "without a default picture");
        if (withDefault)
            WritePicture("default.png", 8, 8, 0xFF00FF00);
        ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Round" w="240" h="10" item-h="70" elem-by-row="2")"
                              R"( element-resize="1" element-bounds="20,4,40,40" image-path=")"
                              + mPictures + R"(/" items="Warm,Cold")" + kColours + "/>"))
            << mPresetBuilder->GetLastError();
        auto& list = As<Views::SimpleFilledComponent>("Round");
        const std::string warm = list.GetItemImagePath("Warm", {});
        const std::string fallback = withDefault ? list.GetItemImagePath("default", {}) : std::string();
        ASSERT_FALSE(warm.empty());
        EXPECT_EQ(list.GetItemChild(0)->GetImagePath("bg-image"), warm);
        EXPECT_EQ(list.GetItemChild(1)->GetImagePath("bg-image"), fallback);
        ASSERT_TRUE(list.GetItemChild(0)->SetImagePath("bg-image-hover", warm));
        list.FillItems({"Cold", "Warm"});
        EXPECT_EQ(list.GetItemChild(0)->GetImagePath("bg-image"), fallback) << "not Warm's any more";
        // The hover picture goes with the picture only: a kind that set one keeps it over "default".
        EXPECT_EQ(list.GetItemChild(0)->GetImagePath("bg-image-hover"), withDefault ? warm : std::string());
        EXPECT_EQ(list.GetItemChild(1)->GetImagePath("bg-image"), warm);
    }
}

} // namespace
