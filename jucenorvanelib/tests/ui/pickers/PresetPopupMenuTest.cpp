// The preset menu over a real preset database: its branches, the ids that name entries, the
// characteristic groups, and the number of queries one opening costs.
#include "PickersTestSupport.h"

#include "Database/Database.h"
#include "PresetBrowser/Views/Pickers/PresetPopupMenu.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

using namespace PickersTest;
using Norvane::JuceNorvaneLib::Database;
using Norvane::JuceNorvaneLib::Browser::Views::Pickers::PresetPopupMenu;
using Fixture = TestSupport::FixturePreset;

// Matches whole lines only, so the caller must give the ending too, such as the " v" of a ticked
// branch.
bool Has(const Strings& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Picks out the first-level branches, in menu order and without their tick. In "pads/" the first
// slash is the last character, and in "pads/ v" it is the third from the end. "pads/Pad/" has its
// first slash earlier, so it is left out.
Strings TopLevel(const Strings& lines)
{
    Strings top;
    for (const std::string& line : lines)
        if (line.find('/') == line.size() - 1 || line.find('/') == line.size() - 3)
            top.push_back(line.substr(0, line.find('/')));
    return top;
}

// Holds five presets in two factory banks and one user bank. Tests may write more presets, but
// only before their first call of Menu(), which indexes the tree.
class PresetPopupMenuTest : public UiTest::UiFixture
{
protected:
    PresetPopupMenuTest()
    {
        mTree.Write({.kind = "Factory", .bank = "Basses", .name = "Deep Bass", .type = "Bass"});
        mTree.Write({.kind = "Factory", .bank = "pads", .name = "Warm Pad", .type = "Pad",
                     .characteristics = {{"Styles", {"Warm", "Soft"}}}});
        // Glass Pad and Night Pad are both Dark, but only Glass Pad is also Acid and Bright. The
        // characteristics test needs this difference to tell a group from its sub-combination.
        mTree.Write({.kind = "Factory", .bank = "pads", .name = "Glass Pad", .type = "Pad",
                     .characteristics = {{"Styles", {"Dark", "Acid", "Bright"}}}});
        mTree.Write({.kind = "Factory", .bank = "pads", .name = "Night Pad", .type = "Pad",
                     .characteristics = {{"Styles", {"Dark"}}}});
        mTree.Write({.kind = "User", .bank = "Mine", .name = "My Lead", .type = "Lead"});
    }

    // Indexes the tree and creates the menu at the first call, then returns that same menu, so the
    // selection lasts through a test. ExpectIdsNameTheirEntries and the direct uses of
    // mTree.mBrowser rely on an earlier call.
    PresetPopupMenu& Menu()
    {
        if (mTree.mBrowser == nullptr)
            mTree.Index(mPresets);
        if (!mMenu)
            mMenu = std::make_unique<PresetPopupMenu>(mPresets, PresetPopupMenu::kAll, true);
        return *mMenu;
    }
    // Every item's id names the entry of its preset.
    void ExpectIdsNameTheirEntries(const Strings& lines)
    {
        for (const std::string& line : lines)
        {
            // Branch lines carry no id and are skipped. For "pads/Pad/Warm Pad #3" the id is 3 and
            // the name is the text between the last slash and " #", so entry 2 must be Warm Pad.
            const auto hash = line.rfind(" #");
            if (hash == std::string::npos)
                continue;
            const int id = std::stoi(line.substr(hash + 2));
            // Ids count from 1 while the entries count from 0. Both bounds are asserted before the
            // entry is read, because a wrong id would index outside the list. A failed assertion
            // leaves only this helper, and the calling test goes on.
            ASSERT_GE(id, 1) << line;
            ASSERT_LE(static_cast<std::size_t>(id), mMenu->GetEntries().size()) << line;
            const std::string name = line.substr(line.rfind('/') + 1, hash - line.rfind('/') - 1);
            EXPECT_EQ(mMenu->GetEntries()[static_cast<std::size_t>(id - 1)].mPreset.mName, name) << line;
        }
    }

    PresetTree mTree;
    Presets mPresets;
    // Declared after mPresets, and so destroyed before the presets it was built on.
    std::unique_ptr<PresetPopupMenu> mMenu;
};

TEST_F(PresetPopupMenuTest, BanksComeFactoryFirstThenUserEachWithAllPresetsAndTypesAndEveryIdNamesItsPreset)
{
    const Strings lines = MenuLines(Menu().Build(PresetPopupMenu::kBanks));
    // "Mine" comes after "pads" although its capital M sorts first byte-wise, which shows that the
    // kind of bank is ordered before the name.
    EXPECT_EQ(TopLevel(lines), (Strings{"All Packs", "Basses", "pads", "Mine"}));
    // The " #" added to each expected line makes the whole name match while the id stays open. My
    // Lead appears here under three branches, since one preset has an entry for each place that
    // lists it.
    for (const char* line : {"pads/All Presets/Glass Pad", "pads/Pad/Warm Pad", "Basses/Bass/Deep Bass",
                             "Mine/Lead/My Lead", "All Packs/All Presets/My Lead", "All Packs/Lead/My Lead"})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.rfind(std::string(line) + " #", 0) == 0; }))
            << line;
    // A bank's branches hold only its own presets.
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.rfind("pads/", 0) == 0 && l.find("Lead") != l.npos; }));
    ExpectIdsNameTheirEntries(lines);
    // "All Packs/All Presets" holds what the browser's own query of every preset finds.
    const auto allPresets = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("All Packs/All Presets/", 0) == 0 && l.find(" #") != l.npos;
    });
    EXPECT_EQ(static_cast<std::size_t>(allPresets), mTree.mBrowser->GetPresets(2, 2).size());
}

