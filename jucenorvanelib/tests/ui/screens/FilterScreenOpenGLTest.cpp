// A filter screen, a shape screen and an LFO screen drawn in a real OpenGL pass and read back from the frame: the
// curve lies where its geometry says, in the line colour, with the fill under it.
#include "ui/GLDrawingTestSupport.h"
#include "ui/ParamBindingTestSupport.h"
#include "ui/XmlSnippet.h"
#include "ui/builder/BuilderTestSupport.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/Screens/GrainShapeScreen.h"
#include "Widgets/Screens/LfoShapeScreen.h"
#include "Graphics/OpenGLGraphicalUtility.h"
#include "Widgets/Screens/MultiModeBiquadScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
using UiTest::GlWindow;
using UiTest::RgbNear;

class FilterScreenGLTest : public UiTest::GLDrawingFixture
{
};

// The multimode screen's binding of those store parameters by title.
DUI::ParamAttributesWithExpectedNames MultiModeParameters(UiTest::ParamStore& store, std::vector<std::uint32_t> ids,
                                                          std::vector<std::string> titles)
{
    DUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes.mGenerator = &store;
    parameters.mAttributes.mParamIds = std::move(ids);
    parameters.mAttributes.mParamNames = std::move(titles);
    parameters.mExpectedNames = {"Type", "Family", "Slope"};
    return parameters;
}

// Shows the screen at 300 x 100 in the OpenGL view and reads back a frame drawn after its layout.
juce::Image ShowAndReadFrame(GlWindow& gl, DUI::SmartComponent& screen)
{
    {
        const juce::MessageManagerLock lock;
        screen.setBounds(0, 0, 300, 100);
        gl.view.addAndMakeVisible(screen);
        screen.LayoutChildren();
        screen.UpdateAfterChildrenLoading();
    }
    juce::Image frame;
    for (int attempt = 0; attempt < 3; ++attempt)
        frame = gl.view.ReadNextFrame();
    return frame;
}

// How many of the columns from, from + step, ... below to show red within slack rows of the point
// of that column (y upwards).
int RedColumnsOnCurve(const juce::Image& frame, const std::vector<juce::Point<float>>& points, int from, int to,
                      int step, int slack, int tolerance)
{
    int lit = 0;
    for (int column = from; column < to; column += step)
    {
        const int row = 100 - static_cast<int>(std::lround(points[static_cast<std::size_t>(column)].y));
        bool found = false;
        for (int dy = -slack; dy <= slack && !found; ++dy)
            found = RgbNear(frame, column, row + dy, juce::Colour(0xffff0000), tolerance);
        lit += found ? 1 : 0;
    }
    return lit;
}

TEST_F(FilterScreenGLTest, TheCurveIsDrawnWhereItsGeometrySays)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(300, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    UiTest::ParamStore store;
    store.mParams[1] = UiTest::NamedParam("Cutoff", 0.05f, 0.05f);
    store.mParams[1].mMin = 20.0f;
    store.mParams[1].mMax = 20000.0f;
    store.mParams[2] = UiTest::NamedParam("Resonance", 0.3f, 0.3f);
    MultiModeBiquadScreen screen("screen", MultiModeParameters(store, {1, 2}, {"Cutoff", "Resonance"}), {});
    screen.SetModeByName("eLP24");
    // The element's attributes: the built-in cutoff axis of 20 Hz to 20 kHz.
    DUI::SShared shared(Norvane::JuceNorvaneLib::Testing::TestSetup());
    const Norvane::JuceNorvaneLib::Testing::XmlSnippet element(R"(<filterscreen_multimode default-cutoff-mapping="1"/>)");
    screen.ReadCommonAttributes(*element.Node(), shared);
    screen.GetCurrentDrawable().GetForeground().WriteColour(juce::Colour(0xffff0000));
    screen.GetCurrentDrawable().GetBackground().WriteColour(juce::Colour(0xff00ff00));
    {
        const juce::MessageManagerLock lock;
        screen.setBounds(0, 0, 300, 100);
        gl.view.addAndMakeVisible(screen);
        screen.LayoutChildren();
        screen.UpdateAfterChildrenLoading();
    }
    juce::Image frame;
    for (int attempt = 0; attempt < 3; ++attempt)
        frame = gl.view.ReadNextFrame();
    ASSERT_TRUE(frame.isValid());
    std::vector<juce::Point<float>> points;
    {
        const juce::MessageManagerLock lock;
        points = screen.GetCurvePoints();
    }
    ASSERT_EQ(points.size(), 600u);
    int lit = 0;
    int inside = 0;
    for (int column = 10; column < 290; column += 10)
    {
        const float y = points[static_cast<std::size_t>(2 * column)].y;
        if (y < 4.0f || y > 96.0f)
            continue;
        ++inside;
        const int row = 100 - static_cast<int>(std::lround(y));
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy)
            found = RgbNear(frame, column, row + dy, juce::Colour(0xffff0000), 60);
        lit += found ? 1 : 0;
    }
    EXPECT_GT(inside, 10);
    EXPECT_GE(lit, inside - 1);
    // Above the flat pass band nothing is drawn; the zero line is there in the background colour.
    const int zeroRow = 100 - static_cast<int>(std::lround(80.0f / 140.0f * 100.0f));
    EXPECT_FALSE(RgbNear(frame, 20, 10, juce::Colour(0xffff0000), 60));
    EXPECT_TRUE(RgbNear(frame, 250, zeroRow, juce::Colour(0xff00ff00), 60) ||
                RgbNear(frame, 250, zeroRow + 1, juce::Colour(0xff00ff00), 60));
    {
        const juce::MessageManagerLock lock;
        gl.view.removeChildComponent(&screen);
    }
}

