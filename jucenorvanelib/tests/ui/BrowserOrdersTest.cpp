// The preset list's orders and marks over a real preset database: the header's Random toggle (and
// its slot), which a column's sort ends together with the featured order, and the featured star.
#include "ui/BrowserPageFixture.h"
#include "ui/ShippedFonts.h"

#include "DeclarativeUI/Slots.h"
#include "PresetBrowser/Views/PresetBrowserResultListHeader.h"
#include "PresetIndex/PresetQuery.h"
#include "Widgets/Button.h"
#include "Widgets/IScrollingContainer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

using BrowserPageTest::Strings;
namespace Views = Norvane::JuceNorvaneLib::Browser::Views;

std::string HeaderWithRandom()
{
    std::string header = R"(<presetbrowserresultlistheader title="PRL Header" x="10" y="20" w="580" h="20")" +
                         BrowserPageTest::ListLook() + ">";
    for (int n = 1; n <= 3; ++n)
        header += R"(<button title="PRL Header Sort Button )" + std::to_string(n) + R"(" x=")" +
                  std::to_string(100 * n) + R"(" y="0" w="20" h="20" text="^"/>)";
    return header + R"(<button title="PRL Header Favorites Button" x="0" y="0" w="20" h="20" text="F"/>)"
                    R"(<button title="PRL Header Featured Button" x="40" y="0" w="20" h="20" text="*"/>)"
                    R"(<button title="PRL Header Random" x="500" y="0" w="40" h="20" text="Rnd"/>)"
                    "</presetbrowserresultlistheader>";
}

class BrowserOrders : public BrowserPageTest::Fixture
{
protected:
    Views::PresetBrowser& BuildPage() { return Fixture::BuildPage(HeaderWithRandom() + BrowserPageTest::ResultListElement()); }
    // Sixteen presets in a viewport of eight rows (the list keeps a row in view three rows from
    // the viewport's edges).
    Views::PresetBrowser& BuildScrolledPage()
    {
        for (int n = 1; n <= 12; ++n)
            Write({.bank = "Pads", .name = "Pad " + std::string(n < 10 ? "0" : "") + std::to_string(n), .type = "Pad"});
        mBrowser->Initialize(true, false);
        return Fixture::BuildPage(
            HeaderWithRandom() +
            R"(<zoomablecomponent title="PRL Scroll" attached_comp="PRL Body" x="0" y="44" w="600" h="160")"
            R"( zooming="0" stretch-width="1" show-scrollbar="vertical" scrollbar-width="8">)"
            R"(<presetbrowserresultlist title="PRL Body" x="0" y="0" w="600" h="160")" +
            BrowserPageTest::ListLook() + "/></zoomablecomponent>");
    }
    static void Click(Views::PresetBrowser& page, Norvane::JuceNorvaneLib::Widgets::Button& button, bool on)
    {
        button.SetToggleState(on);
        page.onSmartComponentClicked(&button, button.MakeSyntheticMouseEvent());
    }
    static void CallSlot(Views::PresetBrowser& page, const std::string& name, int value)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(page.GetSlot(name, info)) << name;
        boost::any_cast<std::function<void(int)>>(info.mValue)(value);
    }
};

TEST_F(BrowserOrders, RandomListsEveryRowAndAColumnSortEndsRandomAndFeatured)
{
    Views::PresetBrowser& page = BuildPage();
    Views::PresetBrowserResultListHeader& header = *page.GetHeader();
    Norvane::JuceNorvaneLib::Widgets::Button* random = header.GetRandomButton();
    ASSERT_NE(random, nullptr);
    const Strings byName = {"Deep Bass", "Glass Pad", "My Lead", "Warm Pad"};
    ASSERT_EQ(ListedNames(page), byName);
    Click(page, *random, true);
    EXPECT_TRUE(mBrowser->IsRandomOrder());
    EXPECT_EQ(Sorted(ListedNames(page)), byName) << "the random order lost or repeated a row";
    header.GetFeaturedButton()->SetToggleState(true);
    header.onSmartComponentClicked(header.GetFeaturedButton(), header.MakeSyntheticMouseEvent());
    ASSERT_TRUE(mBrowser->GetModel().mSettings.mFeaturedOrder);
    // The name column's sort, descending.
    header.onSmartComponentClicked(Found("PRL Header Sort Button 1"), header.MakeSyntheticMouseEvent());
    EXPECT_FALSE(mBrowser->IsRandomOrder());
    EXPECT_FALSE(random->GetToggleState());
    EXPECT_FALSE(mBrowser->GetModel().mSettings.mFeaturedOrder);
    EXPECT_FALSE(header.GetFeaturedButton()->GetToggleState());
    EXPECT_EQ(ListedNames(page), (Strings{"Warm Pad", "My Lead", "Glass Pad", "Deep Bass"}));
}

