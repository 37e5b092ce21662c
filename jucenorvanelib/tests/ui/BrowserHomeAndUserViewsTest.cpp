// The preset browser page's home view and its user-only switch over a real preset database.
#include "ui/BrowserPageFixture.h"

#include "DeclarativeUI/Slots.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"
#include "PresetBrowser/Views/SmartSearchBarPresetBrowser.h"
#include "Widgets/ButtonBase.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using BrowserPageTest::Strings;
namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
using View = Views::PresetBrowser::View;

// The home panel holds one filled component whose filter attribute is "types". Its titles are what
// the tests look the parts up by, so they must stay in step with the strings used below.
const std::string kViewsContent =
    BrowserPageTest::kViewButtons +
    R"(<smartcomponent title="Home Panel" x="10" y="44" w="580" h="240" bg-color="FF16181C">)"
    R"(<smartfilledcomponent item-h="24" title="Home Types" x="10" y="10" w="560" h="60" filter="types"/>)"
    R"(</smartcomponent>)";

class HomeAndUserViews : public BrowserPageTest::Fixture
{
protected:
    Views::PresetBrowser& BuildViews()
    {
        return BuildPage(BrowserPageTest::ResultListElement() + kViewsContent);
    }
    // Passes the click to the page's listener method with the button as its source, so the page
    // reacts without a real mouse. If the button is not found, the assertion leaves this helper
    // only and the test goes on.
    void Click(Views::PresetBrowser& page, const std::string& button)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent* found = Found(button);
        ASSERT_NE(found, nullptr) << button;
        page.onSmartComponentClicked(found, found->MakeSyntheticMouseEvent());
    }
    bool IsOn(const std::string& button) const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ButtonBase&>(*Found(button)).GetToggleState();
    }
};

TEST_F(HomeAndUserViews, TheUserSwitchListsTheUsersPresetsAloneAndSaysSo)
{
    Views::PresetBrowser& page = BuildViews();
    // The fixture's database holds four presets, of which My Lead is the user's only one.
    ASSERT_EQ(ListedNames(page).size(), 4u);
    EXPECT_EQ(Found("User Filter Button")->getTitle(),
              "User Filter: Off. Currently filters all presets. Press Enter to filter only the user's presets.");
    Click(page, "User Filter Button");
    EXPECT_EQ(page.GetView(), View::UserOnly);
    // The result mode follows the view: 3 for the user's presets, 0 for all sounds and 1 for the
    // liked ones.
    EXPECT_EQ(mBrowser->GetResultMode(), 3);
    EXPECT_EQ(ListedNames(page), (Strings{"My Lead"}));
    EXPECT_TRUE(IsOn("User Filter Button"));
    EXPECT_FALSE(IsOn("All Sounds Button"));
    EXPECT_EQ(Found("User Filter Button")->getTitle(),
              "User Filter: On. Currently filters only the user's presets. Press Enter to filter all presets.");
    // The user's presets under the other filters still: a type narrows them further.
    mBrowser->GetTypesFilter().SetSelectedItems({"Bass"}, true);
    // The filter was changed on the browser and not through the page, so the page is asked to list
    // again. My Lead is no Bass, which leaves nothing.
    page.ShowResults();
    EXPECT_TRUE(ListedNames(page).empty());
    // Cleared before the switch goes off, or the four presets expected next would be cut down to
    // the Bass ones.
    mBrowser->GetTypesFilter().SetSelectedItems({}, true);
    // Clicked again, every preset is back.
    Click(page, "User Filter Button");
    EXPECT_EQ(page.GetView(), View::AllSounds);
    EXPECT_EQ(mBrowser->GetResultMode(), 0);
    EXPECT_EQ(ListedNames(page).size(), 4u);
    EXPECT_FALSE(IsOn("User Filter Button"));
    // From the liked view too, and back to the liked view's own rows with the Liked button.
    Click(page, "Liked Sounds Button");
    Click(page, "User Filter Button");
    // The user view replaces the liked one and does not narrow it: no preset is liked here, so a
    // combination of both would be empty.
    EXPECT_EQ(ListedNames(page), (Strings{"My Lead"}));
    Click(page, "Liked Sounds Button");
    EXPECT_EQ(page.GetView(), View::Liked);
    EXPECT_TRUE(ListedNames(page).empty());
}

