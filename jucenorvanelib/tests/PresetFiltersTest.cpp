// The browser's filters on a real database file filled from a fixture preset tree.
#include "BrowserPageStub.h"
#include "DatabaseTestSupport.h"
#include "FixturePresetTree.h"
#include "LogTestSupport.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/StepDeadline.h"
#include "Database/Database.h"
#include "Preset/PresetFile.h"
#include "PresetBrowser/IBrowserPage.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "TempFolder.h"

#include <CException.h>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>

using namespace Norvane::JuceNorvaneLib;
using BrowserController = Norvane::JuceNorvaneLib::Browser::PresetBrowserController;
namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// Stands in for a list widget: remembers what it was given.
class RecordingView : public IFilterView
{
public:
    explicit RecordingView(std::string name = "List") : mName(std::move(name)) {}
    std::string GetViewName() const override { return mName; }
    void FillItems(const std::vector<std::string>& items) override
    {
        mItems = items;
        ++mFills;
    }
    void HighlightItem(int index, float) override { mHighlighted = index; }
    void UpdateItem(int index) override
    {
        // As a list widget refuses an index past the names it was filled with.
        if (mRefusesIndices)
            throw std::out_of_range("SmartFilledComponent: index out of range");
        mUpdated.push_back(index);
    }
    void DetachFromParent() override { mDetached = true; }

    std::string mName;
    Names mItems;
    std::vector<int> mUpdated;
    int mFills = 0;
    int mHighlighted = -2;
    bool mDetached = false;
    bool mRefusesIndices = false;
};

using TestSupport::FixturePreset;

class PresetFilters : public ::testing::Test
{
protected:
    TestSupport::TempFolder mFolder;
    juce::ScopedJuceInitialiser_GUI mJuce;
    std::string mRoot = mFolder.MakeFolder("presets");
    std::string mOwn = mRoot + "/" + GetInstrumentName(ThisInstrumentId, true);

    void Write(const FixturePreset& fixture) { TestSupport::WriteFixturePreset(mOwn, fixture); }

    // Factory banks Zeta, Bulk and "Factory", user banks Alpha and O'Neil's; designer "Many" has 15
    // presets, "Few" one.
    void WriteFixture()
    {
        Write({"Factory", "Zeta", "Z1", "Bass", "Sub Bass", "Many", {{"Styles", {"Warm"}}, {"Genres", {"Techno"}}}});
        Write({"User", "Alpha", "A1", "Lead", "Solo Lead", "Many", {{"Styles", {"Warm", "Bright"}}}});
        Write({"Factory", "Factory", "F1", "Keys", "Bells", "Few", {{"Styles", {"It's"}}}});
        Write({"User", "O'Neil's", "Q1", "Bass", "Soft Bass", "Many", {{"Styles", {"Bright"}}}});
        for (int i = 0; i < 12; ++i)
            Write({"Factory", "Bulk", "B" + std::to_string(i), "Pad", "Choir", "Many", {}});
    }

    std::unique_ptr<BrowserController> Filled()
    {
        auto controller = std::make_unique<BrowserController>(mRoot + "/db.db3", nullptr,
                                                              Names{GetInstrumentName(ThisInstrumentId, true)});
        controller->Initialize(true, false);
        controller->CompletePopulationOnce();
        return controller;
    }