TEST_F(BrowserOrders, TheRandomSlotTurnsTheModeOnAboveZeroAndShowsItOnTheToggle)
{
    Views::PresetBrowser& page = BuildPage();
    Norvane::JuceNorvaneLib::Widgets::Button& random = *page.GetHeader()->GetRandomButton();
    struct Case
    {
        int value;
        bool on;
    };
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{5, true}, Case{-1, false}})
    {
        CallSlot(page, "SetRandomPresetMode", c.value);
        EXPECT_EQ(mBrowser->IsRandomOrder(), c.on) << c.value;
        EXPECT_EQ(random.GetToggleState(), c.on) << c.value;
        EXPECT_EQ(page.GetResultList()->GetNbRows(), 4) << c.value;
    }
}

TEST_F(BrowserOrders, AFeaturedPresetShowsItsStarAndTheOthersNone)
{
    // The star is a glyph of the icon font the bundle ships.
    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts;
    Views::PresetBrowser& page = BuildPage();
    mBrowser->GetModel().GetDatabase().execute(
        "INSERT INTO Featured (featured_idx, instrument_key, preset_key) SELECT 1, instrument_key, key_id FROM "
        "Preset_Id WHERE name = 'Warm Pad'");
    mBrowser->RefreshResults();
    page.ShowResults();
    Views::PresetBrowserResultList& list = *page.GetResultList();
    const auto stars = [&](int row) {
        const juce::Image shot = UiTest::RenderSnapshot(list);
        // The star itself, in the colour of its row's texts.
        const juce::Rectangle<int> area = list.FeaturedArea(row);
        const juce::Rectangle<int> box = area.withSizeKeepingCentre(area.getHeight() / 2, area.getHeight() / 2);
        int count = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                count += shot.getPixelAt(x, y).getARGB() == list.RowMarkColour(row).getARGB() ? 1 : 0;
        return count;
    };
    const Strings names = ListedNames(page);
    for (int row = 0; row < static_cast<int>(names.size()); ++row)
    {
        const bool featured = names[static_cast<std::size_t>(row)] == "Warm Pad";
        EXPECT_EQ(mBrowser->GetResultRows()[static_cast<std::size_t>(row)].mFeatured, featured) << names[row];
        if (featured)
            EXPECT_GT(stars(row), 10) << names[row];
        else
            EXPECT_EQ(stars(row), 0) << names[row];
    }
    // The star sits inside the name column, before its end.
    const Norvane::JuceNorvaneLib::Widgets::SResultListColumn& name = list.GetColumns().front();
    EXPECT_LT(list.FeaturedArea(0).getRight(), name.x + name.width);
    EXPECT_GT(list.FeaturedArea(0).getX(), name.x);
}

