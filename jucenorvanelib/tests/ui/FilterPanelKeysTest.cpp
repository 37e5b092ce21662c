// The filter panels and the bank tiles from the keyboard, over a real preset database: the arrows,
// Home and End move the focus over the items, Return or Space acts as a click, and a screen reader
// hears the focused item.
#include "ui/BrowserPageFixture.h"

#include "PresetBrowser/Views/FilterListItem.h"
#include "PresetBrowser/Views/SmartFilledBankImage.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace {

using BrowserPageTest::Strings;
namespace Views = Norvane::JuceNorvaneLib::Browser::Views;

const std::string kPanels =
    R"(<smartfilledcomponent item-h="24" title="Types Filter" x="10" y="10" w="580" h="30" filter="types"/>)"
    R"(<button title="Browser Sound Banks Button" x="500" y="10" w="90" h="24" text="Banks"/>)"
    R"(<smartcomponent title="Browser Sound Banks Panel" x="10" y="44" w="580" h="240">)"
    R"(<smartfilledbankimage item-h="24" title="Browser Sound Banks Filter" x="10" y="10" w="560" h="220" tile-size="80")"
    R"( text-color="FFFFFFFF" item-active-color="FF2F8FC0"/></smartcomponent>)";

class FilterPanelKeys : public BrowserPageTest::Fixture
{
protected:
    Views::PresetBrowser& BuildPanels() { return BuildPage(BrowserPageTest::ResultListElement() + kPanels); }
    Views::SmartFilledComponent& Panel(const std::string& name) const
    {
        return dynamic_cast<Views::SmartFilledComponent&>(*Found(name));
    }
    static bool Press(Views::SmartFilledComponent& panel, int code, juce::ModifierKeys mods = {})
    {
        return panel.keyPressed(juce::KeyPress(code, mods, 0));
    }
    // Home, then Right until the item; Tab from the list itself where the arrows are not the list's.
    static void FocusOn(Views::SmartFilledComponent& panel, const std::string& item)
    {
        const bool arrows = panel.HasArrowNavigation();
        if (arrows)
            Press(panel, juce::KeyPress::homeKey);
        else
            panel.FocusWidget();
        for (std::size_t i = 0; i <= panel.GetChips().size() && FocusedName(panel) != item; ++i)
            Press(panel, arrows ? juce::KeyPress::rightKey : juce::KeyPress::tabKey);
        ASSERT_EQ(FocusedName(panel), item);
    }
    static Strings ChipNames(const Views::SmartFilledComponent& panel)
    {
        Strings names;
        for (const auto& chip : panel.GetChips())
            names.push_back(chip.mName);
        return names;
    }
    static std::string FocusedName(const Views::SmartFilledComponent& panel)
    {
        const std::optional<std::size_t> index = panel.GetFocusedChip();
        return index ? panel.GetChips()[*index].mName : std::string("(none)");
    }
};

