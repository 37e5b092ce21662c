// The OpenGL knob: the value it shows, its sectors, and the frame read back from a real OpenGL pass.

#include "Widgets/Sliders/OpenGLSlider.h"

#include "SlidersBuildFixture.h"
#include "ui/GLDrawingTestSupport.h"
#include "ui/SmartComponentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace SlidersTest;

constexpr float kPi = juce::MathConstants<float>::pi;
constexpr std::uint32_t kFourSteps = 30;

class OpenGLSliderTest : public BuildFixture
{
protected:
    OpenGLSliderTest()
    {
        mStore.mParams[kFourSteps] = UiTest::NamedParam("Four", 0.0f, 0.0f);
        mStore.mParams[kFourSteps].mItems = {"a", "b", "c", "d"};
    }
    S::OpenGLSlider& Knob(const std::string& attributes)
    {
        EXPECT_TRUE(BuildWithStore(R"(<opengl_knob title="g" x="0" y="0" w="64" h="64" )" + attributes + "/>"))
            << mStoreBuilder->GetLastError();
        return dynamic_cast<S::OpenGLSlider&>(*FindBuilt("g"));
    }
};

TEST_F(OpenGLSliderTest, TheTagBuildsAnOpenGLDrawnKnobWithItsOptions)
{
    S::OpenGLSlider& k = Knob(R"(param="Level" disc_color="#ffff0000" bipolar="1 - 0")");
    EXPECT_TRUE(k.IsOpenGLRendered());
    EXPECT_EQ(k.discColour, juce::Colour(0xffff0000));
    EXPECT_TRUE(k.bipolar);
    mStore.SetFromHost(kSliderLevel, 0.7f);
    EXPECT_FLOAT_EQ(k.GetShownValue(), 0.7f);
    S::OpenGLSlider& plain = Knob(R"(param="Level")");
    EXPECT_EQ(plain.discColour.getAlpha(), 0) << "absent, the disc colour is transparent";
    EXPECT_FALSE(plain.bipolar);
}

// With 5 discrete positions on a 4-step parameter at 0.6 the step is 2, shown as 2/4.
TEST_F(OpenGLSliderTest, DiscretePositionsAndReversalShapeTheShownValue)
{
    S::OpenGLSlider& k = Knob(R"(param="Four")");
    UiTest::SlotOf<void(int)>(k, "SetNbDiscretizationSteps")(5);
    mStore.SetFromHost(kFourSteps, 0.6f);
    EXPECT_FLOAT_EQ(k.GetShownValue(), 0.5f);
    UiTest::SlotOf<void(int)>(k, "SetNbDiscretizationSteps")(1);
    EXPECT_FLOAT_EQ(k.GetShownValue(), 0.0f);
    S::OpenGLSlider& reversed = Knob(R"(param="Level" style-reverse="1")");
    mStore.SetFromHost(kSliderLevel, 0.2f);
    EXPECT_FLOAT_EQ(reversed.GetShownValue(), 0.8f);
}

TEST_F(OpenGLSliderTest, SectorsFollowTheValueAndTheBipolarCentre)
{
    const S::SOpenGLSliderAttribute bipolar{juce::Colour(0xffff0000), true};
    // At the middle: ring, top, two end dots, the centre dot and the pointer; no arc.
    const auto middle = S::OpenGLSlider::Sectors(128.0f, 0.5f, bipolar, {});
    ASSERT_EQ(middle.size(), 6u);
    EXPECT_EQ(middle[4].centre, juce::Point<float>(64.0f, 5.0f)) << "the centre dot";
    EXPECT_NEAR(middle[5].start, 1.5f * kPi - 0.5f * kPi / 25.0f, 1e-5f);
    EXPECT_NEAR(middle[5].end, 1.5f * kPi + 0.5f * kPi / 25.0f, 1e-5f);
    // Above the middle the arc runs from the top to the value; below, from the value to the top.
    const auto above = S::OpenGLSlider::Sectors(128.0f, 0.8f, bipolar, {});
    ASSERT_EQ(above.size(), 8u);
    EXPECT_NEAR(above[4].start, 1.5f * kPi, 1e-5f);
    EXPECT_NEAR(above[4].end, 2.0f * kPi / 3.0f + 0.8f * 5.0f * kPi / 3.0f, 1e-5f);
    const auto below = S::OpenGLSlider::Sectors(128.0f, 0.2f, bipolar, {});
    EXPECT_NEAR(below[4].end, 1.5f * kPi, 1e-5f);
    // Unipolar at 0 there is no arc; the arc's inner band fades from the ring to 70 % ring.
    const S::SOpenGLSliderAttribute plain{juce::Colour(0xffff0000), false};
    EXPECT_EQ(S::OpenGLSlider::Sectors(128.0f, 0.0f, plain, {}).size(), 5u);
    const auto full = S::OpenGLSlider::Sectors(128.0f, 1.0f, plain, {});
    EXPECT_EQ(full[4].outer, juce::Colour(0xffff0000).interpolatedWith(juce::Colour(S::OpenGLSlider::kRingColour), 0.7f));
    // In MIDI learn every colour is mixed halfway with the opaque overlay.
    const auto learning = S::OpenGLSlider::Sectors(128.0f, 1.0f, plain, juce::Colour(0x800000ff));
    EXPECT_EQ(learning[0].inner, juce::Colour(S::OpenGLSlider::kRingColour).interpolatedWith(juce::Colour(0xff0000ff), 0.5f));
}

class OpenGLSliderGLTest : public UiTest::GLDrawingFixture
{
};

// Read back from the frame: the arc in the disc colour up to the value, the ring beyond it.
TEST_F(OpenGLSliderGLTest, TheKnobIsDrawnInTheOpenGLPass)
{
    SKIP_WITHOUT_DISPLAY();
    UiTest::GlWindow gl(128, 128);
    ASSERT_TRUE(gl.WaitUntilReady());
    UiTest::ParamStore store;
    store.mParams[1] = UiTest::NamedParam("Level", 0.5f, 0.5f);
    S::OpenGLSlider knob("knob", {}, &store, 1, {juce::Colour(0xffff0000), false});
    knob.SetOpenGLRendered(true);
    {
        const juce::MessageManagerLock lock;
        knob.setBounds(0, 0, 128, 128);
        gl.view.addAndMakeVisible(knob);
        knob.UpdateAfterChildrenLoading();
    }
    juce::Image frame;
    for (int attempt = 0; attempt < 3; ++attempt)
        frame = gl.view.ReadNextFrame();
    ASSERT_TRUE(frame.isValid());
    // The knob's y runs up from its bottom edge: the picture's row of a knob point is 128 - y.
    // Half way the value sits straight down (270 degrees): the left is lit, the right is not, the
    // pointer is under the centre and the range's gap (the top sector) above it.
    const juce::Point<float> c(64.0f, 0.53515625f * 128.0f);
    const auto at = [&](float angle, float radius) {
        const juce::Point<float> p = c + juce::Point<float>(std::cos(angle), std::sin(angle)) * radius * 128.0f;
        return juce::Point<float>(p.x, 128.0f - p.y).roundToInt();
    };
    const float band = (0.3203125f + 0.3671875f) * 0.5f;
    const juce::Point<int> lit = at(kPi, band);
    const juce::Point<int> dark = at(0.0f, band);
    const juce::Point<int> pointer = at(1.5f * kPi, 0.27f);
    const juce::Point<int> gap = at(0.5f * kPi, band);
    EXPECT_TRUE(UiTest::RgbNear(frame, lit.x, lit.y, juce::Colour(0xffff0000), 40));
    EXPECT_TRUE(UiTest::RgbNear(frame, dark.x, dark.y, juce::Colour(S::OpenGLSlider::kRingColour), 40));
    EXPECT_GT(pointer.y, 64) << "the pointer points down";
    EXPECT_TRUE(UiTest::RgbNear(frame, pointer.x, pointer.y, juce::Colour(0xffff0000), 40));
    EXPECT_LT(gap.y, 64);
    EXPECT_FALSE(UiTest::RgbNear(frame, gap.x, gap.y, juce::Colour(0xffff0000), 40)) << "no value in the gap";
    {
        const juce::MessageManagerLock lock;
        gl.view.removeChildComponent(&knob);
    }
}

} // namespace
