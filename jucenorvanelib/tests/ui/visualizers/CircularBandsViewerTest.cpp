/*
 * Checks a radial curve widget from three sides: the points of its curve, the pixels of an OpenGL
 * frame and the pixels of a software snapshot. The fixture registers one parameter per band and
 * the shared XML binds each to a band title, so a test builds the tree, writes host values through
 * the store and then inspects the widget. A changed value leaves the widget dirty until its curve
 * is rebuilt, which the geometry test does by hand before it measures.
 */
#include "VisualizersTestSupport.h"

#include "Widgets/Visualizers/CircularBandsViewer.h"
#include "ui/OpenGLViewTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace {

using Norvane::JuceNorvaneLib::Widgets::CircularBandsViewer;

class CircularBandsViewerTest : public VisualizersTest::VisualizerFixture
{
protected:
    void SetUp() override
    {
        CSingleton<Norvane::Resources>::GetInstance().AddNewResourcesPath(TARSEL_RESOURCES_FOLDER);
        // Ids run from 1 to 4 while names run from B0 to B3, so band i is fed by id i + 1: writing
        // id 3 moves band 2.
        for (std::uint32_t i = 0; i < 4; ++i)
            mStore.mParams[i + 1] = UiTest::NamedParam("B" + std::to_string(i), 0.0f, 0.0f);
    }
    // The fraction of nb-bands is cut off, not rounded: 4.9 gives the four bands that the tests
    // count on.
    static constexpr const char* kFour = R"(<circular-bands-view title="bands" x="0" y="0" w="200" h="100" nb-bands="4.9"
        curve-color="ff00ff00"><multiple_params title="Band0" param="B0"/><multiple_params title="Band1" param="B1"/>
        <multiple_params title="Band2" param="B2"/><multiple_params title="Band3" param="B3"/></circular-bands-view>)";
    void SetAll(float value)
    {
        for (std::uint32_t i = 1; i <= 4; ++i)
            mStore.SetFromHost(i, value);
    }
};

