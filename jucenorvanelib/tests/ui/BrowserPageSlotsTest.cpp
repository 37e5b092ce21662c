// The preset browser page's named signals and slots over a real preset database: each slot's
// signature and what it does, the signals a description hears, the page attached to the browser
// (and detached whichever of the two goes first) and the list scrolled to the current preset.
#include "ui/BrowserPageFixture.h"
#include "ResultListTestSupport.h"

#include "DeclarativeUI/SignatureTraits.h"
#include "Preset/InstrumentTable.h"
#include "Preset/ProductInstrument.h"
#include "PresetBrowser/IBrowserPage.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"
#include "PresetBrowser/Views/SmartSearchBarPresetBrowser.h"
#include "Widgets/Button.h"
#include "Widgets/ButtonBase.h"
#include "Widgets/IScrollingContainer.h"

#include <boost/signals2/signal.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using BrowserPageTest::Strings;
namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
using View = Views::PresetBrowser::View;

// Drives real pages, built from descriptions, over the fixture's four presets. The tests reach a
// page mainly as a description would, through its signals and slots registered by name: SignalLog
// turns what the page emits into text lines, Call checks a slot's signature and runs it, and the
// outcome is read back from the page, from the recording browser and from the presets manager. The
// browser and the manager outlive a page, so a loop that builds one page per case has to reset
// what the case before left in them. Tests that look at the keyboard focus put the root on the
// desktop first.
const std::string kButtons =
    BrowserPageTest::kViewButtons +
    R"(<button title="Browser Sound Banks Button" x="290" y="10" w="60" h="24" text="Banks"/>)"
    R"(<button title="Types Filter Button" x="360" y="10" w="40" h="24" text="Types"/>)"
    R"(<smartsearchbarpresetbrowser title="searchbar" x="410" y="10" w="120" h="24" bg-color="FF2A2F36"/>)"
    R"(<label title="Browse Panel Title Current Tag" x="540" y="10" w="50" h="24" text=""/>)"
    R"(<smartcomponent title="Home Panel" x="10" y="44" w="580" h="240" bg-color="FF16181C"/>)"
    R"(<smartcomponent title="Browser Sound Banks Panel" x="10" y="44" w="580" h="240"/>)" + BrowserPageTest::DialogOf(120);

// What the page's signals said, one "Name(arguments)" line per emission.
class SignalLog
{
public:
    // Connects to the signals grouped by signature, since the handler type must match the signal's
    // exactly. The handlers capture this, so a log has to stay where it was constructed.
    explicit SignalLog(Views::PresetBrowser& page)
    {
        // The loops capture name by value; it points to a string literal, so the handlers can
        // still read it after the loop has ended.
        for (const char* name : {"ResultListSelectionChanged", "CloseFilterPanels", "OpenGuiPageLibrary",
                                 "OpenGuiPageExplore", "OpenGuiPageInstrument", "OpenGuiPageLiked",
                                 "OpenSidePanelSettings", "CloseSidePanelSettings", "FlashMidiLed"})
            Connect<void()>(page, name, [this, name] { mLines.push_back(std::string(name) + "()"); });
        for (const char* name : {"ShowHideBanksPanel", "ShowHideSearchAndFiltersPanel", "ShowHideResultButton",
                                 "HideShowMidiAssignPanel", "ChangeMidiFocusBtnState", "ShowLinkMidiControllerBtn"})
            Connect<void(int)>(page, name, [this, name](int v) {
                mLines.push_back(std::string(name) + "(" + std::to_string(v) + ")");
            });
        for (const char* name : {"SetBankName", "SetBankImage", "ChangeMidiController"})
            Connect<void(const std::string&)>(page, name, [this, name](const std::string& v) {
                mLines.push_back(std::string(name) + "(" + v + ")");
            });
        // The one signal with two arguments; its line joins them with a bare comma, so no name and
        // a zero read "NewPresetToDisplay(,0)".
        Connect<void(const std::string&, int)>(page, "NewPresetToDisplay", [this](const std::string& v, int n) {
            mLines.push_back("NewPresetToDisplay(" + v + "," + std::to_string(n) + ")");
        });
    }
    // Hands over the lines heard so far and leaves the log empty, so a second call returns just
    // what was emitted in between.
    Strings Take() { return std::exchange(mLines, {}); }
    // Counts the connections that were made. A signal that fails the checks in Connect ends that
    // call alone and the constructor goes on, so the count comes out lower by one.
    std::size_t Count() const { return mConnections.size(); }

private:
    // F cannot be deduced from a lambda passed as std::function<F>, so callers spell it out. The
    // function returns void because the ASSERT macros leave it with a plain return.
    template <class F>
    void Connect(Views::PresetBrowser& page, const std::string& name, std::function<F> body)
    {
        DUI::SignalInfo info;
        ASSERT_TRUE(page.GetSignal(name, info)) << name;
        // Compared before the cast, so that a changed signature fails with the signal's name
        // rather than with a bad_any_cast exception from the line below.
        ASSERT_EQ(page.GetSignalSignature(name), DUI::SignatureOf<F>) << name;
        mConnections.emplace_back(boost::any_cast<boost::signals2::signal<F>*>(info.mValue)->connect(body));
    }

    // Declared before the connections and so destroyed after them: no handler is still connected
    // once this vector is gone.
    Strings mLines;
    std::vector<boost::signals2::scoped_connection> mConnections;
};

class BrowserPageSlots : public BrowserPageTest::Fixture
{
protected:
    // The result list is part of the description whatever extra holds; an empty extra gives a page
    // with the list and none of the buttons, search bar or panels.
    Views::PresetBrowser& Build(const std::string& extra = kButtons)
    {
        return BuildPage(BrowserPageTest::ResultListElement() + extra);
    }
    // A page whose result list is taller than the viewport that scrolls it.
    Views::PresetBrowser& BuildScrollingPage()
    {
        // The fixture's four rows of 20 pixels make a list of 80 in a view of 40, so two rows show
        // at a time and the view's top can move from 0 to 40. There is no header, button or search
        // bar here.
        return BuildPage(
            R"(<zoomablecomponent title="PRL Scroll" attached_comp="PRL Body" x="0" y="44" w="600" h="40")"
            R"( zooming="0" stretch-width="1" show-scrollbar="vertical" scrollbar-width="8">)"
            R"(<presetbrowserresultlist title="PRL Body" x="0" y="0" w="600" h="40")"
            + BrowserPageTest::ListLook() + "/></zoomablecomponent>");
    }
    // F is the slot's signature and is given explicitly; the arguments are converted to it when
    // the function is called, so a literal can stand for a std::string. A failed check leaves this
    // helper alone, and the calling test runs on.
    template <class F, class... Args>
    static void Call(Views::PresetBrowser& page, const std::string& slot, Args... args)
    {
        DUI::SignalInfo info;
        ASSERT_TRUE(page.GetSlot(slot, info)) << slot;
        // Guards the cast below, which throws when the stored function has another signature.
        ASSERT_EQ(page.GetSlotSignature(slot), DUI::SignatureOf<F>) << slot;
        boost::any_cast<std::function<F>>(info.mValue)(args...);
    }
    bool IsOn(const std::string& button) const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ButtonBase&>(*Found(button)).GetToggleState();
    }
    // Reads the browser's result as it stands at the time of the call, so a case that compares
    // loads asks for the path after its slot has run. A row outside the result throws, because of
    // at().
    std::string PathOfRow(int row) const { return mBrowser->GetResultRows().at(static_cast<std::size_t>(row)).mPath; }
};