// The tiles are stops of the page's Tab order after their list, one each: Tab walks them and
// leaves past the last, Shift+Tab walks back to the list itself; the arrows, Home and End are not
// the tiles'.
TEST_F(FilterPanelKeys, TabWalksTheBankTilesOneByOneAndTheArrowsAreNotTheirs)
{
    Views::PresetBrowser& page = BuildPanels();
    page.ShowView(Views::PresetBrowser::View::SoundBanks);
    Views::SmartFilledComponent& tiles = Panel("Browser Sound Banks Filter");
    ASSERT_EQ(tiles.GetChips().size(), 3u);
    EXPECT_FALSE(tiles.HasArrowNavigation());
    const std::string first = tiles.GetChips().front().mName;
    const std::string second = tiles.GetChips()[1].mName;
    const std::string last = tiles.GetChips().back().mName;
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    struct Step
    {
        int code;
        juce::ModifierKeys mods;
        std::string focused;
    };
    for (const Step& step : {Step{juce::KeyPress::downKey, {}, "(none)"}, Step{juce::KeyPress::tabKey, {}, first},
                             Step{juce::KeyPress::tabKey, {}, second}, Step{juce::KeyPress::homeKey, {}, second},
                             Step{juce::KeyPress::endKey, {}, second}, Step{juce::KeyPress::leftKey, {}, second},
                             Step{juce::KeyPress::tabKey, shift, first}, Step{juce::KeyPress::tabKey, shift, "(none)"},
                             Step{juce::KeyPress::tabKey, {}, first}, Step{juce::KeyPress::tabKey, {}, second},
                             Step{juce::KeyPress::tabKey, {}, last}})
    {
        Press(tiles, step.code, step.mods);
        EXPECT_EQ(FocusedName(tiles), step.focused) << step.code;
    }
    // A screen reader hears the tile and how to move on; the list is no element of its own.
    EXPECT_EQ(tiles.getTitle().toStdString(), last + Views::SmartFilledBankImage::kTileHint);
    EXPECT_EQ(tiles.createAccessibilityHandler()->getRole(), juce::AccessibilityRole::ignored);
    // Past the last tile Tab is the page's: the tiles let it go.
    Press(tiles, juce::KeyPress::tabKey);
    EXPECT_EQ(FocusedName(tiles), "(none)");
}

// Types that the other filters leave without results are dimmed and take no click: the keyboard
// steps over them, and over every item of a list disabled through its page unless the list
// reacts while disabled.
TEST_F(FilterPanelKeys, TheKeysStepOverItemsThatTakeNoClick)
{
    Views::PresetBrowser& page = BuildPanels();
    mBrowser->GetBanksFilter().SetSelectedItems({"Basses", "Pads"}, true);
    page.ShowResults();
    Views::SmartFilledComponent& types = Panel("Types Filter");
    ASSERT_EQ(ChipNames(types), (Strings{"Bass", "Lead", "Pad"}));
    ASSERT_FALSE(types.TakesKeyboardFocus(types.GetChips()[1]));
    struct Step
    {
        int code;
        std::string focused;
    };
    for (const Step& step : {Step{juce::KeyPress::downKey, "Bass"}, Step{juce::KeyPress::rightKey, "Pad"},
                             Step{juce::KeyPress::rightKey, "Pad"}, Step{juce::KeyPress::upKey, "Bass"},
                             Step{juce::KeyPress::endKey, "Pad"}, Step{juce::KeyPress::homeKey, "Bass"}})
    {
        EXPECT_TRUE(Press(types, step.code)) << step.code;
        EXPECT_EQ(FocusedName(types), step.focused) << step.code;
    }
    page.setEnabled(false);
    EXPECT_TRUE(Press(types, juce::KeyPress::endKey));
    EXPECT_EQ(FocusedName(types), "Bass");
    types.SetReactToMouseWhenDisabled(true);
    EXPECT_TRUE(Press(types, juce::KeyPress::endKey));
    EXPECT_EQ(FocusedName(types), "Pad");
}

// Tab from an item brings the keyboard back to the list itself (the key is the list's); the next
// Tab leaves the list, and Down from the list itself starts at the first item again.
TEST_F(FilterPanelKeys, TabFromAnItemComesBackToTheListAndASecondTabLeavesIt)
{
    BuildPanels();
    const BrowserPageTest::OnDesktop desktop(*mRoot);
    Views::SmartFilledComponent& types = Panel("Types Filter");
    types.grabKeyboardFocus();
    juce::ComponentPeer* peer = types.getPeer();
    ASSERT_NE(peer, nullptr);
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey));
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::rightKey));
    ASSERT_EQ(FocusedName(types), "Lead");
    EXPECT_TRUE(Press(types, juce::KeyPress::tabKey));
    EXPECT_EQ(FocusedName(types), "(none)");
    EXPECT_TRUE(types.hasKeyboardFocus(false));
    EXPECT_EQ(types.getTitle().toStdString(), std::string("Types Filter") + Views::SmartFilledComponent::kNavigationHint);
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
    EXPECT_FALSE(types.hasKeyboardFocus(true));
    types.grabKeyboardFocus();
    EXPECT_TRUE(Press(types, juce::KeyPress::downKey));
    EXPECT_EQ(FocusedName(types), "Bass");
}

