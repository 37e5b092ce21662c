#include "Actions/Animation.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SmartComponent.h"

#include "ImageTestSupport.h"
#include "TempFolder.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Animation;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
namespace Easing = Norvane::Easing;

constexpr std::int64_t kMs = 1'000'000;

// A widget in a parent, an animation on it whose timer the test drives, and its signals in order.
class AnimationTest : public UiTest::UiFixture
{
protected:
    AnimationTest()
    {
        parent.addAndMakeVisible(widget);
        widget.setBounds(0, 0, 10, 10);
    }

    std::unique_ptr<Animation> Make(const std::string& type, int nbStep, int timeMs = 400,
                                    Easing::EasingType easing = Easing::Linear)
    {
        Animation::Settings s;
        s.type = type;
        s.nbStep = nbStep;
        s.timeMs = timeMs;
        s.easing = easing;
        s.alphaBegin = type == "show" ? 0.0f : 1.0f;
        s.alphaEnd = type == "show" ? 1.0f : 0.0f;
        auto animation = std::make_unique<Animation>("anim", widget, s);
        animation->SetClock([this] { return now; });
        for (const char* name : {"AnimationStarted", "AnimationEnded", "AnimationLastStep"})
        {
            Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
            EXPECT_TRUE(animation->GetSignal(name, info));
            boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([this, name] {
                signals.push_back(name);
            });
        }
        return animation;
    }

    template <class F>
    static std::function<F> Slot(Animation& animation, const std::string& name)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        EXPECT_TRUE(animation.GetSlot(name, info)) << name;
        return boost::any_cast<std::function<F>>(info.mValue);
    }

    // The opacity the toolkit stores for v: a byte.
    static float Stored(float v) { return 1.0f - (255.0f - std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f)) / 255.0f; }

    std::int64_t now = 1000 * kMs;
    SmartComponent parent{"parent"};
    SmartComponent widget{"widget"};
    std::vector<std::string> signals;
};

TEST_F(AnimationTest, HidingFadesOutAndHidesAtTheEnd)
{
    const auto animation = Make("hide", 5);
    widget.setVisible(true);
    widget.setVisible(false);
    EXPECT_TRUE(widget.isVisible()) << "the hiding waits for the run";
    EXPECT_EQ(animation->getTimerInterval(), 100);
    std::vector<float> alphas{widget.getAlpha()};
    for (int i = 0; i < 4; ++i)
    {
        animation->timerCallback();
        alphas.push_back(widget.getAlpha());
    }
    for (std::size_t i = 0; i < alphas.size(); ++i)
        EXPECT_FLOAT_EQ(alphas[i], Stored(1.0f - 0.25f * static_cast<float>(i))) << i;
    EXPECT_TRUE(widget.isVisible());
    animation->timerCallback();
    EXPECT_FALSE(widget.isVisible());
    EXPECT_EQ(signals, (std::vector<std::string>{"AnimationStarted", "AnimationLastStep", "AnimationEnded"}));
    EXPECT_FALSE(animation->isTimerRunning());
}

TEST_F(AnimationTest, EveryEasingShapesTheOpacityAtTheStartMiddleAndEnd)
{
    for (unsigned e = Easing::Linear; e <= Easing::BounceEaseInOut; ++e)
    {
        const auto easing = static_cast<Easing::EasingType>(e);
        const auto animation = Make("show", 5, 400, easing);
        widget.setVisible(false);
        widget.setVisible(true);
        std::vector<float> alphas{widget.getAlpha()};
        for (int i = 0; i < 4; ++i)
        {
            animation->timerCallback();
            alphas.push_back(widget.getAlpha());
        }
        for (const int step : {0, 2, 4})
            EXPECT_FLOAT_EQ(alphas[static_cast<std::size_t>(step)],
                            Stored(Easing::ApplyEasing(easing, static_cast<float>(step) / 4.0f)))
                << e << " at step " << step;
        animation->timerCallback();
        widget.setAlpha(1.0f);
    }
}

TEST_F(AnimationTest, ShowingIsImmediateAndHidingAShowAnimationPasses)
{
    const auto animation = Make("show", 3);
    widget.setVisible(false);
    EXPECT_FALSE(widget.isVisible()) << "the first request passes unanimated";
    widget.setVisible(true);
    EXPECT_TRUE(widget.isVisible());
    EXPECT_EQ(signals, std::vector<std::string>{"AnimationStarted"});
    widget.setVisible(true);
    EXPECT_EQ(signals.size(), 1u) << "a request for the recorded state starts nothing";
    widget.setVisible(false);
    EXPECT_FALSE(widget.isVisible());
}

TEST_F(AnimationTest, ACancelledRequestIsSwallowedOnce)
{
    const auto animation = Make("hide", 3);
    widget.setVisible(true);
    Slot<void()>(*animation, "CancelAnimation")();
    widget.setVisible(false);
    EXPECT_TRUE(signals.empty());
    EXPECT_TRUE(widget.isVisible());
    widget.setVisible(false);
    EXPECT_EQ(signals, std::vector<std::string>{"AnimationStarted"});
}

TEST_F(AnimationTest, SpeedPausesResumesAndCountsFromTheStart)
{
    const auto animation = Make("hide", 5);
    widget.setVisible(true);
    widget.setVisible(false);
    const auto speed = Slot<void(double)>(*animation, "SetRelativeSpeed");
    now += 30 * kMs;
    speed(2.0);
    EXPECT_EQ(animation->getTimerInterval(), 20) << "half the period less the time since the start";
    speed(0.0);
    EXPECT_FALSE(animation->isTimerRunning());
    EXPECT_EQ(animation->GetStep(), 1);
    speed(2.0);
    EXPECT_EQ(animation->GetStep(), 2) << "one step at once";
    EXPECT_EQ(animation->getTimerInterval(), 50);
}