TEST_F(BrowserPageSlots, EverySignalAndSlotIsOfferedByNameWithItsSignature)
{
    Views::PresetBrowser& page = Build();
    // The log is a temporary: it connects to the signals, is counted, and disconnects at the end
    // of the statement. Nineteen is nine without arguments, six with an int, three with a string
    // and one with both; a signal added to SignalLog changes this number.
    EXPECT_EQ(SignalLog(page).Count(), 19u);
    // The signatures are written out by hand instead of being read from the page, so a slot whose
    // parameters change fails here before a description that connects to it does.
    const std::pair<const char*, DUI::SignalSignature> slots[] = {
        {"SetSelectedPreset", DUI::SignatureOf<void(const std::string&, int)>},
        {"ClearAllFilters", DUI::SignatureOf<void()>},
        {"UpdateSearchBar", DUI::SignatureOf<void()>},
        {"UpdateResultListToCurrentPreset", DUI::SignatureOf<void()>},
        {"SelectPackInBrowser", DUI::SignatureOf<void(const std::string&)>},
        {"SelectVariation", DUI::SignatureOf<void(const std::string&)>},
        {"ScrollToCurrentPresetOnResultList", DUI::SignatureOf<void()>},
        {"SetRandomPresetMode", DUI::SignatureOf<void(int)>},
        {"SwitchToFilterModePreset", DUI::SignatureOf<void()>},
        {"SetHomeMode", DUI::SignatureOf<void()>},
        {"SetExploreMode", DUI::SignatureOf<void()>},
        {"SetLikedMode", DUI::SignatureOf<void()>},
        {"SetTagsMode", DUI::SignatureOf<void()>},
        {"ToggleUserMode", DUI::SignatureOf<void(int)>},
        {"SelectFirstPreset", DUI::SignatureOf<void()>},
        {"FocusResultList", DUI::SignatureOf<void()>},
        {"FocusSearchBar", DUI::SignatureOf<void(int)>},
        {"HandleTabSwitch", DUI::SignatureOf<void(int)>},
        {"SetVariationsFilterVisible", DUI::SignatureOf<void(int)>},
        {"SetTypesFilterVisible", DUI::SignatureOf<void(int)>},
        {"SetCharacteristicsFilterVisible", DUI::SignatureOf<void(int)>},
        {"SetPacksFilterVisible", DUI::SignatureOf<void(int)>},
        {"SetDesignersFilterVisible", DUI::SignatureOf<void(int)>},
        {"SetArtistsFilterVisible", DUI::SignatureOf<void(int)>},
        {"SetCurrentTag", DUI::SignatureOf<void(const std::string&)>},
        {"SelectMidiController", DUI::SignatureOf<void(const std::string&)>},
    };
    for (const auto& [name, signature] : slots)
    {
        ASSERT_TRUE(page.IsSlotRegistered(name)) << name;
        EXPECT_EQ(page.GetSlotSignature(name), signature) << name;
    }
}