// With "draw-glow" the curve's glow lights the pixels just above and below it, which stay dark
// without it; the line itself is drawn over the glow.
TEST_F(FilterScreenGLTest, TheGlowLightsTheFrameAroundTheCurve)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(300, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    UiTest::ParamStore store;
    store.mParams[1] = UiTest::NamedParam("Cutoff", 0.3f, 0.3f);
    store.mParams[1].mMin = 20.0f;
    store.mParams[1].mMax = 20000.0f;
    DUI::SShared shared(Norvane::JuceNorvaneLib::Testing::TestSetup());
    int glowRed[2] = {0, 0};
    for (const bool glow : {false, true})
    {
        SCOPED_TRACE(glow);
        MultiModeBiquadScreen screen("screen", MultiModeParameters(store, {1}, {"Cutoff"}), {});
        screen.SetModeByName("eLP12");
        const Norvane::JuceNorvaneLib::Testing::XmlSnippet element(
            glow ? R"(<filterscreen_multimode default-cutoff-mapping="1" draw-glow="1"/>)"
                 : R"(<filterscreen_multimode default-cutoff-mapping="1"/>)");
        screen.ReadCommonAttributes(*element.Node(), shared);
        screen.GetCurrentDrawable().GetForeground().WriteColour(juce::Colour(0xffff0000));
        screen.GetCurrentDrawable().GetBackground().WriteColour(juce::Colour(0x00000000));
        const juce::Image frame = ShowAndReadFrame(gl, screen);
        ASSERT_TRUE(frame.isValid());
        std::vector<juce::Point<float>> points;
        {
            const juce::MessageManagerLock lock;
            points = screen.GetCurvePoints();
        }
        // In the flat pass band, six pixels above the line.
        const int row = 100 - static_cast<int>(std::lround(points[100].y)) - 6;
        ASSERT_GT(row, 2);
        EXPECT_TRUE(RgbNear(frame, 50, row + 6, juce::Colour(0xffff0000), 80));
        glowRed[glow ? 1 : 0] = frame.getPixelAt(50, row).getRed();
        if (glow)
        {
            const juce::MessageManagerLock lock;
            ASSERT_NE(screen.GetGlowBlur(), nullptr);
            EXPECT_EQ(screen.GetGlowBlur()->mSigma, 8.0f) << "the glow's blur";
        }
        {
            const juce::MessageManagerLock lock;
            gl.view.removeChildComponent(&screen);
        }
    }
    EXPECT_LT(glowRed[0], 10);
    EXPECT_GT(glowRed[1], 20);
}

// The grain screen's exponential fall (nearly straight without a bend) from the top of its range
// on the left to its zero line on the right, outlined in its colour.
TEST_F(FilterScreenGLTest, TheGrainShapeIsOutlinedWhereItsGeometrySays)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(300, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    UiTest::ParamStore store;
    DUI::SShared shared(Norvane::JuceNorvaneLib::Testing::TestSetup());
    shared.mControllerGenerator = &store;
    const Norvane::JuceNorvaneLib::Testing::XmlSnippet element(R"(<grainshapescreen shape-order="6"/>)");
    std::unique_ptr<GrainShapeScreen> screen = GrainShapeScreen::Create(*element.Node(), "grain", shared);
    screen->GetCurrentDrawable().GetForeground().WriteColour(juce::Colour(0xffff0000));
    const juce::Image frame = ShowAndReadFrame(gl, *screen);
    ASSERT_TRUE(frame.isValid());
    std::vector<juce::Point<float>> points;
    {
        const juce::MessageManagerLock lock;
        points = screen->GetCurvePoints();
    }
    ASSERT_EQ(points.size(), 301u);
    EXPECT_GE(RedColumnsOnCurve(frame, points, 20, 280, 20, 2, 60), 12);
    // Above the falling line nothing is drawn.
    EXPECT_FALSE(RgbNear(frame, 250, 15, juce::Colour(0xffff0000), 60));
    {
        const juce::MessageManagerLock lock;
        gl.view.removeChildComponent(screen.get());
    }
}

// The LFO screen's triangle drawn through the function tracer program: rising, then falling, each
// column lit where the curve's geometry says, nothing far above it.
TEST_F(FilterScreenGLTest, TheLfoCycleIsTracedWhereItsGeometrySays)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(300, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    UiTest::ParamStore store;
    DUI::SShared shared(Norvane::JuceNorvaneLib::Testing::TestSetup());
    shared.mControllerGenerator = &store;
    const Norvane::JuceNorvaneLib::Testing::XmlSnippet element(R"(<lfoscreen waveforms="Triangle" draw-glow="0"/>)");
    std::unique_ptr<LfoShapeScreen> screen = LfoShapeScreen::Create(*element.Node(), "lfo", shared);
    screen->GetCurrentDrawable().GetForeground().WriteColour(juce::Colour(0xffff0000));
    const juce::Image frame = ShowAndReadFrame(gl, *screen);
    ASSERT_TRUE(frame.isValid());
    std::vector<juce::Point<float>> points;
    {
        const juce::MessageManagerLock lock;
        points = screen->GetCurvePoints();
    }
    ASSERT_EQ(points.size(), 300u);
    // 14 columns checked.
    EXPECT_GE(RedColumnsOnCurve(frame, points, 15, 290, 20, 3, 80), 13);
    // The triangle peaks at a quarter of the width: the top left and right corners stay empty.
    EXPECT_FALSE(RgbNear(frame, 5, 4, juce::Colour(0xffff0000), 60));
    EXPECT_FALSE(RgbNear(frame, 295, 4, juce::Colour(0xffff0000), 60));
    {
        const juce::MessageManagerLock lock;
        gl.view.removeChildComponent(screen.get());
    }
}

} // namespace