TEST_F(PresetPopupMenuTest, TheChosenItemBecomesTheSelectionAndAnIdPastTheListChangesNothing)
{
    PresetPopupMenu& menu = Menu();
    const Strings lines = MenuLines(menu.Build(PresetPopupMenu::kBanks));
    const auto mine = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.rfind("Mine/Lead/My Lead #", 0) == 0; });
    // Stops the test before the iterator is dereferenced if the item is missing.
    ASSERT_NE(mine, lines.end());
    const int id = std::stoi(mine->substr(mine->rfind('#') + 1));
    EXPECT_EQ(menu.Choose(id), id);
    EXPECT_EQ(menu.GetSelectedPreset().mName, "My Lead");
    EXPECT_FALSE(menu.GetSelectedPreset().mIsFactory);
    // An item from a bank branch gives part 0, while one from the filter branch gives -1.
    EXPECT_EQ(menu.GetSelectedPart(), 0);
    // The last valid id equals the number of entries, so the first invalid one is a step above it.
    // Together with 0 and -1 this covers both sides of the range. Choose answers 0 for each and
    // keeps the earlier selection.
    const int past = static_cast<int>(menu.GetEntries().size()) + 1;
    for (int answer : {past, 0, -1})
    {
        EXPECT_EQ(menu.Choose(answer), 0) << answer;
        EXPECT_EQ(menu.GetSelectedPreset().mName, "My Lead") << answer;
    }
    // The selected preset's bank is ticked at the next opening.
    EXPECT_TRUE(Has(MenuLines(menu.Build(PresetPopupMenu::kBanks)), "Mine/ v"));
}

TEST_F(PresetPopupMenuTest, TheFilterBranchListsTheBrowsersResultsAndItsChoiceHasNoPart)
{
    PresetPopupMenu& menu = Menu();
    // Menu() has to run first, because indexing is what gives the tree its browser. The results
    // are refreshed before Build so that the Filter branch has presets to list.
    mTree.mBrowser->RefreshResults();
    const Strings lines = MenuLines(menu.Build(PresetPopupMenu::kAllPacks));
    const auto item = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.rfind("Filter/Deep Bass #", 0) == 0; });
    ASSERT_NE(item, lines.end());
    EXPECT_EQ(menu.Choose(std::stoi(item->substr(item->rfind('#') + 1))), std::stoi(item->substr(item->rfind('#') + 1)));
    EXPECT_EQ(menu.GetSelectedPart(), -1);
    // No filter has been set, so all five presets of the fixture are counted.
    EXPECT_EQ(menu.GetFilterCount(), 5);
    // The switch is read by the next Build, so the menu is built again before the branch is looked
    // for.
    menu.SetShowFilter(false);
    const Strings without = MenuLines(menu.Build(PresetPopupMenu::kAllPacks));
    EXPECT_FALSE(std::any_of(without.begin(), without.end(), [](const std::string& l) { return l.rfind("Filter/", 0) == 0; }));
}

TEST_F(PresetPopupMenuTest, CharacteristicGroupsReplaceTheTypesWithTheirOwnOrTheDefaultSubCombinations)
{
    PresetPopupMenu& menu = Menu();
    // A semicolon separates the groups, and a bracket opens a group's own sub-combinations, where
    // a plus joins characteristics that a preset must have together. The part after the bar is the
    // default. Dark therefore gets "Acid Bright", and Warm, having none of its own, gets Soft.
    menu.SetShownCharacteristics(false, "Dark[Acid+Bright;Warm|Soft", false);
    ASSERT_EQ(menu.GetCharacteristicGroups().size(), 2u);
    EXPECT_EQ(menu.GetCharacteristicGroups()[1].mSubCombinations, (Strings{"Soft"}));
    const Strings lines = MenuLines(menu.Build(PresetPopupMenu::kAllPacks));
    // Collects the items directly under a branch, without their ids: "Dark/All Presets/Night Pad
    // #2" gives "Night Pad". Branches and deeper items are passed over. The names are sorted, so
    // these checks say nothing about the menu's order.
    auto names = [&](const std::string& prefix) {
        Strings found;
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0 && l.find(" #") != l.npos && l.find('/', prefix.size()) == l.npos)
                found.push_back(l.substr(prefix.size(), l.find(" #") - prefix.size()));
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(names("Dark/All Presets/"), (Strings{"Glass Pad", "Night Pad"}));
    EXPECT_EQ(names("Dark/Acid Bright/"), (Strings{"Glass Pad"}));
    EXPECT_EQ(names("Warm/Soft/"), (Strings{"Warm Pad"}));
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Pad/", 0) == 0; }));
    ExpectIdsNameTheirEntries(lines);
}