// Each slot from the home page with the "Pads" bank chosen: the view it leads to, the signals it
// raises and what it changed in the browser.
TEST_F(BrowserPageSlots, EachSlotDoesWhatItsNameSays)
{
    // One slot call and its outcome. The signals are compared as a whole list, so an extra
    // emission, a lost one or another order fails the case; check then looks at what the view and
    // the signals do not show.
    struct Case
    {
        const char* name;
        std::function<void(Views::PresetBrowser&)> call;
        View view;
        Strings signals;
        std::function<void()> check;
    };
    const auto none = [] {};
    // The page's closing sequence, in the order it is emitted. It is kept in one place because
    // most of the longer expectations below begin with it or contain it.
    const Strings closing = {"ShowHideBanksPanel(0)", "ShowHideSearchAndFiltersPanel(1)", "CloseFilterPanels()",
                             "ShowHideResultButton(0)"};
    // Takes its first list by value, so the shared lists stay as they are while longer sequences
    // are put together from them.
    const auto plus = [](Strings a, const Strings& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Strings explore = plus(closing, {"OpenGuiPageExplore()"});
    // Clearing the filters hides the banks panel.
    const Strings clearing = {"ShowHideBanksPanel(0)", "ShowHideSearchAndFiltersPanel(1)"};
    // The order of the cases matters where one leaves something in the browser or its database. In
    // the first case "x" is the name of no fixture preset, so the load of row 1 shows that the
    // index decides.
    const Case cases[] = {
        {"SetSelectedPreset", [](auto& p) { Call<void(const std::string&, int)>(p, "SetSelectedPreset", "x", 1); },
         View::AllSounds, explore,
         [this] { EXPECT_EQ(mBrowser->mLoads, (Strings{PathOfRow(1)})); }},
        {"SelectFirstPreset", [](auto& p) { Call<void()>(p, "SelectFirstPreset"); }, View::AllSounds, explore,
         [this] { EXPECT_EQ(mBrowser->mLoads, (Strings{PathOfRow(0)})); }},
        {"SwitchToFilterModePreset", [](auto& p) { Call<void()>(p, "SwitchToFilterModePreset"); }, View::AllSounds,
         explore, [this] { EXPECT_TRUE(mBrowser->mLoads.empty()); }},
        {"ClearAllFilters", [](auto& p) { Call<void()>(p, "ClearAllFilters"); }, View::Home, clearing,
         [this] {
             // "Pads" was chosen before the call, so an empty selection is the slot's doing. The
             // announcement is the text a screen reader is given.
             EXPECT_TRUE(mBrowser->GetBanksFilter().GetSelection().empty());
             EXPECT_EQ(mPresets.mAnnouncements, (Strings{"Clear all filters"}));
         }},
        {"SelectPackInBrowser", [](auto& p) { Call<void(const std::string&)>(p, "SelectPackInBrowser", "Basses"); },
         View::AllSounds,
         plus(plus(plus(explore, closing), clearing),
              {"ShowHideBanksPanel(1)", "ShowHideSearchAndFiltersPanel(0)", "SetBankName(Basses)", "SetBankImage()"}),
         [this] {
             // Fifteen signals lead here: the five of the explore sequence, the four of the
             // closing one, the two of the clearing and four that show the bank. The single row is
             // Deep Bass, the one preset in "Basses".
             EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Basses"}));
             EXPECT_EQ(mBrowser->GetResultRows().size(), 1u);
         }},
        // The slot hands the name to the browser, which keeps its queries to that variation's key.
        {"SelectVariation",
         [this](auto& p) {
             // The fixture's presets bring no variation called "Classic", so the case adds its own
             // row, which stays in the database for the cases after it. Instrument 2 is the one
             // whose folder the fixture writes to.
             mBrowser->GetModel().GetDatabase().execute("INSERT INTO Variations (name, display_name, variation_idx, "
                                                        "instrument_id) VALUES ('Classic', 'Classic', 5, 2)");
             Call<void(const std::string&)>(p, "SelectVariation", "Classic");
         },
         View::Home, {},
         [this] {
             // The key is read back from the database rather than written here as a number: the
             // browser keeps key_id, not the variation_idx of 5 inserted above. A second row of
             // that name would make the size check fail.
             const std::vector<std::string> keys =
                 mBrowser->GetModel().QueryList("SELECT key_id FROM Variations WHERE name = 'Classic'");
             ASSERT_EQ(keys.size(), 1u);
             EXPECT_EQ(mBrowser->GetVariationKey(), std::optional<int>(std::stoi(keys.front())));
         }},
        {"SetTagsMode", [](auto& p) { Call<void()>(p, "SetTagsMode"); }, View::AllSounds, plus(closing, clearing),
         [this] { EXPECT_EQ(mBrowser->GetResultMode(), 2); }},
        {"SetLikedMode", [](auto& p) { Call<void()>(p, "SetLikedMode"); }, View::Liked, plus(closing, clearing),
         [this] { EXPECT_EQ(mBrowser->GetResultMode(), 1); }},
        // From the home page, its button on, the slot only closes the panels.
        {"SetExploreMode", [](auto& p) { Call<void()>(p, "SetExploreMode"); }, View::Home, closing, none},
        {"ToggleUserMode", [](auto& p) { Call<void(int)>(p, "ToggleUserMode", 1); }, View::UserOnly, closing,
         [this] { EXPECT_EQ(mBrowser->GetResultMode(), 3); }},
        {"SetRandomPresetMode on", [](auto& p) { Call<void(int)>(p, "SetRandomPresetMode", 1); }, View::Home, {},
         [this] { EXPECT_TRUE(mBrowser->IsRandomOrder()); }},
        {"SetRandomPresetMode negative", [](auto& p) {
             // Turned on first because the loop starts each case with the random order off;
             // without this the negative value would have nothing to turn off and the check would
             // hold by itself.
             Call<void(int)>(p, "SetRandomPresetMode", 1);
             Call<void(int)>(p, "SetRandomPresetMode", -3);
         }, View::Home, {}, [this] { EXPECT_FALSE(mBrowser->IsRandomOrder()); }},
        {"UpdateResultListToCurrentPreset", [](auto& p) { Call<void()>(p, "UpdateResultListToCurrentPreset"); },
         View::Home, {"NewPresetToDisplay(,0)"}, none},
        {"SelectMidiController", [](auto& p) { Call<void(const std::string&)>(p, "SelectMidiController", "Keys 49"); },
         View::Home, {}, [this] { EXPECT_EQ(mPresets.mMidiControllers, (Strings{"Keys 49"})); }},
        {"SetTypesFilterVisible", [](auto& p) { Call<void(int)>(p, "SetTypesFilterVisible", 1); }, View::Home, {},
         [this] {
             // The loop set tracking on for these three filters before the page was built. Showing
             // the types keeps it on for them and leaves it off for the banks and the designers.
             EXPECT_TRUE(mBrowser->GetTypesFilter().TracksMatching());
             EXPECT_FALSE(mBrowser->GetBanksFilter().TracksMatching());
             EXPECT_FALSE(mBrowser->GetDesignersFilter().TracksMatching());
         }},
        {"SetPacksFilterVisible off", [](auto& p) { Call<void(int)>(p, "SetPacksFilterVisible", 0); }, View::Home,
         {}, [this] {
             // Hiding a panel is narrower than showing one: the banks stop tracking, while the
             // types keep the tracking they had.
             EXPECT_FALSE(mBrowser->GetBanksFilter().TracksMatching());
             EXPECT_TRUE(mBrowser->GetTypesFilter().TracksMatching());
         }},
    };
    // The browser is shared by the cases, so the recorded loads, the announcements, the random
    // order and the filters' tracking are put back before the next page is built.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mBrowser->mLoads.clear();
        mPresets.mAnnouncements.clear();
        mBrowser->SetRandomOrder(false);
        for (Norvane::JuceNorvaneLib::SmartFilledController* filter :
             std::initializer_list<Norvane::JuceNorvaneLib::SmartFilledController*>{
                 &mBrowser->GetTypesFilter(), &mBrowser->GetBanksFilter(), &mBrowser->GetDesignersFilter()})
            filter->SetTrackMatching(true);
        // The page needs a list bound to the banks: without one, SelectPackInBrowser chooses no
        // bank and its case would fail.
        Views::PresetBrowser& page =
            Build(kButtons + R"(<smartfilledcomponent title="List Packs Filter" x="0" y="290" w="400" h="8")"
                             R"( item-h="8"/>)");
        Call<void()>(page, "SetHomeMode");
        // The bank is chosen after the switch to the home page and before the log exists, so that
        // nothing emitted by this preparation gets into the compared signals.
        mBrowser->GetBanksFilter().SetSelectedItems({"Pads"}, true);
        SignalLog signals(page);
        c.call(page);
        EXPECT_EQ(page.GetView(), c.view);
        EXPECT_EQ(signals.Take(), c.signals);
        c.check();
    }
}

