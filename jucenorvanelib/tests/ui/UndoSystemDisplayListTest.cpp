/*
 * Checks the list widget that shows an undo history as rows, one per state, with the current state
 * selected. Control runs both ways: a change in the history notifies the list, which refreshes its
 * rows, selection and scroll position, while a click or key press on the list asks the history to
 * move. The history records such requests in jumps, which lets a test tell a move made by the list
 * from one it merely followed. One fixture constructs the list directly, the other builds it from
 * an XML description. In both, the history has to outlive the list, because the list unregisters
 * from it on destruction.
 */
#include "ResultListTestSupport.h"
#include "UiTestHarness.h"
#include "UndoHistoryTestSupport.h"
#include "Widgets/IScrollingContainer.h"
#include "Widgets/UndoSystemDisplayList.h"
#include "builder/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib;
using Widgets::UndoSystemDisplayList;
using UiTest::PixelIs;

// Collects the first column of each row from top to bottom, so the rows can be compared with the
// history's names in one go.
std::vector<std::string> RowTexts(const UndoSystemDisplayList& list)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetNbRows(); ++row)
        texts.push_back(list.GetRows().GetText(row, 0));
    return texts;
}

class UndoListTest : public UiTest::UiFixture
{
protected:
    UndoListTest()
    {
        // The starting height is a single row; later refreshes make the list 20 pixels high per
        // row.
        mList->setBounds(0, 0, 200, 20);
        mList->UpdateAfterChildrenLoading();
        mList->RefreshRows();
    }

    // Declared before the list, so it is constructed first and destroyed last; the list's
    // destructor still needs it to unregister.
    UiTest::UndoHistory mHistory;
    std::unique_ptr<UndoSystemDisplayList> mList =
        std::make_unique<UndoSystemDisplayList>("History", mHistory, UiTest::TestResultListLook());
};

// The steps run on one history, each starting where the one before ended. The selected row is the
// history's current index. At the end jumps holds just the 0 from the step that calls
// GoToTransaction itself; a list that answered a notification with a request of its own would add
// more.
TEST_F(UndoListTest, RowsAndSelectionFollowEveryMoveOfTheHistory)
{
    using Names = std::vector<std::string>;
    const struct
    {
        std::function<void()> act;
        Names rows;
        int selected;
    } steps[] = {
        {[] {}, {"Initial State"}, 0},
        {[this] { mHistory.Edit("Cutoff"); }, {"Initial State", "Cutoff"}, 1},
        {[this] { mHistory.Edit("Resonance"); }, {"Initial State", "Cutoff", "Resonance"}, 2},
        {[this] { mHistory.Undo(); }, {"Initial State", "Cutoff", "Resonance"}, 1},
        {[this] { mHistory.GoToTransaction(0); }, {"Initial State", "Cutoff", "Resonance"}, 0},
        {[this] { mHistory.Redo(); }, {"Initial State", "Cutoff", "Resonance"}, 1},
        // A new transaction after an undo drops the states that could be redone.
        {[this] { mHistory.Edit("Drive"); }, {"Initial State", "Cutoff", "Drive"}, 2},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i)
    {
        SCOPED_TRACE(i);
        steps[i].act();
        EXPECT_EQ(RowTexts(*mList), steps[i].rows);
        EXPECT_EQ(mList->GetSelection(), std::vector<int>{steps[i].selected});
        // No extra row below the history.
        EXPECT_EQ(mList->getHeight(), 20 * static_cast<int>(steps[i].rows.size()));
    }
    // Following the history never moved it.
    EXPECT_EQ(mHistory.jumps, (std::vector<std::uint32_t>{0}));
}

