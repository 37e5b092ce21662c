#include "DeclarativeUI/SmartComponentMouseGroup.h"
#include "DeclarativeUI/SmartComponentOver.h"
#include "DeclarativeUI/AttributesMap.h"
#include "SmartComponentTestSupport.h"
#include "TestSharedContext.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using UiTest::SignalOf;
using UiTest::SlotOf;
using Trace = std::vector<std::string>;

class SmartComponentMouseGroupTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        mGroup.setBounds(0, 0, 100, 100);
        mChild.setBounds(10, 10, 20, 20);
        mGroup.addAndMakeVisible(mChild);
        SignalOf<void()>(mGroup, "MouseEnterVoid").connect([this] { mTrace.push_back("enter"); });
        SignalOf<void()>(mGroup, "MouseExitVoid").connect([this] { mTrace.push_back("exit"); });
        SignalOf<void(int)>(mGroup, "MouseIsOverGroup").connect([this](int v) { mTrace.push_back(std::to_string(v)); });
    }

    juce::MouseEvent EventOn(juce::Component& c)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0, &c, &c,
                                juce::Time(), {}, juce::Time(), 0, false);
    }

    // What the toolkit delivers to the group's listener, then one turn of the message loop.
    void Deliver(std::initializer_list<std::pair<bool, juce::Component*>> events)
    {
        auto& helper = mGroup.GetHelper();
        for (const auto& [enter, component] : events)
        {
            if (enter)
                helper.mouseEnter(EventOn(*component));
            else
                helper.mouseExit(EventOn(*component));
        }
        helper.handleUpdateNowIfNeeded();
    }

    SmartComponentMouseGroup mGroup{"group"};
    SmartComponent mChild{"child"};
    Trace mTrace;
};

TEST_F(SmartComponentMouseGroupTest, MovesInsideTheGroupNotifyNothing)
{
    Deliver({{true, &mGroup}});
    Deliver({{false, &mGroup}, {true, &mChild}}); // from the group into its child
    Deliver({{false, &mChild}, {true, &mGroup}});
    Deliver({{false, &mGroup}});
    EXPECT_EQ(mTrace, (Trace{"enter", "1", "exit", "0"}));
}

TEST_F(SmartComponentMouseGroupTest, DisabledEventsKeepTrackingTheState)
{
    SlotOf<void(int)>(mGroup, "DisableMouseEvents")(1);
    Deliver({{true, &mGroup}});
    SlotOf<void(int)>(mGroup, "DisableMouseEvents")(0);
    Deliver({{false, &mChild}, {true, &mChild}}); // still over the group: no transition
    Deliver({{false, &mChild}});
    EXPECT_EQ(mTrace, (Trace{"exit", "0"}));

    Norvane::JuceNorvaneLib::Testing::TestSharedContext shared;
    mGroup.InitAfterAllGUILoaded(shared);
    EXPECT_EQ(mTrace.back(), "0");
}

TEST_F(SmartComponentMouseGroupTest, DragOverEndsOnlyWithAnExitAtTheOrigin)
{
    DropComponentMouseGroup drop("drop");
    Trace trace;
    SignalOf<void(int)>(drop, "ItemDragIsOverGroup").connect([&](int v) { trace.push_back(std::to_string(v)); });
    juce::Component source;
    const juce::DragAndDropTarget::SourceDetails away({}, &source, {5, 5});
    const juce::DragAndDropTarget::SourceDetails origin({}, &source, {0, 0});
    drop.itemDragEnter(away);
    drop.itemDragEnter(away);
    drop.itemDragExit(away);
    drop.itemDropped(away);
    drop.itemDragExit(origin);
    EXPECT_EQ(trace, (Trace{"1", "0"}));
}

TEST_F(SmartComponentMouseGroupTest, OverDrawsItsLookAboveItsChildren)
{
    const juce::Colour own(0xFF0000FF), childColour(0xFFFF0000);
    for (const bool over : {false, true})
    {
        std::unique_ptr<SmartComponent> parent = over ? std::make_unique<SmartComponentOver>("p")
                                                      : std::make_unique<SmartComponent>("p");
        parent->setBounds(0, 0, 20, 20);
        parent->GetAttributesMap().GetAttributeAccessor("bg-color").setter(*parent, own);
        SmartComponent child("c");
        child.setBounds(0, 0, 20, 20);
        child.GetAttributesMap().GetAttributeAccessor("bg-color").setter(child, childColour);
        parent->addAndMakeVisible(child);
        EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(*parent), 10, 10, over ? own : childColour));
    }
}

} // namespace
