// The preset search bar's suggestions over a real preset database: the type, subtype, style and
// bank names containing the typed text, walked with the keys and applied as filters.
#include "ui/BrowserPageFixture.h"
#include "ui/GalleryPageSupport.h"
#include "ui/SmartComponentTestSupport.h"
#include "LogTestSupport.h"

#include "PresetBrowser/Views/ActiveFiltersComponent.h"
#include "PresetBrowser/Views/SearchResultComponent.h"
#include "PresetBrowser/Views/SearchResultDialog.h"
#include "PresetBrowser/Views/SmartSearchBarPresetBrowser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using BrowserPageTest::Strings;
namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
namespace SearchFilters = Views::SearchFilters;

constexpr juce::uint32 kItemBackground = 0xFF303A48;
constexpr juce::uint32 kItemText = 0xFFC0C0C0;
constexpr juce::uint32 kItemActiveText = 0xFF20E040;

using BrowserPageTest::DialogOf;

std::string PageContent(const std::string& dialog)
{
    return R"(<smartsearchbarpresetbrowser title="searchbar" x="10" y="10" w="300" h="24" bg-color="FF2A2F36"/>)"
           + BrowserPageTest::ResultListElement() + dialog;
}

class SearchSuggestions : public BrowserPageTest::Fixture
{
protected:
    Views::PresetBrowser& BuildPage(int dialogWidth = 300) { return Fixture::BuildPage(PageContent(DialogOf(dialogWidth))); }
    Views::SearchResultDialog& Dialog() const
    {
        return dynamic_cast<Views::SearchResultDialog&>(*mPresetBuilder->FindComponent("SearchResultDialog"));
    }
    // As a keystroke reaches the bar, then the pause after it.
    static void TypeAndPause(Views::SmartSearchBarPresetBrowser& bar, const std::string& text)
    {
        bar.GetEditor().setText(juce::String(text), false);
        bar.textEditorTextChanged(bar.GetEditor());
        bar.SettleNow();
    }
    // The suggestions shown, as "<category> <name>", in their order.
    Strings Shown() const
    {
        Strings shown;
        for (const Views::SearchResultComponent* item : Dialog().GetItems())
            shown.push_back(std::string(SearchFilters::InfoOf(item->GetFilter().mCategory).mDisplayName) + " "
                            + item->GetFilter().mValue);
        return shown;
    }
    Strings ShownRows(const Views::PresetBrowser& page) const { return Sorted(ListedNames(page)); }
};

TEST_F(SearchSuggestions, TheTagBuildsTheDialogAndEveryRowAndZoneIsRequired)
{
    Views::PresetBrowser& page = BuildPage();
    EXPECT_EQ(typeid(Dialog()), typeid(Views::SearchResultDialog));
    EXPECT_EQ(page.GetSearchBar()->GetResultDialog(), &Dialog());
    EXPECT_EQ(Dialog().GetOwner(), page.GetSearchBar());
    EXPECT_FALSE(Dialog().isVisible());
    struct Case
    {
        std::string without;
        std::string error;
    };
    for (const Case& c : {Case{"Artist Filter Result", "not all mandatory Results component"},
                          Case{"Style Filter Zone", "not all mandatory Zones component"}})
    {
        EXPECT_FALSE(BuildWith(DialogOf(300, c.without))) << c.without;
        EXPECT_NE(mPresetBuilder->GetLastError().find(c.error), std::string::npos) << mPresetBuilder->GetLastError();
    }
    // A bar without its suggestions, or bound to something else of that name, is a broken description.
    for (const Case& c : {Case{"", "Mandatory component SearchResultDialog not found."},
                          Case{R"(<smartcomponent title="SearchResultDialog" w="10" h="10"/>)",
                               "Mandatory component SearchResultDialog has wrong type."}})
    {
        EXPECT_FALSE(BuildWith(R"(<smartsearchbarpresetbrowser title="searchbar" w="300" h="24"/>)" + c.without));
        EXPECT_NE(mPresetBuilder->GetLastError().find(c.error), std::string::npos) << mPresetBuilder->GetLastError();
    }
}

