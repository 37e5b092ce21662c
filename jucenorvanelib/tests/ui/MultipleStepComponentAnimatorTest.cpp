/*
 * Plays a two-step animation on one widget under a hand-set clock, and checks where the widget
 * shows and which signals go out. Make builds an animator over the fixture's root, widget and
 * store, has it read the time from a fixture member, and lets Listen record its signals. TickAt
 * sets the time and calls the timer callback directly, so no message loop or real delay is
 * involved. The recordings belong to the fixture and add up over a test, even across two
 * animators.
 */
#include "Animation/MultipleStepComponentAnimator.h"
#include "DeclarativeUI/SmartComponent.h"

#include "ParamBindingTestSupport.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Animator = Norvane::JuceNorvaneLib::MultipleStepComponentAnimator;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
namespace Easing = Norvane::Easing;

// The animator's clock counts in nanoseconds, a million to the millisecond.
constexpr std::int64_t kMs = 1'000'000;

// A 400 x 200 root with one 100 x 50 widget that moves right in its first step and down in its
// second, 200 ms each; the clock and every signal are in the test's hands.
class MultipleStepComponentAnimatorTest : public UiTest::UiFixture
{
protected:
    MultipleStepComponentAnimatorTest()
    {
        root.setBounds(0, 0, 400, 200);
        root.addAndMakeVisible(widget);
        widget.setBounds(0, 0, 100, 50);
        mStore.mParams[3] = UiTest::NamedParam("Disable", 0.0f, 0.0f);
    }

    std::unique_ptr<Animator> Make(bool oneWay = false, Easing::EasingType easing = Easing::Linear)
    {
        Animator::Setup setup;
        setup.root = &root;
        setup.generator = &mStore;
        setup.paramIds = {3};
        setup.disableParam = 3;
        setup.oneWay = oneWay;
        Animator::Step right;
        // Bounds are fractions of the root: 0.25 of 400 by 200 is the widget's own 100 by 50, and
        // an x of 0.5 is pixel 200.
        right.initialBounds = {0, 0, 0.25, 0.25};
        right.finalBounds = {0.5, 0, 0.25, 0.25};
        right.timeMs = 200;
        right.easing = easing;
        Animator::Step down = right;
        // The second step must start where the first ends, or the widget would jump between them.
        down.initialBounds = right.finalBounds;
        down.finalBounds = {0.5, 0.5, 0.25, 0.25};
        setup.steps[&widget] = {right, down};
        auto animator = std::make_unique<Animator>("animator", setup);
        // The member is read at the moment of the call, so changing it moves the animator's time.
        // The animator must not outlive the fixture.
        animator->SetClock([this] { return now; });
        Listen(*animator);
        return animator;
    }

    // A separate void function because the ASSERT macros return without a value, which Make,
    // returning a pointer, could not allow.
    void Listen(Animator& animator)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(animator.GetSignal("mscompanim_isrunning", info));
        // The any holds a pointer to the signal, and the cast must name its exact type; a
        // different signature would throw boost::bad_any_cast.
        boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect([this](int v) { running.push_back(v); });
        ASSERT_TRUE(animator.GetSignal("mscompanim_ended", info));
        boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([this] { ++ended; });
        ASSERT_TRUE(animator.GetSignal("mscompanim_direction", info));
        boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect([this](int v) { directions.push_back(v); });
    }

    void TickAt(Animator& animator, int ms)
    {
        now = kStart + ms * kMs;
        animator.timerCallback();
    }

    // Where the widget shows, its transform applied.
    juce::Rectangle<int> Shown() const { return widget.getBoundsInParent(); }

    static constexpr std::int64_t kStart = 5000 * kMs;
    std::int64_t now = kStart;
    SmartComponent root{"root"};
    SmartComponent widget{"widget"};
    UiTest::ParamStore mStore;
    std::vector<int> running, directions;
    int ended = 0;
};

