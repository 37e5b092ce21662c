/*
 * Drives a KnobMover by hand through show and hide runs and reads back the fake sliders and fake
 * components it lays over a panel. The fixture binds real sliders to parameters in mStore,
 * registers them in mShared by title, and builds movers from XML text whose child nodes refer to
 * those titles. A run starts with the StartAnimation slot; the tests then call timerCallback
 * themselves, so steps, positions, alphas and signals do not depend on real time. A second fixture
 * leaves the mover out and paints single fakes at chosen positions.
 */
#include "Actions/KnobMover.h"
#include "Widgets/Slider.h"

#include "ui/ImageTestSupport.h"
#include "TempFolder.h"
#include "ui/actions/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::FakeSlider;
using Norvane::JuceNorvaneLib::KnobMover;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
using Norvane::JuceNorvaneLib::Widgets::Slider;
using DUI::SmartComponent;

// A panel of three knobs and a label, an overlay over it, and the parameters the knobs show:
// continuous at 0.8, five items at 0.7 (shown on its index, 0.75), and 0.2 on a reversed knob (0.8).
class KnobMoverTest : public ActionTest::ActionFixture
{
protected:
    // The parameters go into the store first, so each id is present when the slider bound to it is
    // built. Five items have indices 0 to 4, and 0.7 is shown on index 3, hence the target 3 / 4 =
    // 0.75 further down.
    KnobMoverTest()
    {
        AddParam(1, "Plain", 0.8f);
        AddParam(2, "Stepped", 0.7f, {"a", "b", "c", "d", "e"});
        AddParam(3, "Reversed", 0.2f);
        Slider::SSliderAttribute reversed;
        reversed.mReversed = true;
        AddKnob("k1", {}, 1, {10, 10, 30, 30});
        AddKnob("k2", {}, 2, {50, 10, 30, 30});
        AddKnob("k3", reversed, 3, {90, 10, 30, 30});
        mPanel.addAndMakeVisible(mLabel);
        mLabel.setBounds(10, 60, 80, 20);
        // The key has to match the title in the text that Make writes, since a title without an
        // entry makes Create fail.
        mShared.mComponents["lbl"] = &mLabel;
        mRoot.addAndMakeVisible(mPanel);
        mRoot.addAndMakeVisible(mOverlay);
        // Panel and overlay get the same bounds in the root, so a fake with the bounds of its knob
        // lies exactly over it.
        mPanel.setBounds(0, 0, 200, 100);
        mOverlay.setBounds(0, 0, 200, 100);
    }

    // mKnobs owns the slider, while mShared is given a plain pointer to it. Resetting an entry of
    // mKnobs therefore destroys the widget, which GoneWidgetsAreLeftAlone relies on.
    void AddKnob(const std::string& name, const Slider::SSliderAttribute& attributes, std::uint32_t id,
                 juce::Rectangle<int> bounds)
    {
        auto knob = std::make_unique<Slider>(name, attributes, &mStore, id);
        knob->setBounds(bounds);
        mPanel.addAndMakeVisible(*knob);
        mShared.mComponents[name] = knob.get();
        mKnobs.push_back(std::move(knob));
    }

    // The timer interval is time-ms divided by nb-step: the default 4 gives 100 / 4 = 25 ms. The
    // recorder is connected once Create has returned, and movers made in one test share it, so
    // Take has to empty it between them.
    std::unique_ptr<KnobMover> Make(const std::string& type, int nbStep = 4)
    {
        auto mover = KnobMover::Create(Parse(R"(<knob-mover time-ms="100" nb-step=")" + std::to_string(nbStep)
                                             + R"(" type=")" + type
                                             + R"("><knob title="k1"/><knob title="k2"/><knob title="k3"/>)"
                                               R"(<smartcomponent title="lbl"/></knob-mover>)"),
                                       "mover", mOverlay, mShared);
        mRecorder.Listen(*mover, "AnimationEnded");
        mRecorder.Listen(*mover, "AnimationLastStep");
        return mover;
    }

    static std::vector<float> Positions(const KnobMover& mover)
    {
        std::vector<float> positions;
        for (const auto& fake : mover.GetFakeSliders())
            positions.push_back(fake->mPosition);
        return positions;
    }

    static float Alpha(const KnobMover& mover) { return mover.GetFakeComponents().front()->getAlpha(); }

    // The size is asserted before an element is read, so a missing fake can't lead to an index
    // past the end. A failed ASSERT returns from this helper and not from the calling test.
    static void ExpectPositions(const KnobMover& mover, const std::vector<float>& expected, const std::string& when)
    {
        const std::vector<float> positions = Positions(mover);
        ASSERT_EQ(positions.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(positions[i], expected[i], 1e-6f) << when << ", knob " << i;
    }

    // Members are destroyed in reverse order, so the knobs and the label go before the panel and
    // the root above them. mStore, which the sliders point at, sits in the base fixture and
    // outlives them.
    SmartComponent mRoot{"root"};
    SmartComponent mPanel{"panel"};
    SmartComponent mOverlay{"overlay"};
    SmartComponent mLabel{"lbl"};
    std::vector<std::unique_ptr<Slider>> mKnobs;
    ActionTest::Recorder mRecorder;
};