TEST_F(FilterPanelKeys, AScrolledPanelFollowsTheKeyboardPastWhatItShows)
{
    // One type a row (24 high, 6 apart) behind an area two rows high.
    BuildPage(BrowserPageTest::ResultListElement()
              + R"(<zoomablecomponent title="Types Scroll" attached_comp="Types Content" x="10" y="10" w="100" h="60")"
                R"( zooming="0" show-scrollbar="vertical" scrollbar-width="8">)"
                R"(<smartcomponent title="Types Content" x="0" y="0" w="92" h="60">)"
                R"(<smartfilledcomponent item-h="24" title="Scrolled Types" x="0" y="0" w="60" h="60" filter="types" padding="6"/>)"
                R"(</smartcomponent></zoomablecomponent>)");
    Views::SmartFilledComponent& types = Panel("Scrolled Types");
    // The content grows with its items, as the page's own scroll areas do.
    Found("Types Content")->setSize(92, 90);
    types.setSize(60, 90);
    ASSERT_EQ(types.GetChips().size(), 3u);
    ASSERT_EQ(types.GetChips()[2].mBounds.getY(), 60);
    auto& scroll = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ZoomableComponent&>(*Found("Types Scroll"));
    const auto shown = [&](std::size_t index) {
        const juce::Rectangle<int> view = scroll.GetViewport().getViewArea();
        return view.contains(types.GetChips()[index].mBounds);
    };
    struct Step
    {
        int code;
        std::size_t focused;
    };
    for (const Step& step : {Step{juce::KeyPress::homeKey, 0}, Step{juce::KeyPress::downKey, 1},
                             Step{juce::KeyPress::downKey, 2}, Step{juce::KeyPress::homeKey, 0},
                             Step{juce::KeyPress::endKey, 2}, Step{juce::KeyPress::upKey, 1},
                             Step{juce::KeyPress::upKey, 0}})
    {
        ASSERT_TRUE(Press(types, step.code)) << step.code;
        ASSERT_EQ(types.GetFocusedChip(), step.focused) << step.code;
        EXPECT_TRUE(shown(step.focused)) << "item " << step.focused << " view "
                                         << scroll.GetViewport().getViewArea().toString();
    }
}