    static Names ResultNames(const BrowserController& controller)
    {
        Names names;
        for (const PresetResultRow& row : controller.GetResultRows())
            if (row.mId.mName[0] != 'B')
                names.push_back(row.mId.mName);
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

// The designers' list takes a designer from the fifteenth preset on: fourteen are not enough.
TEST_F(PresetFilters, ADesignerIsListedFromFifteenPresetsOn)
{
    for (int i = 0; i < 15; ++i)
        Write({"Factory", "Bulk", "M" + std::to_string(i), "Pad", "Choir", "Fifteen", {}});
    for (int i = 0; i < 14; ++i)
        Write({"Factory", "Bulk", "N" + std::to_string(i), "Pad", "Choir", "Fourteen", {}});
    auto controller = Filled();
    EXPECT_EQ(controller->GetDesignersFilter().GetItems(), (Names{"Fifteen"}));
}

TEST_F(PresetFilters, ListsFollowThePresetsInEachFiltersOrder)
{
    WriteFixture();
    auto controller = Filled();
    // Factory banks before user banks, the bank named "Factory" last.
    EXPECT_EQ(controller->GetBanksFilter().GetItems(), (Names{"Bulk", "Zeta", "Alpha", "O'Neil's", "Factory"}));
    EXPECT_EQ(controller->GetSoundBanksFilter().GetItems(), controller->GetBanksFilter().GetItems());
    // Types in the taxonomy's order, not by name.
    EXPECT_EQ(controller->GetTypesFilter().GetItems(), (Names{"Bass", "Keys", "Lead", "Pad"}));
    EXPECT_EQ(controller->GetSubtypesFilter().GetSubtypesOfType("Bass"), (Names{"Soft Bass", "Sub Bass"}));
    EXPECT_TRUE(controller->GetSubtypesFilter().GetSubtypesOfType("Organ").empty());
    const auto& groups = controller->GetCharacteristicsFilter().GetGroups();
    EXPECT_EQ(groups.at("Styles"), (Names{"Bright", "It's", "Warm"}));
    EXPECT_EQ(groups.at("Genres"), (Names{"Techno"}));
    // A designer needs 15 presets to be listed.
    EXPECT_EQ(controller->GetDesignersFilter().GetItems(), (Names{"Many"}));
    EXPECT_EQ(controller->GetArtistsFilter().GetItems(), Names{});
    // The hardware's browse tree exists once the lists do.
    EXPECT_EQ(controller->GetBrowseRoot().mChildren.size(), 6u);

    // The home list stays empty while "Factory" is the only bank.
    RecordingView home;
    controller->GetBanksFilter().SetHomeView(&home);
    EXPECT_EQ(home.mItems.size(), 5u);
    controller->GetBanksFilter().UpdateItems("SELECT 'Factory'", false);
    EXPECT_EQ(home.mItems, Names{});
}

TEST_F(PresetFilters, SelectionsNarrowTheResultWithNamesThatHoldQuotes)
{
    WriteFixture();
    auto controller = Filled();
    struct Case
    {
        const char* what;
        std::function<void(BrowserController&)> choose;
        Names expected;
    };
    const Case cases[] = {
        {"a bank with a quote", [](BrowserController& c) { c.GetBanksFilter().SetSelectedItems({"O'Neil's"}, false); },
         {"Q1"}},
        {"two banks", [](BrowserController& c) { c.GetBanksFilter().SetSelectedItems({"Zeta", "Alpha"}, false); },
         {"A1", "Z1"}},
        {"a chosen subtype narrows only its own type",
         [](BrowserController& c) {
             c.GetTypesFilter().SetSelectedItems({"Bass", "Lead"}, false);
             c.GetSubtypesFilter().SetSelectedItems({"Sub Bass"}, false);
         },
         {"A1", "Z1"}},
        {"every chosen characteristic is required",
         [](BrowserController& c) { c.GetCharacteristicsFilter().SetSelectedItems({"Warm", "Bright"}, false); },
         {"A1"}},
        {"a characteristic with a quote",
         [](BrowserController& c) { c.GetCharacteristicsFilter().SetSelectedItems({"It's"}, false); }, {"F1"}},
        {"a bank that no longer exists matches nothing",
         [](BrowserController& c) { c.GetBanksFilter().SetSelectedItems({"Gone"}, false); }, {}},
        {"a name made to break out of its quotes",
         [](BrowserController& c) { c.GetBanksFilter().SetSelectedItems({"x') OR 1=1 --"}, false); }, {}},
    };
    for (const Case& test : cases)
    {
        controller->ClearFilters(false);
        test.choose(*controller);
        controller->filterPresetList(true, false);
        EXPECT_EQ(ResultNames(*controller), test.expected) << test.what;
    }
    // The view of the selections follows the filters.
    controller->ClearFilters(false);
    controller->GetBanksFilter().SetSelectedItems({"Zeta"}, false);
    EXPECT_EQ(controller->GetFilterSelection().mBanks, Names{"Zeta"});

    std::string joins;
    std::string condition;
    controller->GetCharacteristicsFilter().SetSelectedItems({"It's", "Warm"}, false);
    controller->GetCharacteristicsFilter().BuildCondition(" AND ", condition, joins);
    EXPECT_EQ(condition, "c0.name IN ( 'It''s' , 'Warm' )");
    EXPECT_EQ(joins, FilterCharacteristicsController::kSelectionJoins);
    Database& db = controller->GetModel().GetDatabase();
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id"), "16");
}

TEST_F(PresetFilters, ClicksReplaceOrAddAndAnotherTypeDropsTheSubtypes)
{
    WriteFixture();
    auto controller = Filled();
    PacksController& banks = controller->GetBanksFilter();
    banks.ToggleItem("Zeta", false, false, false);
    banks.ToggleItem("Alpha", false, false, false);
    EXPECT_EQ(banks.GetSelection(), (std::set<std::string>{"Alpha"}));
    banks.ToggleItem("Zeta", true, false, false);
    EXPECT_EQ(banks.GetSelection(), (std::set<std::string>{"Alpha", "Zeta"}));
    banks.ToggleItem("Zeta", false, false, false);
    EXPECT_EQ(banks.GetSelection(), (std::set<std::string>{"Alpha"}));

    FilterCharacteristicsController& characteristics = controller->GetCharacteristicsFilter();
    characteristics.ToggleItem("Warm", false, false, false);
    characteristics.ToggleItem("Bright", false, false, false);
    EXPECT_EQ(characteristics.GetSelection().size(), 2u);

    FilterSubtypesController& subtypes = controller->GetSubtypesFilter();
    controller->GetTypesFilter().ToggleItem("Bass", false, false, false);
    subtypes.ToggleItem("Sub Bass", false, false, false);
    controller->GetTypesFilter().ToggleItem("Lead", true, false, false);
    EXPECT_EQ(subtypes.GetSelection().size(), 1u) << "a command-click keeps the subtypes";
    controller->GetTypesFilter().ToggleItem("Keys", false, false, false);
    EXPECT_TRUE(subtypes.GetSelection().empty());
    EXPECT_EQ(subtypes.GetFocusedIndex(), 0);

    // A subtype chosen without its type still lists its type's subtypes; with the type chosen the
    // navigation reads that type's subtypes and clamps the index into them.
    controller->GetTypesFilter().ClearSelection(false);
    RecordingView subtypeList;
    subtypes.AddView(&subtypeList);
    subtypes.SetSelectedItems({"Sub Bass"}, false);
    EXPECT_EQ(subtypeList.mItems, (Names{"Soft Bass", "Sub Bass"}));
    controller->GetTypesFilter().SetSelectedItems({"Bass"}, false);
    EXPECT_EQ(subtypes.GetItemAt(99), "Sub Bass");
    EXPECT_EQ(subtypes.GetNavigableCount(), 2);
    subtypes.ClearSelection(false);

    // "All" chosen means nothing chosen.
    subtypes.SetAllItem(true, false);
    EXPECT_EQ(subtypes.GetSubtypesOfType("Bass"), (Names{"All", "Soft Bass", "Sub Bass"}));
    subtypes.SetSelectedItems({"All"}, false);
    EXPECT_TRUE(subtypes.GetSelection().empty());

    // A view is attached once; clearing an empty selection refreshes nothing.
    RecordingView view;
    banks.ClearSelection(false);
    banks.AddView(&view);
    banks.AddView(&view);
    EXPECT_EQ(view.mFills, 1);
    banks.ClearSelection(false);
    EXPECT_EQ(view.mFills, 1);

    // A refresh keeps chosen types only while they exist, but keeps chosen banks.
    controller->GetTypesFilter().SetSelectedItems({"Organ"}, false);
    banks.SetSelectedItems({"Gone"}, false);
    controller->UpdateSmartFilledControllers(false);
    EXPECT_TRUE(controller->GetTypesFilter().GetSelection().empty());
    EXPECT_EQ(banks.GetSelection(), (std::set<std::string>{"Gone"}));

    // Binding a group widget of the same name again replaces the first.
    RecordingView first("Grid Characteristics Styles Filter");
    RecordingView second("Grid Characteristics Styles Filter");
    characteristics.AddTypeView({"Styles", &first});
    characteristics.AddTypeView({"Styles", &second});
    EXPECT_TRUE(first.mDetached);
    EXPECT_EQ(second.mItems, (Names{"Bright", "It's", "Warm"}));
}

TEST_F(PresetFilters, NavigationWalksActiveItemsAndMatchingFollowsTheOtherFilters)
{
    WriteFixture();
    auto controller = Filled();
    PacksController& banks = controller->GetBanksFilter();
    // Items: Bulk, Zeta, Alpha, O'Neil's, Factory.
    banks.SetMatchingNames({"Zeta", "O'Neil's"});
    EXPECT_EQ(banks.GetActiveIndices(), (std::vector<int>{1, 3}));
    EXPECT_EQ(banks.NextNavigableIndex(-1, 1, true), 1);
    EXPECT_EQ(banks.NextNavigableIndex(1, 5, true), 3);
    EXPECT_EQ(banks.NextNavigableIndex(3, -1, true), 1);
    EXPECT_EQ(banks.NextNavigableIndex(1, -1, true), 1) << "an active item keeps the focus at the start";
    EXPECT_EQ(banks.NextNavigableIndex(2, 1, false), 3);
    EXPECT_EQ(banks.NextIndex(3, 1, true), 1);
    EXPECT_EQ(banks.NextIndex(3, 1, false), 3);
    EXPECT_EQ(banks.NextIndex(1, -1, true), 3);
    EXPECT_EQ(banks.GetItemAt(9), "");
    EXPECT_EQ(banks.IndexOfItem("Nope"), -1);

    // With a bank chosen, the other lists mark only what that bank holds.
    banks.SetSelectedItems({"Alpha"}, false);
    controller->filterPresetList(true, false);
    EXPECT_EQ(controller->GetTypesFilter().GetMatching(), (std::set<std::string>{"Lead"}));
    EXPECT_EQ(controller->GetCharacteristicsFilter().GetMatching(), (std::set<std::string>{"Bright", "Warm"}));
    EXPECT_EQ(banks.GetMatching().size(), 5u) << "a filter is not narrowed by its own choice";
}

// The hardware walks one group of characteristics (its GENRES screen): the walk, the items, the
// active names and the focus follow that group; without one they fall back to the flat list. The
// focused item the keyboard activates is the one of the list it walks, for the subtypes too.
TEST_F(PresetFilters, TheCharacteristicsWalkTheirCurrentGroupAndTheFocusedItemIsTheWalkedOne)
{
    WriteFixture();
    Write({"User", "Alpha", "G1", "Pad", "Choir", "Few", {{"Genres", {"House", "Ambient"}}, {"Styles", {"Warm"}}}});
    auto controller = Filled();
    FilterCharacteristicsController& characteristics = controller->GetCharacteristicsFilter();
    const Names flat = characteristics.GetItems();
    ASSERT_EQ(characteristics.GetGroups().at("Genres"), (Names{"Ambient", "House", "Techno"}));

    // No current group: the flat list, and no active names of a group.
    EXPECT_TRUE(characteristics.GetActiveNames().empty());
    EXPECT_EQ(characteristics.GetItemAt(0), flat.front());
    EXPECT_EQ(characteristics.GetNavigableCount(), static_cast<int>(flat.size()));

    characteristics.SetCurrentGroup("Genres");
    EXPECT_EQ(characteristics.GetNavigableCount(), 3);
    EXPECT_EQ(characteristics.GetItemAt(0), "Ambient");
    EXPECT_EQ(characteristics.GetItemAt(2), "Techno");
    EXPECT_EQ(characteristics.GetItemAt(3), flat[3]) << "past the group, the flat list";
    EXPECT_EQ(characteristics.GetActiveIndices(), (std::vector<int>{0, 1, 2}));
    Names walked;
    for (int at = characteristics.NextNavigableIndex(-1, 1, true), steps = 0; steps < 5;
         at = characteristics.NextNavigableIndex(at, 1, true), ++steps)
        walked.push_back(characteristics.GetItemAt(at));
    EXPECT_EQ(walked, (Names{"Ambient", "House", "Techno", "Techno", "Techno"})) << "the walk stays in the group";
    EXPECT_EQ(characteristics.GetActiveNames(), (Names{"Ambient", "House", "Techno"}));
    characteristics.SetMatchingNames({"House", "Warm"});
    EXPECT_EQ(characteristics.GetActiveNames(), Names{"House"}) << "a style is never an active genre";
    for (const auto& [name, index] : {std::pair{"House", 0}, std::pair{"Techno", 0}, std::pair{"Warm", 0},
                                      std::pair{"NotActive", 0}})
        EXPECT_EQ(characteristics.IndexOfItem(name), index) << name;
    characteristics.SetMatchingNames(std::set<std::string>(flat.begin(), flat.end()));
    EXPECT_EQ(characteristics.IndexOfItem("Techno"), 2);

    // The focus lights the current group's widgets alone; activated, it toggles that group's item.
    RecordingView genres("List Characteristics Genres Filter");
    RecordingView styles("List Characteristics Styles Filter");
    characteristics.AddTypeView({"Genres", &genres});
    characteristics.AddTypeView({"Styles", &styles});
    characteristics.SetFocusedIndex(1, 1.0f);
    EXPECT_EQ(genres.mHighlighted, 1);
    EXPECT_EQ(styles.mHighlighted, -2);
    characteristics.ActivateFocusedItem();
    EXPECT_EQ(characteristics.GetSelection(), (std::set<std::string>{"House"}));
    characteristics.SetFocusedIndex(7, 1.0f);
    characteristics.ActivateFocusedItem();
    EXPECT_EQ(characteristics.GetSelection(), (std::set<std::string>{"House"})) << "past the walked list: nothing";

    // The subtypes of the chosen type: the second of Bass's, not the flat list's second.
    FilterSubtypesController& subtypes = controller->GetSubtypesFilter();
    controller->GetTypesFilter().SetSelectedItems({"Bass"}, false);
    ASSERT_NE(subtypes.GetItems().at(1), "Sub Bass");
    subtypes.SetFocusedIndex(1, 1.0f);
    subtypes.ActivateFocusedItem();
    EXPECT_EQ(subtypes.GetSelection(), (std::set<std::string>{"Sub Bass"}));
}

// Activating the focused item toggles it and refreshes that one row of every view: the toggle's own
// fill is the only one, and an index past the items changes no view.
TEST_F(PresetFilters, ActivatingTheFocusedItemUpdatesItsRowInEveryView)
{
    WriteFixture();
    auto controller = Filled();
    SmartFilledController& types = controller->GetTypesFilter();
    RecordingView list("List Types Filter");
    RecordingView grid("Grid Types Filter");
    RecordingView home("Home Types Filter");
    types.AddView(&list);
    types.AddView(&grid);
    types.SetHomeView(&home);
    const std::vector<RecordingView*> views{&list, &grid, &home};
    struct Case
    {
        int focused;
        std::set<std::string> selection;
        std::vector<int> updated;
        int fills;
    };
    for (const Case& c : {Case{1, {types.GetItemAt(1)}, {1}, 1}, Case{1, {}, {1}, 1},
                          Case{static_cast<int>(types.GetItems().size()), {}, {}, 0}, Case{-1, {}, {}, 0}})
    {
        SCOPED_TRACE(c.focused);
        std::vector<int> fillsBefore;
        for (RecordingView* view : views)
        {
            view->mUpdated.clear();
            fillsBefore.push_back(view->mFills);
        }
        types.SetFocusedIndex(c.focused, 1.0f);
        types.ActivateFocusedItem();
        EXPECT_EQ(types.GetSelection(), c.selection);
        for (std::size_t v = 0; v < views.size(); ++v)
        {
            EXPECT_EQ(views[v]->mUpdated, c.updated) << views[v]->mName;
            EXPECT_EQ(views[v]->mFills - fillsBefore[v], c.fills) << views[v]->mName;
        }
    }
}

// A view that refuses the focused index (filled with fewer names than the filter walks) stops
// neither the toggle nor the other views' update, and nothing of it reaches the key press's caller:
// the refusal is logged once, as a "gui" error naming the view and the refusal's text.
TEST_F(PresetFilters, AViewRefusingTheFocusedIndexLeavesTheOtherViewsUpdated)
{
    WriteFixture();
    auto controller = Filled();
    SmartFilledController& types = controller->GetTypesFilter();
    RecordingView refusing("List Types Filter");
    refusing.mRefusesIndices = true;
    RecordingView grid("Grid Types Filter");
    RecordingView home("Home Types Filter");
    types.AddView(&refusing);
    types.AddView(&grid);
    types.SetHomeView(&home);
    types.SetFocusedIndex(1, 1.0f);
    TestSupport::LogRecorder recorder;
    {
        TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"gui", CLog::Error}}, &recorder);
        EXPECT_NO_THROW(types.ActivateFocusedItem());
    }
    const std::string refusal = "List Types Filter: SmartFilledComponent: index out of range";
    EXPECT_EQ(std::count_if(recorder.lines.begin(), recorder.lines.end(),
                            [&](const std::string& line) {
                                return line.find("| gui ") != std::string::npos
                                       && line.find("| error ") != std::string::npos
                                       && line.find(refusal) != std::string::npos;
                            }),
              1)
        << testing::PrintToString(recorder.lines);
    EXPECT_EQ(types.GetSelection(), (std::set<std::string>{types.GetItemAt(1)}));
    EXPECT_EQ(grid.mUpdated, std::vector<int>{1});
    EXPECT_EQ(home.mUpdated, std::vector<int>{1});
    grid.mUpdated.clear();
    types.SetHomeView(nullptr);
    EXPECT_NO_THROW(types.ActivateFocusedItem());
    EXPECT_TRUE(types.GetSelection().empty());
    EXPECT_EQ(grid.mUpdated, std::vector<int>{1});
}