TEST_F(KnobMoverTest, CreationPlacesHiddenFakesOverThePanel)
{
    const auto mover = Make("show");
    // The fixture made the overlay visible, so hiding it is the work of Create. Nothing may cover
    // the real panel before StartAnimation.
    EXPECT_FALSE(mOverlay.isVisible());
    ASSERT_EQ(mover->GetFakeSliders().size(), 3u);
    ASSERT_EQ(mover->GetFakeComponents().size(), 1u);
    const FakeSlider& fake = *mover->GetFakeSliders()[1];
    EXPECT_EQ(fake.GetTitle(), "Fake k2");
    EXPECT_EQ(fake.getParentComponent(), &mOverlay);
    EXPECT_EQ(fake.getBounds(), mKnobs[1]->getBounds());
    EXPECT_FALSE(fake.isVisible());
    EXPECT_EQ(mover->GetFakeComponents().front()->getBounds(), mLabel.getBounds());
}

// With four steps the position after tick t is 0.5 + t * (target - 0.5) / 4, so k1 goes 0.5,
// 0.575, 0.65, 0.725. The fourth tick ends the run and hides the overlay, so the last position
// checked is one step short of the target.
TEST_F(KnobMoverTest, ShowSweepsFromTheMiddleTowardsTheShownPositionsWhileTheOthersFadeIn)
{
    const auto mover = Make("show");
    DUI::SignalInfo info;
    ASSERT_TRUE(mover->GetSlot("StartAnimation", info));
    Call(*mover, "StartAnimation");
    EXPECT_TRUE(mOverlay.isVisible());
    EXPECT_TRUE(mover->GetFakeSliders().front()->isVisible());
    EXPECT_EQ(mover->getTimerInterval(), 25);
    ExpectPositions(*mover, {0.5f, 0.5f, 0.5f}, "start");
    EXPECT_EQ(Alpha(*mover), 0.0f);

    const std::vector<float> targets{0.8f, 0.75f, 0.8f};
    // The fade runs one step behind the sweep: after tick t the alpha is (t - 1) / 4, so the first
    // tick still leaves the label's fake fully transparent.
    const std::vector<float> alphas{0.0f, 0.25f, 0.5f};
    for (int tick = 1; tick <= 3; ++tick)
    {
        mover->timerCallback();
        std::vector<float> expected;
        for (const float target : targets)
            expected.push_back(0.5f + static_cast<float>(tick) * (target - 0.5f) / 4.0f);
        ExpectPositions(*mover, expected, "tick " + std::to_string(tick));
        // JUCE keeps a component's alpha in eight bits, so 0.25 can't be held exactly; the
        // tolerance is one such level.
        EXPECT_NEAR(Alpha(*mover), alphas[static_cast<std::size_t>(tick - 1)], 1.0f / 255.0f) << tick;
    }
    // AnimationLastStep comes with tick 3, one before the end. Take empties the recorder, so the
    // next Take holds just what the fourth tick sent.
    EXPECT_EQ(mRecorder.Take(), std::vector<std::string>{"AnimationLastStep"});
    mover->timerCallback();
    EXPECT_EQ(mRecorder.Take(), std::vector<std::string>{"AnimationEnded"});
    EXPECT_FALSE(mOverlay.isVisible());
    EXPECT_FALSE(mover->GetFakeSliders().front()->isVisible());
    EXPECT_FALSE(mover->isTimerRunning());
    EXPECT_EQ(mover->GetStep(), 0);
    EXPECT_TRUE(mStore.mWrites.empty()) << "the real parameters are never written";
}