// The sort button and a message button are among the page's listened controls; a message area of
// another kind is not, and a click on either changes nothing on the page.
TEST_F(BrowserPageSlots, ThePageListensToItsSortAndMessageButtons)
{
    // Finds out whether the page is registered by walking the component's listeners with a
    // callback that raises no event on them. The listener is cast to the page's type before the
    // comparison, so the two pointers are of one type; the "or" keeps an earlier match while the
    // walk goes on.
    const auto listensTo = [](DUI::SmartComponent& component, const Views::PresetBrowser& page) {
        bool found = false;
        component.NotifyListeners([&](DUI::ISmartComponentListener& listener) {
            found = found || dynamic_cast<Views::PresetBrowser*>(&listener) == &page;
        });
        return found;
    };
    struct Case
    {
        const char* messageElement;
        bool messageListened;
    };
    // The second element has the title the page looks for but is no button, so the page must pass
    // it over even though the name matches.
    for (const Case& c : {Case{"button", true}, Case{"smartcomponent", false}})
    {
        SCOPED_TRACE(c.messageElement);
        Views::PresetBrowser& page =
            Build(kButtons + R"(<button title="sort_button" x="0" y="290" w="40" h="10" text="Sort"/>)" + "<"
                  + c.messageElement + R"( title="PRL Message" x="50" y="290" w="40" h="10"/>)");
        EXPECT_TRUE(listensTo(*Found(Views::PresetBrowser::kSortButton), page));
        EXPECT_EQ(listensTo(*Found(Views::PresetBrowser::kMessageButton), page), c.messageListened);
        const View before = page.GetView();
        const std::size_t rows = static_cast<std::size_t>(page.GetResultList()->GetNbRows());
        // The click is handed straight to the page's handler. The cast skips the plain component
        // of the second case, where just the sort button is clicked.
        for (const char* name : {Views::PresetBrowser::kSortButton, Views::PresetBrowser::kMessageButton})
            if (auto* button = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::Button*>(Found(name)))
                page.onSmartComponentClicked(button, button->MakeSyntheticMouseEvent());
        EXPECT_EQ(page.GetView(), before);
        EXPECT_EQ(static_cast<std::size_t>(page.GetResultList()->GetNbRows()), rows);
    }
}

TEST_F(BrowserPageSlots, TheCurrentTagTitleNamesTheTagAndTheLikedOnesReadAsPresets)
{
    Views::PresetBrowser& page = Build();
    DUI::SmartComponent& title = *Found(Views::PresetBrowser::kCurrentTagTitle);
    // The rewording applies to the exact tag "Liked": the lower-case "liked" and "Red" come out as
    // they went in.
    for (const auto& [tag, shown] : {std::pair{"Liked", "Liked Presets"}, std::pair{"liked", "liked"},
                                     std::pair{"Red", "Red"}})
    {
        Call<void(const std::string&)>(page, "SetCurrentTag", tag);
        EXPECT_EQ(title.GetText(), shown) << tag;
        // The place given to the label in kButtons: a new text must not move it.
        EXPECT_EQ(title.getPosition(), juce::Point<int>(540, 10)) << tag;
    }
}

TEST_F(BrowserPageSlots, ATabSwitchShowsOrHidesTheListTheSearchAndTheFilterButtons)
{
    // Here home tells whether the description has a Home button, tab is the index passed to the
    // slot, and the last three are the expected visibility of the list, the search bar and the
    // filter buttons.
    struct Case
    {
        bool home;
        int tab;
        bool list, search, buttons;
    };
    // The same kinds of control without the Home button, whose absence shifts the meaning of the
    // tab indexes.
    const std::string withoutHome = R"(<button title="Browser Sound Banks Button" x="220" y="10" w="60" h="24"/>)"
                                    R"(<button title="Types Filter Button" x="360" y="10" w="40" h="24"/>)"
                                    R"(<smartsearchbarpresetbrowser title="searchbar" x="410" y="10" w="120" h="24"/>)"
                                    + BrowserPageTest::DialogOf(120);
    // With a Home button, tab 0 keeps the search bar alone, tab 1 shows the three and tab 2 hides
    // them. Without it the list's tab moves from 1 to 0, and tab 1 already hides everything
    // checked here.
    for (const Case c : {Case{true, 0, false, true, false}, Case{true, 1, true, true, true},
                         Case{true, 2, false, false, false}, Case{false, 1, false, false, false},
                         Case{false, 0, true, true, true}})
    {
        SCOPED_TRACE(std::to_string(c.home) + " tab " + std::to_string(c.tab));
        Views::PresetBrowser& page = Build(c.home ? kButtons : withoutHome);
        Call<void(int)>(page, "HandleTabSwitch", c.tab);
        EXPECT_EQ(page.GetResultList()->isVisible(), c.list);
        EXPECT_EQ(page.GetSearchBar()->isVisible(), c.search);
        EXPECT_EQ(Found("Types Filter Button")->isVisible(), c.buttons);
    }
}

// The artists' filter button is a filter button of the sound-design mode alone: there the tab
// switches hide and show it with the others; otherwise it stays as the description has it.
TEST_F(BrowserPageSlots, TheArtistsButtonFollowsTheTabSwitchesInTheSoundDesignModeAlone)
{
    for (const bool soundDesign : {true, false})
    {
        SCOPED_TRACE(soundDesign ? "sound design" : "plain");
        // Set before the build, so the page finds the mode in place both while it is being built
        // and at the later tab switches.
        mPresets.mSoundDesign = soundDesign;
        Views::PresetBrowser& page =
            Build(kButtons + R"(<button title="Artists Filter Button" x="360" y="40" w="40" h="24" hide="1"/>)");
        DUI::SmartComponent* artists = Found("Artists Filter Button");
        ASSERT_NE(artists, nullptr);
        // The button starts hidden by its "hide" attribute, so being visible after this switch
        // means that the page showed it.
        Call<void(int)>(page, "HandleTabSwitch", 1);
        EXPECT_EQ(artists->isVisible(), soundDesign);
        Call<void(int)>(page, "HandleTabSwitch", 0);
        EXPECT_FALSE(artists->isVisible());
        // Shows that the switch to tab 0 did take place in the plain mode too, where the artists'
        // button was hidden all along and proves nothing.
        EXPECT_FALSE(Found("Types Filter Button")->isVisible());
    }
}

TEST_F(BrowserPageSlots, TheUserSwitchSlotWorksWithoutItsButton)
{
    Views::PresetBrowser& page = Build("");
    // The page has no User Filter button to turn on, so the slot has to set the mode by itself.
    // Mode 3 lists the user's own presets, of which the fixture has one.
    Call<void(int)>(page, "ToggleUserMode", 1);
    EXPECT_EQ(mBrowser->GetResultMode(), 3);
    EXPECT_EQ(ListedNames(page), (Strings{"My Lead"}));
}