TEST_F(HomeAndUserViews, HomeClearsTheFiltersAndAChoiceOnItListsItsPresetsInAllSounds)
{
    Views::PresetBrowser& page = BuildViews();
    EXPECT_FALSE(Found("Home Panel")->isVisible());
    // A bank filter and the user switch are both set first, so that the home page has two
    // different things to clear.
    mBrowser->GetBanksFilter().SetSelectedItems({"Pads"}, true);
    Click(page, "User Filter Button");
    Click(page, "Home Page Button");
    EXPECT_EQ(page.GetView(), View::Home);
    EXPECT_TRUE(Found("Home Panel")->isVisible());
    EXPECT_TRUE(IsOn("Home Page Button"));
    EXPECT_FALSE(IsOn("User Filter Button"));
    EXPECT_EQ(mBrowser->GetResultMode(), 0);
    EXPECT_TRUE(mBrowser->GetBanksFilter().GetSelection().empty());
    // The home page's types come from the database.
    auto& types = dynamic_cast<Views::SmartFilledComponent&>(*Found("Home Types"));
    std::set<std::string> chips;
    for (const auto& chip : types.GetChips())
        chips.insert(chip.mName);
    EXPECT_EQ(chips, (std::set<std::string>{"Bass", "Lead", "Pad"}));
    // The choice does two things at once: it filters by Pad and leaves the home page for the list.
    // The result mode is back at 0 by now, so presets of every origin can show.
    types.ClickItem("Pad", false);
    EXPECT_EQ(page.GetView(), View::AllSounds);
    EXPECT_FALSE(Found("Home Panel")->isVisible());
    EXPECT_TRUE(IsOn("All Sounds Button"));
    EXPECT_EQ(Sorted(ListedNames(page)), (Strings{"Glass Pad", "Warm Pad"}));
}

TEST_F(HomeAndUserViews, TheViewSlotsShowTheirViews)
{
    Views::PresetBrowser& page = BuildViews();
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    // A slot comes back as a boost::any, and the cast throws unless the function type is exactly
    // the stored one. The slot with an int argument therefore needs the helper of its own below.
    const auto call = [&](const std::string& slot) {
        ASSERT_TRUE(page.GetSlot(slot, info)) << slot;
        boost::any_cast<std::function<void()>>(info.mValue)();
    };
    const auto toggleUser = [&](int on) {
        ASSERT_TRUE(page.GetSlot("ToggleUserMode", info));
        boost::any_cast<std::function<void(int)>>(info.mValue)(on);
    };
    call("SetHomeMode");
    EXPECT_EQ(page.GetView(), View::Home);
    EXPECT_TRUE(Found("Home Panel")->isVisible());
    // From the home page the toggle goes straight to the user's presets, and turning it off leads
    // to all sounds, not back home.
    toggleUser(1);
    EXPECT_EQ(page.GetView(), View::UserOnly);
    EXPECT_EQ(ListedNames(page), (Strings{"My Lead"}));
    toggleUser(0);
    EXPECT_EQ(page.GetView(), View::AllSounds);
    EXPECT_EQ(ListedNames(page).size(), 4u);
    call("SetLikedMode");
    EXPECT_EQ(page.GetView(), View::Liked);
    EXPECT_EQ(mBrowser->GetResultMode(), 1);
    // From the liked view this slot changes to all sounds, unlike from the home page, as the end
    // of the test shows.
    call("SetExploreMode");
    EXPECT_EQ(page.GetView(), View::AllSounds);
    EXPECT_EQ(mBrowser->GetResultMode(), 0);
    // The home page, its button on, stays until that button leaves it.
    call("SetHomeMode");
    // Asserted because the refusal that follows is tied to this button being on; without it the
    // next checks would prove nothing.
    ASSERT_TRUE(IsOn("Home Page Button"));
    call("SetExploreMode");
    EXPECT_EQ(page.GetView(), View::Home);
    EXPECT_TRUE(Found("Home Panel")->isVisible());
}