TEST_F(PresetFilters, MatchingNamesFromTheResultRowsAreThoseTheQueriesGive)
{
    WriteFixture();
    auto controller = Filled();
    const auto matching = [&controller] {
        BrowserController& c = *controller;
        return std::vector<std::set<std::string>>{
            c.GetCharacteristicsFilter().GetMatching(), c.GetVariationsFilter().GetMatching(),
            c.GetTypesFilter().GetMatching(),           c.GetSubtypesFilter().GetMatching(),
            c.GetBanksFilter().GetMatching(),           c.GetDesignersFilter().GetMatching(),
            c.GetArtistsFilter().GetMatching()};
    };
    struct Case
    {
        const char* what;
        std::function<void(BrowserController&)> choose;
    };
    const Case cases[] = {
        {"nothing chosen", [](BrowserController&) {}},
        {"a bank", [](BrowserController& c) { c.GetBanksFilter().SetSelectedItems({"Zeta", "Alpha"}, false); }},
        {"a type", [](BrowserController& c) { c.GetTypesFilter().SetSelectedItems({"Bass"}, false); }},
        {"a subtype",
         [](BrowserController& c) {
             c.GetTypesFilter().SetSelectedItems({"Bass"}, false);
             c.GetSubtypesFilter().SetSelectedItems({"Soft Bass"}, false);
         }},
        {"a designer", [](BrowserController& c) { c.GetDesignersFilter().SetSelectedItems({"Few"}, false); }},
        {"one characteristic",
         [](BrowserController& c) { c.GetCharacteristicsFilter().SetSelectedItems({"Warm"}, false); }},
        {"two characteristics",
         [](BrowserController& c) { c.GetCharacteristicsFilter().SetSelectedItems({"Warm", "Bright"}, false); }},
        {"a search text", [](BrowserController& c) { c.SetSearchText("1"); }},
        {"a search text and a bank",
         [](BrowserController& c) {
             c.SetSearchText("b1");
             c.GetBanksFilter().SetSelectedItems({"Bulk"}, false);
         }},
        {"user presets", [](BrowserController& c) { c.GetModel().mSettings.mResultMode = 3; }},
        {"nothing found", [](BrowserController& c) { c.SetSearchText("no such preset"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        controller->ClearFilters(false);
        controller->SetSearchText("");
        controller->GetModel().mSettings.mResultMode = 0;
        c.choose(*controller);
        controller->filterPresetList(true, false);
        const auto fromRows = matching();
        controller->UpdateSmartFilledMatchingNames();
        EXPECT_EQ(fromRows, matching());
    }

    // The few presets of one designer mark only their own bank, type and characteristics.
    controller->ClearFilters(false);
    controller->GetDesignersFilter().SetSelectedItems({"Few"}, false);
    controller->filterPresetList(true, false);
    EXPECT_EQ(controller->GetBanksFilter().GetMatching(), (std::set<std::string>{"Factory"}));
    EXPECT_EQ(controller->GetTypesFilter().GetMatching(), (std::set<std::string>{"Keys"}));
    EXPECT_EQ(controller->GetCharacteristicsFilter().GetMatching(), (std::set<std::string>{"It's"}));
    EXPECT_EQ(controller->GetDesignersFilter().GetMatching(), (std::set<std::string>{"Few", "Many"}));
}

namespace {

// A browser page that records what the filters ask of it.
class RecordingPage : public TestSupport::BrowserPageStub
{
public:
    void CloseFilterPanels() override { ++mClosed; }
    void ShowHideResultButton(bool shown) override { mResultButton.push_back(shown); }
    void ShowItemDescription(const ItemDescription& description) override { mDescriptions.push_back(description); }

    int mClosed = 0;
    std::vector<bool> mResultButton;
    std::vector<ItemDescription> mDescriptions;
};

// A list view that shows a picture for every item.
class PictureView : public RecordingView
{
public:
    using RecordingView::RecordingView;
    std::string GetItemImagePath(const std::string& name) const override { return "/pictures/" + name + ".png"; }
};

} // namespace

TEST_F(PresetFilters, ThePageBindsItsViewsByNameAndNeedsABanksAndATypesList)
{
    WriteFixture();
    auto controller = Filled();
    const std::pair<const char*, const char*> names[] = {
        {"List Packs Filter", "banks"},        {"Grid Types Filter", "types"},
        {"List Artists Filter", "artists"},    {"Home Instruments Filter", "instruments"},
        {"List Characteristics Genres Filter", "characteristics"},
        {"Browser Sound Banks Filter", "soundbanks"}, {"Packs", ""}};
    for (const auto& [name, filter] : names)
        EXPECT_EQ(BrowserController::FilterOfViewName(name), filter) << name;

    RecordingView types("List Types Filter");
    RecordingView styles("List Characteristics Styles Filter");
    RecordingView genres("Grid Characteristics Genres Filter");
    RecordingView designers("My Designers");
    RecordingView homeBanks("Home Banks Filter");
    RecordingView banks("Grid Packs Filter");
    RecordingView everyStyle("Home Styles Filter");
    std::vector<BrowserController::FilterViewBinding> views{{types.mName, "", &types},
                                                            {everyStyle.mName, "characteristics", &everyStyle},
                                                            {styles.mName, "", &styles},
                                                            {genres.mName, "", &genres},
                                                            {designers.mName, "designers", &designers},
                                                            {homeBanks.mName, "", &homeBanks}};
    // The banks list missing: refused, the views bound so far stay bound.
    EXPECT_THROW(controller->setBrowserComponent(views), Norvane::CException);
    EXPECT_EQ(types.mItems, controller->GetTypesFilter().GetItems());
    views.push_back({banks.mName, "", &banks});
    EXPECT_NO_THROW(controller->setBrowserComponent(views));
    EXPECT_EQ(banks.mItems, controller->GetBanksFilter().GetItems());
    EXPECT_TRUE(banks.mItems.size() > 1);
    EXPECT_EQ(styles.mItems, (Names{"Bright", "It's", "Warm"})) << "a group's view lists its group";
    EXPECT_EQ(genres.mItems, (Names{"Techno"}));
    EXPECT_EQ(designers.mItems, controller->GetDesignersFilter().GetItems()) << "an unknown name binds by its filter";
    EXPECT_FALSE(styles.mDetached) << "a view bound again stays where it is";

    // A view that goes is never filled again; the others still are.
    controller->ForgetFilterView(&banks);
    controller->ForgetFilterView(&styles);
    const int bankFills = banks.mFills;
    const int styleFills = styles.mFills;
    const int typeFills = types.mFills;
    controller->UpdateSmartFilledControllers(true);
    EXPECT_EQ(banks.mFills, bankFills);
    EXPECT_EQ(styles.mFills, styleFills);
    EXPECT_GT(types.mFills, typeFills);
    EXPECT_EQ(everyStyle.mItems, controller->GetCharacteristicsFilter().GetItems())
        << "a characteristics list outside the groups lists them all, also after a refresh";
    EXPECT_EQ(everyStyle.mItems.size(), 4u);
}

TEST_F(PresetFilters, ItemClicksAndDescriptionsReachTheAttachedPage)
{
    WriteFixture();
    auto controller = Filled();
    SmartFilledController& types = controller->GetTypesFilter();
    // Without a page nothing is asked of one.
    types.OnItemClicked(true, false);
    types.ShowItemDescription({10, 20, "Bass", true, false, 1.5f});

    RecordingPage page;
    controller->AttachPage(&page);
    struct Case
    {
        bool closePanels;
        bool commandDown;
        int closed;
        bool resultButton;
    };
    const Case cases[] = {{true, false, 1, false}, {false, false, 0, false}, {true, true, 0, true}, {false, true, 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "close " << c.closePanels << " command " << c.commandDown);
        page.mClosed = 0;
        page.mResultButton.clear();
        types.OnItemClicked(c.closePanels, c.commandDown);
        EXPECT_EQ(page.mClosed, c.closed);
        EXPECT_EQ(page.mResultButton, std::vector<bool>{c.resultButton});
    }

    PictureView view("List Types Filter");
    types.AddView(&view);
    types.ShowItemDescription({10, 20, "Bass", true, false, 1.5f});
    ASSERT_EQ(page.mDescriptions.size(), 1u);
    const Browser::IBrowserPage::ItemDescription& shown = page.mDescriptions.front();
    EXPECT_EQ(shown.mFilter, types.GetSettings().displayName);
    EXPECT_EQ(shown.mName, "Bass");
    EXPECT_EQ(shown.mImagePath, "/pictures/Bass.png");
    EXPECT_EQ(std::make_tuple(shown.mAnchorX, shown.mAnchorY, shown.mFirstInRow, shown.mLastInRow),
              std::make_tuple(10, 20, true, false));
    EXPECT_FLOAT_EQ(shown.mSize, 1.5f);
    controller->AttachPage(nullptr);
}

// An instrument listed under its short name takes the picture and the description of the
// instrument's own name; any other name keeps its own.
TEST_F(PresetFilters, AnInstrumentsShortNameShowsThePictureOfItsFullName)
{
    WriteFixture();
    auto controller = Filled();
    SmartFilledController& instruments = controller->GetVariationsFilter();
    const std::string host = GetInstrumentDisplayName(60);
    ASSERT_NE(host, "Multi");
    PictureView view("Home Instruments Filter");
    instruments.AddView(&view);
    RecordingPage page;
    controller->AttachPage(&page);
    for (const auto& [item, shownAs] :
         {std::pair<std::string, std::string>{"Multi", host}, {"Sampler", GetInstrumentDisplayName(69)},
          {"Warm Keys", "Warm Keys"}, {host, host}})
    {
        SCOPED_TRACE(item);
        EXPECT_EQ(instruments.GetItemImagePath(item), "/pictures/" + shownAs + ".png");
        page.mDescriptions.clear();
        instruments.ShowItemDescription({0, 0, item, false, false, 1.0f});
        ASSERT_EQ(page.mDescriptions.size(), 1u);
        EXPECT_EQ(page.mDescriptions.front().mName, shownAs);
        EXPECT_EQ(page.mDescriptions.front().mImagePath, "/pictures/" + shownAs + ".png");
    }
    controller->AttachPage(nullptr);
}

// A bank that held no preset is not listed; the first presets copied into it bring it into the
// lists at once, and the bank the copy came from stays.
TEST_F(PresetFilters, PresetsCopiedIntoABankWithoutPresetsListItAtOnce)
{
    WriteFixture();
    auto controller = Filled();
    std::filesystem::create_directories(mOwn + "/User/Empty");
    controller->GetModel().GetOrAddPack("Empty", false);
    controller->UpdateSmartFilledControllers(false);
    const auto listed = [&](const std::string& bank) {
        const Names& banks = controller->GetBanksFilter().GetItems();
        return std::find(banks.begin(), banks.end(), bank) != banks.end();
    };
    ASSERT_FALSE(listed("Empty")) << "a bank without presets is not listed";

    const auto copied = controller->CopyPresetsToBank("Empty", {mOwn + "/Factory/Zeta/Z1"});
    EXPECT_EQ(copied.mCopied, 1u);
    EXPECT_TRUE(listed("Empty"));
    EXPECT_TRUE(listed("Zeta"));
    EXPECT_EQ(std::count_if(controller->GetResultRows().begin(), controller->GetResultRows().end(),
                            [](const PresetResultRow& row) { return row.mId.mName == "Z1"; }),
              2);
}

TEST_F(PresetFilters, AChosenVariationKeepsTheResultsAndTheListsToIt)
{
    WriteFixture();
    auto controller = Filled();
    Database& db = controller->GetModel().GetDatabase();
    db.execute("INSERT INTO Variations (name, display_name, variation_idx, instrument_id) VALUES ('Rare', 'Rare', 7, "
               + std::to_string(ThisInstrumentId) + ")");
    const Names keys = controller->GetModel().QueryList("SELECT key_id FROM Variations WHERE name = 'Rare'");
    ASSERT_EQ(keys.size(), 1u);
    db.execute("UPDATE Preset_Id SET instrument_variation_key_id = " + keys.front() + " WHERE name = 'Z1'");
    controller->filterPresetList(true, false);
    const std::size_t all = ResultNames(*controller).size();
    ASSERT_EQ(all, 4u);
    const Names allTypes = controller->GetTypeNames(2, "", 2, kInstrumentCount);
    const Names typeOfZ1 = controller->GetModel().QueryList(
        "SELECT t.name FROM Types_V2 t INNER JOIN Preset_Id pi ON pi.type_v2 = t.key_id WHERE pi.name = 'Z1'");
    ASSERT_EQ(typeOfZ1.size(), 1u);
    ASSERT_GT(allTypes.size(), 1u);

    controller->SelectVariation("Rare");
    EXPECT_EQ(controller->GetVariationKey(), std::optional<int>(std::stoi(keys.front())));
    EXPECT_EQ(ResultNames(*controller), (Names{"Z1"}));
    EXPECT_EQ(controller->GetBanksFilter().GetItems(), (Names{"Zeta"})) << "the lists keep to the variation too";
    EXPECT_EQ(controller->GetTypeNames(2, "", 2, kInstrumentCount), typeOfZ1) << "and so do the type menus";
    const auto names = [](const std::vector<PresetDataId>& ids) {
        Names listed;
        for (const PresetDataId& id : ids)
            listed.push_back(id.mName);
        return listed;
    };
    EXPECT_EQ(names(controller->GetPresets(2, kInstrumentCount)), (Names{"Z1"})) << "and the preset menus";
    EXPECT_EQ(names(controller->GetPresetsByTypesAndPacks({})), (Names{"Z1"}));

    // An unknown name chooses none, as the empty name does, and each call says where it failed.
    TestSupport::LogRecorder recorder;
    {
        TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"preset", CLog::Debug}}, &recorder);
        controller->SelectVariation("No such variation");
        controller->SelectVariation("No such variation");
    }
    const std::string told = "PresetBrowserFilters.cpp:";
    const std::string failure = " [SelectVariation] Could not find variation No such variation in database !";
    EXPECT_EQ(std::count_if(recorder.lines.begin(), recorder.lines.end(),
                            [&](const std::string& line) {
                                return line.find(told) != std::string::npos && line.find(failure) != std::string::npos;
                            }),
              2);
    EXPECT_FALSE(controller->GetVariationKey());
    EXPECT_EQ(ResultNames(*controller).size(), all);
    controller->SelectVariation("Rare");
    controller->SelectVariation("");
    EXPECT_FALSE(controller->GetVariationKey());
    EXPECT_EQ(ResultNames(*controller).size(), all);
    EXPECT_EQ(controller->GetTypeNames(2, "", 2, kInstrumentCount), allTypes);
}