// Rows are 20 pixels high, so y = 25 hits row 1 and y = 5 hits row 0. Clicking the row that is
// already current still sends a request, hence the repeated 1 in jumps.
TEST_F(UndoListTest, ClickingARowMovesTheHistoryToIt)
{
    for (const char* name : {"Cutoff", "Resonance", "Drive"})
        mHistory.Edit(name);
    UiTest::ClickAt(*mList, 5, 25, 1000);
    EXPECT_EQ(mHistory.jumps, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(mHistory.GetCurrentTransactionIndex(), 1);
    EXPECT_EQ(mList->GetSelection(), std::vector<int>{1});
    // The current row asks for the state it is at; the first row is a state like any other.
    UiTest::ClickAt(*mList, 5, 25, 3000);
    UiTest::ClickAt(*mList, 5, 5, 5000);
    EXPECT_EQ(mHistory.jumps, (std::vector<std::uint32_t>{1, 1, 0}));
    EXPECT_EQ(mList->GetSelection(), std::vector<int>{0});
    // The keyboard moves through the history too, around the ends.
    mList->keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    // Up from row 0 wraps round to the last row, which is index 3 with the initial state and three
    // edits.
    EXPECT_EQ(mHistory.GetCurrentTransactionIndex(), 3);
    EXPECT_EQ(mList->GetSelection(), std::vector<int>{3});
}

TEST_F(UndoListTest, ASelectionOfSeveralRowsMovesNothing)
{
    mHistory.Edit("Cutoff");
    mHistory.Edit("Resonance");
    // The history is at row 2, and a command click adds row 0 to the selection instead of
    // replacing it, giving {2, 0} in the order selected. Two selected rows name no single state to
    // go to, so no request is sent.
    UiTest::ClickAt(*mList, 5, 5, 1000, juce::ModifierKeys::commandModifier);
    EXPECT_EQ(mList->GetSelection(), (std::vector<int>{2, 0}));
    EXPECT_TRUE(mHistory.jumps.empty());
    EXPECT_EQ(mHistory.GetCurrentTransactionIndex(), 2);
}

// The factor rises evenly from 0.6 in the first row to 1.0 in the last: for row 1 of 5 it is 0.6 +
// 0.4 x 1/4 = 0.7. A single row has no span to divide by and gets full brightness.
TEST(UndoListGradient, RowsBrightenFromSixtyPercentToFull)
{
    const struct
    {
        int row;
        int count;
        float factor;
    } cases[] = {{0, 5, 0.6f}, {1, 5, 0.7f}, {2, 5, 0.8f}, {3, 5, 0.9f}, {4, 5, 1.0f}, {0, 1, 1.0f}, {0, 2, 0.6f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(UndoSystemDisplayList::GradientFactor(c.row, c.count), c.factor) << c.row << "/" << c.count;
}

TEST_F(UndoListTest, TheGradientDimsTheRowTextColourUnlessItIsOff)
{
    // Four edits and the initial state make five rows, so row 0 gets the factor 0.6 and row 4 gets
    // 1.0.
    for (const char* name : {"a", "b", "c", "d"})
        mHistory.Edit(name);
    // Each colour channel is 0x64, or 100, and becomes 60, or 0x3C, in the dimmed row. The alpha
    // of 0x80 must come through unchanged.
    const juce::Colour grey(0x80646464);
    const struct
    {
        bool gradient;
        int row;
        juce::Colour expected;
    } cases[] = {
        {true, 0, juce::Colour(0x803C3C3C)}, // 100 x 0.6
        {true, 4, grey},
        {false, 0, grey},
    };
    for (const auto& c : cases)
    {
        mList->SetTextGradient(c.gradient);
        juce::Colour text = grey;
        juce::Colour secondary = grey;
        mList->AdjustRowColours(text, secondary, c.row);
        EXPECT_EQ(text.getARGB(), c.expected.getARGB()) << c.gradient << " row " << c.row;
    }
    // A bright colour is capped at full brightness.
    juce::Colour white(0xFFFFFFFF);
    juce::Colour secondary;
    mList->SetTextGradient(true);
    mList->AdjustRowColours(white, secondary, 4);
    EXPECT_EQ(white.getARGB(), 0xFFFFFFFFu);
}

// After the undo, row 1 of three is current and covers y 20 to 39. The samples are taken near the
// right edge, clear of the short names, and the other rows must be fully transparent there.
TEST_F(UndoListTest, TheCurrentRowIsFilledAndTheOthersAreNot)
{
    mHistory.Edit("Cutoff");
    mHistory.Edit("Resonance");
    mHistory.Undo();
    const juce::Image image = UiTest::RenderSnapshot(*mList);
    ASSERT_EQ(image.getHeight(), 60);
    const juce::Colour active = UiTest::TestResultListLook().bgActiveColour;
    for (int y : {20, 38})
        EXPECT_TRUE(PixelIs(image, 190, y, active)) << y;
    for (int y : {0, 18, 40, 58})
        EXPECT_EQ(image.getPixelAt(190, y).getAlpha(), 0) << y;
}

// The scrolling container the list sits in: it shows a part of the list and records the scrolls.
class ScrollArea final : public juce::Component, public Widgets::IScrollingContainer
{
public:
    // The same name as the one the list is constructed with.
    std::string GetAttachedComponentName() const override { return "History"; }
    // The view is 40 pixels high, which is two rows.
    juce::Rectangle<int> GetViewArea() const override { return {0, viewY, 200, 40}; }
    void AutoScroll(int, int, int, int) override {}
    void SetViewY(int y) override { viewY = y; }

    // Starts at a value that none of the expected scroll positions has, so a scroll that did not
    // happen is noticed.
    int viewY = -1;
};

// The list puts the row two before the current one at the top of the view, and not above 0: state
// 3 gives (3 - 2) x 20 = 20, state 7 gives 100, and states 1 and 2 both give 0.
TEST_F(UndoListTest, TheListScrollsToShowTwoStatesBeforeTheCurrentOne)
{
    ScrollArea area;
    area.addAndMakeVisible(*mList);
    ASSERT_EQ(mList->GetScrollingContainer(), &area);
    const std::pair<int, int> cases[] = {{1, 0}, {2, 0}, {3, 20}, {7, 100}};
    for (int i = 1; i <= 7; ++i)
        mHistory.Edit("Edit " + std::to_string(i));
    for (const auto& [current, viewY] : cases)
    {
        mHistory.GoToTransaction(static_cast<std::uint32_t>(current));
        EXPECT_EQ(area.viewY, viewY) << current;
    }
    // Only the rows around the shown part are painted: row 5 is, row 0 is not.
    mHistory.GoToTransaction(0);
    // Set after the move, since the move itself scrolls back to the top. Row 0 is now the current
    // one and would be filled if it were painted, so a transparent pixel in it shows that it was
    // skipped.
    area.viewY = 100;
    const juce::Image image = UiTest::RenderSnapshot(*mList);
    EXPECT_EQ(image.getPixelAt(190, 5).getAlpha(), 0);
    // Taking the list out of the area must also make it forget the container. The area is local to
    // this test and is destroyed before the fixture's list.
    area.removeChildComponent(mList.get());
    EXPECT_EQ(mList->GetScrollingContainer(), nullptr);
}

// Here the constructor alone registers the list and fills its rows and selection, with no call to
// UpdateAfterChildrenLoading or RefreshRows.
TEST(UndoListLifetime, TheListListensFromConstructionToDestruction)
{
    juce::ScopedJuceInitialiser_GUI gui;
    UiTest::UndoHistory history;
    history.Edit("Cutoff");
    {
        UndoSystemDisplayList list("History", history, UiTest::TestResultListLook());
        EXPECT_EQ(history.mListeners.size(), 1u);
        EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"Initial State", "Cutoff"}));
        EXPECT_EQ(list.GetSelection(), std::vector<int>{1});
    }
    EXPECT_TRUE(history.mListeners.empty());
    // Notifies once more after the list is gone; a listener left behind would be called through a
    // dangling pointer.
    history.Undo();
}