// The keys act on the browser, the suggestions and the page's list: a bar whose page is missing
// logs what it lacks and leaves every key (of the bar, its text or its suggestions) to others.
TEST_F(SearchSuggestions, KeysOfABarWithoutItsPageAreLoggedAndLeftToOthers)
{
    const std::string missing = "Missing components in SmartSearchBarPresetBrowser::keyPressed.";
    for (const bool withPage : {true, false})
    {
        SCOPED_TRACE(withPage ? "with its page" : "without its page");
        TestSupport::LogRecorder recorder;
        std::vector<bool> used;
        {
            TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}}, &recorder);
            if (withPage)
                BuildPage();
            else
                ASSERT_TRUE(BuildWith(PageContent(DialogOf(300)))) << mPresetBuilder->GetLastError();
            auto& bar = dynamic_cast<Views::SmartSearchBarPresetBrowser&>(*Found("searchbar"));
            const juce::KeyPress backspace(juce::KeyPress::backspaceKey);
            used = {bar.keyPressed(backspace), bar.OnDialogKey(backspace),
                    bar.keyPressed(juce::KeyPress(juce::KeyPress::downKey), &bar.GetEditor())};
            if (!withPage)
            {
                EXPECT_TRUE(recorder.WaitForLine(missing));
            }
        }
        EXPECT_EQ(used, std::vector<bool>(3, withPage));
        const auto logged = std::count_if(recorder.lines.begin(), recorder.lines.end(),
                                          [&](const std::string& line) { return line.find(missing) != std::string::npos; });
        EXPECT_EQ(logged, withPage ? 0 : 3);
    }
}

TEST_F(SearchSuggestions, APauseShowsTheNamesContainingTheTextUnderTheBar)
{
    Views::PresetBrowser& page = BuildPage();
    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    struct Case
    {
        std::string typed;
        Strings shown;
    };
    // Letter case is ignored; a quote belongs to the name, never to the statement.
    for (const Case& c : {Case{"bas", {"Type Bass", "Style Bassy", "Bank Basses"}},
                          Case{"BAS", {"Type Bass", "Style Bassy", "Bank Basses"}},
                          Case{"so", {"Subtype Soft"}},
                          Case{"n's", {"Bank Ann's Bank"}},
                          Case{"' OR 1=1 --", {}},
                          Case{"zzz", {}}})
    {
        TypeAndPause(bar, c.typed);
        EXPECT_EQ(Shown(), c.shown) << c.typed;
        EXPECT_EQ(Dialog().IsShown(), !c.shown.empty()) << c.typed;
        EXPECT_EQ(Dialog().isVisible(), !c.shown.empty()) << c.typed;
    }
    TypeAndPause(bar, "bas");
    // Under the bar, as wide as it, one row per category holding names.
    EXPECT_EQ(Dialog().getBounds(), juce::Rectangle<int>(10, 34, 300, 90));
    EXPECT_EQ(Dialog().GetResultRow(SearchFilters::Type)->getNumChildComponents(), 1);
    EXPECT_EQ(Dialog().GetResultRow(SearchFilters::Subtype)->getNumChildComponents(), 0);
    EXPECT_EQ(Dialog().GetItems().front()->getTitle(), "Filter by type : Bass. Press Enter to add this filter");
    // The tags are drawn: their background shows in the dialog's pixels.
    const juce::Image shot = UiTest::RenderSnapshot(Dialog());
    const Views::SearchResultComponent& bass = *Dialog().GetItems().front();
    const juce::Point<int> inside = Dialog().getLocalPoint(&bass, juce::Point<int>(4, bass.getHeight() / 2));
    EXPECT_EQ(shot.getPixelAt(inside.x, inside.y).getARGB(), kItemBackground);
    TypeAndPause(bar, "");
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_FALSE(Dialog().IsShown());
    // A category whose query fails shows nothing; the others still do.
    mBrowser->GetModel().GetDatabase().execute("ALTER TABLE Preset_Characteristics RENAME TO Gone");
    TypeAndPause(bar, "bas");
    EXPECT_EQ(Shown(), (Strings{"Type Bass", "Bank Basses"}));
}

