/*
 * Builds knobs and bars from XML descriptions through the shared fixture, renders them to images
 * and compares single pixels with the colours named in those descriptions. Parameter values arrive
 * through mStore.SetFromHost, so a test changes the store and renders again to see the effect. A
 * build empties the root first, so widgets from an earlier build in the same test are gone and
 * their references must not be used again. Sample points on knobs come from the knob's own AngleOf
 * and PointAt, those on bars are worked out from the bar's size.
 */
#include "DeclarativeUI/MidiAssignable.h"
#include "Widgets/Sliders/views/SoftBar.h"
#include "Widgets/Sliders/views/SoftKnob.h"

#include "MidiTestSupport.h"
#include "SlidersBuildFixture.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace SlidersTest;

// Both colours repeat the bg-color and fg-color strings written in the descriptions and have to
// change with them. They are opaque, so a pixel well inside a shape can be compared exactly.
const juce::Colour kSliderTrack(0xff202020);
const juce::Colour kSliderArc(0xff40a0ff);

class SliderViewsPaintTest : public BuildFixture
{
protected:
    // Splices extra into the element as further attributes. A second call in the same test
    // rebuilds the tree and deletes the knob that the first call returned.
    S::SoftKnob& Knob(const std::string& extra, std::uint32_t param = kSliderLevel)
    {
        const std::string element = R"(<softknob title="k" param=")" + mStore.mParams[param].mName
                                    + R"(" x="0" y="0" w="80" h="80" bg-color="#ff202020" fg-color="#ff40a0ff" )"
                                    + extra + "/>";
        EXPECT_TRUE(BuildWithStore(element)) << mStoreBuilder->GetLastError();
        return dynamic_cast<S::SoftKnob&>(*Slider("k"));
    }
    // Renders afresh on each call, so a value set between two calls shows in the second.
    static juce::Colour RingPixel(S::SoftKnob& knob, float value, float radiusFactor = 1.0f)
    {
        return KnobRingPixel(knob, value, radiusFactor);
    }
};

TEST_F(SliderViewsPaintTest, TheKnobsArcEndsWhereTheValueSays)
{
    S::SoftKnob& knob = Knob("");
    mStore.SetFromHost(kSliderLevel, 0.25f);
    // The samples sit on either side of the arc's end: 0.2 is before the value 0.25 and 0.3 is
    // past it.
    EXPECT_EQ(RingPixel(knob, 0.2f), kSliderArc);
    EXPECT_EQ(RingPixel(knob, 0.3f), kSliderTrack);
    EXPECT_EQ(RingPixel(knob, 0.75f), kSliderTrack);
    // Host automation moves the arc.
    mStore.SetFromHost(kSliderLevel, 0.8f);
    EXPECT_EQ(RingPixel(knob, 0.75f), kSliderArc);
    // The default split: ring 0.4 of the radius, centre 0.54.
    EXPECT_FLOAT_EQ(knob.GetRingThickness(), 0.4f);
    EXPECT_FLOAT_EQ(knob.GetCenterSize(), 0.54f);
}

TEST_F(SliderViewsPaintTest, ABipolarKnobGrowsFromTheCentre)
{
    S::SoftKnob& knob = Knob(R"(bipolar="1")", kSliderAmount);
    EXPECT_EQ(knob.GetViewMode(), 1);
    // Amount starts at 0.5, which is the centre of a bipolar range, so the track shows on both
    // sides of it before any value is set.
    EXPECT_EQ(RingPixel(knob, 0.48f), kSliderTrack) << "no arc at 0.5";
    EXPECT_EQ(RingPixel(knob, 0.52f), kSliderTrack);
    mStore.SetFromHost(kSliderAmount, 0.25f);
    // At 0.25 the arc covers 0.25 to 0.5: 0.3 is inside, 0.2 lies beyond its end and 0.6 is on the
    // other side of the centre.
    EXPECT_EQ(RingPixel(knob, 0.3f), kSliderArc);
    EXPECT_EQ(RingPixel(knob, 0.2f), kSliderTrack);
    EXPECT_EQ(RingPixel(knob, 0.6f), kSliderTrack);
}