// A builder of the editor's kind: it has an undo system to give the widgets.
class UndoBuilder final : public UIBuilderTest::PlainBuilder
{
public:
    // Keeps a reference to the getter, which therefore has to outlive the builder.
    UndoBuilder(DeclarativeUI::SmartComponent* root, IUndoSystemGetter& getter) : PlainBuilder(root), mGetter(getter)
    {
    }
    IUndoSystemGetter* GetUndoSystemGetter() override { return &mGetter; }

private:
    IUndoSystemGetter& mGetter;
};

class UndoListBuildTest : public UIBuilderTest::BuilderFixture
{
protected:
    // The widgets go before the history they listen to.
    ~UndoListBuildTest() override
    {
        // mRoot belongs to the base fixture and would otherwise be destroyed after this class's
        // members. Its list would then try to unregister from a history that no longer exists.
        mUndoBuilder.reset();
        mRoot->DeleteAllChildren();
    }

    // Writes a description with the given components, a complete look and a constant, then builds
    // it with the undo-aware builder. Returns what BuildUI returns; on failure the reason is in
    // the builder's GetLastError.
    bool BuildWithHistory(const std::string& components)
    {
        const std::string styles = R"(<predefined-styles><predefined-style title="history-look"
            title-color="FFFFFFFF" header-color="FFFFFFFF" bar-color="FFFFFFFF" font="DejaVu Sans"
            fontsize-title="12" fontsize="10" scrollbar-width="4" row-height="RH"
            bg-hover-color="FF0000C0" bg-active-color="FF00C000" text-hover-color="FFFFFF00"
            text-active-color="FFFFFFFF" text-color-grey="FF808080" text-gradient="0"/></predefined-styles>)";
        // The style gives its row height as RH, so a height of 25 in the built list shows that the
        // constant was resolved.
        const std::string constants = R"(<constants><double name="RH" value="25"/></constants>)";
        const std::string path = mFolder.Write("Test_gui.xml", Description(components, "", constants + styles));
        // The old builder and its widgets are cleared first, so that each build starts from an
        // empty root.
        mUndoBuilder.reset();
        mRoot->DeleteAllChildren();
        mUndoBuilder = std::make_unique<UndoBuilder>(mRoot.get(), mHistory);
        return mUndoBuilder->BuildUI(path, "", "", false, nullptr);
    }

    UiTest::UndoHistory mHistory;
    std::unique_ptr<UndoBuilder> mUndoBuilder;
};