// An effect keeps no liked presets of its own: asked for them, the browser opens nothing, its page
// and the signals stay as they were; the product's own instrument opens the liked view.
TEST_F(BrowserPageSlots, TheLikedPresetsOpenForAnInstrumentAndNeverForAnEffect)
{
    Views::PresetBrowser& page = Build();
    const std::vector<std::string> effects = Norvane::JuceNorvaneLib::GetEffectInstrumentIds();
    // front() is called on this list below, which would be undefined on an empty one.
    ASSERT_FALSE(effects.empty());
    ASSERT_FALSE(Norvane::JuceNorvaneLib::IsEffectInstrument(Norvane::JuceNorvaneLib::ThisInstrumentId));
    const View before = page.GetView();
    // Were the page on the liked view already, an unchanged view below would not show that the
    // request was refused.
    ASSERT_NE(before, View::Liked);
    SignalLog signals(page);
    {
        // Replaces the product's instrument until the end of this block; the ids come as strings,
        // hence the conversion.
        const Norvane::JuceNorvaneLib::ScopedProductInstrumentId effect(std::stoi(effects.front()));
        EXPECT_FALSE(mBrowser->ShowLikedPresets());
        EXPECT_EQ(page.GetView(), before);
        // Taking the lines also empties the log.
        EXPECT_EQ(signals.Take(), Strings{});
    }
    // The block above has ended, so the product's own instrument must be back before the same
    // request is made again.
    EXPECT_EQ(Norvane::JuceNorvaneLib::GetProductInstrumentId(), Norvane::JuceNorvaneLib::ThisInstrumentId);
    EXPECT_TRUE(mBrowser->ShowLikedPresets());
    EXPECT_EQ(page.GetView(), View::Liked);
}

TEST_F(BrowserPageSlots, TheBrowserReachesItsPageWhicheverOfTheTwoGoesFirst)
{
    Views::PresetBrowser& page = Build();
    // The browser knows the page through its interface, so the page is converted to that type
    // before the two addresses are compared.
    EXPECT_EQ(mBrowser->GetAttachedPage(), static_cast<Norvane::JuceNorvaneLib::Browser::IBrowserPage*>(&page));
    // This log outlives the page it listens to. That is allowed: a boost connection holds its slot
    // weakly, and disconnecting after the signal has gone does nothing.
    SignalLog signals(page);
    EXPECT_TRUE(mBrowser->ShowLikedPresets());
    EXPECT_EQ(page.GetView(), View::Liked);
    EXPECT_TRUE(mBrowser->EnterExploreFromHome());
    EXPECT_EQ(page.GetView(), View::AllSounds);
    // Asked through the browser, the two requests emit no closing sequence, unlike the slots
    // SetLikedMode and SwitchToFilterModePreset: two clearing signals and one signal for each view
    // opened.
    EXPECT_EQ(signals.Take(), (Strings{"ShowHideBanksPanel(0)", "ShowHideSearchAndFiltersPanel(1)",
                                       "OpenGuiPageLiked()", "OpenGuiPageExplore()"}))
        << "the liked presets clear the filters, which hides the banks panel";

    // The page goes first: the browser forgets it and opens nothing.
    mPresetBuilder.reset();
    // The builder goes before the components, in the order the fixture's own destructor uses; the
    // page is a child of the root and ends here.
    mRoot->DeleteAllChildren();
    EXPECT_EQ(mBrowser->GetAttachedPage(), nullptr);
    EXPECT_FALSE(mBrowser->ShowLikedPresets());
    EXPECT_FALSE(mBrowser->EnterExploreFromHome());
    // These two return nothing to compare: the step is passed when they come back without reaching
    // for the page that has gone.
    mBrowser->ShowResults(true);
    mBrowser->ExitBrowsing(true);

    // The browser goes first: the page's end touches nothing of it, and a later page attaches.
    Build();
    mPresets.mPresetBrowserController.reset();
    // The fixture's pointer does not own the browser, so it is cleared once the owner has been
    // reset and cannot be used by mistake afterwards.
    mBrowser = nullptr;
    mPresetBuilder.reset();
    mRoot->DeleteAllChildren();
}

TEST_F(BrowserPageSlots, AChoiceThatLeavesTheHomePageKeepsTheKeyboardFromTheSearchOnce)
{
    Views::PresetBrowser& page = Build();
    // A component can take the keyboard only inside a window, so the root goes on the desktop
    // after the page is built; it is taken off again when the test's locals end, before the
    // fixture is torn down.
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    Call<void()>(page, "SetHomeMode");
    ASSERT_TRUE(page.IsHomePageActive());
    Call<void()>(page, "SelectFirstPreset");
    EXPECT_EQ(page.GetView(), View::AllSounds);
    // The list is given the keyboard by hand, so that the next two calls start from a known owner.
    page.GetResultList()->grabKeyboardFocus();
    // The first request after leaving the home page is swallowed and the list keeps the keyboard;
    // the second one, with the same argument, goes through.
    Call<void(int)>(page, "FocusSearchBar", 0);
    EXPECT_TRUE(page.GetResultList()->hasKeyboardFocus(false));
    Call<void(int)>(page, "FocusSearchBar", 0);
    // The argument true also accepts a focused child, since it is the bar's text editor that takes
    // the keyboard. The list is asked with false, as it takes the keyboard itself.
    EXPECT_TRUE(page.GetSearchBar()->hasKeyboardFocus(true));
    Call<void()>(page, "FocusResultList");
    EXPECT_TRUE(page.GetResultList()->hasKeyboardFocus(false));
}

// The page's own controls: the query run again, the search emptied with the keyboard on the list,
// Escape in a filter panel area handing the keyboard to the filter button that is on, and the
// Liked button's accessible texts.
TEST_F(BrowserPageSlots, ThePagesOwnControlsRequeryClearTheSearchAndLeaveThePanelsOnEscape)
{
    Views::PresetBrowser& page =
        Build(kButtons + R"(<button title="filter_button" x="0" y="290" w="40" h="10" text="Go"/>)"
                         R"(<button title="clear_searchbar_button" x="50" y="290" w="40" h="10" text="x"/>)"
                         R"(<smartcomponent title="Grid Filter Panel" x="100" y="290" w="40" h="10"/>)");
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    const auto click = [&](const char* name) {
        auto& button = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::Button&>(*Found(name));
        page.onSmartComponentClicked(&button, button.MakeSyntheticMouseEvent());
    };
    EXPECT_EQ(Found("Liked Sounds Button")->getTitle(), "Liked presets");
    EXPECT_EQ(Found("Liked Sounds Button")->getDescription(), "Opens the liked presets tab");

    // A preset written behind the browser's back shows once the query runs again.
    Write({.kind = "User", .bank = "Ann's Bank", .name = "Late Lead", .type = "Lead"});
    mBrowser->Initialize(true, false);
    // Read after the browser's rescan and before the click: the list still has its four old rows,
    // so the fifth can be put down to the button. Had the rescan refreshed the list, the
    // comparison below would fail.
    const std::size_t before = page.GetResultList()->GetNbRows();
    click(Views::PresetBrowser::kRequeryButton);
    EXPECT_EQ(static_cast<std::size_t>(page.GetResultList()->GetNbRows()), before + 1);

    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    bar.SetTextBoxText("pad");
    // The text in the bar and the query are set separately, so that the button has both to undo.
    // "pad" leaves Glass Pad and Warm Pad.
    page.Search("pad");
    ASSERT_EQ(page.GetResultList()->GetNbRows(), 2);
    click(Views::PresetBrowser::kClearSearchButton);
    EXPECT_EQ(bar.GetText(), "");
    EXPECT_EQ(static_cast<std::size_t>(page.GetResultList()->GetNbRows()), before + 1);
    EXPECT_TRUE(page.GetResultList()->hasKeyboardFocus(false));

    SignalLog log(page);
    auto& types = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ButtonBase&>(*Found("Types Filter Button"));
    // The page picks the button to focus by its being on, so one is turned on before Escape is
    // sent.
    types.SetToggleState(true);
    EXPECT_TRUE(page.onSmartComponentEscapeKey(Found("Grid Filter Panel")));
    EXPECT_TRUE(types.hasKeyboardFocus(false));
    // The lines are kept in a variable because Take empties the log and both iterators of the
    // search must come from one vector. Other signals may be emitted as well, so the test looks
    // for this one alone.
    const Strings heard = log.Take();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "CloseFilterPanels()"), heard.end());
    // Escape elsewhere is not the page's.
    EXPECT_FALSE(page.onSmartComponentEscapeKey(page.GetResultList()));
}