// The featured presets lead a name sort: turning the order on after another column's sort, or a
// descending one, sorts by name ascending, and the header shows that sort.
TEST_F(BrowserOrders, TheFeaturedOrderSortsByNameAscendingWhateverTheSortBefore)
{
    Views::PresetBrowser& page = BuildPage();
    mBrowser->GetModel().GetDatabase().execute(
        "INSERT INTO Featured (featured_idx, instrument_key, preset_key) SELECT 1, instrument_key, key_id FROM "
        "Preset_Id WHERE name = 'Glass Pad'");
    Views::PresetBrowserResultListHeader& header = *page.GetHeader();
    Norvane::JuceNorvaneLib::Widgets::Button& featured = *header.GetFeaturedButton();
    struct Case
    {
        std::size_t column;
        bool ascending;
        std::size_t key = 0; // the third column's: designer, bank
    };
    for (const Case& c : {Case{1, true}, Case{1, false}, Case{0, false}, Case{2, false, 0}, Case{2, true, 1},
                          Case{2, false, 1}})
    {
        SCOPED_TRACE("column " + std::to_string(c.column) + " key " + std::to_string(c.key)
                     + (c.ascending ? " ascending" : " descending"));
        header.ChooseOption(2, c.key);
        header.SetSortColumn(c.column, c.ascending);
        ASSERT_FALSE(mBrowser->GetModel().mSettings.mFeaturedOrder);
        featured.SetToggleState(true);
        header.onSmartComponentClicked(&featured, header.MakeSyntheticMouseEvent());
        EXPECT_EQ(ListedNames(page), (Strings{"Glass Pad", "Deep Bass", "My Lead", "Warm Pad"}));
        EXPECT_EQ(header.GetSelectedColumn(), 0u);
        EXPECT_TRUE(header.GetColumns().front().ascending);
        EXPECT_EQ(Found("PRL Header Sort Button 1")->GetText(),
                  Norvane::JuceNorvaneLib::Widgets::ResultListHeader::kAscendingGlyph);
        // Off, the name sort stays.
        featured.SetToggleState(false);
        header.onSmartComponentClicked(&featured, header.MakeSyntheticMouseEvent());
        EXPECT_EQ(ListedNames(page), (Strings{"Deep Bass", "Glass Pad", "My Lead", "Warm Pad"}));
    }
}

// Rows a sort leaves equal (one name in three banks) keep the order of the sort it replaced, also
// across the featured order (on, and off again); a new key for the third column orders them while
// the names sort the list.
TEST_F(BrowserOrders, RowsASortLeavesEqualKeepTheOrderOfTheSortBefore)
{
    // Designers whose order is neither the banks' nor its reverse.
    for (const auto& [bank, designer] : {std::pair{"Basses", "Zoe"}, std::pair{"Keys", "Abe"}, std::pair{"Pads", "Mia"}})
        TestSupport::WriteFixturePreset(
            mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true),
            {.bank = bank, .name = "Init", .designer = designer});
    mBrowser->Initialize(true, false);
    Views::PresetBrowser& page = BuildPage();
    Views::PresetBrowserResultListHeader& header = *page.GetHeader();
    Norvane::JuceNorvaneLib::Widgets::Button& featured = *header.GetFeaturedButton();
    const auto initBanks = [&] {
        Strings banks;
        for (const auto& row : mBrowser->GetResultRows())
            if (row.mId.mName == "Init")
                banks.push_back(row.mId.mBank);
        return banks;
    };
    const auto toggleFeatured = [&](bool on) {
        featured.SetToggleState(on);
        header.onSmartComponentClicked(&featured, header.MakeSyntheticMouseEvent());
    };
    const Strings byBank{"Basses", "Keys", "Pads"};
    const Strings byBankDown{"Pads", "Keys", "Basses"};
    const Strings byDesigner{"Keys", "Pads", "Basses"};
    const Strings byDesignerDown{"Basses", "Pads", "Keys"};
    ASSERT_EQ(initBanks(), byDesigner) << "a fresh list orders equal names by their designers";
    struct Case
    {
        const char* name;
        std::size_t option; // the third column's key: designer, bank
        bool ascending;
        bool throughFeatured; // the names sorted by the featured order rather than the header
        Strings expected;
    };
    for (const Case& c : {Case{"bank down, then names", 1, false, false, byBankDown},
                          Case{"bank up, then featured", 1, true, true, byBank},
                          Case{"designer down, then names", 0, false, false, byDesignerDown},
                          Case{"designer up, then featured", 0, true, true, byDesigner}})
    {
        SCOPED_TRACE(c.name);
        header.ChooseOption(2, c.option);
        header.SetSortColumn(2, c.ascending);
        if (c.throughFeatured)
        {
            toggleFeatured(true);
            EXPECT_EQ(initBanks(), c.expected);
            toggleFeatured(false);
        }
        else
            header.SetSortColumn(0, true);
        EXPECT_EQ(initBanks(), c.expected);
        EXPECT_EQ(ListedNames(page).front(), "Deep Bass") << "the names sort the list";
    }
    // Sorted by names with the designers ordering the ties: the third column's new key orders them.
    header.ChooseOption(2, 1);
    ASSERT_EQ(header.GetSelectedColumn(), 0u) << "the names still sort the list";
    EXPECT_EQ(initBanks(), byBank);
}