TEST_F(FilterPanelKeys, AHighlightedItemComesIntoViewAndAStaleIndexKeepsTheHighlight)
{
    // As above: three types, one a row, behind an area two rows high.
    BuildPage(BrowserPageTest::ResultListElement()
              + R"(<zoomablecomponent title="Types Scroll" attached_comp="Types Content" x="10" y="10" w="100" h="60")"
                R"( zooming="0" show-scrollbar="vertical" scrollbar-width="8">)"
                R"(<smartcomponent title="Types Content" x="0" y="0" w="92" h="60">)"
                R"(<smartfilledcomponent item-h="24" title="Scrolled Types" x="0" y="0" w="60" h="60" filter="types"/>)"
                R"(</smartcomponent></zoomablecomponent>)");
    Views::SmartFilledComponent& types = Panel("Scrolled Types");
    Found("Types Content")->setSize(92, 90);
    types.setSize(60, 90);
    ASSERT_EQ(types.GetChips().size(), 3u);
    ASSERT_EQ(mBrowser->GetTypesFilter().GetItems().size(), 3u);
    auto& scroll = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ZoomableComponent&>(*Found("Types Scroll"));
    const auto highlightedName = [&]() -> std::string {
        const std::optional<std::size_t> chip = types.GetHighlightedChip();
        return chip ? types.GetChips()[*chip].mName : "(none)";
    };
    const auto highlightedShown = [&] {
        const std::optional<std::size_t> chip = types.GetHighlightedChip();
        return chip && scroll.GetViewport().getViewArea().contains(types.GetChips()[*chip].mBounds);
    };
    Norvane::JuceNorvaneLib::IFilterView& view = types.GetFilterView();
    // The filter's focused item, set without the keyboard, is scrolled to as well as drawn.
    for (const int item : {2, 0, 2})
    {
        view.HighlightItem(item, 0.0f);
        EXPECT_EQ(highlightedName(), mBrowser->GetTypesFilter().GetItemAt(item)) << "item " << item;
        EXPECT_TRUE(highlightedShown()) << "item " << item << " view " << scroll.GetViewport().getViewArea().toString();
    }
    const std::string last = highlightedName();
    // Indices past the last item (a list that shrank since) change nothing.
    view.HighlightItem(3, 0.0f);
    EXPECT_EQ(highlightedName(), last);
    types.HighlightChip(7);
    EXPECT_EQ(highlightedName(), last);
    // No focused item clears it.
    view.HighlightItem(-1, 0.0f);
    EXPECT_EQ(highlightedName(), "(none)");
}

TEST_F(FilterPanelKeys, AStripScrolledSidewaysShowsTheWholeItemTheKeyboardGoesTo)
{
    // One row as wide as its items behind an area narrower than the row.
    BuildPage(BrowserPageTest::ResultListElement()
              + R"(<zoomablecomponent title="Strip Scroll" attached_comp="Strip Types" x="10" y="10" w="70" h="30")"
                R"( zooming="0" scroll-x-on-drag="0" show-scrollbar="horizontal" scrollbar-width="6">)"
                R"(<smartfilledcomponent item-h="24" title="Strip Types" x="0" y="0" w="70" h="24" filter="types")"
                R"( adapt-to-children-width="1"/></zoomablecomponent>)");
    Views::SmartFilledComponent& types = Panel("Strip Types");
    ASSERT_EQ(types.GetChips().size(), 3u);
    ASSERT_GT(types.getWidth(), 2 * 70);
    auto& scroll = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ZoomableComponent&>(*Found("Strip Scroll"));
    for (const int code : {juce::KeyPress::endKey, juce::KeyPress::leftKey, juce::KeyPress::homeKey,
                           juce::KeyPress::rightKey, juce::KeyPress::rightKey})
    {
        ASSERT_TRUE(Press(types, code)) << code;
        const juce::Rectangle<int> item = types.GetChips()[*types.GetFocusedChip()].mBounds;
        EXPECT_TRUE(scroll.GetViewport().getViewArea().contains(item))
            << code << " item " << item.toString() << " view " << scroll.GetViewport().getViewArea().toString();
    }
}