namespace {

// What the user sees of a result list: the rows in their order, the selected row and each filter's matching names.
struct ShownResults
{
    std::vector<std::string> mPaths;
    int mCurrentRow = -1;
    std::vector<std::set<std::string>> mMatching;
    bool operator==(const ShownResults&) const = default;
};

ShownResults Shown(BrowserController& c)
{
    ShownResults shown;
    for (const PresetResultRow& row : c.GetResultRows())
        shown.mPaths.push_back(row.mPath);
    shown.mCurrentRow = c.GetModel().mCurrentRow;
    shown.mMatching = {c.GetCharacteristicsFilter().GetMatching(), c.GetVariationsFilter().GetMatching(),
                       c.GetTypesFilter().GetMatching(),           c.GetSubtypesFilter().GetMatching(),
                       c.GetBanksFilter().GetMatching(),           c.GetDesignersFilter().GetMatching()};
    return shown;
}

} // namespace

// An import's settling refreshes each filter's list (a query over every preset, on the message thread) first in a part
// of its own, however much time the part has left: no part refreshes two lists, so that none begun near a part's end
// runs the part on (14.6-30.2 ms over 20,000 presets), and the lists end as a refresh on the message thread has them.
// Before, a part went from list to list while its time lasted.
TEST_F(PresetFilters, AnImportsSettlingRefreshesEachFiltersListFirstInAPartOfItsOwn)
{
    WriteFixture();
    IPresetManager manager(nullptr);
    manager.mPresetBrowserController = Filled();
    auto& browser = static_cast<BrowserController&>(*manager.mPresetBrowserController);
    // The rows an import listed: a bank and a type no list shows yet.
    const std::string path =
        TestSupport::WriteFixturePreset(mOwn, {"User", "Big", "Imported", "Organ", "Drawbar", "Many", {}});
    PresetDataId id;
    id.mName = "Imported";
    id.mBank = "Big";
    id.mInstrument = ThisInstrumentId;
    id.mType = "Organ";
    id.mSubtype = "Drawbar";
    id.mSoundDesigner = "Many";
    ASSERT_TRUE(browser.AddOrUpdatePreset(id, path, 0, false));
    const auto lists = [&browser] {
        return std::vector<Names>{browser.GetTypesFilter().GetItems(),
                                  browser.GetSubtypesFilter().GetItems(),
                                  browser.GetCharacteristicsFilter().GetItems(),
                                  browser.GetDesignersFilter().GetItems(),
                                  browser.GetArtistsFilter().GetItems(),
                                  browser.GetBanksFilter().GetItems(),
                                  browser.GetSoundBanksFilter().GetItems()};
    };
    // A clock that never moves: each part has all of its time left.
    const StepDeadline::Clock still = [] { return std::chrono::steady_clock::time_point{}; };
    ImportSaving saving;
    std::vector<std::size_t> refreshedPerPart;
    while (!saving.mSettled)
    {
        ASSERT_LT(refreshedPerPart.size(), 100u) << "the settling never ends";
        const std::vector<Names> before = lists();
        StepDeadline deadline(still);
        manager.SettleImportedPart(saving, deadline);
        const std::vector<Names> after = lists();
        std::size_t refreshed = 0;
        for (std::size_t i = 0; i < after.size(); ++i)
            refreshed += after[i] != before[i] ? 1 : 0;
        refreshedPerPart.push_back(refreshed);
        if (browser.RefreshListsWaiting())
            browser.WaitForResultRows();
    }
    ASSERT_GE(std::accumulate(refreshedPerPart.begin(), refreshedPerPart.end(), std::size_t{0}), 2u)
        << "the lists never took the new bank and type";
    EXPECT_LE(*std::max_element(refreshedPerPart.begin(), refreshedPerPart.end()), 1u)
        << "a part refreshed two lists";
    const std::vector<Names> settled = lists();
    browser.UpdateSmartFilledControllers(false);
    EXPECT_EQ(settled, lists()) << "not the lists a refresh on the message thread shows";
}