TEST_F(SearchSuggestions, ANameWiderThanWhatIsLeftOfItsRowIsLeftOut)
{
    Views::PresetBrowser& page = BuildPage(190);
    // Three types hold an "a"; whatever their order, two of them fill the row.
    TypeAndPause(*page.GetSearchBar(), "a");
    int types = 0;
    for (const Views::SearchResultComponent* item : Dialog().GetItems())
        if (item->GetFilter().mCategory == SearchFilters::Type)
        {
            ++types;
            EXPECT_LE(item->getRight(), 190) << item->GetFilter().mValue;
        }
    EXPECT_EQ(types, 2);
    EXPECT_EQ(Dialog().GetResultRow(SearchFilters::Type)->getNumChildComponents(), 2);
    for (std::size_t i = 0; i < Dialog().GetItems().size(); ++i)
        EXPECT_EQ(Dialog().GetItems()[i]->GetIndex(), static_cast<int>(i));
}

TEST_F(SearchSuggestions, ARowsFirstNameLongerThanTheRowShowsCutToTheRow)
{
    // Narrower than any type's name: each row still shows its first, within the dialog.
    Views::PresetBrowser& page = BuildPage(60);
    TypeAndPause(*page.GetSearchBar(), "a");
    ASSERT_FALSE(Dialog().GetItems().empty());
    for (const Views::SearchResultComponent* item : Dialog().GetItems())
    {
        EXPECT_EQ(item->getX(), 0) << item->GetFilter().mValue;
        EXPECT_LE(item->getRight(), 60) << item->GetFilter().mValue;
    }
}

