/*
 * Drives a GroupDispatcher through its slots and simulated clicks, then checks three outcomes:
 * parameter values in the store, the borders of the components, and the exact order of emitted
 * signals. The fixture's constructor fills the parameter store and lists the components by name in
 * the shared context, from which Make builds a dispatcher out of an XML description. Make also
 * connects recorders that turn the signals into text lines in mEvents, which the tests compare. A
 * test that needs a starting group sets it before building the dispatcher.
 */
#include "Actions/GroupDispatcher.h"

#include "DeclarativeUI/SmartComponent.h"

#include "ButtonTestSupport.h"
#include "ParamBlockTestSupport.h"
#include "SignalTestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

using Norvane::JuceNorvaneLib::Actions::GroupDispatcher;
using Norvane::JuceNorvaneLib::Testing::DescriptionFiles;
using Norvane::JuceNorvaneLib::Testing::ErrorAndSourceOf;
using DUI::SmartComponent;

constexpr std::uint32_t kFirstGroupParam = 20; // G0 .. G3, values 0 to 4
constexpr std::uint32_t kWide = 30; // seven values

// The context holds raw pointers to the components and the recorders capture the fixture, so a
// dispatcher must not outlive the test body that made it.
class GroupDispatcherTest : public UiTest::UiFixture
{
protected:
    GroupDispatcherTest()
    {
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            // p refers to the entry inside the store, so the items assigned next land in the
            // stored parameter and not in a copy.
            auto& p = mStore.mParams[kFirstGroupParam + i] = UiTest::NamedParam("G" + std::to_string(i), 0.0f, 0.0f);
            p.mItems = {"0", "1", "2", "3", "4"};
            mComponents.push_back(std::make_unique<SmartComponent>("C" + std::to_string(i)));
        }
        auto& wide = mStore.mParams[kWide] = UiTest::NamedParam("Wide", 0.0f, 0.0f);
        wide.mItems = {"0", "1", "2", "3", "4", "5", "6"};
        // C4 goes in after the loop and so sits at index 4; no node of MakeFour uses it.
        mComponents.push_back(std::make_unique<SmartComponent>("C4"));
        mShared = UiTest::ContextOver(mStore);
        for (const auto& component : mComponents)
            mShared->mComponents[component->getName().toStdString()] = component.get();
    }

    // The recorders are connected after Create returns, so a signal emitted during creation leaves
    // no line in mEvents.
    std::unique_ptr<GroupDispatcher> Make(const std::string& xml)
    {
        auto dispatcher = GroupDispatcher::Create(*mFiles.Parse(xml), "groups", *mShared);
        UiTest::SignalOf<void(int, int)>(*dispatcher, "GroupChanged").connect([this](int node, int group) {
            mEvents.push_back("GroupChanged " + std::to_string(node) + " " + std::to_string(group));
        });
        // The lambda copies a pointer to a string literal, which lives as long as the program, so
        // the name stays valid after the loop.
        for (const char* name : {"SelectGroup", "GroupIsEmpty", "GroupIsNonEmpty"})
            UiTest::SignalOf<void(int)>(*dispatcher, name).connect([this, name](int group) {
                mEvents.push_back(std::string(name) + " " + std::to_string(group));
            });
        return dispatcher;
    }

    // Four nodes, node i with parameter Gi and component Ci.
    std::unique_ptr<GroupDispatcher> MakeFour()
    {
        std::string xml = "<group_dispatcher>";
        for (int i = 0; i < 4; ++i)
            xml += R"(<node name="N)" + std::to_string(i) + R"(" param="G)" + std::to_string(i) +
                   R"("><component name="C)" + std::to_string(i) + R"("/></node>)";
        return Make(xml + "</group_dispatcher>");
    }

    // Five items spread over 0 to 1 give steps of a quarter: group 2 is stored as 2 / 4 = 0.5,
    // group 0 as 0. The field is written directly, without going through SetFromHost.
    void SetGroup(int node, int group)
    {
        mStore.mParams[kFirstGroupParam + static_cast<std::uint32_t>(node)].mValue = static_cast<float>(group) / 4.0f;
    }
    float Value(int node) { return mStore.mParams[kFirstGroupParam + static_cast<std::uint32_t>(node)].mValue; }
    SmartComponent& Component(int i) { return *mComponents[static_cast<std::size_t>(i)]; }

    UiTest::ParamStore mStore;
    std::unique_ptr<DUI::SShared> mShared;
    DescriptionFiles mFiles;
    std::vector<std::unique_ptr<SmartComponent>> mComponents;
    std::vector<std::string> mEvents;
};

