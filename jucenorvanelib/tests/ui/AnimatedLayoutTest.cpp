#include "Actions/AnimatedLayout.h"
#include "Actions/ComponentAnimator.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/SmartComponent.h"
#include "LogTestSupport.h"

#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::AnimatedLayout;
using Norvane::JuceNorvaneLib::ComponentAnimator;
using Norvane::JuceNorvaneLib::Layout;
using Norvane::JuceNorvaneLib::LayoutItem;
using Norvane::JuceNorvaneLib::LayoutMover;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;

constexpr std::int64_t kMs = 1'000'000;

// A container with children in a row and a clock the test moves by hand.
class AnimatedLayoutTest : public UiTest::UiFixture
{
protected:
    AnimatedLayoutTest()
    {
        panel.setBounds(0, 0, 300, 20);
        a = &Add("a", {0, 0, 100, 20});
        b = &Add("b", {100, 0, 50, 20});
    }

    SmartComponent& Add(const std::string& name, juce::Rectangle<int> bounds)
    {
        auto child = std::make_unique<SmartComponent>(name);
        child->setBounds(bounds);
        child->setVisible(true);
        SmartComponent& added = *child;
        panel.addChildComponent(added);
        panel.AddChild(std::move(child));
        return added;
    }

    Layout::LayoutAttribute Row(bool listen = false)
    {
        Layout::LayoutAttribute attribute;
        attribute.component = &panel;
        attribute.horizontal = true;
        attribute.listenComps = listen;
        for (SmartComponent* c : std::vector<SmartComponent*>{a, b})
            attribute.items.push_back(LayoutItem{c, false, false, false, false, 0, 1000, 0.0f});
        return attribute;
    }

    void Drive(LayoutMover& mover) { mover.SetClock([this] { return now; }); }

    // Moves the clock to ms after the start and lets the timer tick once.
    void TickAt(LayoutMover& mover, int ms)
    {
        now = kStart + ms * kMs;
        mover.timerCallback();
    }

    static constexpr std::int64_t kStart = 1000 * kMs;
    std::int64_t now = kStart;
    SmartComponent panel{"panel"};
    SmartComponent* a = nullptr;
    SmartComponent* b = nullptr;
};

TEST_F(AnimatedLayoutTest, ALaterChildSlidesToItsPlaceAndTheFirstJumps)
{
    AnimatedLayout layout("layout", Row());
    Drive(layout);
    layout.SetChildBounds(*a, 5, 0, 100, 20);
    EXPECT_EQ(a->getX(), 5);
    layout.SetChildBounds(*b, 40, 0, 60, 20);
    EXPECT_EQ(b->getBounds(), juce::Rectangle<int>(100, 0, 60, 20)) << "the size at once, the place later";
    EXPECT_TRUE(layout.isTimerRunning());
    struct Step
    {
        int ms, x;
        bool moving;
    };
    for (const Step& s : std::vector<Step>{{0, 100, true}, {250, 70, true}, {500, 40, true}, {501, 40, false}})
    {
        TickAt(layout, s.ms);
        EXPECT_EQ(b->getX(), s.x) << s.ms << " ms";
        EXPECT_EQ(layout.isTimerRunning(), s.moving) << s.ms << " ms";
    }
    EXPECT_TRUE(layout.GetMoves().empty());
}

TEST_F(AnimatedLayoutTest, AShrinkingContainerWaitsForTheEndOfAMoveAndAGrowingOneDoesNot)
{
    AnimatedLayout layout("layout", Row());
    Drive(layout);
    layout.SetLayoutComponentSize(200, 20);
    EXPECT_EQ(panel.getWidth(), 300);
    layout.SetChildBounds(*b, 150, 0, 50, 20);
    TickAt(layout, 0);
    TickAt(layout, 400);
    EXPECT_EQ(panel.getWidth(), 300);
    TickAt(layout, 600);
    EXPECT_EQ(panel.getWidth(), 200);
    layout.SetLayoutComponentSize(350, 30);
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 350, 30));
}

TEST_F(AnimatedLayoutTest, WithATabbedGroupAChildIsHiddenOnlyWhenTheMovesEnd)
{
    Norvane::JuceNorvaneLib::DeclarativeUI::Signals tabs;
    auto attribute = Row(true);
    attribute.tabbedGroup = &tabs;
    AnimatedLayout layout("layout", attribute);
    Drive(layout);
    layout.SetChildBounds(*b, 200, 0, 50, 20);
    b->setVisible(false);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(b->IsWantedVisible());
    TickAt(layout, 0);
    TickAt(layout, 501);
    EXPECT_FALSE(b->isVisible());
}

