#include "ListsMetersTestSupport.h"
#include "Widgets/ListsMeters/SCList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

const juce::ModifierKeys kCommand(juce::ModifierKeys::commandModifier);
const juce::ModifierKeys kShift(juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys kNone;

class SCListTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    SCList& List(int items, const std::string& attributes = R"(active-color="ff00ff00")")
    {
        std::string children;
        for (int i = 1; i <= items; ++i)
            children += R"(<smartcomponent title="L_Item_)" + std::to_string(i) + R"(" y=")" + std::to_string(i * 10)
                        + R"(" w="50" h="10" bg-color="ff202020"/>)";
        const bool built = Build(R"(<sclist title="L" w="50" h="300" )" + attributes + ">" + children + "</sclist>");
        EXPECT_TRUE(built) << LastError();
        SCList* list = Find<SCList>("L");
        if (list == nullptr)
            throw std::runtime_error("no list built");
        UiTest::SignalOf<void(const std::string&, int)>(*list, "SCList_LastActive")
            .connect([this](const std::string&, int index) { mSignals.push_back(index); });
        return *list;
    }

    std::vector<int> mSignals;
};

TEST_F(SCListTest, ItemsAreTheNumberedChildrenUpToTheFirstGap)
{
    ASSERT_TRUE(Build(R"(<sclist title="L"><smartcomponent title="L_Item_1"/><smartcomponent title="L_Item_2"/>
        <smartcomponent title="L_Item_4"/></sclist>)"))
        << LastError();
    EXPECT_EQ(Find<SCList>("L")->GetItems().size(), 2u);
}

TEST_F(SCListTest, ClicksSelectAsTheModifiersSay)
{
    SCList& list = List(8);
    const struct
    {
        int item;
        juce::ModifierKeys mods;
        std::vector<int> selection;
        int lastActive;
    } steps[] = {
        {2, kNone, {2}, 2},
        {5, kShift, {3, 4, 5, 2}, 2},
        {6, kCommand, {3, 4, 5, 2, 6}, 6},
        {6, kCommand, {3, 4, 5, 2}, 2},
        {0, kNone, {0}, 0},
        {0, kCommand, {}, -1},
    };
    for (const auto& s : steps)
    {
        list.Click(s.item, s.mods);
        EXPECT_EQ(list.GetSelection(), s.selection) << s.item;
        EXPECT_EQ(list.GetLastActive(), s.lastActive) << s.item;
    }
    // The range click emitted once, with the anchor.
    EXPECT_EQ(mSignals, (std::vector<int>{2, 2, 6, 2, 0}));
}

TEST_F(SCListTest, TheSelectedFillIsTheActiveColourAndTheNormalOneComesBack)
{
    SCList& list = List(3);
    SmartComponent* item = list.GetItems()[1].mComponent;
    list.Click(1, kNone);
    EXPECT_EQ(item->GetBackground().GetColour(), juce::Colour(0xff00ff00));
    list.Click(2, kNone);
    EXPECT_EQ(item->GetBackground().GetColour(), juce::Colour(0xff202020));
    const juce::Image image = UiTest::RenderSnapshot(list);
    EXPECT_TRUE(UiTest::PixelIs(image, 5, 35, juce::Colour(0xff00ff00), 4));
    EXPECT_TRUE(UiTest::PixelIs(image, 5, 25, juce::Colour(0xff202020), 4));
}

TEST_F(SCListTest, TheOnlySelectedItemStaysWhenAnEmptySelectionIsRefused)
{
    SCList& list = List(3, R"(active-color="ff00ff00" allow-empty-selection="0")");
    list.Click(1, kNone);
    mSignals.clear();
    list.Click(1, kCommand);
    EXPECT_EQ(list.GetSelection(), std::vector<int>{1});
    EXPECT_TRUE(mSignals.empty());
}

TEST_F(SCListTest, KeysMoveOneSelectionByOneOrATenthOfTheList)
{
    SCList& list = List(25);
    const struct
    {
        int from;
        int key;
        int to;
    } cases[] = {
        {-1, juce::KeyPress::upKey, 0},     {-1, juce::KeyPress::downKey, 0},  {3, juce::KeyPress::pageDownKey, 6},
        {2, juce::KeyPress::pageUpKey, 0},  {24, juce::KeyPress::downKey, 24}, {10, juce::KeyPress::upKey, 9},
        {23, juce::KeyPress::pageDownKey, 24},
    };
    for (const auto& c : cases)
    {
        list.ClearSelection();
        if (c.from >= 0)
            list.Select(c.from, false);
        EXPECT_TRUE(list.MoveByKey(c.key));
        EXPECT_EQ(list.GetLastActive(), c.to) << c.from << " key " << c.key;
        EXPECT_EQ(list.GetSelection(), std::vector<int>{c.to});
    }
    EXPECT_FALSE(list.MoveByKey(juce::KeyPress::leftKey));
}

TEST_F(SCListTest, StackingClosesTheGapOfAHiddenItem)
{
    SCList& list = List(4, R"(fit-on-child-resize="1")");
    list.ReorganizeToFit(0);
    EXPECT_EQ(list.getHeight(), 40);
    list.GetItems()[1].mComponent->setVisible(false);
    list.ReorganizeToFit(0);
    EXPECT_EQ(list.getHeight(), 30);
    EXPECT_EQ(list.GetItems()[2].mComponent->getY(), 10);
    EXPECT_EQ(list.GetVisibleItemCount(), 3u);
    // A grown item moves the ones below.
    list.GetItems()[0].mComponent->setSize(50, 25);
    EXPECT_EQ(list.GetItems()[2].mComponent->getY(), 25);
}

TEST_F(SCListTest, ACleanButtonReportsItsItemAndLeavesTheSelection)
{
    ASSERT_TRUE(Build(R"(<sclist title="L"><smartcomponent title="L_Item_1"/><smartcomponent title="L_Item_2">
        <smartcomponent title="L_Item_2_Clean"/></smartcomponent></sclist>)"))
        << LastError();
    SCList& list = *Find<SCList>("L");
    std::vector<int> cleaned;
    UiTest::SignalOf<void(const std::string&, int)>(list, "SCList_CleanItem").connect([&](const std::string&, int i) {
        cleaned.push_back(i);
    });
    SmartComponent* clean = Find("L_Item_2_Clean");
    list.onSmartComponentClicked(clean, ListsMetersTest::MouseOn(*clean));
    EXPECT_EQ(cleaned, std::vector<int>{1});
    EXPECT_TRUE(list.GetSelection().empty());
}

} // namespace
