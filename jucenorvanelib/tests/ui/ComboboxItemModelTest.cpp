/*
 * Checks the index arithmetic behind the comboboxes without a window: ParseIndexList() turns a
 * text such as 0-2_5 into value indices, SetDisplayOrder() and AddSubMenu() lay these out as
 * display positions, and stepping and disabling work on the positions. Two tables translate in
 * both directions, with -1 for no entry. A description that does not fit is refused by a
 * CException, and the tests look for a part of its message.
 */
#include "Widgets/ComboboxItemModel.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Norvane::CException;
using Norvane::JuceNorvaneLib::Widgets::ComboboxItemModel;

// Every entry of both tables is -1 or a valid index, and the tables have one entry per value.
void ExpectInsideTables(const ComboboxItemModel& model, int count)
{
    // A failed ASSERT leaves only this function; the calling test goes on with its next check.
    ASSERT_EQ(model.GetParamToDisplay().size(), static_cast<std::size_t>(count));
    ASSERT_EQ(model.GetDisplayToParam().size(), static_cast<std::size_t>(count));
    ASSERT_EQ(model.GetDisabledItems().size(), static_cast<std::size_t>(count));
    EXPECT_LE(model.GetNbDisplayed(), count);
    EXPECT_LE(model.GetNbMainItems(), static_cast<std::size_t>(model.GetNbDisplayed()));
    for (const int d : model.GetParamToDisplay())
        EXPECT_TRUE(d >= -1 && d < model.GetNbDisplayed()) << d;
    for (const int p : model.GetDisplayToParam())
        EXPECT_TRUE(p >= -1 && p < count) << p;
    for (const auto& sub : model.GetSubMenus())
        for (const int d : sub.mPositions)
            EXPECT_TRUE(d >= 0 && d < model.GetNbDisplayed()) << d;
}

// Returns an empty text when nothing is thrown, so a case with an empty error expects success.
// Exceptions of other types pass through and fail the test.
std::string ThrownMessageOf(const std::function<void()>& work)
{
    try
    {
        work();
    }
    catch (const CException& e)
    {
        return e.what();
    }
    return {};
}