// The featured order and the liked view are new orders: each is shown from its first row, even
// with the current preset's row, the last one, scrolled into view before.
TEST_F(BrowserOrders, TheFeaturedOrderAndTheLikedViewAreShownFromTheirFirstRow)
{
    Views::PresetBrowser& page = BuildScrolledPage();
    Views::PresetBrowserResultList& list = *page.GetResultList();
    Norvane::JuceNorvaneLib::Widgets::IScrollingContainer* container = list.GetScrollingContainer();
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(list.GetNbRows(), 16);
    ASSERT_GT(list.getHeight(), container->GetViewArea().getHeight());
    std::vector<int> rows(16);
    std::iota(rows.begin(), rows.end(), 0);
    ASSERT_TRUE(list.SetLikedOnRows(rows, true));
    Views::PresetBrowserResultListHeader& header = *page.GetHeader();
    for (Norvane::JuceNorvaneLib::Widgets::Button* toggle : {header.GetFeaturedButton(), header.GetFavoritesButton()})
    {
        SCOPED_TRACE(toggle->getName().toStdString());
        mBrowser->SelectEntry(mBrowser->GetResultRows().back().mPath);
        page.ShowResults();
        ASSERT_GT(container->GetViewArea().getY(), 0);
        toggle->SetToggleState(true);
        header.onSmartComponentClicked(toggle, header.MakeSyntheticMouseEvent());
        EXPECT_EQ(container->GetViewArea().getY(), 0);
        toggle->SetToggleState(false);
        header.onSmartComponentClicked(toggle, header.MakeSyntheticMouseEvent());
    }
}

// A quick type shortcut lists its presets by names, ascending, whatever the sort before: the
// header shows that sort (its third column keeps its key) and agrees with the query, so that the
// next click on the name column sorts the names descending.
TEST_F(BrowserOrders, AQuickTypeShortcutSortsByNamesInTheHeaderAndTheQueryAlike)
{
    Views::PresetBrowser& page = BuildPage();
    Views::PresetBrowserResultListHeader& header = *page.GetHeader();
    const Norvane::JuceNorvaneLib::ResultQuerySettings& settings = mBrowser->GetModel().mSettings;
    Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent* nameSort = Found("PRL Header Sort Button 1");
    ASSERT_NE(nameSort, nullptr);
    const Strings byName = {"Deep Bass", "Glass Pad", "My Lead", "Warm Pad"};
    const Strings byNameDown = {"Warm Pad", "My Lead", "Glass Pad", "Deep Bass"};
    struct Case
    {
        const char* name;
        std::size_t column;
        bool ascending;
        std::size_t key; // the third column's: designer, bank
    };
    for (const Case& c : {Case{"types up", 1, true, 0}, Case{"types down", 1, false, 0},
                          Case{"names down", 0, false, 0}, Case{"banks down", 2, false, 1}})
    {
        SCOPED_TRACE(c.name);
        header.ChooseOption(2, c.key);
        header.SetSortColumn(c.column, c.ascending);
        ASSERT_NE(ListedNames(page), byName);
        // The same shortcut again turns it off: every preset is listed.
        EXPECT_TRUE(mBrowser->SelectTypeShortcut(4, 4));
        page.ShowResults();
        EXPECT_EQ(ListedNames(page), byName);
        EXPECT_EQ(settings.mPrimarySort, Norvane::JuceNorvaneLib::PresetQuery::SortByName);
        EXPECT_FALSE(settings.mPrimaryDescending);
        EXPECT_EQ(header.GetSelectedColumn(), 0u);
        EXPECT_TRUE(header.GetColumns().front().ascending);
        EXPECT_EQ(nameSort->GetText(), Norvane::JuceNorvaneLib::Widgets::ResultListHeader::kAscendingGlyph);
        EXPECT_EQ(header.GetColumns().at(2).selectedOption, c.key);
        header.onSmartComponentClicked(nameSort, header.MakeSyntheticMouseEvent());
        EXPECT_EQ(ListedNames(page), byNameDown);
    }
    // A type chosen: its presets, by names.
    EXPECT_TRUE(mBrowser->SelectTypeShortcut(0, 4));
    page.ShowResults();
    EXPECT_EQ(ListedNames(page), (Strings{"Glass Pad", "Warm Pad"}));
    EXPECT_EQ(header.GetSelectedColumn(), 0u);
    EXPECT_TRUE(header.GetColumns().front().ascending);
}