TEST_F(FilterPanelKeys, ReturnOnATileListsItsBankAndOnATypeTogglesIt)
{
    Views::PresetBrowser& page = BuildPanels();
    page.ShowView(Views::PresetBrowser::View::SoundBanks);
    Views::SmartFilledComponent& tiles = Panel("Browser Sound Banks Filter");
    FocusOn(tiles, "Pads");
    ASSERT_TRUE(Press(tiles, juce::KeyPress::returnKey));
    EXPECT_EQ(page.GetView(), Views::PresetBrowser::View::AllSounds);
    EXPECT_EQ(Sorted(ListedNames(page)), (Strings{"Glass Pad", "Warm Pad"}));

    mBrowser->ClearFilters(true);
    page.ShowResults();
    Views::SmartFilledComponent& types = Panel("Types Filter");
    // With the list itself focused and no item, the keys are not the list's: they go on to the page
    // (a default button, the host) and toggle nothing.
    ASSERT_TRUE(types.HasArrowNavigation());
    ASSERT_EQ(FocusedName(types), "(none)");
    for (const int code : {juce::KeyPress::returnKey, juce::KeyPress::spaceKey})
        EXPECT_FALSE(Press(types, code)) << code;
    EXPECT_TRUE(mBrowser->GetTypesFilter().GetSelection().empty());
    FocusOn(types, "Bass");
    ASSERT_TRUE(Press(types, juce::KeyPress::spaceKey));
    EXPECT_EQ(mBrowser->GetTypesFilter().GetSelection(), (std::set<std::string>{"Bass"}));
    EXPECT_EQ(ListedNames(page), (Strings{"Deep Bass"}));
    // The focus keeps its item through the panel's refresh; Return again takes the type out.
    EXPECT_EQ(FocusedName(types), "Bass");
    ASSERT_TRUE(Press(types, juce::KeyPress::returnKey));
    EXPECT_TRUE(mBrowser->GetTypesFilter().GetSelection().empty());
    EXPECT_EQ(ListedNames(page).size(), 4u);
}

// The home page as the plug-in's page lays it out: the types, then a grid per characteristic
// group, each in a scroll area that is no Tab stop of its own.
std::string HomePanel()
{
    std::string panel = R"(<smartcomponent title="Home Panel" x="10" y="44" w="580" h="250">)";
    const char* const lists[] = {"Home Types Filter", "Grid Characteristics Styles Filter",
                                 "Grid Characteristics Genres Filter"};
    int y = 0;
    for (const char* list : lists)
    {
        const std::string name = list;
        panel += R"(<zoomablecomponent title=")" + name + R"( Scroll" attached_comp=")" + name + R"(" x="0" y=")" +
                 std::to_string(y) + R"(" w="580" h="60" zooming="0" use-keyboard="0" show-scrollbar="vertical">)" +
                 R"(<smartfilledcomponent title=")" + name + R"(" x="0" y="0" w="570" h="60")" +
                 (name == "Home Types Filter" ? R"( filter="types" item-h="24")" : R"( elem-by-row="3" item-h="24")") +
                 "/></zoomablecomponent>";
        y += 80;
    }
    return panel + "</smartcomponent>";
}

// From the keyboard alone the home page leads from the types into each group's grid: Tab goes on
// from one list to the next, the arrows walk the grid's names, and Return chooses one, which lists
// the presets carrying it. A grid the keyboard left with the home view keeps no item: the next Tab
// into it stops on the grid, the one after goes on.
TEST_F(FilterPanelKeys, TabLeadsFromTheHomeTypesIntoEachGroupsGridAndReturnChoosesThere)
{
    Write({.bank = "Pads", .name = "Dub Pad", .type = "Pad", .characteristics = {{"Genres", {"Dub", "House"}}}});
    mBrowser->Initialize(true, false);
    Views::PresetBrowser& page =
        BuildPage(BrowserPageTest::kViewButtons + BrowserPageTest::ResultListElement() + HomePanel());
    page.ShowView(Views::PresetBrowser::View::Home);
    const BrowserPageTest::OnDesktop desktop(*mRoot);
    Views::SmartFilledComponent& types = Panel("Home Types Filter");
    juce::ComponentPeer* peer = types.getPeer();
    ASSERT_NE(peer, nullptr);
    struct Case
    {
        const char* grid;
        int tabs; // from the types list itself
        const char* item;
        Strings listed;
    };
    for (const Case& c : {Case{"Grid Characteristics Styles Filter", 1, "Bassy", {"Glass Pad"}},
                          Case{"Grid Characteristics Genres Filter", 2, "House", {"Dub Pad"}}})
    {
        SCOPED_TRACE(c.grid);
        Views::SmartFilledComponent& grid = Panel(c.grid);
        page.ShowView(Views::PresetBrowser::View::Home);
        types.grabKeyboardFocus();
        ASSERT_TRUE(types.hasKeyboardFocus(false));
        for (int tab = 0; tab < c.tabs; ++tab)
            peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
        ASSERT_TRUE(grid.hasKeyboardFocus(false));
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey));
        for (std::size_t i = 0; i < grid.GetChips().size() && FocusedName(grid) != c.item; ++i)
            peer->handleKeyPress(juce::KeyPress(juce::KeyPress::rightKey));
        ASSERT_EQ(FocusedName(grid), c.item);
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_EQ(mBrowser->GetCharacteristicsFilter().GetSelection(), (std::set<std::string>{c.item}));
        EXPECT_EQ(page.GetView(), Views::PresetBrowser::View::AllSounds);
        EXPECT_EQ(ListedNames(page), c.listed);
        mBrowser->ClearFilters(true);
    }
}