TEST_F(GroupDispatcherTest, AClickPutsTheNodeIntoTheCurrentGroupAndASecondTakesItOut)
{
    SetGroup(3, 1);
    const auto dispatcher = MakeFour();
    UiTest::SlotOf<void(int)>(*dispatcher, "EditModeChanged")(1);
    UiTest::SlotOf<void(int)>(*dispatcher, "CurrentGroupNumberChanged")(2);

    ButtonTest::Click(Component(3));
    EXPECT_FLOAT_EQ(Value(3), 0.5f);
    // The changed node comes first, then one line per group in the order 1 to 4. Node 3 has left
    // group 1, so group 2 is the one that is not empty.
    EXPECT_EQ(mEvents, (std::vector<std::string>{"GroupChanged 3 2", "GroupIsEmpty 1", "GroupIsNonEmpty 2",
                                                 "GroupIsEmpty 3", "GroupIsEmpty 4"}));
    EXPECT_EQ(Component(3).GetBorder().GetColour().getARGB(), 0xFFEC9CF9u);
    EXPECT_LT(Component(3).GetBorder().GetScaledDashLength(), 0.0f) << "solid";

    // The node is already in current group 2, so the same click now writes 0 and brings back the
    // white dashed border.
    ButtonTest::Click(Component(3));
    EXPECT_FLOAT_EQ(Value(3), 0.0f);
    EXPECT_EQ(Component(3).GetBorder().GetColour().getARGB(), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(Component(3).GetBorder().GetScaledDashLength(), 2.0f);

    UiTest::SlotOf<void(int)>(*dispatcher, "CurrentGroupNumberChanged")(0);
    SetGroup(1, 4);
    ButtonTest::Click(Component(1));
    EXPECT_FLOAT_EQ(Value(1), 0.0f) << "with no current group every click ungroups";
}

// Node 0 starts in group 3 and node 1 in none, which lets one dispatcher show both the grouped and
// the ungrouped look.
TEST_F(GroupDispatcherTest, TheEditModeSwitchesTheComponentsAndTheUngroupedLook)
{
    SetGroup(0, 3);
    const auto dispatcher = MakeFour();
    UiTest::SlotOf<void(int)>(*dispatcher, "EditModeChanged")(1);
    UiTest::SlotOf<void(int)>(*dispatcher, "CurrentGroupNumberChanged")(1);
    bool self = false, children = false;
    Component(1).getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(Component(1).isEnabled());
    EXPECT_TRUE(self);
    EXPECT_FALSE(children);
    EXPECT_EQ(Component(1).GetBorder().GetColour().getARGB(), 0xFFFFFFFFu);

    // Leaving edit mode swaps the two mouse flags: clicks go to the children again instead of to
    // the component itself. The ungrouped border stays dashed but changes colour.
    UiTest::SlotOf<void(int)>(*dispatcher, "EditModeChanged")(0);
    Component(1).getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(Component(1).isEnabled());
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);
    EXPECT_EQ(Component(1).GetBorder().GetColour().getARGB(), 0xFF5E5E62u);
    EXPECT_FLOAT_EQ(Component(1).GetBorder().GetScaledDashLength(), 2.0f);
    EXPECT_LT(Component(0).GetBorder().GetScaledDashLength(), 0.0f) << "a grouped node keeps a solid border";
}