TEST_F(MultipleStepComponentAnimatorTest, ForwardPlaysEveryStepThenReportsTheEnd)
{
    const auto animator = Make();
    // A direction of 5 is reported as plain 1.
    animator->Animate(5);
    EXPECT_EQ(directions, std::vector<int>{1});
    // At 201 the first step is over, with x at 200. The tick at 301 is the first of the second
    // step, so y is still 0; 401 is 100 ms into it, half of the 100 pixels down, and 502 lies past
    // its 200 ms.
    struct Sample
    {
        int ms;
        juce::Rectangle<int> shown;
    };
    // The second step counts its time from its own first tick.
    for (const Sample& s : std::vector<Sample>{{0, {0, 0, 100, 50}},
                                               {100, {100, 0, 100, 50}},
                                               {201, {200, 0, 100, 50}},
                                               {301, {200, 0, 100, 50}},
                                               {401, {200, 50, 100, 50}}})
    {
        TickAt(*animator, s.ms);
        EXPECT_EQ(Shown(), s.shown) << s.ms << " ms";
    }
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(animator->isTimerRunning());
    EXPECT_EQ(animator->getTimerInterval(), Animator::kTickMs);
    TickAt(*animator, 502);
    EXPECT_EQ(Shown(), juce::Rectangle<int>(200, 100, 100, 50));
    // The running signal repeats its 1 during a run, so a listener must cope with duplicates; a
    // single 0 closes it.
    EXPECT_EQ(running, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(animator->isTimerRunning());
    EXPECT_EQ(widget.getBounds(), juce::Rectangle<int>(0, 0, 100, 50)) << "drawn displaced, never moved";
}

TEST_F(MultipleStepComponentAnimatorTest, TheEasingShapesEveryStepAtItsQuarters)
{
    const auto animator = Make(false, Easing::InQuad);
    animator->Animate(1);
    for (const int ms : {0, 50, 100, 150, 200})
    {
        TickAt(*animator, ms);
        const float p = static_cast<float>(ms) / 200.0f;
        // The expected x is truncated like the shown one: at 50 ms p is 0.25, its square 0.0625,
        // and 200 times that is 12.5, so 12.
        EXPECT_EQ(Shown().getX(), static_cast<int>(200.0 * Easing::ApplyEasing(Easing::InQuad, p))) << ms << " ms";
    }
}

TEST_F(MultipleStepComponentAnimatorTest, AnimateDuringARunReversesFromWhereTheWidgetIs)
{
    const auto animator = Make();
    animator->Animate(1);
    // There is no tick at 0 here, yet x is 100 after this one: the first step is timed from
    // Animate itself.
    TickAt(*animator, 100);
    // The same direction again, but during a run it turns the movement round.
    animator->Animate(1);
    EXPECT_EQ(Shown().getX(), 100);
    // The way back takes only the 100 ms already travelled: x is 50 after 50 ms and 0 just after
    // 100 ms.
    TickAt(*animator, 150);
    EXPECT_EQ(Shown().getX(), 50);
    TickAt(*animator, 201);
    EXPECT_EQ(Shown().getX(), 0);
    EXPECT_EQ(ended, 1);
}

TEST_F(MultipleStepComponentAnimatorTest, ADisableParameterJumpsToTheEndPose)
{
    const auto animator = Make();
    mStore.SetFromHost(3, 1.0f);
    EXPECT_TRUE(animator->IsDisabled());
    // No tick follows; the pose, the 0 on the running signal and the end must all come out of this
    // call.
    animator->Animate(1);
    EXPECT_EQ(Shown(), juce::Rectangle<int>(200, 100, 100, 50));
    EXPECT_EQ(ended, 1);
    animator->Animate(0);
    EXPECT_EQ(Shown(), juce::Rectangle<int>(0, 0, 100, 50));
    EXPECT_EQ(running, (std::vector<int>{0, 0}));
}

TEST_F(MultipleStepComponentAnimatorTest, OneWayIgnoresBackwardAndANegativeDirectionStartsNothing)
{
    auto oneWay = Make(true);
    oneWay->Animate(0);
    EXPECT_TRUE(oneWay->GetTransitions().empty());
    EXPECT_TRUE(running.empty());
    // Destroyed before the second animator is made, which records into the same vectors and
    // counter.
    oneWay.reset();

    const auto animator = Make();
    animator->Animate(-1);
    EXPECT_EQ(directions.back(), -1);
    EXPECT_TRUE(animator->GetTransitions().empty());
    // Nothing was started, yet an end is reported. The counter covers both animators, so this is
    // the total for the test.
    EXPECT_EQ(ended, 1);
}

TEST_F(MultipleStepComponentAnimatorTest, InterruptLeavesTheWidgetAndReportsOnlyAStop)
{
    const auto animator = Make();
    animator->Interrupt();
    EXPECT_TRUE(running.empty());
    animator->Animate(1);
    TickAt(*animator, 100);
    // Discards the 1s of the run, so that what remains comes from Interrupt alone.
    running.clear();
    animator->Interrupt();
    EXPECT_EQ(running, std::vector<int>{0});
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(Shown().getX(), 100);
}

TEST_F(MultipleStepComponentAnimatorTest, AWidgetWithoutAreaIsLeftUnposed)
{
    // The pose is drawn as a transform, and scaling a width of 0 up to 100 has no finite factor,
    // so the transform is expected to stay the identity.
    widget.setBounds(0, 0, 0, 0);
    const auto animator = Make();
    animator->Animate(1);
    TickAt(*animator, 100);
    EXPECT_TRUE(widget.getTransform().isIdentity());
}

} // namespace