// A step brings the row it chose to the top of the list's view; the fractions an encoder turns
// move the view by as much of a row before the row itself changes, within the list's ends.
TEST_F(BrowserOrders, AStepShowsItsRowAtTheTopMovedByTheFractionTurned)
{
    Views::PresetBrowser& page = BuildScrolledPage();
    Views::PresetBrowserResultList& list = *page.GetResultList();
    Norvane::JuceNorvaneLib::Widgets::IScrollingContainer* container = list.GetScrollingContainer();
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(list.GetNbRows(), 16);
    ASSERT_EQ(list.GetRowHeight(), 20);
    // Sixteen rows, 320 pixels, in a view of 160: the view's top stops at 160.
    ASSERT_EQ(list.getHeight() - container->GetViewArea().getHeight(), 160);
    ASSERT_EQ(container->GetViewArea().getY(), 0);
    struct Case
    {
        int steps;
        float fraction;
        int pending;
        int top;
    };
    const Case cases[] = {
        {3, 0.0f, 3, 60},    // a whole step: the row at the top
        {0, 0.3f, 3, 66},    // a third of a step turned: a third of a row further
        {0, 0.3f, 4, 72},    // past the threshold: the next row, the turn still short of it
        {0, 0.3f, 4, 78},
        {0, -0.3f, 4, 72},   // turned back
        {-4, 0.0f, 0, 0},    // the first row, the view no higher than the list's top
        {14, 0.0f, 14, 160}, // near the end, the view no lower than the list's end
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.steps) + " and " + std::to_string(c.fraction));
        mBrowser->GetPresetAtOffset(c.steps, c.fraction);
        EXPECT_EQ(mBrowser->GetPendingRow(), c.pending);
        EXPECT_EQ(container->GetViewArea().getY(), c.top);
        EXPECT_TRUE(list.GetSelection().empty()) << "a step selects nothing";
    }
    EXPECT_TRUE(mBrowser->mLoads.empty());
}

// The browser keeps the rows the list has selected: those the user chose, and those a refresh
// chose for the current preset without telling the list's listeners.
TEST_F(BrowserOrders, TheBrowserKnowsTheRowsTheListHasSelected)
{
    Views::PresetBrowser& page = BuildPage();
    Views::PresetBrowserResultList& list = *page.GetResultList();
    list.SetSelectedRows({1, 3}, false);
    EXPECT_EQ(mBrowser->GetSelectedRows(), (std::vector<int>{1, 3}));
    EXPECT_EQ(page.GetHeader()->GetCountText(), "4 presets ( 2 selected )");
    mBrowser->SelectEntry(mBrowser->GetResultRows().at(2).mPath);
    page.ShowResults();
    ASSERT_EQ(list.GetSelection(), (std::vector<int>{2}));
    EXPECT_EQ(mBrowser->GetSelectedRows(), (std::vector<int>{2}));
    list.SetSelectedRows({}, false);
    EXPECT_TRUE(mBrowser->GetSelectedRows().empty());
}

} // namespace