TEST_F(SearchSuggestions, TheArrowsWalkTheRowsAndUpFromTheFirstGivesTheBarBack)
{
    Views::PresetBrowser& page = BuildPage();
    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    TypeAndPause(bar, "bas");
    Views::SearchResultDialog& dialog = Dialog();
    EXPECT_FALSE(dialog.GetSelectedIndex());
    EXPECT_EQ(dialog.GetSelectedRow(), Views::SearchResultDialog::kNoRow);
    const auto key = [](int code) { return juce::KeyPress(code); };
    ASSERT_TRUE(bar.keyPressed(key(juce::KeyPress::downKey)));
    EXPECT_EQ(dialog.GetSelectedIndex(), 0u);
    EXPECT_EQ(dialog.GetSelectedRow(), SearchFilters::Type);
    ASSERT_TRUE(dialog.keyPressed(key(juce::KeyPress::downKey)));
    EXPECT_EQ(dialog.GetSelectedRow(), SearchFilters::Style);
    ASSERT_TRUE(dialog.keyPressed(key(juce::KeyPress::downKey)));
    EXPECT_EQ(dialog.GetSelectedRow(), SearchFilters::Bank);
    // The last row keeps its tag.
    ASSERT_TRUE(dialog.keyPressed(key(juce::KeyPress::downKey)));
    EXPECT_EQ(dialog.GetSelectedIndex(), 2u);
    ASSERT_TRUE(dialog.keyPressed(key(juce::KeyPress::upKey)));
    EXPECT_EQ(dialog.GetSelectedRow(), SearchFilters::Style);
    ASSERT_TRUE(dialog.keyPressed(key(juce::KeyPress::leftKey)));
    EXPECT_EQ(dialog.GetSelectedIndex(), 0u);
    ASSERT_TRUE(dialog.keyPressed(key(juce::KeyPress::rightKey)));
    EXPECT_EQ(dialog.GetSelectedIndex(), 1u);
    ASSERT_TRUE(dialog.keyPressed(key(juce::KeyPress::upKey)));
    ASSERT_TRUE(dialog.keyPressed(key(juce::KeyPress::upKey)));
    EXPECT_FALSE(dialog.GetSelectedIndex());
    EXPECT_TRUE(dialog.IsShown());
    // Keys the dialog leaves go back to the bar: typing goes on in the text, Escape closes.
    ASSERT_TRUE(dialog.keyPressed(juce::KeyPress('x', 0, 'x')));
    EXPECT_EQ(bar.GetEditor().getText(), "basx");
    ASSERT_TRUE(dialog.keyPressed(key(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(dialog.isVisible());
    // The text losing the keyboard to something outside the suggestions closes them too.
    TypeAndPause(bar, "bas");
    ASSERT_TRUE(dialog.isVisible());
    bar.textEditorFocusLost(bar.GetEditor());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SearchSuggestions, TheBarTakingTheKeyboardClosesTheSuggestionsAndItsTextTakingItShowsThemAgain)
{
    Views::PresetBrowser& page = BuildPage();
    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    mBrowser->GetTypesFilter().SetSelectedItems({"Pad"}, false);
    TypeAndPause(bar, "bas");
    ASSERT_TRUE(Dialog().IsShown());
    bar.focusGained(juce::Component::focusChangedByTabKey);
    EXPECT_FALSE(Dialog().IsShown());
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(bar.getTitle().toStdString(), "Preset Searchbar : Currently 1 Active filters : Pad, ");
    // Typing on shows them again.
    TypeAndPause(bar, "bass");
    EXPECT_TRUE(Dialog().IsShown());

    // On screen, the keyboard reaching the bar goes on into its text, which shows the suggestions
    // of the text afresh.
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    page.GetResultList()->grabKeyboardFocus();
    Dialog().Close();
    bar.grabKeyboardFocus();
    EXPECT_TRUE(bar.GetEditor().hasKeyboardFocus(false));
    EXPECT_TRUE(Dialog().IsShown());
    EXPECT_EQ(Shown(), (Strings{"Type Bass", "Style Bassy", "Bank Basses"}));
}

// A click outside the bar and its suggestions closes them also where it leaves the keyboard in the
// text (a label, the page's background): the mouse-up every text box hears from the desktop. A click
// on the suggestions or on the bar leaves them open.
TEST_F(SearchSuggestions, AClickOutsideTheBarAndItsSuggestionsClosesThemWhereverTheKeyboardStays)
{
    Views::PresetBrowser& page = Fixture::BuildPage(
        PageContent(DialogOf(300)) + R"(<smartcomponent title="Elsewhere" x="400" y="5" w="150" h="30"/>)");
    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    auto& elsewhere = dynamic_cast<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent&>(
        *mPresetBuilder->FindComponent("Elsewhere"));
    const auto releasedOver = [](Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent& target) {
        return target.MakeSyntheticMouseEvent().withNewPosition(juce::Point<float>(5.0f, 5.0f));
    };
    struct Case
    {
        const char* where;
        Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent* target;
        bool staysOpen;
    };
    for (const Case& c : {Case{"the bar", &bar, true}, Case{"the suggestions", &Dialog(), true},
                          Case{"a label beside them", &elsewhere, false}})
    {
        TypeAndPause(bar, "bas");
        ASSERT_TRUE(Dialog().IsShown()) << c.where;
        bar.OnGlobalMouseUp(releasedOver(*c.target));
        EXPECT_EQ(Dialog().IsShown(), c.staysOpen) << c.where;
        EXPECT_EQ(Dialog().isVisible(), c.staysOpen) << c.where;
        Dialog().Close();
        TypeAndPause(bar, "");
    }
}

// Tab typed in the text leaves it for the bar itself, with or without suggestions shown (which the
// bar taking the keyboard closes); Return on the bar then goes back into the text.
TEST_F(SearchSuggestions, TabInTheTextGivesTheKeyboardToTheBarItself)
{
    Views::PresetBrowser& page = BuildPage();
    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    juce::ComponentPeer* peer = bar.getPeer();
    ASSERT_NE(peer, nullptr);
    for (const std::string typed : {"", "bas"})
    {
        SCOPED_TRACE("typed \"" + typed + "\"");
        bar.GetEditor().grabKeyboardFocus();
        TypeAndPause(bar, typed);
        ASSERT_TRUE(bar.GetEditor().hasKeyboardFocus(false));
        ASSERT_EQ(Dialog().IsShown(), !typed.empty());
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
        EXPECT_TRUE(bar.hasKeyboardFocus(false)) << "focused: "
            << (juce::Component::getCurrentlyFocusedComponent() != nullptr
                    ? juce::Component::getCurrentlyFocusedComponent()->getName().toStdString()
                    : std::string("nothing"));
        EXPECT_FALSE(Dialog().IsShown());
        EXPECT_EQ(bar.GetEditor().getText().toStdString(), typed);
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_TRUE(bar.GetEditor().hasKeyboardFocus(false));
    }
}

TEST_F(SearchSuggestions, ReturnOnASuggestionTogglesItsFilterAndEmptiesTheSearchWithoutLoading)
{
    Views::PresetBrowser& page = BuildPage();
    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    TypeAndPause(bar, "bas");
    // The description hears the emptied search at once: a clear button it shows hides again.
    std::vector<int> empty;
    Strings searched;
    UiTest::SignalOf<void(int)>(bar, "IsEmpty").connect([&](int v) { empty.push_back(v); });
    UiTest::SignalOf<void(const std::string&)>(bar, "SearchChangedString").connect([&](const std::string& text) {
        searched.push_back(text);
    });
    int changed = 0;
    UiTest::SignalOf<void()>(bar, "SearchChanged").connect([&] { ++changed; });
    bar.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    bar.textEditorReturnKeyPressed(bar.GetEditor());
    EXPECT_EQ(mBrowser->GetTypesFilter().GetSelection(), (std::set<std::string>{"Bass"}));
    EXPECT_EQ(bar.GetEditor().getText(), "");
    ASSERT_FALSE(empty.empty());
    EXPECT_EQ(empty.back(), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(searched, (Strings{""}));
    EXPECT_FALSE(bar.IsRefreshPending());
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(ShownRows(page), (Strings{"Deep Bass"}));
    EXPECT_TRUE(mBrowser->mLoads.empty()) << "a suggestion loaded a preset";
    EXPECT_EQ(page.GetResultList()->GetSelection(), (std::vector<int>{0}));
    // The chosen value's tag is drawn as active; a click on it takes the filter out again.
    TypeAndPause(bar, "bas");
    Views::SearchResultComponent& bass = *Dialog().GetItems().front();
    ASSERT_EQ(bass.GetFilter().mValue, "Bass");
    EXPECT_EQ(bass.GetTextPart().GetColour().getARGB(), kItemActiveText);
    EXPECT_EQ(Dialog().GetItems()[1]->GetTextPart().GetColour().getARGB(), kItemText);
    bass.mouseDown(Dialog().MakeSyntheticMouseEvent());
    EXPECT_TRUE(mBrowser->GetTypesFilter().GetSelection().empty());
    EXPECT_EQ(ShownRows(page).size(), 4u);
    // Return with no suggestion highlighted searches the text and loads its first result.
    TypeAndPause(bar, "pad");
    ASSERT_TRUE(Dialog().IsShown());
    bar.textEditorReturnKeyPressed(bar.GetEditor());
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_TRUE(mBrowser->GetTypesFilter().GetSelection().empty());
    EXPECT_EQ(ShownRows(page), (Strings{"Glass Pad", "Warm Pad"}));
    ASSERT_EQ(mBrowser->mLoads.size(), 1u);
}

TEST_F(SearchSuggestions, AStyleOrBankSuggestionNarrowsTheListToItsPresets)
{
    Views::PresetBrowser& page = BuildPage();
    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    struct Case
    {
        std::string typed;
        std::string chosen;
        Strings rows;
    };
    for (const Case& c : {Case{"ambi", "Style Ambient", {"Warm Pad"}}, Case{"ann", "Bank Ann's Bank", {"My Lead"}},
                          Case{"sof", "Subtype Soft", {"Warm Pad"}}})
    {
        mBrowser->ClearFilters(true);
        TypeAndPause(bar, c.typed);
        ASSERT_EQ(Shown(), Strings{c.chosen}) << c.typed;
        Views::SearchResultComponent& item = *Dialog().GetItems().front();
        ASSERT_TRUE(item.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
        EXPECT_EQ(ShownRows(page), c.rows) << c.chosen;
    }
}

// With a variation chosen the suggestions hold only the names its presets use; choosing none
// suggests from every preset again.
TEST_F(SearchSuggestions, AChosenVariationNarrowsTheSuggestionsToItsPresets)
{
    Views::PresetBrowser& page = BuildPage();
    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    Norvane::JuceNorvaneLib::Database& db = mBrowser->GetModel().GetDatabase();
    const std::string own = std::to_string(Norvane::JuceNorvaneLib::ThisInstrumentId);
    ASSERT_EQ(db.execute("INSERT INTO Variations (name, display_name, variation_idx, instrument_id) VALUES "
                         "('Rare', 'Rare', 7, " + own + "), ('Other', 'Other', 8, " + own + ")"),
              0);
    for (const auto& [variation, presets] : {std::pair<std::string, std::string>{"Rare", "'Deep Bass', 'Warm Pad'"},
                                             {"Other", "'Glass Pad'"}})
        ASSERT_EQ(db.execute("UPDATE Preset_Id SET instrument_variation_key_id = (SELECT key_id FROM Variations "
                             "WHERE name = '" + variation + "') WHERE name IN (" + presets + ")"),
                  0);
    struct Case
    {
        std::string variation;
        std::string typed;
        Strings shown;
    };
    for (const Case& c : {Case{"Rare", "bas", {"Type Bass", "Bank Basses"}},
                          Case{"Rare", "so", {"Subtype Soft"}},
                          Case{"Rare", "ann", {}},
                          Case{"Other", "bas", {"Style Bassy"}},
                          Case{"Other", "amb", {}},
                          Case{"", "bas", {"Type Bass", "Style Bassy", "Bank Basses"}},
                          Case{"", "ann", {"Bank Ann's Bank"}}})
    {
        mBrowser->SelectVariation(c.variation);
        ASSERT_EQ(mBrowser->GetVariationKey().has_value(), !c.variation.empty()) << c.variation;
        TypeAndPause(bar, c.typed);
        EXPECT_EQ(Shown(), c.shown) << c.variation << ": " << c.typed;
    }
}

TEST_F(SearchSuggestions, TheBarSignalsEachValidationAndTellsAScreenReaderTheActiveFilters)
{
    Views::PresetBrowser& page = BuildPage();
    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    Strings heard;
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    ASSERT_TRUE(bar.GetSignal("FilterValidated", info));
    boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect([&](int on) {
        heard.push_back("FilterValidated " + std::to_string(on));
    });
    for (const char* name : {"FilterValidatedVoid", "DeleteKeyPressed"})
    {
        ASSERT_TRUE(bar.GetSignal(name, info)) << name;
        boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([&heard, name] { heard.push_back(name); });
    }
    const Strings validated = {"FilterValidated 1", "FilterValidated 0", "FilterValidatedVoid"};
    // Return on free text, then a chosen suggestion: the same three, in that order.
    TypeAndPause(bar, "glass");
    bar.textEditorReturnKeyPressed(bar.GetEditor());
    EXPECT_EQ(heard, validated);
    heard.clear();
    TypeAndPause(bar, "pads");
    bar.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    bar.textEditorReturnKeyPressed(bar.GetEditor());
    EXPECT_EQ(heard, validated);
    heard.clear();
    EXPECT_TRUE(bar.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(heard, Strings{"DeleteKeyPressed"});

    // Two chosen values, each once and sorted, then what Return does with the text.
    mBrowser->GetTypesFilter().SetSelectedItems({"Pad"}, false);
    EXPECT_EQ(bar.DescribeActiveFilters(), "Currently 2 Active filters : Pad, Pads, ");
    bar.GetEditor().setText("war", false);
    bar.UpdateAccessibilityTitle();
    EXPECT_EQ(bar.GetEditor().getTitle().toStdString(),
              "Search editor, Currently 2 Active filters : Pad, Pads,  Press Enter to filter by current name : war, "
              "type in to change it, use arrow keys to select filters or tab to exit the editor. ");
    mBrowser->ClearFilters(true);
    bar.GetEditor().setText("", false);
    bar.UpdateAccessibilityTitle();
    EXPECT_EQ(bar.GetEditor().getTitle().toStdString(),
              "Search editor, Currently no active filters. Type in to search presets then press Enter to apply filter, "
              "use arrow keys to select filters or tab to exit the editor. ");
}

TEST_F(SearchSuggestions, TheArrowsAtTheEndsOfTheTextGoOnIntoTheActiveFiltersWhereReturnRemovesOne)
{
    Views::PresetBrowser& page = Fixture::BuildPage(
        PageContent(DialogOf(300)) + R"(<activefilterscomponent item-h="24" title="Active Filters" x="320" y="10" w="270" h="24"/>)");
    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    auto& chips = dynamic_cast<Views::ActiveFiltersComponent&>(*Found("Active Filters"));
    for (const char* typed : {"bas", "pads"})
    {
        TypeAndPause(bar, typed);
        bar.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        bar.textEditorReturnKeyPressed(bar.GetEditor());
    }
    chips.Refresh();
    ASSERT_EQ(chips.GetChips().size(), 2u);
    // Right inside the text moves the caret only; at its end (or one before) it reaches the chips.
    bar.GetEditor().setText("ab", false);
    bar.GetEditor().setCaretPosition(0);
    juce::KeyListener& listener = bar;
    listener.keyPressed(juce::KeyPress(juce::KeyPress::rightKey), &bar.GetEditor());
    EXPECT_FALSE(chips.GetFocusedChip());
    bar.GetEditor().setCaretPosition(1);
    listener.keyPressed(juce::KeyPress(juce::KeyPress::rightKey), &bar.GetEditor());
    EXPECT_EQ(chips.GetFocusedChip(), 0u);
    // From the bar itself the arrows step on through them.
    EXPECT_TRUE(bar.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(chips.GetFocusedChip(), 1u);
    const std::string removed = chips.GetChips()[1].mName;
    ASSERT_TRUE(chips.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_EQ(chips.GetChips().size(), 1u);
    EXPECT_NE(chips.GetChips().front().mName, removed);
    // Left at the start of the text reaches the last chip.
    chips.Refresh();
    bar.GetEditor().setCaretPosition(0);
    listener.keyPressed(juce::KeyPress(juce::KeyPress::leftKey), &bar.GetEditor());
    EXPECT_EQ(chips.GetFocusedChip(), 0u);
    // From the chips' ends the arrows go back into the text, Tab (Shift or not) onto the bar.
    const BrowserPageTest::OnDesktop shown(*mRoot);
    ASSERT_TRUE(bar.isShowing());
    ASSERT_EQ(chips.GetChips().size(), 1u);
    for (const juce::KeyPress& key : {juce::KeyPress(juce::KeyPress::leftKey), juce::KeyPress(juce::KeyPress::rightKey)})
    {
        chips.grabKeyboardFocus();
        chips.FocusEdgeItem(true);
        ASSERT_TRUE(chips.keyPressed(key));
        EXPECT_TRUE(bar.GetEditor().hasKeyboardFocus(false)) << key.getTextDescription();
    }
    for (const juce::ModifierKeys mods : {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::shiftModifier)})
    {
        chips.grabKeyboardFocus();
        ASSERT_TRUE(chips.keyPressed(juce::KeyPress(juce::KeyPress::tabKey, mods, 0)));
        EXPECT_TRUE(bar.hasKeyboardFocus(true));
    }
}

// With nothing to walk into, the arrows that would reach the chips tell the screen reader there is
// no active filter, and Down in the text with no suggestions shown that no filter was found; the
// suggestions shown, Down walks them and says nothing.
TEST_F(SearchSuggestions, ArrowsWithNothingToReachTellTheScreenReaderSo)
{
    Views::PresetBrowser& page = Fixture::BuildPage(
        PageContent(DialogOf(300)) + R"(<activefilterscomponent item-h="24" title="Active Filters" x="320" y="10" w="270" h="24"/>)");
    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    const BrowserPageTest::OnDesktop shown(*mRoot);
    juce::KeyListener& listener = bar;
    bar.GetEditor().setText("ab", false);
    struct Case
    {
        const char* what;
        std::function<void()> press;
        Strings announced;
    };
    const Case cases[] = {
        {"Right on the bar", [&] { bar.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)); }, {"No active filter"}},
        {"Left at the text's start",
         [&] {
             bar.GetEditor().setCaretPosition(0);
             listener.keyPressed(juce::KeyPress(juce::KeyPress::leftKey), &bar.GetEditor());
         },
         {"No active filter"}},
        {"Left inside the text",
         [&] {
             bar.GetEditor().setCaretPosition(1);
             bar.GetEditor().setText("abc", false);
             bar.GetEditor().setCaretPosition(1);
             listener.keyPressed(juce::KeyPress(juce::KeyPress::leftKey), &bar.GetEditor());
         },
         {}},
        {"Down in the text, nothing suggested",
         [&] {
             bar.GetEditor().grabKeyboardFocus();
             listener.keyPressed(juce::KeyPress(juce::KeyPress::downKey), &bar.GetEditor());
         },
         {"No filter found"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mPresets.mAnnouncements.clear();
        c.press();
        EXPECT_EQ(mPresets.mAnnouncements, c.announced);
    }
    TypeAndPause(bar, "bas");
    ASSERT_TRUE(Dialog().IsShown());
    mPresets.mAnnouncements.clear();
    bar.GetEditor().grabKeyboardFocus();
    listener.keyPressed(juce::KeyPress(juce::KeyPress::downKey), &bar.GetEditor());
    EXPECT_TRUE(mPresets.mAnnouncements.empty()) << "the suggestions are walked instead";
}

// The search bar with its suggestions open (a chosen type drawn active, the highlighted one in the
// hover colour) over the list, whose featured preset shows its star and liked one its heart.
TEST_F(SearchSuggestions, TheGalleryShowsTheSuggestionsOverTheList)
{
    const std::string dialog = [] {
        std::string text = DialogOf(300);
        text.insert(text.find(" item-bg-color"), R"( hover-color="FF2F8FC0")");
        return text;
    }();
    Views::PresetBrowser& page = Fixture::BuildPage(PageContent(dialog));
    mBrowser->GetModel().GetDatabase().execute(
        "INSERT INTO Featured (featured_idx, instrument_key, preset_key) SELECT 1, instrument_key, key_id FROM "
        "Preset_Id WHERE name = 'Glass Pad'");
    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    TypeAndPause(bar, "pad");
    bar.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    bar.textEditorReturnKeyPressed(bar.GetEditor());
    page.GetResultList()->ToggleLiked(0);
    TypeAndPause(bar, "a");
    bar.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    Dialog().keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    ASSERT_TRUE(Dialog().isVisible());
    const juce::Image shot = UiTest::RenderSnapshot(*mRoot, {0, 0, 600, 300});
    // The selected tag in the hover colour.
    const Views::SearchResultComponent& selected = *Dialog().GetSelectedItem();
    const juce::Point<int> at = mRoot->getLocalPoint(&selected, juce::Point<int>(4, selected.getHeight() / 2));
    EXPECT_EQ(shot.getPixelAt(at.x, at.y).getARGB(), 0xFF2F8FC0u);
    // Beside it, the same page once Escape has closed the suggestions.
    Dialog().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_FALSE(Dialog().isVisible());
    juce::Image gallery(juce::Image::ARGB, 1210, 300, true, juce::SoftwareImageType());
    {
        juce::Graphics g(gallery);
        g.fillAll(juce::Colour(0xff14171a));
        g.drawImageAt(shot, 0, 0);
        g.drawImageAt(UiTest::RenderSnapshot(*mRoot, {0, 0, 600, 300}), 610, 0);
    }
    UiTest::WriteGalleryPage(gallery, "gallery-browser-search.png");
}

} // namespace
