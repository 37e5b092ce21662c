/*
 * Drives a result list with synthetic mouse, key and timer events and checks its geometry,
 * selection, notifications and painted pixels. TableList is both the list and the source of its
 * rows, and the fixture gives it four rows of 20 pixels and a recorder that listens to it. Events
 * carry explicit times and timer callbacks are called by hand, so no test waits for real time.
 * Because times are compared between clicks, unrelated clicks in a test are kept well over 400 ms
 * apart.
 */
#include "ResultListTestSupport.h"
#include "UiTestHarness.h"
#include "Widgets/ISRows.h"
#include "Widgets/ResultList.h"

#include <boost/any.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using UiTest::ClickAt;
using UiTest::MouseAtTime;
using UiTest::PixelIs;

struct TextRow
{
    std::vector<std::string> texts;
    // A column outside the row's texts, negative ones included, reads as empty text.
    std::string GetText(int column) const
    {
        return column >= 0 && column < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(column)] : "";
    }
};

// A list over its own rows, two columns wide; it keeps the image of the last drag it was asked
// to start.
class TableList final : public ResultList, public SRows<TextRow>
{
public:
    TableList() : ResultList("Table", UiTest::TestResultListLook(), *this)
    {
        for (int i = 0; i < 2; ++i)
            GetColumns().push_back(SResultListColumn{});
    }

    void SetRows(std::vector<TextRow> rows)
    {
        mRows = std::move(rows);
        RefreshRows();
    }
    // Has to run after each change of the rows: the hovered index may no longer exist, and the
    // layout derives the list's height from the row count.
    void RefreshRows() override
    {
        ResetHoveredRow();
        LayoutChildren();
        repaint();
    }
    // Reports a started drag without starting one, so the image can be examined without a real
    // drag session.
    bool StartDragging(juce::DragAndDropContainer*, const juce::Image& image, juce::Point<int>) override
    {
        dragImage = image;
        return true;
    }
    void DragEnded() override { ++dragsEnded; }

    juce::Image dragImage;
    int dragsEnded = 0;
};

// The second text is a single letter so that it fits its column even where the first one
// overflows.
std::vector<TextRow> NamedRows(int count)
{
    std::vector<TextRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({{"Row " + std::to_string(i), "x"}});
    return rows;
}

class ResultListTest : public UiTest::UiFixture
{
protected:
    // The height of 20 given here does not last, as the layout replaces it. The recorder is
    // attached last, so it hears nothing of the set-up.
    explicit ResultListTest(int rows = 4)
    {
        mList.setBounds(0, 0, 200, 20);
        mList.UpdateAfterChildrenLoading();
        mList.SetRows(NamedRows(rows));
        mList.AddListener(&mRecorder);
    }

    TableList mList;
    UiTest::ResultListRecorder mRecorder;
};

TEST_F(ResultListTest, TheHeightCoversTheRowsAndTheExtraRowAndRowsAreHitByHeight)
{
    EXPECT_EQ(mList.GetRowHeight(), 20);
    EXPECT_EQ(mList.getHeight(), 100);
    // Four rows and the extra one make 5 x 20 = 100 pixels. RowAt counts the extra row, so y 99
    // gives 4, and only positions outside the list give -1.
    const std::pair<int, int> cases[] = {{0, 0}, {19, 0}, {20, 1}, {99, 4}, {100, -1}, {-1, -1}};
    for (const auto& [y, row] : cases)
        EXPECT_EQ(mList.RowAt(y), row) << y;
    // Both columns share the width.
    EXPECT_EQ(mList.GetColumnTextWidth(0), 100);
    EXPECT_EQ(mList.GetColumns()[1].textX, 100);
    EXPECT_EQ(mList.GetColumnTextWidth(2), 0);
}

TEST_F(ResultListTest, TheRowHeightScalesWithTheWidthOfTheXmlLayout)
{
    // The row height of 20 belongs to the initial width of 100. At a width of 200 it doubles to
    // 40, and five rows make 200 whatever height setBounds asks for.
    mList.SetInitialBounds({0, 0, 100, 50});
    mList.setBounds(0, 0, 200, 10);
    EXPECT_EQ(mList.GetRowHeight(), 40);
    EXPECT_EQ(mList.getHeight(), 200);
    // 2 x 20 / 100 rounds to no height at all: each row keeps one pixel and stays reachable.
    mList.setBounds(0, 0, 2, 10);
    EXPECT_EQ(mList.GetRowHeight(), 1);
    EXPECT_EQ(mList.getHeight(), 5);
    EXPECT_EQ(mList.RowAt(3), 3);
    EXPECT_EQ(mList.ScrollTargetY(4), 4);
}