// Nodes 1 and 2 share group 1 and go back to 0, while node 3 in group 2 keeps 2 / 4 = 0.5.
TEST_F(GroupDispatcherTest, ClearingAGroupWritesEachMemberBackAndReportsItEmpty)
{
    SetGroup(1, 1);
    SetGroup(2, 1);
    SetGroup(3, 2);
    const auto dispatcher = MakeFour();
    UiTest::SlotOf<void(int)>(*dispatcher, "ClearGroupInt")(1);
    EXPECT_FLOAT_EQ(Value(1), 0.0f);
    EXPECT_FLOAT_EQ(Value(2), 0.0f);
    EXPECT_FLOAT_EQ(Value(3), 0.5f);
    // Stops the test before size() - 2, which is unsigned and would wrap with fewer than two
    // events.
    ASSERT_GE(mEvents.size(), 2u);
    EXPECT_EQ(mEvents[mEvents.size() - 2], "GroupIsEmpty 1");
    EXPECT_EQ(mEvents.back(), "SelectGroup 0");
    EXPECT_EQ(mEvents.front(), "GroupChanged 1 0");
}

TEST_F(GroupDispatcherTest, RefreshSlotsReportTheStateOnRequest)
{
    const auto empty = Make("<group_dispatcher/>");
    UiTest::SlotOf<void()>(*empty, "RefreshEmptyness")();
    EXPECT_EQ(mEvents, (std::vector<std::string>{"GroupIsEmpty 1", "GroupIsEmpty 2", "GroupIsEmpty 3", "GroupIsEmpty 4"}));

    // The first dispatcher is still connected to the same list, so its lines are removed before
    // the second one is examined.
    mEvents.clear();
    SetGroup(1, 3);
    const auto dispatcher = MakeFour();
    // With four nodes, -1 and 4 lie just outside the valid indices 0 to 3 and must stay silent;
    // index 1 alone answers.
    for (int index : {-1, 4, 1})
        UiTest::SlotOf<void(int)>(*dispatcher, "RefreshGroup")(index);
    EXPECT_EQ(mEvents, std::vector<std::string>{"GroupChanged 1 3"});
}

TEST_F(GroupDispatcherTest, AGroupValueOutsideTheFourGroupsIsLoggedAndChangesNothing)
{
    const auto dispatcher = Make(R"(<group_dispatcher><node name="W" param="Wide"><component name="C4"/></node></group_dispatcher>)");
    UiTest::SignalLog log;
    // With seven items, 1.0 is the last one, index 6, which is beyond group 4.
    EXPECT_NO_THROW(mStore.SetFromHost(kWide, 1.0f));
    EXPECT_NO_THROW(UiTest::SlotOf<void()>(*dispatcher, "RefreshEmptyness")());
    EXPECT_NO_THROW(UiTest::SlotOf<void(int)>(*dispatcher, "ClearGroupInt")(6));
    EXPECT_TRUE(mEvents.empty());
    EXPECT_FLOAT_EQ(mStore.mParams[kWide].mValue, 1.0f);
    // Three calls were made with group 6 in play, and three messages are expected, with no event
    // and no changed value.
    EXPECT_EQ(log.Messages().size(), 3u);
}

TEST_F(GroupDispatcherTest, DescriptionErrorsAreRefusedWithTheirText)
{
    // Each names the action's source file.
    using Error = std::pair<std::string, std::string>;
    constexpr const char* kSource = "jucenorvanelib/src/actions/GroupDispatcher";
    EXPECT_EQ(ErrorAndSourceOf([&] { Make(R"(<group_dispatcher><node name="N"/></group_dispatcher>)"); }),
              (Error{"[Group Dispatcher] groups : The node N does not have a parameter ", kSource}));
    // G0 exists, so the node gets past the parameter check and fails on its child component.
    EXPECT_EQ(ErrorAndSourceOf([&] {
                  Make(R"(<group_dispatcher><node name="N" param="G0"><component name="Nope"/></node></group_dispatcher>)");
              }),
              (Error{"[Group Dispatcher] groups : Child component Nope of node N does not exist.", kSource}));
}

} // namespace
