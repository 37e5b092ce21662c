// The active filters in the order the user chose them: the chip row of a browser page over a real
// database, and the list behind it.

#include "BrowserPageFixture.h"
#include "LogTestSupport.h"

#include "PresetBrowser/ActiveFiltersModel.h"
#include "PresetBrowser/Browse/BrowseNode.h"
#include "PresetBrowser/Views/ActiveFiltersComponent.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"

namespace {

using namespace BrowserPageTest;
namespace JNL = Norvane::JuceNorvaneLib;
namespace Views = JNL::Browser::Views;

const std::string kPanels =
    R"(<smartfilledcomponent item-h="24" title="Styles Filter" x="10" y="230" w="580" h="20" filter="characteristics"/>)"
    R"(<smartfilledcomponent item-h="24" title="Banks Filter" x="10" y="252" w="580" h="20" filter="banks"/>)"
    R"(<smartfilledcomponent item-h="24" title="Types Filter" x="10" y="274" w="580" h="20" filter="types"/>)"
    R"(<activefilterscomponent item-h="24" title="Active Filters" x="300" y="10" w="290" h="24" text-color="FFFFFFFF")"
    R"( cross="1"/>)";

const std::string kMorePanels =
    R"(<smartfilledcomponent item-h="24" title="Artists Filter" x="10" y="186" w="580" h="20" filter="artists"/>)"
    R"(<smartfilledcomponent item-h="24" title="Instruments Filter" x="10" y="208" w="580" h="20" filter="instruments"/>)";

class ActiveFilters : public Fixture
{
protected:
    ActiveFilters()
    {
        // Ambient in two banks, so that the bank narrows what the style leaves.
        Write({.bank = "Basses", .name = "Dark Pad", .type = "Pad", .characteristics = {{"Styles", {"Ambient"}}}});
        mBrowser->populateDatabase();
    }
    Views::SmartFilledComponent& Panel(const std::string& name) const
    {
        return dynamic_cast<Views::SmartFilledComponent&>(*Found(name));
    }
    Views::ActiveFiltersComponent& Chips() const
    {
        return dynamic_cast<Views::ActiveFiltersComponent&>(*Found("Active Filters"));
    }
    Strings ChipNames() const
    {
        Strings names;
        for (const auto& chip : Chips().GetChips())
            names.push_back(chip.mName);
        return names;
    }
    JNL::Browser::ActiveFiltersModel& Model() const { return mBrowser->GetActiveFilters(); }
};

TEST_F(ActiveFilters, ChipsReadInTheOrderChosenAndRemovingTheMiddleOneListsWhatTheOthersLeave)
{
    Views::PresetBrowser& page = BuildPage(ResultListElement() + kPanels);
    Panel("Styles Filter").ClickItem("Ambient", false);
    EXPECT_EQ(Sorted(ListedNames(page)), (Strings{"Dark Pad", "Warm Pad"}));
    Panel("Banks Filter").ClickItem("Pads", false);
    Panel("Types Filter").ClickItem("Pad", false);
    EXPECT_EQ(ListedNames(page), (Strings{"Warm Pad"}));
    ASSERT_EQ(ChipNames(), (Strings{"Ambient", "Pads", "Pad"})) << "style, bank, type: as chosen";

    Chips().ClickChip(Chips().GetChips()[1], false);
    EXPECT_EQ(ChipNames(), (Strings{"Ambient", "Pad"}));
    EXPECT_TRUE(mBrowser->GetBanksFilter().GetSelection().empty());
    EXPECT_EQ(Sorted(ListedNames(page)), (Strings{"Dark Pad", "Warm Pad"}));

    // A value chosen later comes last whatever its kind; a second bank after the type.
    Panel("Banks Filter").ClickItem("Basses", false);
    EXPECT_EQ(ChipNames(), (Strings{"Ambient", "Pad", "Basses"}));
    EXPECT_EQ(ListedNames(page), (Strings{"Dark Pad"}));
}

// The user's removal of the last chip takes the hardware's walk out of the subtypes of the type it
// stood in, up to the types; a refresh that drops the last chip (its value deselected elsewhere)
// leaves the walk where it is.
TEST_F(ActiveFilters, RemovingTheLastChipTakesTheWalkOutOfTheSubtypesAndARefreshLeavesIt)
{
    // Two subtypes of the first type: the walk stops at its subtypes.
    Write({.bank = "Basses", .name = "Soft Bass", .type = "Bass", .subtype = "Soft"});
    mBrowser->populateDatabase();
    BuildPage(ResultListElement() + kPanels);
    mBrowser->BuildBrowseTree();
    const auto enterType = [&] {
        mBrowser->SetCurrentFilterCategory(JNL::BrowseNode::Types, false);
        mBrowser->BrowseClick(true);
        const JNL::BrowseNode* cursor = mBrowser->GetBrowseCursor();
        EXPECT_TRUE(cursor != nullptr && cursor->mKind == JNL::BrowseNode::Subtypes && cursor->mParent != nullptr);
        return cursor;
    };
    const auto chooseOnlyType = [&] {
        mBrowser->GetTypesFilter().SetSelectedItems({"Bass"}, true);
        ASSERT_EQ(ChipNames(), Strings{"Bass"});
    };

    const JNL::BrowseNode* subtypes = enterType();
    ASSERT_NE(subtypes, nullptr);
    chooseOnlyType();
    ASSERT_EQ(mBrowser->GetBrowseCursor(), subtypes);
    Chips().ClickChip(Chips().GetChips()[0], false);
    EXPECT_TRUE(ChipNames().empty());
    EXPECT_EQ(mBrowser->GetBrowseCursor(), subtypes->mParent);

    subtypes = enterType();
    ASSERT_NE(subtypes, nullptr);
    chooseOnlyType();
    mBrowser->GetTypesFilter().ClearSelection(true);
    EXPECT_TRUE(ChipNames().empty());
    EXPECT_EQ(mBrowser->GetBrowseCursor(), subtypes);
}

TEST_F(ActiveFilters, TheListFollowsItsFiltersSelectionsAndItems)
{
    BuildPage(ResultListElement() + kPanels);
    JNL::Browser::ActiveFiltersModel& model = Model();
    // Two values of one filter come in their name order.
    mBrowser->GetCharacteristicsFilter().SetSelectedItems({"Bassy", "Ambient"}, true);
    EXPECT_EQ(model.GetNames(), (Strings{"Ambient", "Bassy"}));
    // A bank and a type of one name are two entries; the chip of each removes its own.
    mBrowser->GetCharacteristicsFilter().ClearSelection(true);
    mBrowser->GetTypesFilter().ToggleItem("Pad", false, true, true);
    mBrowser->GetBanksFilter().ToggleItem("Pads", false, true, true);
    ASSERT_EQ(model.GetEntries().size(), 2u);
    EXPECT_EQ(model.GetEntries()[0].mCategory, Views::SearchFilters::Type);
    EXPECT_EQ(model.GetEntries()[1].mCategory, Views::SearchFilters::Bank);

    // RemoveAt without its deselection takes the entry only: the value stays chosen.
    model.RemoveAt(7, true);
    EXPECT_EQ(model.GetEntries().size(), 2u) << "an index past the end changes nothing";
    model.RemoveAt(1, false);
    EXPECT_EQ(model.GetNames(), (Strings{"Pad"}));
    EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Pads"}));
    model.RefreshKind(Views::SearchFilters::Bank);
    EXPECT_EQ(model.GetNames(), (Strings{"Pad", "Pads"})) << "still chosen: back, at the end";

    // Cleared filters leave no entry; an entry of a kind that names no filter cannot be made.
    mBrowser->ClearFilters(true);
    EXPECT_TRUE(model.GetEntries().empty());
    EXPECT_TRUE(Chips().GetChips().empty());
    EXPECT_THROW(JNL::Browser::ActiveFiltersModel::MakeEntry(Views::SearchFilters::kCategoryCount, "x", *mBrowser),
                 std::runtime_error);
}

// The instrument and artist filters have their chips as the others do: in the order chosen, each
// removing its own value, also an artist chosen where no panel of the page shows the artists.
// The filters' items change under the chips: a value that leaves its filter's items with its
// selection loses its chip without its deselection running, the others keep their order; a value
// still chosen while its filter is filled again keeps its place.
TEST_F(ActiveFilters, AValueLeavingItsFiltersItemsLosesItsChipAndAChosenOneKeepsItsPlace)
{
    BuildPage(ResultListElement() + kPanels);
    JNL::Browser::ActiveFiltersModel& model = Model();
    Panel("Banks Filter").ClickItem("Pads", false);
    Panel("Types Filter").ClickItem("Pad", false);
    Panel("Styles Filter").ClickItem("Ambient", false);
    ASSERT_EQ(ChipNames(), (Strings{"Pads", "Pad", "Ambient"}));

    // Filled again with the bank still among the items and still chosen: the chip stays second.
    mBrowser->GetBanksFilter().UpdateItems("SELECT 'Basses' UNION SELECT 'Pads'", false);
    model.Refresh();
    EXPECT_EQ(ChipNames(), (Strings{"Pads", "Pad", "Ambient"}));
    // Filled while the bank's row is not there yet, chosen all along: still second, not last.
    mBrowser->GetBanksFilter().UpdateItems("SELECT 'Basses'", false);
    model.Refresh();
    EXPECT_EQ(ChipNames(), (Strings{"Pads", "Pad", "Ambient"})) << "a refill does not move a chosen value";

    // The bank leaves the items and its selection with them: its chip goes, no toggle brings it back.
    mBrowser->GetBanksFilter().UpdateItems("SELECT 'Basses'", true);
    EXPECT_TRUE(mBrowser->GetBanksFilter().GetSelection().empty());
    model.Refresh();
    EXPECT_EQ(ChipNames(), (Strings{"Pad", "Ambient"}));
    EXPECT_TRUE(mBrowser->GetBanksFilter().GetSelection().empty()) << "no deselect toggled it back in";
    EXPECT_EQ(mBrowser->GetTypesFilter().GetSelection(), (std::set<std::string>{"Pad"}));
}

// A value whose panel is shown disabled cannot be taken away by the user there: the next refresh
// deselects it, its chip goes and the results widen again; the other chips keep their order.
TEST_F(ActiveFilters, AValueWhosePanelIsDisabledIsDeselectedAtTheNextRefresh)
{
    Views::PresetBrowser& page = BuildPage(ResultListElement() + kPanels);
    Panel("Styles Filter").ClickItem("Ambient", false);
    Panel("Types Filter").ClickItem("Pad", false);
    Panel("Banks Filter").ClickItem("Pads", false);
    ASSERT_EQ(ListedNames(page), (Strings{"Warm Pad"}));
    ASSERT_EQ(ChipNames(), (Strings{"Ambient", "Pad", "Pads"}));

    Panel("Types Filter").setEnabled(false);
    EXPECT_EQ(ChipNames(), (Strings{"Ambient", "Pad", "Pads"})) << "nothing before the refresh";
    Model().Refresh();
    EXPECT_TRUE(mBrowser->GetTypesFilter().GetSelection().empty());
    EXPECT_EQ(ChipNames(), (Strings{"Ambient", "Pads"}));
    EXPECT_EQ(ListedNames(page), (Strings{"Warm Pad"}));
    // A panel shown enabled again deselects nothing more.
    Panel("Types Filter").setEnabled(true);
    Model().Refresh();
    EXPECT_EQ(ChipNames(), (Strings{"Ambient", "Pads"}));
    EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Pads"}));
}

// A page without a banks list still has its other lists and its chips bound: the log names what
// it lacks, and does not say that nothing was bound.
TEST_F(ActiveFilters, APageWithoutABanksListBindsItsOtherListsAndLogsWhatItLacks)
{
    TestSupport::LogRecorder recorder;
    {
        TestSupport::ScopedLogCapture capture({{"preset", CLog::Debug}}, &recorder);
        BuildPage(ResultListElement() +
                  R"(<smartfilledcomponent item-h="24" title="Types Filter" x="10" y="274" w="580" h="20" filter="types"/>)"
                  R"(<activefilterscomponent item-h="24" title="Active Filters" x="300" y="10" w="290" h="24"/>)");
    }
    const auto logged = [&](const std::string& text) {
        return std::any_of(recorder.lines.begin(), recorder.lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(logged("\"List Packs Filter\" or \"Grid Packs Filter\" not found"));
    EXPECT_FALSE(logged("binds no filter views"));
    EXPECT_EQ(mBrowser->GetTypesFilter().GetViews().size(), 1u);
    Panel("Types Filter").ClickItem("Pad", false);
    EXPECT_EQ(ChipNames(), (Strings{"Pad"}));
}

TEST_F(ActiveFilters, InstrumentAndArtistValuesHaveChipsInTheOrderChosen)
{
    Write({.bank = "Pads", .name = "Kim's Pad", .type = "Pad", .artist = "Kim"});
    mBrowser->populateDatabase();
    Views::PresetBrowser& page = BuildPage(ResultListElement() + kPanels + kMorePanels);
    const Strings instruments = mBrowser->GetVariationsFilter().GetItems();
    ASSERT_FALSE(instruments.empty());
    const std::string instrument = instruments.front();

    Panel("Artists Filter").ClickItem("Kim", false);
    Panel("Instruments Filter").ClickItem(instrument, false);
    Panel("Types Filter").ClickItem("Pad", false);
    EXPECT_EQ(ListedNames(page), (Strings{"Kim's Pad"}));
    ASSERT_EQ(ChipNames(), (Strings{"Kim", instrument, "Pad"})) << "artist, instrument, type: as chosen";
    EXPECT_EQ(Model().GetEntries()[0].mCategory, Views::SearchFilters::Artist);
    EXPECT_EQ(Model().GetEntries()[1].mCategory, Views::SearchFilters::Instrument);

    Chips().ClickChip(Chips().GetChips()[1], false);
    EXPECT_EQ(ChipNames(), (Strings{"Kim", "Pad"}));
    EXPECT_TRUE(mBrowser->GetVariationsFilter().GetSelection().empty());
    Chips().ClickChip(Chips().GetChips()[0], false);
    EXPECT_EQ(ChipNames(), (Strings{"Pad"}));
    EXPECT_TRUE(mBrowser->GetArtistsFilter().GetSelection().empty());
    EXPECT_EQ(Sorted(ListedNames(page)), (Strings{"Dark Pad", "Glass Pad", "Kim's Pad", "Warm Pad"}));
}

TEST_F(ActiveFilters, AnArtistChosenWithoutItsPanelHasItsChip)
{
    Write({.bank = "Pads", .name = "Kim's Pad", .type = "Pad", .artist = "Kim"});
    mBrowser->populateDatabase();
    Views::PresetBrowser& page = BuildPage(ResultListElement() + kPanels);
    mBrowser->GetArtistsFilter().ToggleItem("Kim", false, true, true);
    EXPECT_EQ(ListedNames(page), (Strings{"Kim's Pad"}));
    EXPECT_EQ(ChipNames(), (Strings{"Kim"})) << "a filter never narrows the list unseen";
    Chips().ClickChip(Chips().GetChips()[0], false);
    EXPECT_TRUE(ChipNames().empty());
    EXPECT_TRUE(mBrowser->GetArtistsFilter().GetSelection().empty());
}

} // namespace