// The result list an import's settling refreshes is read beside the message thread: the part that starts the read
// leaves the thread with the rows still the old ones, a part that finds the read running leaves it at once, and the
// part that finds it done shows the very rows, order, current row and matching names of a refresh on the message
// thread. A refilter meanwhile supersedes the read (its rows, older, are dropped), a change of the filters without a
// refilter has the rows read again, and a close waits for the read. Before, the settling's part refreshed the whole
// list itself.
TEST_F(PresetFilters, AnImportsRefreshOfTheResultsIsReadBesideTheMessageThreadAndShowsWhatARefreshOnItShows)
{
    WriteFixture();
    struct Case
    {
        const char* what;
        // Run on the message thread while the rows are read; true when it asks for a refilter's rows.
        std::function<bool(BrowserController&)> meanwhile;
    };
    const Case cases[] = {
        {"nothing meanwhile", [](BrowserController&) { return false; }},
        {"a refilter of another bank meanwhile",
         [](BrowserController& c) {
             c.GetBanksFilter().SetSelectedItems({"Bulk"}, false);
             c.filterPresetList(true, true);
             return true;
         }},
        {"another bank chosen without a refilter",
         [](BrowserController& c) {
             c.GetBanksFilter().SetSelectedItems({"Zeta"}, false);
             return false;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove(mRoot + "/db.db3");
        IPresetManager manager(nullptr);
        manager.mPresetBrowserController = Filled();
        auto& browser = static_cast<BrowserController&>(*manager.mPresetBrowserController);
        browser.GetTypesFilter().SetSelectedItems({"Pad", "Bass"}, false);
        browser.filterPresetList(true, true);
        const ShownResults before = Shown(browser);
        // The rows an import listed: new presets of the types chosen.
        for (int i = 0; i < 3; ++i)
        {
            const std::string name = std::string("Imported ") + c.what + std::to_string(i);
            const std::string path = TestSupport::WriteFixturePreset(mOwn, {"User", "Big", name, "Pad", "Choir", "Many", {}});
            PresetDataId id;
            id.mName = name;
            id.mBank = "Big";
            id.mInstrument = ThisInstrumentId;
            id.mType = "Pad";
            id.mSubtype = "Choir";
            id.mSoundDesigner = "Many";
            ASSERT_TRUE(browser.AddOrUpdatePreset(id, path, 0, false));
        }
        ImportSaving saving;
        std::size_t parts = 0;
        bool readsBeside = false;
        bool ranMeanwhile = false;
        bool refiltered = false;
        while (!saving.mSettled)
        {
            ASSERT_LT(++parts, 100u) << "the settling never ends";
            StepDeadline deadline;
            manager.SettleImportedPart(saving, deadline);
            if (!browser.RefreshListsWaiting())
                continue;
            // The part left the message thread with the rows still being read.
            readsBeside = true;
            if (!ranMeanwhile)
            {
                // (The filters' lists, refreshed in the parts before, show every value matching until then.)
                EXPECT_EQ(Shown(browser).mPaths, before.mPaths) << "rows taken before the part that finds them read";
                ranMeanwhile = true;
                refiltered = c.meanwhile(browser);
            }
            browser.WaitForResultRows();
        }
        EXPECT_TRUE(readsBeside) << "the results were refreshed inside the settling's part";
        const ShownResults settled = Shown(browser);
        EXPECT_NE(settled.mPaths, before.mPaths);
        if (refiltered)
        {
            for (const std::string& path : settled.mPaths)
                EXPECT_NE(path.find("/Bulk/"), std::string::npos) << "a row older than the refilter: " << path;
        }
        browser.filterPresetList(true, true);
        EXPECT_EQ(settled, Shown(browser)) << "not what a refresh on the message thread shows";

        // A close while the rows are read waits for the read.
        for (std::size_t step = 0; !browser.RefreshListsWaiting(); ++step)
            ASSERT_FALSE(browser.RefreshListsStep(step));
        manager.mPresetBrowserController.reset();
    }
}

// The editor's refilter at the end of an import reads its rows beside the message thread too: the ask leaves the rows
// as they were and tells nothing; the timer's tick that finds them read shows the very rows, order, current row and
// matching names of a refilter on the message thread, then tells the caller. A refilter meanwhile supersedes the read
// (the caller told with the newer rows shown); a read an import's refresh began before a preset came in, or that a
// refilter superseded before the filters changed and the ask came, is read again for the ask; a close while the rows
// are read tells nothing. Before, the editor refiltered on the message thread.
TEST_F(PresetFilters, ARefilterAskedBesideTheMessageThreadShowsWhatARefilterShowsThenTellsItsCaller)
{
    WriteFixture();
    enum class Meanwhile
    {
        Nothing,
        Refilter,
        ImportsReadBefore,
        RefilteredBeforeTheAsk,
        Close
    };
    const std::pair<const char*, Meanwhile> cases[] = {
        {"nothing meanwhile", Meanwhile::Nothing},
        {"a refilter of another bank meanwhile", Meanwhile::Refilter},
        {"an import's read begun before a preset came in", Meanwhile::ImportsReadBefore},
        {"an import's read superseded before the ask, the bank chosen after", Meanwhile::RefilteredBeforeTheAsk},
        {"a close meanwhile", Meanwhile::Close},
    };
    for (const auto& [what, meanwhile] : cases)
    {
        SCOPED_TRACE(what);
        fs::remove(mRoot + "/db.db3");
        std::unique_ptr<BrowserController> browser = Filled();
        browser->GetTypesFilter().SetSelectedItems({"Pad", "Bass"}, false);
        browser->filterPresetList(true, true);
        const ShownResults before = Shown(*browser);
        if (meanwhile == Meanwhile::ImportsReadBefore)
        {
            for (std::size_t step = 0; !browser->RefreshListsWaiting(); ++step)
                ASSERT_FALSE(browser->RefreshListsStep(step));
            browser->WaitForResultRows();
            const std::string path = TestSupport::WriteFixturePreset(mOwn, {"User", "Late", "Late", "Pad", "Choir", "Many", {}});
            PresetDataId id;
            id.mName = "Late";
            id.mBank = "Late";
            id.mInstrument = ThisInstrumentId;
            id.mType = "Pad";
            id.mSubtype = "Choir";
            id.mSoundDesigner = "Many";
            ASSERT_TRUE(browser->AddOrUpdatePreset(id, path, 0, false));
        }
        if (meanwhile == Meanwhile::RefilteredBeforeTheAsk)
        {
            for (std::size_t step = 0; !browser->RefreshListsWaiting(); ++step)
                ASSERT_FALSE(browser->RefreshListsStep(step));
            browser->filterPresetList(true, true);
        }
        if (meanwhile != Meanwhile::ImportsReadBefore)
            browser->GetBanksFilter().SetSelectedItems({"Zeta"}, false);
        int told = 0;
        std::optional<ShownResults> shownWhenTold;
        browser->RefilterBesideMessageThread([&] {
            ++told;
            shownWhenTold = Shown(*browser);
        });
        EXPECT_TRUE(browser->RefreshListsWaiting()) << "the rows were read on the message thread";
        EXPECT_EQ(told, 0);
        EXPECT_EQ(Shown(*browser).mPaths, before.mPaths) << "rows taken before the tick that finds them read";
        if (meanwhile == Meanwhile::Close)
        {
            browser.reset();
            EXPECT_EQ(told, 0) << "a closed browser told its caller";
            continue;
        }
        if (meanwhile == Meanwhile::Refilter)
        {
            browser->GetBanksFilter().SetSelectedItems({"Bulk"}, false);
            browser->filterPresetList(true, true);
        }
        for (int ticks = 0; told == 0; ++ticks)
        {
            ASSERT_LT(ticks, 10) << "the rows are never shown";
            browser->WaitForResultRows();
            browser->timerCallback(BrowserController::kResultRowsTimer);
        }
        EXPECT_EQ(told, 1);
        EXPECT_FALSE(browser->RefreshListsWaiting());
        const ShownResults settled = Shown(*browser);
        ASSERT_TRUE(shownWhenTold);
        EXPECT_EQ(*shownWhenTold, settled) << "told before the rows were shown";
        EXPECT_NE(settled.mPaths, before.mPaths);
        browser->filterPresetList(true, true);
        EXPECT_EQ(settled, Shown(*browser)) << "not what a refilter on the message thread shows";
        browser->timerCallback(BrowserController::kResultRowsTimer);
        EXPECT_EQ(told, 1) << "told twice";
    }
}

// A bank deleted by whoever asks (the console has no filter view to refresh) leaves the banks
// lists and the active filters at once, and a choice of it goes with it: the list then shows what
// the other choices match, not nothing.
TEST_F(PresetFilters, ADeletedBankLeavesTheListsAndTheActiveFiltersAndItsChoiceGoes)
{
    WriteFixture();
    auto controller = Filled();
    struct Case
    {
        Names chosen;
        std::string deleted;
        Names banks;
        Names chosenAfter;
        Names results;
    };
    const Case cases[] = {
        {{"O'Neil's", "Zeta"}, "O'Neil's", {"Bulk", "Zeta", "Alpha", "Factory"}, {"Zeta"}, {"Z1"}},
        {{"Alpha"}, "Alpha", {"Bulk", "Zeta", "Factory"}, {}, {"F1", "Z1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.deleted);
        controller->ClearFilters(false);
        controller->GetBanksFilter().SetSelectedItems(c.chosen, false);
        controller->GetActiveFilters().Refresh();
        controller->filterPresetList(true, false);
        const Names active = controller->GetActiveFilters().GetNames();
        ASSERT_NE(std::find(active.begin(), active.end(), c.deleted), active.end());

        ASSERT_TRUE(controller->DeleteBank(c.deleted));
        EXPECT_EQ(controller->GetBanksFilter().GetItems(), c.banks);
        EXPECT_EQ(controller->GetSoundBanksFilter().GetItems(), c.banks);
        const std::set<std::string>& chosen = controller->GetBanksFilter().GetSelection();
        EXPECT_EQ(Names(chosen.begin(), chosen.end()), c.chosenAfter);
        const Names after = controller->GetActiveFilters().GetNames();
        EXPECT_EQ(std::find(after.begin(), after.end(), c.deleted), after.end());
        EXPECT_EQ(ResultNames(*controller), c.results);
    }
}