// A stepped ring draws one dot per step, on the ring's outer radius, up to the value; a count
// below one (a continuous parameter) draws none and painting still ends.
TEST_F(SliderViewsPaintTest, SteppedRingsDrawDotsAndAlwaysEnd)
{
    S::SoftKnob& knob = Knob(R"(radius="0.8" ring-discrete="1" ring-discrete-nb-values="5")");
    mStore.SetFromHost(kSliderLevel, 0.5f);
    const juce::Image shot = UiTest::RenderSnapshot(knob);
    // Reads the one snapshot taken at 0.5. Five values put the dots 1/4 apart, at 0, 0.25, 0.5,
    // 0.75 and 1, and a dot past the value is still drawn, in the track colour.
    const auto dot = [&](float w) {
        const juce::Point<int> p = knob.PointAt(knob.AngleOf(w), knob.RingRadius()).roundToInt();
        return shot.getPixelAt(p.x, p.y);
    };
    EXPECT_EQ(knob.DotCount(), 5);
    EXPECT_EQ(dot(0.0f), kSliderArc);
    EXPECT_EQ(dot(0.25f), kSliderArc);
    EXPECT_EQ(dot(0.5f), kSliderArc);
    EXPECT_EQ(dot(0.75f), kSliderTrack);
    // 0.375 is midway between the dots at 0.25 and 0.5; alpha 0 shows that no continuous track is
    // painted underneath.
    EXPECT_EQ(dot(0.375f).getAlpha(), 0) << "nothing between the dots";

    for (const char* count : {"0", "-3"})
    {
        SCOPED_TRACE(count);
        S::SoftKnob& continuous = Knob(std::string(R"(ring-discrete="1" ring-discrete-nb-values=")") + count + "\"");
        EXPECT_EQ(continuous.DotCount(), 0);
        const juce::Image empty = UiTest::RenderSnapshot(continuous);
        // Two pixels inside the outer radius at value 0, where a dot or a plain track would leave
        // some paint.
        const juce::Point<int> p = continuous.PointAt(continuous.AngleOf(0.0f), continuous.RingRadius() - 2.0f).roundToInt();
        EXPECT_EQ(empty.getPixelAt(p.x, p.y).getAlpha(), 0);
    }
    // The count still fits a signed 32-bit int, so the limit has to come from kMaxDots. The render
    // below has no pixel check; it is there to return at all.
    S::SoftKnob& huge = Knob(R"(ring-discrete="1" ring-discrete-nb-values="2000000000")");
    EXPECT_EQ(huge.DotCount(), S::SoftKnob::kMaxDots);
    UiTest::RenderSnapshot(huge);
}

