/*
 * Checks the widget that ties undo and redo buttons to a history. The buttons are added as named
 * children first, and UpdateAfterChildrenLoading then looks them up, throwing if one is missing.
 * From there on, a notification from the history updates the enabled states and tooltips, and a
 * click passed to onSmartComponentClicked moves the history. The display registers as a listener,
 * so the history has to outlive it.
 */
#include "DeclarativeUI/AttributesMap.h"
#include "UiTestHarness.h"
#include "UndoHistoryTestSupport.h"
#include "Widgets/Button.h"
#include "Widgets/UndoSystemDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib;
using DeclarativeUI::SmartComponent;
using Widgets::Button;
using Widgets::UndoSystemDisplay;

using History = UiTest::UndoHistory;

// Reads the tooltip through the component's attribute map. The result is returned by value, so the
// text is copied before the local attribute value is destroyed.
std::string TooltipOf(SmartComponent& component)
{
    const DeclarativeUI::AttributeValue value =
        component.GetAttributesMap().GetAttributeAccessor("tooltip").getter(component);
    return static_cast<const std::string&>(value);
}

class UndoDisplayFixture : public UiTest::UiFixture
{
protected:
    UndoDisplayFixture()
    {
        // The order of the names fixes the indices in mButtons: 0 is Undo, 1 is Redo and 2 is
        // ShowHistory.
        for (const char* name : {"Undo", "Redo", "ShowHistory"})
        {
            auto button = std::make_unique<Button>(name, false);
            // The raw pointer is stored before ownership moves to the display, which leaves the
            // local pointer empty.
            mButtons.push_back(button.get());
            mDisplay->addAndMakeVisible(*button);
            mDisplay->AddChild(std::move(button));
        }
        // Has to come after the loop, because it expects the button children to be there already.
        mDisplay->UpdateAfterChildrenLoading();
    }

    Button& Undo() { return *mButtons[0]; }
    Button& Redo() { return *mButtons[1]; }

    // Declared before the display, so that it is still alive when the display unregisters.
    History mHistory;
    std::unique_ptr<UndoSystemDisplay> mDisplay = std::make_unique<UndoSystemDisplay>("History", mHistory);
    std::vector<Button*> mButtons;
};

// The undo tooltip names the current transaction and the redo tooltip the one after it. After the
// edit the history is at 1, so undo names Cutoff; after the undo it is at 0 and redo names Cutoff
// instead. With nothing to undo or redo, the button is disabled and its tooltip is the bare word.
TEST_F(UndoDisplayFixture, TheButtonsAndTooltipsFollowTheHistory)
{
    struct Step
    {
        std::function<void()> act;
        bool canUndo;
        bool canRedo;
        std::string undoTip;
        std::string redoTip;
    } steps[] = {
        {[] {}, false, false, "Undo", "Redo"},
        {[this] { mHistory.Edit("Cutoff"); }, true, false, "Undo \"Cutoff\"", "Redo"},
        {[this] { mHistory.Undo(); }, false, true, "Undo", "Redo \"Cutoff\""},
        {[this] { mHistory.Redo(); }, true, false, "Undo \"Cutoff\"", "Redo"},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i)
    {
        SCOPED_TRACE(i);
        steps[i].act();
        EXPECT_EQ(Undo().isEnabled(), steps[i].canUndo);
        EXPECT_EQ(Redo().isEnabled(), steps[i].canRedo);
        EXPECT_EQ(TooltipOf(Undo()), steps[i].undoTip);
        EXPECT_EQ(TooltipOf(Redo()), steps[i].redoTip);
    }
}

TEST_F(UndoDisplayFixture, ClicksOnUndoAndRedoMoveTheHistoryAndLeaveTheButtonsOff)
{
    mHistory.Edit("Cutoff");
    mHistory.Edit("Resonance");
    // The button is switched on before the click is passed on, so the check afterwards shows that
    // the display itself switched it off again.
    const auto click = [this](Button& b) {
        b.SetToggleState(true);
        mDisplay->onSmartComponentClicked(&b, b.MakeSyntheticMouseEvent());
        EXPECT_FALSE(b.GetToggleState());
    };
    // The history goes from 2 to 1, then to 0, and back to 1 on redo. The click on ShowHistory
    // further down must leave it at 1.
    click(Undo());
    EXPECT_EQ(mHistory.GetCurrentTransactionIndex(), 1);
    click(Undo());
    click(Redo());
    EXPECT_EQ(mHistory.GetCurrentTransactionIndex(), 1);
    mDisplay->onSmartComponentClicked(mButtons[2], mButtons[2]->MakeSyntheticMouseEvent());
    EXPECT_EQ(mHistory.GetCurrentTransactionIndex(), 1);
}

// A text as long as the limit is already cut: 150 characters with a limit of 150 become 147 and
// three dots, while 149 stay whole. A limit of 4 would leave one byte beside the dots, but three
// are kept, so the result is six bytes long and exceeds the limit.
TEST(UndoDisplayTooltip, LongNamesAreCutToTheMaximumWithAnEllipsis)
{
    const std::string t150(150, 'a');
    const struct
    {
        std::string text;
        unsigned max;
        std::string expected;
    } cases[] = {
        {t150, 150, std::string(147, 'a').append("...")},
        {std::string(149, 'a'), 150, std::string(149, 'a')},
        {"123456789012", 10, "1234567..."},
        // The kept part never goes below three bytes.
        {"12345", 4, "123..."},
        {"", 0, "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UndoSystemDisplay::CutTooltip(c.text, c.max), c.expected) << c.text << " / " << c.max;
}

// ShowHistory is missing as well, but the message names Redo.
TEST(UndoDisplayChildren, AMissingButtonIsRefusedByName)
{
    juce::ScopedJuceInitialiser_GUI gui;
    History history;
    UndoSystemDisplay display("History", history);
    auto undo = std::make_unique<Button>("Undo", false);
    display.addAndMakeVisible(*undo);
    display.AddChild(std::move(undo));
    try
    {
        display.UpdateAfterChildrenLoading();
        FAIL() << "no refusal";
    }
    catch (const std::exception& e)
    {
        // rfind with position 0 matches only at the start, so the message may go on after the
        // button's name.
        EXPECT_EQ(std::string(e.what()).rfind("[UndoSystemDisplay] History needs a button child named Redo", 0), 0u)
            << e.what();
    }
}

TEST(UndoDisplayChildren, TheDisplayLeavesTheHistoryItListenedTo)
{
    juce::ScopedJuceInitialiser_GUI gui;
    History history;
    {
        UndoSystemDisplay display("History", history);
        for (const char* name : {"Undo", "Redo", "ShowHistory"})
        {
            auto button = std::make_unique<Button>(name, false);
            display.addAndMakeVisible(*button);
            display.AddChild(std::move(button));
        }
        display.UpdateAfterChildrenLoading();
        // Exactly one registration, although the display has been both constructed and updated by
        // now.
        EXPECT_EQ(history.mListeners.size(), 1u);
    }
    EXPECT_TRUE(history.mListeners.empty());
    // Sends a notification after the display is destroyed, which must not reach it any more.
    history.Edit("Cutoff");
}

} // namespace