// Each drawn item is an element of the toolkit's accessibility tree under its list: titled with its
// name and the hint, read as selected when it is, pressed as a click and focused as the arrows do.
TEST_F(FilterPanelKeys, EachItemIsAnAccessibilityElementThatIsPressedAndFocusedLikeTheItem)
{
    Views::PresetBrowser& page = BuildPanels();
    const BrowserPageTest::OnDesktop desktop(*mRoot);
    Views::SmartFilledComponent& types = Panel("Types Filter");
    juce::AccessibilityHandler* list = types.getAccessibilityHandler();
    ASSERT_NE(list, nullptr);
    const auto titles = [&] {
        Strings texts;
        for (const juce::AccessibilityHandler* child : list->getChildren())
            texts.push_back(child->getTitle().toStdString() + (child->getCurrentState().isSelected() ? "*" : ""));
        return texts;
    };
    Strings expected;
    for (const auto& chip : types.GetChips())
        expected.push_back(chip.mName + Views::SmartFilledComponent::kNavigationHint);
    ASSERT_GE(expected.size(), 2u);
    EXPECT_EQ(titles(), expected);
    const auto element = [&](const std::string& name) -> juce::AccessibilityHandler* {
        for (std::size_t i = 0; i < types.GetChips().size(); ++i)
            if (types.GetChips()[i].mName == name)
                if (juce::Component* found = types.GetItemChild(i))
                {
                    EXPECT_EQ(found->getBounds(), types.GetChips()[i].mBounds) << name;
                    return found->getAccessibilityHandler();
                }
        ADD_FAILURE() << "no element for " << name;
        return nullptr;
    };
    juce::AccessibilityHandler* bass = element("Bass");
    ASSERT_NE(bass, nullptr);
    EXPECT_EQ(bass->getRole(), juce::AccessibilityRole::button);
    EXPECT_EQ(bass->getParent(), list);
    // Pressed: the type is chosen, the list filtered, and the element reads as selected.
    ASSERT_TRUE(bass->getActions().invoke(juce::AccessibilityActionType::press));
    EXPECT_EQ(mBrowser->GetTypesFilter().GetSelection(), (std::set<std::string>{"Bass"}));
    EXPECT_EQ(ListedNames(page), (Strings{"Deep Bass"}));
    EXPECT_TRUE(element("Bass")->getCurrentState().isSelected());
    // Focused: the keyboard is on that item and the list says so.
    juce::AccessibilityHandler* pad = element("Pad");
    ASSERT_NE(pad, nullptr);
    pad->grabFocus();
    EXPECT_EQ(FocusedName(types), "Pad");
    EXPECT_TRUE(types.hasKeyboardFocus(false));
    EXPECT_EQ(types.getTitle().toStdString(), std::string("Pad") + Views::SmartFilledComponent::kNavigationHint);
    // The pointer meets the item itself, the list's child, whose clicks the list hears.
    EXPECT_EQ(types.getComponentAt(types.GetChips().front().mBounds.getCentre()), types.GetItemChild(0));
}

} // namespace