TEST_F(ResultListTest, ReleasesCloserThan400MsOnOneRowAreADoubleClick)
{
    const struct
    {
        std::int64_t gap;
        std::vector<std::pair<int, int>> clicks;
    } cases[] = {
        {399, {{1, ResultList::kClick}, {1, ResultList::kDoubleClick}}},
        {400, {{1, ResultList::kClick}, {1, ResultList::kClick}}},
    };
    std::int64_t t = 10000;
    for (const auto& c : cases)
    {
        mRecorder.clicks.clear();
        ClickAt(mList, 5, 25, t);
        ClickAt(mList, 5, 25, t + c.gap);
        EXPECT_EQ(mRecorder.clicks, c.clicks) << c.gap;
        // Moves the next case far enough on that its first click cannot pair with the last one of
        // this case.
        t += 10000;
    }
}

TEST_F(ResultListTest, InClickDelayModeASingleClickWaitsForTheDoubleClickTime)
{
    // In this mode the listeners hear of a single click only when the timer fires, which the test
    // does by calling the callback itself.
    mList.mClickDelayMode = 1;
    ClickAt(mList, 5, 25, 1000);
    EXPECT_TRUE(mRecorder.clicks.empty());
    EXPECT_TRUE(mList.isTimerRunning(ResultList::kClickDelayTimer));
    mList.timerCallback(ResultList::kClickDelayTimer);
    EXPECT_EQ(mRecorder.clicks, (std::vector<std::pair<int, int>>{{1, ResultList::kClick}}));
    EXPECT_FALSE(mList.isTimerRunning(ResultList::kClickDelayTimer));

    // A second release in time replaces the waiting click by a double click.
    mRecorder.clicks.clear();
    ClickAt(mList, 5, 45, 5000);
    ClickAt(mList, 5, 45, 5200);
    EXPECT_FALSE(mList.isTimerRunning(ResultList::kClickDelayTimer));
    // Even a late callback must deliver nothing more, since the waiting click was dropped in
    // favour of the double click.
    mList.timerCallback(ResultList::kClickDelayTimer);
    EXPECT_EQ(mRecorder.clicks, (std::vector<std::pair<int, int>>{{2, ResultList::kDoubleClick}}));
}

TEST_F(ResultListTest, APlainClickSelectsTheRowAloneAndAnEmptyFirstTextIsInert)
{
    ClickAt(mList, 5, 45, 1000);
    EXPECT_EQ(mList.GetSelection(), std::vector<int>{2});
    // Told of the emptied selection, then of the new one.
    EXPECT_EQ(mRecorder.selections, (std::vector<std::vector<int>>{{}, {2}}));

    auto rows = NamedRows(4);
    rows[1].texts[0].clear();
    mList.SetRows(rows);
    // Assigning empties the recorder in place, so the pointer registered with the list stays
    // valid. The selection of row 2 has survived the new rows.
    mRecorder = {};
    ClickAt(mList, 5, 25, 5000);
    EXPECT_EQ(mList.GetSelection(), std::vector<int>{2});
    EXPECT_TRUE(mRecorder.selections.empty());
    EXPECT_TRUE(mRecorder.clicks.empty());
    // Below the rows, on the extra row: nothing either.
    ClickAt(mList, 5, 85, 9000);
    EXPECT_EQ(mList.GetSelection(), std::vector<int>{2});
}