TEST_F(AnimationTest, ReversingMirrorsARunningStepAndStartsAnIdleOne)
{
    const auto animation = Make("hide", 10);
    widget.setVisible(true);
    widget.setVisible(false);
    animation->timerCallback();
    animation->timerCallback();
    EXPECT_EQ(animation->GetStep(), 3);
    Slot<void(int)>(*animation, "SetReversed")(1);
    EXPECT_EQ(animation->GetStep(), 6);
    EXPECT_TRUE(animation->IsReversed());

    const auto idle = Make("show", 4);
    signals.clear();
    Slot<void(int)>(*idle, "SetReversed")(1);
    EXPECT_EQ(signals, std::vector<std::string>{"AnimationStarted"});
}

TEST_F(AnimationTest, DegenerateStepCountsNeitherDivideByZeroNorStall)
{
    const auto none = Make("hide", 0, 0);
    widget.setVisible(true);
    widget.setVisible(false);
    EXPECT_EQ(signals, (std::vector<std::string>{"AnimationStarted", "AnimationEnded"}));
    EXPECT_FALSE(widget.isVisible());

    widget.setVisible(true);
    signals.clear();
    const auto one = Make("hide", 1, 0);
    widget.setVisible(true);
    widget.setVisible(false);
    EXPECT_FLOAT_EQ(widget.getAlpha(), 0.0f) << "a single step shows the final opacity";
    EXPECT_EQ(one->getTimerInterval(), 1);
}

TEST_F(AnimationTest, DescriptionsNameAKnownTypeAndAButtonForToggles)
{
    auto setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared shared(setup);
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    EXPECT_EQ(ErrorOf([&] { Animation::Create(*files.Parse(R"(<animation type="blink"/>)"), "a", widget, shared); }),
              "Type not known for animation a. Enabled are show or hide");
    EXPECT_EQ(ErrorOf([&] { Animation::Create(*files.Parse(R"(<animation type="on"/>)"), "a", widget, shared); }),
              "a should be a button to have access to type on or off");
    const auto fade = Animation::Create(
        *files.Parse(R"(<animation type="hide" time-ms="300" nb-step="11" alpha-fading="1" easing="InQuad"/>)"), "a",
        widget, shared);
    EXPECT_EQ(fade->StepPeriodMs(), 30);
}

// Four frames of one colour each, so that a pixel of the widget names the frame it shows.
class AnimationStripTest : public AnimationTest
{
protected:
    AnimationStripTest()
    {
        std::vector<std::string> frames;
        for (const juce::uint32 colour : kColours)
            frames.push_back(ImageTest::Png(10, 10, juce::Colour(colour)));
        mFolder.Write("anim.nstr", ImageTest::Strip(frames));
        mFolder.Write("other.nstr", ImageTest::Strip({ImageTest::Png(10, 10, juce::Colours::white),
                                                      ImageTest::Png(10, 10, juce::Colours::black)}));
    }

    std::unique_ptr<Animation> MakeStrip(bool reverse)
    {
        Animation::Settings s;
        s.type = "show";
        s.nbStep = 4;
        s.timeMs = 300;
        s.reverse = reverse;
        s.imgPath = mFolder.Slash() + "anim";
        s.imgExt = ".nstr";
        return std::make_unique<Animation>("anim", widget, s);
    }

    juce::Colour Shown() { return UiTest::RenderSnapshot(widget).getPixelAt(5, 5); }

    static constexpr juce::uint32 kColours[] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00};
    TestSupport::TempFolder mFolder;
};

TEST_F(AnimationStripTest, EachStepShowsItsFrameAndTheEndClearsIt)
{
    for (const bool reverse : {false, true})
    {
        const auto animation = MakeStrip(reverse);
        widget.setVisible(false);
        widget.setVisible(true);
        EXPECT_EQ(Shown(), juce::Colour(kColours[reverse ? 3 : 0])) << reverse;
        animation->timerCallback();
        animation->timerCallback();
        EXPECT_EQ(Shown(), juce::Colour(kColours[reverse ? 1 : 2])) << reverse;
        animation->timerCallback();
        animation->timerCallback();
        EXPECT_FALSE(animation->isTimerRunning());
        EXPECT_EQ(Shown().getAlpha(), 0) << "the frame is cleared when the run ends";
    }
}

TEST_F(AnimationStripTest, ANewStripShowsItsFrameAndAMissingOneIsRefusedAtCreation)
{
    const auto animation = MakeStrip(false);
    widget.setVisible(false);
    widget.setVisible(true);
    Slot<void(const std::string&)>(*animation, "SetImgPath")(mFolder.Slash() + "other");
    EXPECT_EQ(Shown(), juce::Colour(juce::Colours::black)) << "the frame of the present step";
    Slot<void(const std::string&)>(*animation, "SetImgPath")(mFolder.Slash() + "missing");
    EXPECT_EQ(Shown(), juce::Colour(juce::Colours::black)) << "the strip registered before stays";

    Animation::Settings s;
    s.type = "show";
    s.nbStep = 2;
    s.imgPath = mFolder.Slash() + "missing";
    s.imgExt = ".nstr";
    EXPECT_EQ(ErrorOf([&] { Animation("bad", widget, s); }),
              "Can't find image strip " + mFolder.Slash() + "missing for slider widget");
}

} // namespace