TEST(ComboboxItemModelTest, IndexListsExpandOrAreRefusedWithTheDescriptionsMessage)
{
    struct Case
    {
        const char* text;
        int count;
        bool subMenu;
        std::vector<int> order; // when error is empty
        const char* error;
    };
    // A range that runs downwards, such as 3-1, yields no entries, and stray underscores are
    // skipped. A list longer than count is refused even if most indices are valid: 0_1_2_3_4 has
    // five entries for four values. Two ranges of 2147483648 entries each go past what a 32-bit
    // int can total. 2--1 reads as the range from 2 to -1, accepted as empty in a display order
    // and refused in a sub-menu.
    const std::vector<Case> cases = {
        {"2_0_1", 3, false, {2, 0, 1}, ""},
        {"0-2_5", 6, false, {0, 1, 2, 5}, ""},
        {"3-1", 4, false, {}, ""},
        {"", 4, false, {}, ""},
        {"__1__", 4, false, {1}, ""},
        {"1-1_3", 4, false, {1, 3}, ""},
        {"0_1_2_3_4", 4, false, {}, "not well formed (idxVstX_idxVstY_...)"},
        // Measured before it is expanded: two thousand million entries are never made.
        {"0-2000000000", 160, false, {}, "not well formed (idxVstX_idxVstY_...)"},
        {"0-2147483647_0-2147483647", 4, true, {}, "not well formed (idxVstX_idxVstY_...)"},
        {"01-3", 8, false, {}, "display-order 01-3 attribute on component Box not well formed"},
        {"1-3x", 8, false, {}, "not well formed"},
        {"-1", 8, false, {}, "not well formed"},
        {"a_b", 8, false, {}, "not well formed"},
        {"99999999999", 8, false, {}, "not well formed"},
        {"0-99999999999", 8, false, {}, "not well formed"},
        {"2--1", 8, false, {}, ""},
        {"2--1", 8, true, {}, "not well formed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::vector<int> order;
        const std::string error = ThrownMessageOf([&] { order = ComboboxItemModel::ParseIndexList(c.text, c.count, "Box", c.subMenu); });
        if (std::string(c.error).empty())
        {
            EXPECT_EQ(error, "");
            EXPECT_EQ(order, c.order);
        }
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Orders and sub-menus from descriptions, hostile ones included: a refused description names the
// problem, and whatever happens no table is written outside its entries.
TEST(ComboboxItemModelTest, DisplayOrderAndSubMenusNeverWriteOutsideTheirTables)
{
    struct SubMenu
    {
        std::vector<int> params;
    };
    struct Case
    {
        const char* what;
        int count;
        std::optional<std::vector<int>> order;
        std::vector<SubMenu> subMenus;
        std::vector<int> displayToParam; // when error is empty
        std::size_t mainItems;
        const char* error;
    };
    // The number in the message is the value index where that is invalid, and the position where
    // room runs out. In the overflow case the main list takes positions 0 and 1, the first
    // sub-menu 2, and the second would need 3 and 4; four entries end at 3, so 4 is named.
    const std::vector<Case> cases = {
        {"identity", 3, std::nullopt, {}, {0, 1, 2}, 3, ""},
        {"reordered", 3, std::vector<int>{2, 0, 1}, {}, {2, 0, 1}, 3, ""},
        {"sub-menu after the main list", 5, std::vector<int>{0, 1}, {{{3, 4}}, {{2}}}, {0, 1, 3, 4, 2}, 2, ""},
        {"order names a value the parameter lacks", 4, std::vector<int>{0, 1, 2, 5}, {}, {}, 0,
         "out of order for indexParam 5"},
        {"negative index", 4, std::vector<int>{-1}, {}, {}, 0, "out of order for indexParam -1"},
        {"more entries than values", 2, std::vector<int>{0, 1, 0}, {}, {}, 0, "out of order for indexDisplay 2"},
        {"sub-menu without room", 3, std::nullopt, {{{0}}}, {}, 0, "out of order for indexParam 3"},
        {"sub-menu value past the end", 4, std::vector<int>{0}, {{{1, 7}}}, {}, 0, "out of order for indexParam 7"},
        {"sub-menu value far past the end", 4, std::vector<int>{}, {{{2000000000}}}, {}, 0,
         "out of order for indexParam 2000000000"},
        {"sub-menu negative value", 4, std::vector<int>{}, {{{-3}}}, {}, 0, "out of order for indexParam -3"},
        {"sub-menus overflow the positions", 4, std::vector<int>{0, 1}, {{{2}}, {{3, 0}}}, {}, 0,
         "out of order for indexParam 4"},
        {"empty parameter", 0, std::vector<int>{0}, {}, {}, 0, "out of order for indexParam 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ComboboxItemModel model(c.count);
        const std::string error = ThrownMessageOf([&] {
            if (c.order)
                model.SetDisplayOrder(*c.order, "Box");
            for (const SubMenu& sub : c.subMenus)
                model.AddSubMenu("Group", sub.params, "list", "Box");
        });
        // Checked after failures too: a refused order or sub-menu must leave the tables within
        // their bounds.
        ExpectInsideTables(model, c.count);
        if (std::string(c.error).empty())
        {
            EXPECT_EQ(error, "");
            // Only the displayed positions are compared; the tables are as long as the parameter
            // has values, and a shorter order fills just their start.
            const std::vector<int> used(model.GetDisplayToParam().begin(),
                                        model.GetDisplayToParam().begin() + model.GetNbDisplayed());
            EXPECT_EQ(used, c.displayToParam);
            EXPECT_EQ(model.GetNbMainItems(), c.mainItems);
            // The round trip holds because no accepted case lists a value twice; a value has room
            // for one position only.
            for (int d = 0; d < model.GetNbDisplayed(); ++d)
                EXPECT_EQ(model.ParamToDisplay(model.DisplayToParam(d)), d);
        }
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(ComboboxItemModelTest, SteppingWrapsOverTheDisplayedEntriesAndStopsWhenNoneIs)
{
    ComboboxItemModel five(5);
    struct Step
    {
        int from;
        int next;
        int previous;
    };
    // Positions wrap modulo 5: forward from 4 gives 0. From -1, no position, forward gives 0 and
    // backward gives 3, as (-1 - 1 + 5) % 5 does.
    for (const Step& s : std::vector<Step>{{0, 1, 4}, {4, 0, 3}, {-1, 0, 3}, {2, 3, 1}})
    {
        EXPECT_EQ(five.NextPosition(s.from), s.next) << s.from;
        EXPECT_EQ(five.PreviousPosition(s.from), s.previous) << s.from;
    }
    ComboboxItemModel one(1);
    EXPECT_EQ(one.NextPosition(0), 0);
    EXPECT_EQ(one.PreviousPosition(0), 0);
    ComboboxItemModel none(4);
    // An empty order displays nothing, so there is no count to wrap by and -1 stays -1.
    none.SetDisplayOrder({}, "Box");
    EXPECT_EQ(none.NextPosition(-1), -1);
    EXPECT_EQ(none.PreviousPosition(-1), -1);
}

TEST(ComboboxItemModelTest, DisabledMarksIgnorePositionsOutsideTheTable)
{
    ComboboxItemModel model(3);
    // For three entries, -1 and 3 are the nearest positions outside the table; asking for such a
    // position answers false instead of failing.
    for (const int position : {-1, 3, 1000000})
    {
        model.SetDisabled(position, true);
        EXPECT_FALSE(model.IsDisabled(position));
    }
    model.SetDisabled(1, true);
    EXPECT_EQ(model.GetDisabledItems(), (std::vector<bool>{false, true, false}));
    model.SetAllDisabled(true);
    EXPECT_EQ(model.GetDisabledItems(), (std::vector<bool>{true, true, true}));
}

} // namespace