TEST_F(PresetPopupMenuTest, TypeBranchesComeInByteWiseOrderUnlessTheOrderIsKept)
{
    // Written before Menu() indexes the tree, and after the Pad presets. Keys standing before Pad
    // in the menu thus comes from sorting and not from the order of writing.
    mTree.Write({.kind = "Factory", .bank = "pads", .name = "Airy Keys", .type = "Keys"});
    PresetPopupMenu& menu = Menu();
    const Strings lines = MenuLines(menu.Build(PresetPopupMenu::kBanks));
    Strings padBranches;
    for (std::string l : lines)
    {
        // Cuts the tick so that a ticked branch passes the slash test below. The loop takes each
        // line by value because it is shortened here.
        if (l.size() > 2 && l.compare(l.size() - 2, 2, " v") == 0)
            l.resize(l.size() - 2);
        // Accepts only branches one level under "pads/". In "pads/Pad/" the first slash from
        // position 5 on is the last character, and the 9 - 6 = 3 characters from position 5 are
        // "Pad". The size check keeps out "pads/" itself.
        if (l.rfind("pads/", 0) == 0 && l.size() > 5 && l.back() == '/' && l.find('/', 5) == l.size() - 1)
            padBranches.push_back(l.substr(5, l.size() - 6));
    }
    EXPECT_EQ(padBranches, (Strings{"All Presets", "Keys", "Pad"}));
}

TEST_F(PresetPopupMenuTest, WithoutABrowserTheMenuIsRefused)
{
    // Never indexed, so it has no browser.
    Presets bare;
    PresetPopupMenu menu(bare, PresetPopupMenu::kAll, true);
    EXPECT_THROW(menu.Build(PresetPopupMenu::kBanks), std::runtime_error);
    // The same menu returns an empty result for 7 instead of throwing.
    EXPECT_TRUE(MenuLines(menu.Build(7)).empty());
}

// One opening costs the same few queries whatever the number of presets and banks: the branches
// are filled in memory, never with a query of their own.
TEST_F(PresetPopupMenuTest, OneOpeningRunsABoundedNumberOfQueriesWhateverThePresetCount)
{
    // Counts by difference. The menu is created and given its characteristics before the first
    // reading, so only Build and the reading of the entries are measured.
    auto queriesOfOneOpening = [](Presets& presets, std::size_t& entries) {
        PresetPopupMenu menu(presets, PresetPopupMenu::kAll, true);
        menu.SetShownCharacteristics(false, "Dark[Acid+Bright;Warm|Soft", false);
        const std::uint64_t before = Database::StatementsOnThisThread();
        (void)menu.Build(PresetPopupMenu::kBanks);
        entries = menu.GetEntries().size();
        return Database::StatementsOnThisThread() - before;
    };
    std::size_t smallEntries = 0;
    mTree.Index(mPresets);
    const std::uint64_t small = queriesOfOneOpening(mPresets, smallEntries);
    // The lower bound proves that the counter moves at all. Without it, the comparison with the
    // large database could pass as 0 equal to 0.
    EXPECT_GE(small, 1u);
    EXPECT_LE(small, 2u);

    PresetTree large;
    // Writes 12 * 6 = 72 presets, with even banks Factory and odd ones User, and both types in
    // every bank.
    for (int bank = 0; bank < 12; ++bank)
        for (int n = 0; n < 6; ++n)
            large.Write({.kind = bank % 2 ? "User" : "Factory", .bank = "Bank " + std::to_string(bank),
                         .name = "P" + std::to_string(n), .type = n % 2 ? "Pad" : "Bass",
                         .characteristics = {{"Styles", {"Dark", "Soft"}}}});
    Presets largePresets;
    large.Index(largePresets);
    std::size_t largeEntries = 0;
    EXPECT_EQ(queriesOfOneOpening(largePresets, largeEntries), small);
    // 72 * 3 = 216 further entries mean more than three places for each preset on average, so the
    // equal query count was not reached by listing less.
    EXPECT_GT(largeEntries, smallEntries + 72 * 3);
}

} // namespace