// The sweep is mirrored: two of four ticks give 0.8 - 2 * 0.3 / 4 = 0.65 and 0.75 - 2 * 0.25 / 4 =
// 0.625. The fade lags by a step here too, so the alpha is 1 - 1 / 4 = 0.75.
TEST_F(KnobMoverTest, HideSweepsFromTheShownPositionsBackToTheMiddleWhileTheOthersFadeOut)
{
    const auto mover = Make("hide");
    Call(*mover, "StartAnimation");
    ExpectPositions(*mover, {0.8f, 0.75f, 0.8f}, "start");
    EXPECT_EQ(Alpha(*mover), 1.0f);
    mover->timerCallback();
    mover->timerCallback();
    ExpectPositions(*mover, {0.65f, 0.625f, 0.65f}, "two ticks");
    EXPECT_NEAR(Alpha(*mover), 0.75f, 1.0f / 255.0f);
    Call(*mover, "StopAnimation");
    EXPECT_FALSE(mover->isTimerRunning());
    EXPECT_TRUE(mOverlay.isVisible()) << "a stop keeps the look";
    Call(*mover, "StartAnimation");
    ExpectPositions(*mover, {0.8f, 0.75f, 0.8f}, "restart");
    EXPECT_EQ(mover->GetStep(), 2) << "a restart counts on from the step reached";
}

// With one step the first tick is already the end, so AnimationEnded comes without an
// AnimationLastStep and the knobs stay in the middle. With two, tick 1 is the last-step tick and
// k1 stands at 0.5 + 0.3 / 2 = 0.65.
TEST_F(KnobMoverTest, OneStepEndsAtTheFirstTickAndTwoStepsMoveHalfWay)
{
    const auto one = Make("show", 1);
    Call(*one, "StartAnimation");
    EXPECT_EQ(one->getTimerInterval(), 100);
    one->timerCallback();
    EXPECT_EQ(mRecorder.Take(), std::vector<std::string>{"AnimationEnded"});
    ExpectPositions(*one, {0.5f, 0.5f, 0.5f}, "one step");

    const auto two = Make("show", 2);
    Call(*two, "StartAnimation");
    two->timerCallback();
    EXPECT_EQ(mRecorder.Take(), std::vector<std::string>{"AnimationLastStep"});
    ExpectPositions(*two, {0.65f, 0.625f, 0.65f}, "two steps");
}

TEST_F(KnobMoverTest, DescriptionsAreCheckedWhenTheMoverIsBuilt)
{
    struct Case
    {
        std::string xml;
        std::string error;
    };
    // The first three cases leave out one required attribute each. An nb-step that is no number is
    // refused with the same text as 0, and node names are case-sensitive, so Knob is unknown where
    // knob is accepted.
    const std::vector<Case> cases = {
        {R"(<knob-mover nb-step="4" type="show"/>)", "Attribute (time-ms) required not defined"},
        {R"(<knob-mover time-ms="100" type="show"/>)", "Attribute (nb-step) required not defined"},
        {R"(<knob-mover time-ms="100" nb-step="4"/>)", "Attribute (type) required not defined"},
        {R"(<knob-mover time-ms="100" nb-step="4" type="slide"/>)",
         "Invalid type for knob mover: valid types are 'show' and 'hide'."},
        {R"(<knob-mover time-ms="100" nb-step="0" type="show"/>)",
         "Invalid nb-step for knob mover m: at least 1 is required."},
        {R"(<knob-mover time-ms="100" nb-step="x" type="hide"/>)",
         "Invalid nb-step for knob mover m: at least 1 is required."},
        {R"(<knob-mover time-ms="100" nb-step="4" type="show"><knob title="lbl"/></knob-mover>)",
         "The child component lbl is not a slider."},
        {R"(<knob-mover time-ms="100" nb-step="4" type="show"><smartcomponent title="nope"/></knob-mover>)",
         "The child component nope has not been found."},
        {R"(<knob-mover time-ms="100" nb-step="4" type="show"><knob/></knob-mover>)",
         "Attribute (title) required not defined"},
        {R"(<knob-mover time-ms="100" nb-step="4" type="show"><Knob title="k1"/></knob-mover>)",
         "[Fake Animator] Unknown node Knob"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { KnobMover::Create(Parse(c.xml), "m", mOverlay, mShared); }), c.error) << c.xml;
}