TEST_F(UndoListBuildTest, TheTagBuildsTheListFromItsStyle)
{
    mHistory.Edit("Cutoff");
    ASSERT_TRUE(BuildWithHistory(
        R"(<undosystemdisplaylist title="History" predefined-style="history-look" x="0" y="0" w="200" h="50"/>)"))
        << mUndoBuilder->GetLastError();
    auto* list = dynamic_cast<UndoSystemDisplayList*>(mUndoBuilder->FindComponent("History"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsInitialised());
    EXPECT_FALSE(list->GetTextGradient());
    EXPECT_EQ(list->GetRowHeight(), 25);
    EXPECT_EQ(RowTexts(*list), (std::vector<std::string>{"Initial State", "Cutoff"}));
    EXPECT_EQ(list->GetSelection(), std::vector<int>{1});
    // With rows 25 pixels high, y = 5 is in row 0, so the click takes the history from state 1
    // back to the initial state.
    UiTest::ClickAt(*list, 5, 5, 1000);
    EXPECT_EQ(mHistory.GetCurrentTransactionIndex(), 0);
}

// The element has a font but neither a predefined style nor a title colour. The build must fail,
// with an error that names the widget type, its title and the missing attribute.
TEST_F(UndoListBuildTest, AMissingLookAttributeIsRefusedByName)
{
    EXPECT_FALSE(BuildWithHistory(R"(<undosystemdisplaylist title="History" font="DejaVu Sans"/>)"));
    EXPECT_NE(mUndoBuilder->GetLastError().find(
                  "[UndoSystemDisplayList] History: Attribute (title-color) required not defined"),
              std::string::npos)
        << mUndoBuilder->GetLastError();
}

} // namespace