TEST_F(CircularBandsViewerTest, TheCurvesRadiusInEachBandsDirectionGrowsWithItsValue)
{
    ASSERT_TRUE(Build(kFour)) << LastError();
    auto* bands = Find<CircularBandsViewer>("bands");
    ASSERT_NE(bands, nullptr);
    ASSERT_EQ(bands->GetAngles().size(), 4u);
    // Each band points along the middle of its quarter turn: π/4, 3π/4, 5π/4 and 7π/4.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(bands->GetAngles()[i], std::numbers::pi / 4 * static_cast<double>(2 * i + 1), 1e-5);
    // The radius where band i's point lies (every 20th curve point), from the centre (100, 50).
    const auto radius = [&](std::size_t band) {
        return bands->GetCurve()[20 * band].getDistanceFrom({100.0f, 50.0f});
    };
    struct Case
    {
        float mValue;
        float mRadius;
        float mLevel;
    };
    // The expected radii lie on a straight line, 3.5 + 42.5 × value, so 0.5 gives 24.75. The level
    // does not: with all bands at 0.5 it is 0.875, which is 1 - 0.5³.
    for (const Case c : {Case{0.0f, 3.5f, 0.0f}, Case{1.0f, 46.0f, 1.0f}, Case{0.5f, 24.75f, 0.875f}})
    {
        SCOPED_TRACE(c.mValue);
        SetAll(c.mValue);
        EXPECT_TRUE(bands->IsDirty());
        bands->RebuildCurve();
        EXPECT_FALSE(bands->IsDirty());
        // Four bands of 20 points each and one point more make 81.
        ASSERT_EQ(bands->GetCurve().size(), 81u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(radius(i), c.mRadius, 1e-3f) << i;
        EXPECT_NEAR(bands->GetLevel(), c.mLevel, 1e-6f);
    }
    // The distance to full level is 0.125; its square, 0.015625, is halved and taken off 1.
    EXPECT_NEAR(CircularBandsViewer::Opacity(0.875f), 1.0f - 0.015625f / 2.0f, 1e-6f);
    // One band up: only its direction reaches out.
    SetAll(0.0f);
    mStore.SetFromHost(3, 1.0f);
    bands->RebuildCurve();
    EXPECT_NEAR(radius(2), 46.0f, 1e-3f);
    EXPECT_NEAR(radius(0), 3.5f, 1e-3f);
    EXPECT_GT(bands->GetCurve()[40].y, 50.0f) << "band 2 at 5π/4 lies up and left of the centre (y up)";
    EXPECT_LT(bands->GetCurve()[40].x, 100.0f);

    // 3.9 is cut to 3, one short of the minimum. Four bands take the titles Band0 to Band3, so
    // Band4 is unknown to the second tree.
    for (const char* bad : {R"(<circular-bands-view title="b" nb-bands="3.9"/>)",
                            R"(<circular-bands-view title="b" nb-bands="4"><multiple_params title="Band4" param="B0"/>
                               </circular-bands-view>)"})
    {
        EXPECT_FALSE(Build(bad));
        EXPECT_TRUE(LastError().find("at least 4 bands") != std::string::npos ||
                    LastError().find("unsupported parameter Band4") != std::string::npos)
            << LastError();
    }
}

// Drawn through OpenGL with every band at 1: the fill lights the inside of the curve in the curve
// colour; the corners outside it stay the background.
TEST_F(CircularBandsViewerTest, TheFilledCurveIsLitInsideAndNotOutside)
{
    SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE(Build(kFour)) << LastError();
    SetAll(1.0f);
    // ReleaseChild hands the widget over to the test. The view only refers to it, hence the
    // removal at the end while both are still alive.
    std::unique_ptr<CircularBandsViewer> bands(dynamic_cast<CircularBandsViewer*>(mRoot->ReleaseChild("bands")));
    ASSERT_NE(bands, nullptr);
    UiTest::GlWindow gl(200, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    bands->setBounds(0, 0, 200, 100);
    gl.view.addAndMakeVisible(*bands);
    bands->InitRenderContext();
    bands->OnParamValueChanged(0);
    const juce::Image frame = gl.view.ReadNextFrame();
    // Half-way out the gradient is about 0.45 opaque green.
    EXPECT_GT(frame.getPixelAt(100, 25).getGreen(), 0x50);
    EXPECT_GT(frame.getPixelAt(120, 70).getGreen(), 0x50);
    // The corners lie about 108 pixels from the centre, far beyond the radius of 46.
    EXPECT_LT(frame.getPixelAt(3, 3).getGreen(), 0x20);
    EXPECT_LT(frame.getPixelAt(196, 96).getGreen(), 0x20);
    gl.view.removeChildComponent(bands.get());
}

// Without an OpenGL pass (the software renderer) the toolkit paints the same filled curve: green
// inside, the corners outside it the grey ground.
TEST_F(CircularBandsViewerTest, TheSoftwareRendererPaintsTheFilledCurveToo)
{
    ASSERT_TRUE(Build(kFour)) << LastError();
    SetAll(1.0f);
    const juce::Image shot = UiTest::RenderSnapshot(*Find<CircularBandsViewer>("bands"));
    // Green in excess of the stronger other channel is 0 for every grey, so the corner checks hold
    // whatever the brightness of the ground.
    const auto greenish = [&](int x, int y) {
        const juce::Colour c = shot.getPixelAt(x, y);
        return c.getGreen() - std::max(c.getRed(), c.getBlue());
    };
    EXPECT_GT(greenish(100, 25), 0x40);
    EXPECT_GT(greenish(120, 70), 0x40);
    EXPECT_EQ(greenish(3, 3), 0);
    EXPECT_EQ(greenish(196, 96), 0);
}

} // namespace