// A list taller than its viewport: ending the hardware's browsing, and the slot, bring the current
// preset's row into view.
TEST_F(BrowserPageSlots, TheListScrollsToTheCurrentPreset)
{
    Views::PresetBrowser& page = BuildScrollingPage();
    Views::PresetBrowserResultList& list = *page.GetResultList();
    auto* container = list.GetScrollingContainer();
    ASSERT_NE(container, nullptr);
    ASSERT_GT(list.getHeight(), container->GetViewArea().getHeight());
    const int last = list.GetNbRows() - 1;
    // The last of four rows covers 60 to 79 in the list's own coordinates. The view is 40 high, so
    // it contains the row only when its top is at 40, the furthest it goes; the width of 10 just
    // has to fit in the view.
    const juce::Rectangle<int> lastRow(0, last * list.GetRowHeight(), 10, list.GetRowHeight());
    for (const char* via : {"ExitBrowsing", "ScrollToCurrentPresetOnResultList"})
    {
        SCOPED_TRACE(via);
        // Each pass starts with the first row current and the view at the top; otherwise the
        // second pass would find the last row still in view from the first.
        mBrowser->SelectEntry(PathOfRow(0));
        page.ShowResults();
        container->SetViewY(0);
        mBrowser->SelectEntry(PathOfRow(last));
        // Choosing an entry in the browser must not move the list by itself, or the call under
        // test would have nothing left to do.
        ASSERT_FALSE(container->GetViewArea().contains(lastRow));
        if (std::string(via) == "ExitBrowsing")
            mBrowser->ExitBrowsing(true);
        else
            Call<void()>(page, via);
        EXPECT_TRUE(container->GetViewArea().contains(lastRow)) << container->GetViewArea().toString() << " list "
            << list.getBounds().toString() << " row " << lastRow.toString() << " parent "
            << (list.getParentComponent() ? list.getParentComponent()->getBounds().toString() : juce::String("none"));
        // Scrolling is half of it: the list's selection must move to the current preset too, from
        // the row 0 shown before.
        EXPECT_EQ(list.GetSelection(), (std::vector<int>{last}));
    }
    // Without the flag the list stays where it is.
    container->SetViewY(0);
    // The current preset is still the last row, which is out of view here, so a view that stays at
    // 0 means that the flag was honoured.
    mBrowser->ExitBrowsing(false);
    EXPECT_EQ(container->GetViewArea().getY(), 0);
}

// Another kind of result (liked, a tag, the user's own) is read from the top of the list; going
// back to every preset leaves the list where it stood.
TEST_F(BrowserPageSlots, AnotherResultModeShowsTheListFromItsTop)
{
    Views::PresetBrowser& page = BuildScrollingPage();
    Views::PresetBrowserResultList& list = *page.GetResultList();
    auto* container = list.GetScrollingContainer();
    ASSERT_NE(container, nullptr);
    page.ShowResults();
    // The furthest the view can be scrolled: a list of 80 less a view of 40 gives 40.
    const int scrolled = list.getHeight() - container->GetViewArea().getHeight();
    ASSERT_GT(scrolled, 0);
    // The modes are the user's own (3), every preset (0) and the liked ones (1). Their order makes
    // the 0 in the middle a real return from another mode and not a repeat of the current one.
    const struct
    {
        int mode;
        int viewY;
    } steps[] = {{3, 0}, {0, scrolled}, {1, 0}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE("mode " + std::to_string(step.mode));
        // Put back to the end before each step, so that a top of 0 afterwards comes from the
        // change of mode and not from the step before.
        container->SetViewY(scrolled);
        ASSERT_EQ(container->GetViewArea().getY(), scrolled);
        mBrowser->SetResultMode(step.mode, false);
        EXPECT_EQ(container->GetViewArea().getY(), step.viewY);
    }
}

// A preset the user steps to tells the editor, which may show the instrument that plays it; the
// first result loaded by name does not.
TEST_F(BrowserPageSlots, AChosenPresetTellsTheEditorToShowTheInstrument)
{
    Views::PresetBrowser& page = Build();
    page.ShowResults();
    // Both actions ask for a load; they differ in whether the editor is told to show the
    // instrument.
    const struct
    {
        const char* what;
        std::function<void()> act;
        bool told;
    } cases[] = {
        {"a step", [this] { mBrowser->StepAndLoadPreset(1); }, true},
        {"the first result by name", [this] { mBrowser->LoadFirstResult(); }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SignalLog signals(page);
        c.act();
        const Strings heard = signals.Take();
        // Counted rather than searched for, so a step that told the editor twice would fail as
        // well.
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "OpenGuiPageInstrument()"), c.told ? 1 : 0);
    }
}

// A view bound to a filter before the page is built (a hardware screen's list, say) is laid out
// once the page exists: shown while its filter holds a choice, with only the chosen items while the
// filter's panel is closed.
class LayoutRecordingView : public Norvane::JuceNorvaneLib::IFilterView
{
public:
    // Hands the filter a plain pointer to this view, which has to be taken back before the view
    // ends; the destructor does that.
    explicit LayoutRecordingView(Norvane::JuceNorvaneLib::SmartFilledController& filter) : mFilter(filter)
    {
        mFilter.AddView(this);
    }
    ~LayoutRecordingView() override { mFilter.DetachViews(); }
    std::string GetViewName() const override { return "Recorded Types"; }
    // The items and the highlight play no part in the layout, so both calls are accepted and
    // dropped.
    void FillItems(const std::vector<std::string>&) override {}
    void HighlightItem(int, float) override {}
    void SetShown(bool shown) override { mShown = shown; }
    void SetShowOnlySelected(bool onlySelected) override { mOnlySelected = onlySelected; }
    void RefreshLayout() override { ++mLayouts; }