TEST_F(AnimatedLayoutTest, ADivisorOfZeroOrADurationOfZeroNeitherDividesByZeroNorStalls)
{
    AnimatedLayout layout("layout", Row());
    Drive(layout);
    layout.SetTiming(0, 0);
    layout.SetChildBounds(*b, 10, 0, 50, 20);
    TickAt(layout, 0);
    EXPECT_EQ(b->getX(), 10);
    EXPECT_TRUE(layout.GetMoves().empty());
    struct Case
    {
        int divisor, interval;
    };
    for (const Case& c : std::vector<Case>{{10, 50}, {0, 1}})
    {
        layout.SetTiming(500, c.divisor);
        layout.SetChildBounds(*b, b->getX() + 80, 0, 50, 20);
        layout.stopTimer();
        TickAt(layout, 1);
        EXPECT_EQ(layout.getTimerInterval(), c.interval) << c.divisor;
        TickAt(layout, 600);
    }
}

TEST_F(AnimatedLayoutTest, TheAnimatorTogglesAChildBetweenItsPlacesAndReversesMidway)
{
    panel.setBounds(0, 0, 200, 100);
    b->setBounds(25, 15, 10, 10);
    Layout::LayoutAttribute attribute;
    attribute.component = &panel;
    attribute.horizontal = true;
    attribute.items.push_back(LayoutItem{b, false, false, false, false, 0, 1000, 10.0f});
    ComponentAnimator animator("animator", attribute);
    animator.AddPlaces("b", {0.1f, 0.1f, 0.5f, 0.5f});
    Drive(animator);
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    ASSERT_TRUE(animator.GetSlot("animate", info));
    const auto animate = boost::any_cast<std::function<void()>>(info.mValue);

    animate();
    TickAt(animator, 0);
    EXPECT_EQ(b->getPosition(), juce::Point<int>(20, 10)) << "within 10 px of its initial place: starts there";
    TickAt(animator, 250);
    EXPECT_EQ(b->getPosition(), juce::Point<int>(60, 30));
    animate();
    TickAt(animator, 300);
    EXPECT_EQ(b->getPosition(), juce::Point<int>(52, 26)) << "reversed from where it was";
    TickAt(animator, 750);
    EXPECT_EQ(b->getPosition(), juce::Point<int>(20, 10));
    EXPECT_FALSE(animator.isTimerRunning());

    animate();
    TickAt(animator, 760);
    TickAt(animator, 1300);
    EXPECT_EQ(b->getPosition(), juce::Point<int>(100, 50));
    animate();
    TickAt(animator, 1310);
    TickAt(animator, 1560);
    EXPECT_EQ(b->getPosition(), juce::Point<int>(60, 30)) << "from the final place back to the initial one";
}

// Children without places of their own are stacked: each goes where the visible ones before it end,
// a hidden one takes no room, and each visible one logs the length laid out so far.
TEST_F(AnimatedLayoutTest, TheAnimatorStacksItsChildrenAndAHiddenOneTakesNoRoom)
{
    SmartComponent& first = Add("first", {10, 0, 50, 20});
    SmartComponent& hidden = Add("hidden", {70, 0, 30, 20});
    SmartComponent& last = Add("last", {120, 0, 40, 20});
    hidden.setVisible(false);
    Layout::LayoutAttribute attribute;
    attribute.component = &panel;
    attribute.horizontal = true;
    for (SmartComponent* c : {&first, &hidden, &last})
        attribute.items.push_back(LayoutItem{c, false, false, false, false, 0, 1000, 10.0f});
    ComponentAnimator animator("animator", attribute);
    Drive(animator);
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    ASSERT_TRUE(animator.GetSlot("animate", info));

    TestSupport::LogRecorder recorder;
    {
        TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}}, &recorder);
        boost::any_cast<std::function<void()>>(info.mValue)();
    }
    TickAt(animator, 0);
    TickAt(animator, 2000);
    EXPECT_EQ(first.getX(), 0);
    EXPECT_EQ(hidden.getX(), 50);
    EXPECT_EQ(last.getX(), 50);
    std::vector<std::string> lengths;
    for (const std::string& line : recorder.lines)
        if (const auto at = line.find("update width of layout "); at != std::string::npos)
            lengths.push_back(line.substr(at, line.find('\n', at) - at));
    EXPECT_EQ(lengths, (std::vector<std::string>{"update width of layout 50 by adding component first",
                                                  "update width of layout 90 by adding component last"}));
}

TEST_F(AnimatedLayoutTest, DescriptionsGiveTheTimingAndRefuseOtherChildren)
{
    auto setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
    setup.mRootComponent = &panel;
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared shared(setup);
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    const auto layout = AnimatedLayout::Create(
        *files.Parse(R"(<animated-layout horizontal="1"><smartcomponent title="a"/><smartcomponent title="b" time-ms="300" nb-step="3"/></animated-layout>)"),
        "layout", shared);
    EXPECT_EQ(layout->GetDurationMs(), 300);
    EXPECT_EQ(layout->GetItems().size(), 2u);
    EXPECT_EQ(ErrorOf([&] {
                  AnimatedLayout::Create(*files.Parse(R"(<animated-layout><group/></animated-layout>)"), "l", shared);
              }),
              "[LAYOUT] Unknown node group");
    EXPECT_EQ(ErrorOf([&] {
                  ComponentAnimator::Create(*files.Parse(R"(<component-animator><spacer/></component-animator>)"), "c",
                                            shared);
              }),
              "[ComponentAnimator] Unknown node spacer");
}

} // namespace