TEST_F(SliderViewsPaintTest, TheKnobsCentreAndItsHitDisc)
{
    S::SoftKnob& knob = Knob(R"(center-color="#ff808080" center-value-color="#ffffffff" ring-thickness="0.3" hittest-radius="0.5")");
    EXPECT_TRUE(knob.HasCenter());
    // Thickness and centre size add up to 0.94 here, as they do in the default split: 0.94 - 0.3 =
    // 0.64, and 0.94 - 0.4 = 0.54.
    EXPECT_FLOAT_EQ(knob.GetCenterSize(), 0.64f);
    const juce::Image shot = UiTest::RenderSnapshot(knob);
    EXPECT_EQ(shot.getPixelAt(40, 40), juce::Colour(0xff808080));
    // The pointer at the value (0.25): white on its way to the centre.
    const juce::Point<int> p = knob.PointAt(knob.AngleOf(0.25f), knob.RingRadius() * 0.64f * 0.7f).roundToInt();
    EXPECT_EQ(shot.getPixelAt(p.x, p.y), juce::Colour(0xffffffff));
    EXPECT_TRUE(knob.hitTest(40, 40));
    // This point is 19 pixels above the middle at (40, 40) and still hits, while (2, 2) is about
    // 54 pixels away from it.
    EXPECT_TRUE(knob.hitTest(40, 21));
    EXPECT_FALSE(knob.hitTest(2, 2)) << "outside the hit disc, inside the bounds";
}

TEST_F(SliderViewsPaintTest, TheBarFillsEitherSideOfTheCentre)
{
    // The two bars overlap in the root, which does no harm because each is rendered on its own.
    ASSERT_TRUE(BuildWithStore(
        R"(<softbar title="h" param="Amount" horizontal="1" bipolar="1" x="0" y="0" w="100" h="20" bg-color="#ff202020" fg-color="#ff40a0ff"/>)"
        R"(<softbar title="v" param="Level" x="0" y="0" w="20" h="100" bg-color="#ff202020" fg-color="#ff40a0ff"/>)"))
        << mStoreBuilder->GetLastError();
    auto& h = dynamic_cast<S::SoftBar&>(*Slider("h"));
    mStore.SetFromHost(kSliderAmount, 0.75f);
    juce::Image shot = UiTest::RenderSnapshot(h);
    // The centre is at x = 50 and the value 0.75 at x = 75, so 60 is filled while 40 and 80 are
    // not.
    EXPECT_EQ(shot.getPixelAt(60, 10), kSliderArc);
    EXPECT_EQ(shot.getPixelAt(40, 10), kSliderTrack);
    EXPECT_EQ(shot.getPixelAt(80, 10), kSliderTrack);
    mStore.SetFromHost(kSliderAmount, 0.25f);
    shot = UiTest::RenderSnapshot(h);
    // At 0.25 the fill runs from 25 to 50 and the lit side swaps.
    EXPECT_EQ(shot.getPixelAt(40, 10), kSliderArc);
    EXPECT_EQ(shot.getPixelAt(60, 10), kSliderTrack);
    auto& v = dynamic_cast<S::SoftBar&>(*Slider("v"));
    mStore.SetFromHost(kSliderLevel, 0.5f);
    shot = UiTest::RenderSnapshot(v);
    // A vertical bar fills from the bottom, so at 0.5 the lit half is y = 50 to 100.
    EXPECT_EQ(shot.getPixelAt(10, 75), kSliderArc);
    EXPECT_EQ(shot.getPixelAt(10, 25), kSliderTrack);
}

// A margin is kept on both sides; a width in pixels becomes a fraction; the generated fade runs
// from the bar's colour to clear, shaped by the track's gradient size.
TEST_F(SliderViewsPaintTest, TheBarsInnerSizeAndGeneratedFade)
{
    ASSERT_TRUE(BuildWithStore(
        R"(<softbar title="m" param="Level" margin-width="10" x="0" y="0" w="100" h="20"/>)"
        R"(<softbar title="p" param="Level" inner-width="20" x="0" y="0" w="100" h="20"/>)"
        R"(<softbar title="g" param="Level" horizontal="1" fg-gradient="1" bg-gradient-size="0.5" fg-color="#ff40a0ff" x="0" y="0" w="100" h="20"/>)"))
        << mStoreBuilder->GetLastError();
    // 100 - 2 * 10 leaves 80 of 100 pixels, hence 0.8; the inner width of 20 gives 20 / 100 = 0.2.
    EXPECT_FLOAT_EQ(dynamic_cast<S::SoftBar&>(*Slider("m")).GetInnerWidth(), 0.8f);
    EXPECT_FLOAT_EQ(dynamic_cast<S::SoftBar&>(*Slider("p")).GetInnerWidth(), 0.2f);
    auto& g = dynamic_cast<S::SoftBar&>(*Slider("g"));
    const juce::FillType fill = g.BarFill(kSliderArc, g.GetInnerBounds());
    // Must stop the test on failure, because a plain colour fill has a null gradient and the next
    // lines dereference it.
    ASSERT_TRUE(fill.isGradient());
    EXPECT_EQ(fill.gradient->getColourAtPosition(0.0).getAlpha(), 255);
    // The alphas follow (1 - t) squared: t = 0.9 gives 0.01 * 255, rounded to 3, and t = 0.5 gives
    // 0.25 * 255, rounded to 64.
    EXPECT_EQ(fill.gradient->getColourAtPosition(0.9).getAlpha(), 3);
    EXPECT_EQ(fill.gradient->getColourAtPosition(0.5).getAlpha(), 64);
}

// An inner size and a margin on one side are refused together; 0 is neither and keeps the whole
// track. A disabled bar still drops its hover zone when the pointer leaves.
TEST_F(SliderViewsPaintTest, TheBarsInnerSizeAndMarginExcludeEachOtherAndADisabledBarForgetsItsHover)
{
    for (const char* side : {"width", "height"})
    {
        SCOPED_TRACE(side);
        EXPECT_FALSE(BuildWithStore(std::string(R"(<softbar title="both" param="Level" inner-)") + side + R"(="20" margin-)"
                                    + side + R"(="10" x="0" y="0" w="100" h="100"/>)"));
        // The message has to name the axis and the slider's title, so that the faulty element can
        // be found in a description.
        EXPECT_NE(mStoreBuilder->GetLastError().find(std::string("Can't have both inner-") + side + " and margin-" + side
                                                     + " for slider both"),
                  std::string::npos)
            << mStoreBuilder->GetLastError();
    }
    ASSERT_TRUE(BuildWithStore(R"(<softbar title="z" param="Level" inner-width="0" margin-height="0" x="0" y="0" w="100" h="20"/>)"))
        << mStoreBuilder->GetLastError();
    auto& bar = dynamic_cast<S::SoftBar&>(*Slider("z"));
    EXPECT_FLOAT_EQ(bar.GetInnerWidth(), 1.0f);
    EXPECT_FLOAT_EQ(bar.GetInnerHeight(), 1.0f);
    EXPECT_EQ(bar.GetInnerBounds().getWidth(), 100.0f);
    bar.mouseMove(SliderMouse(bar, {50.0f, 10.0f}));
    // Asserted first, since the reset checked below proves nothing unless the bar was hovered.
    ASSERT_EQ(bar.GetHoverZone(), S::SoftBar::kZoneBar);
    bar.setEnabled(false);
    // The bar is already disabled when the exit arrives, at x = 150, outside its width of 100.
    bar.mouseExit(SliderMouse(bar, {150.0f, 10.0f}));
    EXPECT_EQ(bar.GetHoverZone(), S::SoftBar::kZoneNone);
    EXPECT_EQ(bar.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST_F(SliderViewsPaintTest, DisabledAndLearnOverlaysCoverTheTrack)
{
    MidiTestSupport::TestMidiManager manager;
    // Set before the build, because BuildWithStore hands this pointer to the builder it creates.
    mMidiManager = &manager;
    ASSERT_TRUE(BuildWithStore(
        R"(<softbar title="d" param="Level" x="0" y="0" w="20" h="100" bg-color="#ff202020" fg-color="#ff40a0ff"/>)"))
        << mStoreBuilder->GetLastError();
    auto& bar = *Slider("d");
    // At 0 nothing is filled, so the samples below see the bare track.
    mStore.SetFromHost(kSliderLevel, 0.0f);
    const juce::Colour before = UiTest::RenderSnapshot(bar).getPixelAt(10, 10);
    ASSERT_EQ(before, kSliderTrack);

    // In MIDI learn the track takes the tint of a parameter without controller; the one picked
    // for learning also gets the black outline along the edge.
    DUI::MidiAssignable* learn = bar.GetSliderBinding().GetMidiAssignable(0);
    ASSERT_NE(learn, nullptr);
    learn->OnLearnModeChanged(1.0f);
    // The expected tint is computed by laying the overlay over the track colour; the comparisons
    // allow a difference of 2 for rounding in the blend.
    const juce::Colour tinted = kSliderTrack.overlaidWith(DUI::MidiAssignable::UnassignedColour());
    juce::Image shot = UiTest::RenderSnapshot(bar);
    EXPECT_TRUE(UiTest::PixelIs(shot, 10, 50, tinted, 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, 1, 50, tinted, 2)) << "no outline while not picked";
    learn->OnLearnTargetChanged(static_cast<std::int32_t>(kSliderLevel), kSliderLevel);
    shot = UiTest::RenderSnapshot(bar);
    EXPECT_TRUE(UiTest::PixelIs(shot, 10, 50, tinted, 2));
    // The tint lies over the outline, so the edge is tinted black and not pure black.
    EXPECT_TRUE(UiTest::PixelIs(shot, 1, 50, juce::Colours::black.overlaidWith(DUI::MidiAssignable::UnassignedColour()), 2))
        << "the picked bar's outline";
    // Learn mode ends before the bar is disabled, so the difference found below comes from the
    // disabled look and not from the tint.
    learn->OnLearnModeChanged(0.0f);

    bar.setEnabled(false);
    EXPECT_NE(UiTest::RenderSnapshot(bar).getPixelAt(10, 10), before);
}

} // namespace