    Norvane::JuceNorvaneLib::SmartFilledController& mFilter;
    // Empty until the page says something, so that "never told" can be told apart from "told
    // false".
    std::optional<bool> mShown;
    std::optional<bool> mOnlySelected;
    int mLayouts = 0;
};

// A "close-on-click" list closes the filter panels on a single choice and shows the button back
// to the results while Ctrl adds to the choice; a "preview-panel" list chooses nothing.
TEST_F(BrowserPageSlots, AFilterListsClickClosesThePanelsOrKeepsThemForAMultipleChoice)
{
    Views::PresetBrowser& page =
        Build(kButtons + R"(<smartfilledcomponent title="List Packs Filter" x="0" y="40" w="400" h="30" item-h="24")"
                         R"( close-on-click="1"/>)"
                         R"(<smartfilledcomponent title="List Types Filter" x="0" y="80" w="400" h="30")"
                         R"( item-h="24" preview-panel="1"/>)");
    auto& banks = dynamic_cast<Views::SmartFilledComponent&>(*Found("List Packs Filter"));
    auto& types = dynamic_cast<Views::SmartFilledComponent&>(*Found("List Types Filter"));
    ASSERT_TRUE(banks.GetViewItems().has_value()) << "the page binds the list by its name";
    // Gives the point to click for an item. The lambda returns a value, so it cannot use an ASSERT
    // macro: an item that is not shown is recorded as a failure and the test goes on with the
    // point (0, 0).
    const auto chipOf = [](Views::SimpleFilledComponent& list, const std::string& name) {
        for (const auto& chip : list.GetChips())
            if (chip.mName == name)
                return chip.mBounds.getCentre();
        ADD_FAILURE() << name << " is not shown";
        return juce::Point<int>();
    };
    const auto has = [](const Strings& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // Starts from no choice and before the log is connected, so the set compared below holds the
    // clicked bank alone.
    mBrowser->GetBanksFilter().ClearSelection(false);
    SignalLog signals(page);
    const juce::Point<int> basses = chipOf(banks, "Basses");
    UiTest::ClickAt(banks, basses.x, basses.y, 1000);
    EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Basses"}));
    Strings heard = signals.Take();
    EXPECT_TRUE(has(heard, "CloseFilterPanels()") && has(heard, "ShowHideResultButton(0)")) << heard.size();

    // Looked up again after the first click, since a click may lay the chips out anew.
    const juce::Point<int> pads = chipOf(banks, "Pads");
    // In JUCE commandModifier means Ctrl on Windows and Linux and Command on macOS, so the test
    // makes the platform's own gesture for adding to a choice.
    UiTest::ClickAt(banks, pads.x, pads.y, 3000,
                    juce::ModifierKeys(juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Basses", "Pads"}));
    heard = signals.Take();
    EXPECT_TRUE(has(heard, "ShowHideResultButton(1)"));
    EXPECT_FALSE(has(heard, "CloseFilterPanels()"));

    // Emptied first, so that an empty selection after the click means that the preview list chose
    // nothing.
    mBrowser->GetTypesFilter().ClearSelection(false);
    const juce::Point<int> bass = chipOf(types, "Bass");
    UiTest::ClickAt(types, bass.x, bass.y, 5000);
    EXPECT_TRUE(mBrowser->GetTypesFilter().GetSelection().empty()) << "a preview list only tells of its item";
}

// A bank chosen alone shows the banks panel only when the caller asks for it and a bank is named;
// a description without a list of the banks chooses nothing; clearing the filters hides the panel.
TEST_F(BrowserPageSlots, ABankChosenAloneShowsItsPanelWhenAskedAndClearingTheFiltersHidesIt)
{
    const std::string banksList =
        R"(<smartfilledcomponent title="List Packs Filter" x="0" y="40" w="400" h="30" item-h="24"/>)";
    // The panel as the last of the signals left it, with the bank the description was told of.
    const auto panelAfter = [](const Strings& heard) {
        // Later lines replace earlier ones, because the panel is first hidden by the clearing and
        // may then be shown. For "Basses" with the panel, (0) is followed by (1), which gives
        // "ShowHideBanksPanel(1) SetBankName(Basses)". "untold" stands for no panel signal at all.
        std::string panel = "untold";
        std::string bank;
        for (const std::string& line : heard)
            if (line.rfind("ShowHideBanksPanel(", 0) == 0)
                panel = line;
            else if (line.rfind("SetBankName(", 0) == 0)
                bank = line;
        return panel + " " + bank;
    };
    struct Case
    {
        const char* bank;
        bool showBanksPanel;
        std::string heard;
        // What the banks list holds chosen afterwards (not asked of the unnamed bank).
        std::optional<std::set<std::string>> chosen;
    };
    // The unnamed bank raises no SetBankName, so its expected text ends in the space that
    // panelAfter puts between its two parts.
    const Case cases[] = {
        {"Basses", true, "ShowHideBanksPanel(1) SetBankName(Basses)", std::set<std::string>{"Basses"}},
        {"Pads", false, "ShowHideBanksPanel(0) SetBankName(Pads)", std::set<std::string>{"Pads"}},
        {"", true, "ShowHideBanksPanel(0) ", std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.bank) + (c.showBanksPanel ? " with the panel" : " without the panel"));
        Views::PresetBrowser& page = Build(kButtons + banksList);
        // Both banks are chosen beforehand, so ending with one shows that the choice was replaced
        // and not added to.
        mBrowser->GetBanksFilter().SetSelectedItems({"Pads", "Basses"}, true);
        SignalLog signals(page);
        page.SelectPack(c.bank, c.showBanksPanel);
        EXPECT_EQ(panelAfter(signals.Take()), c.heard);
        // A screen reader hears the bank with the count.
        Views::PresetBrowserResultList& list = *page.GetResultList();
        // No preset is current, so no row is selected and the title can consist of the bank and
        // the count alone.
        ASSERT_TRUE(list.GetSelection().empty());
        // Gives "Basses presets, 1 presets found" and "Pads presets, 2 presets found"; without a
        // bank the text starts at the count. The word "presets" is not adapted to a count of one.
        EXPECT_EQ(list.getTitle().toStdString(), (*c.bank == '\0' ? std::string() : std::string(c.bank) + " presets, ") +
                                                     std::to_string(list.GetNbRows()) + " presets found");
        EXPECT_TRUE(list.isVisible());
        if (c.chosen)
        {
            EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), *c.chosen);
        }
        EXPECT_EQ(page.GetView(), View::AllSounds);
    }

    Views::PresetBrowser& page = Build(kButtons + banksList);
    {
        // The list takes the keyboard, and the bank stays in what the focus makes it say.
        const BrowserPageTest::OnDesktop onDesktop(*mRoot);
        page.SelectPack("Basses", true);
        EXPECT_TRUE(page.GetResultList()->hasKeyboardFocus(false));
        EXPECT_EQ(page.GetResultList()->getTitle(), "Basses presets, 1 presets found");
    }
    SignalLog signals(page);
    // The bank was shown by the call above, before this log existed, so what is heard here comes
    // from the clearing. No bank is named, hence the space at the end.
    Call<void()>(page, "ClearAllFilters");
    EXPECT_EQ(panelAfter(signals.Take()), "ShowHideBanksPanel(0) ");
    EXPECT_TRUE(mBrowser->GetBanksFilter().GetSelection().empty());

    Views::PresetBrowser& bare = Build();
    // Chosen directly in the browser's filter, so there is something for SelectPack to leave
    // alone: this page has no list of the banks.
    mBrowser->GetBanksFilter().SetSelectedItems({"Pads"}, true);
    SignalLog told(bare);
    bare.SelectPack("Basses", true);
    EXPECT_EQ(panelAfter(told.Take()).find("SetBankName"), std::string::npos);
    EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Pads"}));

    // A page whose children are not loaded yet (no list) still has the results shown first, on
    // the browser's page, and the bank listed alone.
    Views::PresetBrowser& shown = Build(kButtons + banksList);
    // Constructed by hand with the same presets manager, so it shares the browser while the page
    // built before remains the one on show. That is why the log listens to the built page and not
    // to this one.
    Views::PresetBrowser loading("Loading Page", &mPresets);
    SignalLog onShown(shown);
    loading.SelectPack("Basses", false);
    const Strings heard = onShown.Take();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "CloseFilterPanels()"), heard.end());
    // The selection was still "Pads" from the step before, so "Basses" can only come from this
    // call.
    EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Basses"}));
}

