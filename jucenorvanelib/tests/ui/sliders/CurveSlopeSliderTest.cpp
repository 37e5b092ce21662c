#include "Widgets/Sliders/views/CurveSlopeSlider.h"

#include "SlidersBuildFixture.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace SlidersTest;

const juce::Colour kCurve(0xffe0e0e0);
const juce::Colour kGround(0xff202020);

class CurveSlopeSliderTest : public BuildFixture
{
protected:
    S::CurveSlopeSlider& Build(const std::string& attributes)
    {
        EXPECT_TRUE(BuildWithStore(R"(<curveslopeslider title="c" param="Level" x="0" y="0" w="100" h="60" )"
                                   R"(bg-color="#ff202020" )"
                                   + attributes + "/>"))
            << mStoreBuilder->GetLastError();
        return dynamic_cast<S::CurveSlopeSlider&>(*Slider("c"));
    }
    static juce::Colour At(S::CurveSlopeSlider& c, int x, int y) { return UiTest::RenderSnapshot(c).getPixelAt(x, y); }
};

TEST_F(CurveSlopeSliderTest, TheCurveFillsTheSquareInsideTheMarginAndFollowsTheDirectionForReverse)
{
    S::CurveSlopeSlider& rising = Build(R"(reverse="0" text-color="#ffe0e0e0")");
    EXPECT_EQ(rising.CurveSquare(), juce::Rectangle<float>(26.0f, 6.0f, 48.0f, 48.0f));
    EXPECT_FLOAT_EQ(rising.GetCurveThickness(), 4.0f);
    EXPECT_TRUE(rising.IsReversed()) << "a rising curve reverses the slider";
    EXPECT_FALSE(Build(R"(rising="0" reverse="1")").IsReversed());
}

// A curve-slope slider built with a feature takes its direction from its curve, as the plain one
// does, whatever its "reverse" says: a rising curve reads its parameter reversed (it shows 1 - the
// parameter's value and a drag up lowers the parameter), a falling one reads it straight.
TEST_F(CurveSlopeSliderTest, AFeaturedSliderTakesItsDirectionFromItsCurveWhateverItsReverseSays)
{
    const struct
    {
        const char* type;
        const char* attributes;
        bool reversed;
    } cases[] = {
        {"ghost", R"(reverse="0")", true},
        {"ghost", R"(rising="0" reverse="1")", false},
        {"customreset", R"(rising="1" reverse="0")", true},
        {"customreset", R"(rising="0")", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.attributes);
        mStore.mParams[kSliderLevel].mValue = 0.25f;
        S::CurveSlopeSlider& s = Build(std::string(R"(type=")") + c.type + R"(" )" + c.attributes);
        EXPECT_EQ(s.GetFeatureTypeName(), c.type);
        EXPECT_EQ(s.IsReversed(), c.reversed);
        EXPECT_FLOAT_EQ(s.GetSliderValue(-1), c.reversed ? 0.75f : 0.25f);
        SliderDrag(s, {20.0f});
        const float moved = mStore.mParams[kSliderLevel].mValue - 0.25f;
        if (c.reversed)
            EXPECT_LT(moved, 0.0f) << "a drag up lowers the parameter";
        else
            EXPECT_GT(moved, 0.0f) << "a drag up raises the parameter";
    }
}

TEST_F(CurveSlopeSliderTest, TheCurveIsStraightAtTheMiddleAndBowsWithTheValue)
{
    struct Case
    {
        std::string attributes;
        float value;
        juce::Point<int> on;
        juce::Point<int> off;
    };
    // Square (26, 6, 48, 48): the curve's midpoint is a quarter of the way from the diagonal's
    // middle to the control point.
    const Case cases[] = {
        {"", 0.5f, {50, 30}, {38, 18}},
        {"", 0.0f, {38, 18}, {50, 30}},   // rising, bowed to the top left
        {"", 1.0f, {62, 42}, {50, 30}},   // rising, bowed to the bottom right
        {R"(rising="0")", 0.0f, {38, 42}, {50, 30}}, // falling, bowed to the bottom left
    };
    for (const Case& c : cases)
    {
        mStore.mParams[kSliderLevel].mValue = c.value;
        S::CurveSlopeSlider& s = Build(c.attributes + R"( text-color="#ffe0e0e0")");
        EXPECT_EQ(At(s, c.on.x, c.on.y), kCurve) << c.attributes << " at " << c.value;
        EXPECT_EQ(At(s, c.off.x, c.off.y), kGround) << c.attributes << " at " << c.value;
    }
}

TEST_F(CurveSlopeSliderTest, WithoutATextColourTheCurveIsInvisible)
{
    mStore.mParams[kSliderLevel].mValue = 0.5f;
    S::CurveSlopeSlider& s = Build("");
    EXPECT_EQ(At(s, 50, 30), kGround);
}

TEST_F(CurveSlopeSliderTest, TheDragCursorFollowsTheEnabledState)
{
    S::CurveSlopeSlider& s = Build("");
    EXPECT_EQ(s.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    s.setEnabled(false);
    EXPECT_EQ(s.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    s.setEnabled(true);
    EXPECT_EQ(s.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
}

} // namespace