TEST_F(KnobMoverTest, GoneWidgetsAreLeftAlone)
{
    const auto mover = Make("hide");
    // The slider dies after the mover was built from it. With the slider alive, a hide would start
    // this fake at 0.8; rendering the overlay then paints a fake that has no slider behind it.
    mKnobs[0].reset();
    Call(*mover, "StartAnimation");
    EXPECT_EQ(Positions(*mover).front(), 0.5f) << "a knob whose slider is gone stays in the middle";
    UiTest::RenderSnapshot(mOverlay);

    auto overlay = std::make_unique<SmartComponent>("ov2");
    const auto orphan = KnobMover::Create(Parse(R"(<knob-mover time-ms="100" nb-step="4" type="show"><knob title="k2"/></knob-mover>)"),
                                          "m", *overlay, mShared);
    // The overlay that holds the fakes is gone before the start, so StartAnimation must leave the
    // timer stopped.
    overlay.reset();
    Call(*orphan, "StartAnimation");
    EXPECT_FALSE(orphan->isTimerRunning());
}

// A vertical fader without a strip draws its single image at the top for 1 and at the bottom for 0.
class FakeSliderPaintingTest : public KnobMoverTest
{
protected:
    // Renders anew on each call, so a value written to mPosition just before is in the picture
    // without a repaint request.
    juce::Colour PixelAt(FakeSlider& fake, int x, int y) { return UiTest::RenderSnapshot(fake).getPixelAt(x, y); }

    TestSupport::TempFolder mFolder;
};

// The image is 10 by 10 in a fader 10 by 40, so it covers rows 0 to 9 at position 1 and rows 30 to
// 39 at 0; rows 2 and 37 lie inside those ranges. Alpha 0 at the other end shows that nothing else
// is painted there. The slider's parameter stays at 0.8, so the picture comes from mPosition.
TEST_F(FakeSliderPaintingTest, AFaderImageFollowsThePosition)
{
    Slider::SSliderAttribute fader;
    fader.mStyle = Slider::kVerticalFader;
    AddKnob("f", fader, 1, {0, 0, 10, 40});
    ASSERT_TRUE(mKnobs.back()->SetImagePath("image", mFolder.Write("cursor.png", ImageTest::Png(10, 10, juce::Colours::red))));
    FakeSlider fake(*mKnobs.back());
    fake.setBounds(0, 0, 10, 40);
    fake.mPosition = 1.0f;
    EXPECT_EQ(PixelAt(fake, 5, 2), juce::Colour(juce::Colours::red));
    EXPECT_EQ(PixelAt(fake, 5, 37).getAlpha(), 0);
    fake.mPosition = 0.0f;
    EXPECT_EQ(PixelAt(fake, 5, 2).getAlpha(), 0);
    EXPECT_EQ(PixelAt(fake, 5, 37), juce::Colour(juce::Colours::red));
}

TEST_F(FakeSliderPaintingTest, AKnobDrawsTheFrameOfItsStripThatItsPositionFalls)
{
    // A knob whose strip is given here rather than read from a description.
    struct StripKnob : Slider
    {
        using Slider::LoadStrip;
        using Slider::Slider;
    };
    Slider::SSliderAttribute attributes;
    attributes.mStyle = Slider::kRotaryKnob;
    attributes.mImageCount = 3;
    StripKnob knob("r", attributes, &mStore, 1);
    ASSERT_TRUE(knob.LoadStrip(mFolder.Write("knob_3.nstr", ImageTest::ThreeColourStrip())));
    FakeSlider fake(knob);
    fake.setBounds(0, 0, 16, 12);
    const std::vector<std::pair<float, juce::Colour>> cases{
        {0.0f, juce::Colours::red}, {0.33f, juce::Colours::red}, {0.34f, juce::Colour(0xff00ff00)},
        {0.5f, juce::Colour(0xff00ff00)}, {0.7f, juce::Colours::blue}, {1.0f, juce::Colours::blue}};
    for (const auto& [position, colour] : cases)
    {
        fake.mPosition = position;
        // The frame is stretched over the whole fake.
        EXPECT_EQ(PixelAt(fake, 1, 1), colour) << "position " << position;
        EXPECT_EQ(PixelAt(fake, 14, 10), colour) << "position " << position;
    }
}

} // namespace