// A search tells a screen reader how many presets it found (after "Liked" in the liked view)
// without taking the keyboard from the search bar; the list, when it has the keyboard, says it itself.
TEST_F(BrowserPageSlots, ASearchAnnouncesWhatItFoundAndLeavesTheKeyboardWhereItIs)
{
    Views::PresetBrowser& page = Build();
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    Views::PresetBrowserResultList& list = *page.GetResultList();
    // Warm Pad is one of the two presets that "pad" finds, which makes the liked view's count
    // differ from that of the whole list: 1 against 2.
    ASSERT_TRUE(list.SetLikedOnRows({RowOf("Warm Pad")}, true));
    struct Case
    {
        View view;
        bool listFocused;
        Strings announced;
    };
    // The last case expects no announcement: with the keyboard on the list, the list speaks for
    // itself and a second message would repeat it.
    const Case cases[] = {
        {View::AllSounds, false, {"2 presets found"}},
        {View::Liked, false, {"Liked presets, 1 presets found"}},
        {View::AllSounds, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.view == View::Liked ? "liked" : "all") + (c.listFocused ? ", list focused" : ""));
        // The view is switched before the focus is placed, so that nothing the switch does to the
        // keyboard can disturb the case.
        page.ShowView(c.view);
        if (c.listFocused)
            list.grabKeyboardFocus();
        else
            bar.GetEditor().grabKeyboardFocus();
        // Cleared after the view and the focus have changed, so that what is compared was
        // announced by the search alone.
        mPresets.mAnnouncements.clear();
        page.Search("pad");
        EXPECT_EQ(mPresets.mAnnouncements, c.announced);
        EXPECT_EQ(list.hasKeyboardFocus(false), c.listFocused);
        EXPECT_EQ(bar.GetEditor().hasKeyboardFocus(false), !c.listFocused);
    }
}

// A click that loads a result row makes what was typed in the search bar count as validated the
// next time the bar loses the keyboard, once; the second click of a double click does not.
TEST_F(BrowserPageSlots, AResultClickMakesTheSearchCountAsValidatedWhenTheBarNextLosesTheKeyboard)
{
    Views::PresetBrowser& page = Build();
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    Views::PresetBrowserResultList& list = *page.GetResultList();
    // Declared before the connection that writes to it, so the connection ends first.
    Strings validated;
    DUI::SignalInfo info;
    ASSERT_TRUE(bar.GetSignal("TextValidatedSuccessfully", info));
    const boost::signals2::scoped_connection heard =
        boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(info.mValue)
            ->connect([&](const std::string& text) { validated.push_back(text); });
    // The editor tells of its focus loss through the message loop: the test hands it on itself.
    const auto focusTheBarThenTheList = [&] {
        bar.GetEditor().grabKeyboardFocus();
        ASSERT_TRUE(bar.GetEditor().hasKeyboardFocus(false));
        list.grabKeyboardFocus();
        ASSERT_TRUE(list.hasKeyboardFocus(false));
        bar.textEditorFocusLost(bar.GetEditor());
    };
    bar.SetTextBoxText("pad");
    // The control pass: losing the keyboard does not by itself validate the text.
    focusTheBarThenTheList();
    list.NotifyRowClicked(1, Views::PresetBrowserResultList::kDoubleClick);
    focusTheBarThenTheList();
    EXPECT_TRUE(validated.empty());

    list.NotifyRowClicked(1, Views::PresetBrowserResultList::kClick);
    // A single load is recorded, so the double click's notification before it has loaded nothing.
    EXPECT_EQ(mBrowser->mLoads, (Strings{PathOfRow(1)}));
    focusTheBarThenTheList();
    EXPECT_EQ(validated, (Strings{"pad"}));
    // The click counted for one loss of focus: a second one leaves the single "pad" as it was.
    focusTheBarThenTheList();
    EXPECT_EQ(validated, (Strings{"pad"}));
}

TEST_F(BrowserPageSlots, ThePageLaysOutTheFilterViewsBoundBeforeIt)
{
    // Bound before the page exists, which is the situation under test. As a local it also ends
    // before the fixture's page and browser, so its destructor can still reach the filter.
    LayoutRecordingView types(mBrowser->GetTypesFilter());
    // The types need a choice for the view to be shown; it is made before the build, as the page
    // is to find it there.
    mBrowser->GetTypesFilter().SetSelectedItems({"Pad"}, false);
    Build();
    EXPECT_GE(types.mLayouts, 1);
    // An optional that was never set is not equal to true, so this also checks that the page told
    // the view.
    EXPECT_EQ(types.mShown, true);
    // Compared with the filter's own state instead of a fixed value: a closed panel calls for the
    // chosen items alone, an open one for the whole list. A view that was never told matches
    // neither.
    EXPECT_EQ(types.mOnlySelected, !mBrowser->GetTypesFilter().IsExpanded());
}

} // namespace