TEST_F(ResultListTest, CommandTogglesAndShiftSelectsARange)
{
    ClickAt(mList, 5, 5, 1000);
    ClickAt(mList, 5, 45, 3000, juce::ModifierKeys::commandModifier);
    EXPECT_EQ(mList.GetSelection(), (std::vector<int>{0, 2}));
    // The range runs from row 2, the row clicked last, to row 3 and replaces the selection, so row
    // 0 drops out.
    ClickAt(mList, 5, 65, 5000, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(mList.GetSelection(), (std::vector<int>{2, 3}));
    // Extending the selection is no click on the row.
    EXPECT_EQ(mRecorder.clicks, (std::vector<std::pair<int, int>>{{0, ResultList::kClick}}));
}

TEST_F(ResultListTest, AContextClickKeepsTheSelectionItLandsInAndCtrlClickOpensNoMenu)
{
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // JUCE treats ctrl as the command modifier on Windows and Linux, but on macOS ctrl with the
    // left button counts as a popup-menu click. The list must toggle the row in either case.
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
    ClickAt(mList, 5, 5, 1000);
    ClickAt(mList, 5, 45, 3000, ctrl);
    ASSERT_EQ(mList.GetSelection(), (std::vector<int>{0, 2}));
    mRecorder = {};
    ClickAt(mList, 5, 45, 5000, right);
    EXPECT_EQ(mList.GetSelection(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(mRecorder.selections.empty());
    ClickAt(mList, 5, 25, 7000, right);
    EXPECT_EQ(mList.GetSelection(), std::vector<int>{1}) << "outside the selection: the row alone";
    ClickAt(mList, 5, 65, 9000, ctrl);
    EXPECT_EQ(mList.GetSelection(), (std::vector<int>{1, 3}));
}

TEST_F(ResultListTest, RemovingARowFromTheSelectionTellsAtOnceAddingDoesNot)
{
    mList.AddRowToSelection(1);
    // Adding a row twice keeps it once in the selection, so the single removal below empties it.
    mList.AddRowToSelection(1);
    EXPECT_EQ(mList.GetSelection(), std::vector<int>{1});
    EXPECT_TRUE(mRecorder.selections.empty());
    mList.RemoveRowFromSelection(1);
    EXPECT_EQ(mRecorder.selections, (std::vector<std::vector<int>>{{}}));
}

// The step starts from the last selected row: up from {1, 2} gives 1, not 0. Wrapping covers the
// four real rows only, so up from row 0 reaches 3 and not the extra row.
TEST_F(ResultListTest, UpAndDownMoveTheSelectionAroundTheEnds)
{
    const struct
    {
        std::vector<int> before;
        int key;
        int after;
    } cases[] = {
        {{}, juce::KeyPress::downKey, 0},
        {{0}, juce::KeyPress::upKey, 3},
        {{3}, juce::KeyPress::downKey, 0},
        {{1, 2}, juce::KeyPress::upKey, 1},
    };
    for (const auto& c : cases)
    {
        mList.SetSelectedRows(c.before, false);
        mRecorder = {};
        EXPECT_TRUE(mList.keyPressed(juce::KeyPress(c.key)));
        EXPECT_EQ(mList.GetSelection(), std::vector<int>{c.after});
        EXPECT_EQ(mRecorder.clicks, (std::vector<std::pair<int, int>>{{c.after, ResultList::kClick}}));
    }
    mList.SetSelectedRows({2}, false);
    EXPECT_TRUE(mList.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(mRecorder.deletes, (std::vector<std::vector<int>>{{2}}));
    mList.mDeleteKeyEnabled = false;
    // A disabled delete key is reported as not handled, which lets JUCE offer it to other
    // components.
    EXPECT_FALSE(mList.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
}

TEST_F(ResultListTest, SelectedAndHoveredRowsAreFilledAcrossTheirHeight)
{
    mList.SetSelectedRows({1}, false);
    mList.mouseMove(MouseAtTime(mList, 5, 65, 0));
    EXPECT_EQ(mList.GetHoveredRow(), 3);
    EXPECT_EQ(mRecorder.hovers, std::vector<int>{3});
    const juce::Image image = UiTest::RenderSnapshot(mList);
    const auto look = UiTest::TestResultListLook();
    // Right of the short texts, in the first and the last line of each row (the separators have
    // no colour here).
    for (int y : {20, 38})
        EXPECT_TRUE(PixelIs(image, 190, y, look.bgActiveColour)) << y;
    for (int y : {60, 78})
        EXPECT_TRUE(PixelIs(image, 190, y, look.bgHoverColour)) << y;
    for (int y : {0, 19, 40, 59})
        EXPECT_EQ(image.getPixelAt(190, y).getAlpha(), 0) << y;
    mList.mouseExit(MouseAtTime(mList, 5, 200, 0));
    EXPECT_EQ(mList.GetHoveredRow(), -1);
    EXPECT_EQ(mRecorder.hovers, (std::vector<int>{3, -1}));
}

// F must match the slot's signature exactly: any_cast does not convert between std::function types
// and throws on a mismatch.
template <class F>
std::function<F> SlotOf(ResultList& list, const std::string& name)
{
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    EXPECT_TRUE(list.GetSlot(name, info)) << name;
    return boost::any_cast<std::function<F>>(info.mValue);
}

TEST_F(ResultListTest, TheColourSlotsTakeHexadecimalAndFallBackOnNoColour)
{
    mList.SetSelectedRows({1}, false);
    const auto setActive = SlotOf<void(const std::string&)>(mList, "SetBgActiveColor");
    const struct
    {
        std::string text;
        // The unreadable text comes second to show that it clears the colour set before instead of
        // leaving it.
        juce::Colour expected;
    } cases[] = {{"FF102030", juce::Colour(0xFF102030)}, {"zz", juce::Colour(0x00000000)}};
    for (const auto& c : cases)
    {
        setActive(c.text);
        EXPECT_TRUE(PixelIs(UiTest::RenderSnapshot(mList), 190, 30, c.expected)) << c.text;
    }
}

TEST_F(ResultListTest, ATooWideTextScrollsAfterAPauseAndStartsOverAfterAnother)
{
    mList.mScrollOverflowingText = true;
    auto rows = NamedRows(2);
    rows[1].texts[0] = std::string(60, 'W');
    mList.SetRows(rows);
    mList.mouseMove(MouseAtTime(mList, 5, 25, 0));
    const int overflow = mList.GetLargestOverflow();
    ASSERT_LT(overflow, 0);
    const float duration = mList.GetTextScrollDuration();
    // The overflow is negative, the column's width less the text's, and each pixel takes 20 ms:
    // -150 gives 3000 ms.
    EXPECT_FLOAT_EQ(duration, -20.0f * static_cast<float>(overflow));
    EXPECT_TRUE(mList.isTimerRunning(ResultList::kTextScrollTimer));

    // Each tick is 30 ms: the offset reached by tick k is that of the elapsed time before it.
    std::vector<int> offsets;
    // A cycle is a 500 ms pause, the scroll and a 500 ms hold. With a scroll of 3000 ms that makes
    // 4000 / 30 = 133, plus 3 = 136 ticks; the last one sees 135 x 30 = 4050 ms, just past the
    // end.
    const int ticks = static_cast<int>((1000.0f + duration) / 30.0f) + 3;
    for (int k = 0; k < ticks; ++k)
    {
        mList.timerCallback(ResultList::kTextScrollTimer);
        offsets.push_back(mList.GetScrollOffsets().at(0));
    }
    for (int k = 0; k * 30 <= 500; ++k)
        EXPECT_EQ(offsets[static_cast<std::size_t>(k)], 0) << k;
    // The first tick at or after the end of the scroll: 3500 / 30 = 116, plus 1 = 117, which sees
    // 3510 ms, within the hold.
    const auto full = static_cast<std::size_t>((500.0f + duration) / 30.0f) + 1;
    EXPECT_EQ(offsets[full], overflow);
    // After the hold it jumps back to the start.
    EXPECT_EQ(offsets.back(), 0);
    // The second column fits: it stays.
    EXPECT_EQ(mList.GetScrollOffsets().at(1), 0);

    // Row 0 has only short texts, so moving onto it stops the timer.
    mList.mouseMove(MouseAtTime(mList, 5, 5, 0));
    EXPECT_FALSE(mList.isTimerRunning(ResultList::kTextScrollTimer));
}

// JUCE looks for a drag container among a component's parents, so the list's parent has to be one.
class DragHost final : public juce::Component, public juce::DragAndDropContainer
{
};

TEST_F(ResultListTest, TheDragImageShowsAtMost25RowsAndTheSelectionStays)
{
    DragHost host;
    host.addAndMakeVisible(mList);
    mList.mDragEnabled = true;
    mList.SetRows(NamedRows(30));
    std::vector<int> all(30);
    for (int i = 0; i < 30; ++i)
        all[static_cast<std::size_t>(i)] = i;
    mList.SetSelectedRows(all, false);
    // Six pixels from the press are not yet a drag.
    mList.mouseDrag(MouseAtTime(mList, 5, 16, 0, {}, {5.0f, 10.0f}));
    EXPECT_FALSE(mList.dragImage.isValid());
    // Seven pixels from the press at y 10 start the drag. The image stops at 25 of the 30 rows,
    // 500 pixels, though all 30 stay selected.
    mList.mouseDrag(MouseAtTime(mList, 5, 17, 0, {}, {5.0f, 10.0f}));
    ASSERT_TRUE(mList.dragImage.isValid());
    EXPECT_EQ(mList.dragImage.getHeight(), 25 * 20);
    EXPECT_EQ(mList.dragImage.getWidth(), 200 - 5);
    EXPECT_EQ(mList.GetSelection().size(), 30u);
    // The release ends the drag once (the views lit under it hear of it); a later click is no drag.
    mList.mouseUp(MouseAtTime(mList, 5, 17, 0));
    EXPECT_EQ(mList.dragsEnded, 1);
    mList.mouseUp(MouseAtTime(mList, 5, 17, 1000));
    EXPECT_EQ(mList.dragsEnded, 1);
    // The host is local and is destroyed before the fixture's list, so the list is taken out of it
    // first.
    host.removeChildComponent(&mList);
}

} // namespace