TEST_F(HomeAndUserViews, EachPageShowsItsPartsAndAChoiceOnHomeKeepsTheKeyboardFromTheSearchOnce)
{
    Views::PresetBrowser& page = BuildPage(
        BrowserPageTest::ResultListElement() + kViewsContent
        + R"(<smartsearchbarpresetbrowser title="searchbar" x="300" y="10" w="200" h="24" bg-color="FF2A2F36"/>)"
        + BrowserPageTest::DialogOf(200) +
          R"(<button title="Types Filter Button" x="510" y="10" w="40" h="24" text="Types"/>)"
          R"(<button title="Browser Sound Banks Button" x="550" y="10" w="40" h="24" text="Banks"/>)"
          R"(<smartcomponent title="Browser Sound Banks Panel" x="10" y="44" w="580" h="240"/>)");
    // On screen, so that the keyboard focus is real.
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);

    struct Case
    {
        const char* button;
        bool list, search, filterButton;
    };
    // One page serves all rows, so each click also has to undo what the previous one hid: the
    // banks page hides all three parts, and the user button after it brings them back. The home
    // page keeps the search but hides the list and the filter button.
    for (const Case& c : {Case{"Home Page Button", false, true, false}, Case{"Liked Sounds Button", true, true, true},
                          Case{"Browser Sound Banks Button", false, false, false},
                          Case{"User Filter Button", true, true, true}, Case{"All Sounds Button", true, true, true}})
    {
        Click(page, c.button);
        EXPECT_EQ(page.GetResultList()->isVisible(), c.list) << c.button;
        EXPECT_EQ(page.GetSearchBar()->isVisible(), c.search) << c.button;
        EXPECT_EQ(Found("Types Filter Button")->isVisible(), c.filterButton) << c.button;
    }

    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    // Puts the keyboard at a known place away from the search, so a later focus there can only
    // come from the slot.
    page.GetResultList()->grabKeyboardFocus();
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    ASSERT_TRUE(page.GetSlot("FocusSearchBar", info));
    const auto focusSearch = boost::any_cast<std::function<void(int)>>(info.mValue);
    // The home page keeps the keyboard off the search.
    Click(page, "Home Page Button");
    Found("Home Types")->grabKeyboardFocus();
    ASSERT_TRUE(Found("Home Types")->hasKeyboardFocus(true));
    focusSearch(0);
    EXPECT_TRUE(Found("Home Types")->hasKeyboardFocus(true));
    // A choice on it lists its presets; the first request after it leaves the keyboard where it is.
    dynamic_cast<Views::SmartFilledComponent&>(*Found("Home Types")).ClickItem("Pad", false);
    ASSERT_EQ(page.GetView(), View::AllSounds);
    page.GetResultList()->grabKeyboardFocus();
    // This request is swallowed, and only once: the same call two lines further on moves the
    // keyboard to the search.
    focusSearch(0);
    EXPECT_TRUE(page.GetResultList()->hasKeyboardFocus(false));
    focusSearch(0);
    // With true, JUCE also counts focus on a child. The request with 1 is checked more strictly
    // below, on the editor itself and with false, as it has to end up in the text.
    EXPECT_TRUE(bar.hasKeyboardFocus(true));
    page.GetResultList()->grabKeyboardFocus();
    focusSearch(1);
    EXPECT_TRUE(bar.GetEditor().hasKeyboardFocus(false));
    // Left for the list by a button, the home page takes nothing from the next request.
    Click(page, "Home Page Button");
    // Leaving by a button is not a choice on the home page, so nothing is held back and the first
    // request already reaches the search.
    Click(page, "All Sounds Button");
    page.GetResultList()->grabKeyboardFocus();
    focusSearch(0);
    EXPECT_TRUE(bar.hasKeyboardFocus(true));
}

} // namespace
