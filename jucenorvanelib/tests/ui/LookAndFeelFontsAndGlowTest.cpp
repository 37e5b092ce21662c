// The look and feel's fonts with their fallbacks, and its glow strokes.
#include "LookAndFeel/BaseLookAndFeel.h"
#include "LookAndFeelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Norvane::JuceNorvaneLib::LookAndFeel {
namespace {

using Testing::BlockTypeface;
using UiTest::RenderWith;

// Builds on the bare toolkit fixture rather than LookAndFeelFixture, because each test here sets
// up its own BlockFonts: one with files missing, one with all present.
class LookAndFeelFontsTest : public UiTest::UiFixture
{
};

TEST_F(LookAndFeelFontsTest, MissingFontFilesFallBackToPlainFonts)
{
    // GetFont throws for each of these names, so the look and feel has to absorb the exception and
    // hand out a toolkit font. The object is declared before the look and feel and therefore
    // outlives it.
    Testing::BlockFonts fonts({"fontawesome-webfont.ttf", "Norvane.ttf", "Inter-Regular.ttf"});
    BaseLookAndFeel lookAndFeel("widget");
    for (const juce::Font& font : {lookAndFeel.GetFontAwesomeFont(), lookAndFeel.GetNorvaneFont()})
    {
        EXPECT_FLOAT_EQ(font.getHeight(), 15.0f);
        EXPECT_EQ(font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        EXPECT_EQ(font.getStyleFlags(), juce::Font::plain);
    }
    EXPECT_FLOAT_EQ(lookAndFeel.GetDefaultPopupMenuFont().getHeight(), juce::Font().withPointHeight(32.0f).getHeight());
}

TEST_F(LookAndFeelFontsTest, PopupMenuFontFollowsTheItemHeightAndScale)
{
    Testing::BlockFonts fonts;
    BaseLookAndFeel lookAndFeel("widget");
    EXPECT_FLOAT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), juce::Font().getHeight()) << "until scaled";

    // The block typeface has its ascent (0.8) as points-per-height factor: 32 points are 40 high.
    const juce::Font menuFont = lookAndFeel.GetDefaultPopupMenuFont();
    EXPECT_EQ(menuFont.getTypefacePtr(), BlockTypeface());
    EXPECT_FLOAT_EQ(menuFont.getHeight(), 40.0f);
    // The second factor shows that scaling starts from the default font each time: 40 x 0.5 = 20,
    // whereas compounding on the first call would give 40 x 2 x 0.5 = 40.
    for (const float scale : {2.0f, 0.5f})
    {
        lookAndFeel.ScalePopupMenuFont(scale);
        EXPECT_FLOAT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), 40.0f * scale) << scale;
    }
}

// Alpha of the layered glow passes at a given distance from the centre line of a horizontal stroke.
class GlowTest : public Testing::LookAndFeelFixture
{
protected:
    static constexpr int kCentre = 50;
    static constexpr float kThickness = 40.0f;

    static juce::Path Line()
    {
        juce::Path line;
        // The half puts the line on the centre of pixel row 50, so the row at kCentre + d reaches
        // from d - 0.5 to d + 0.5 away from it.
        line.startNewSubPath(0.0f, kCentre + 0.5f);
        line.lineTo(200.0f, kCentre + 0.5f);
        return line;
    }

    // The alpha that layering the passes whose half width covers distance gives.
    static int Layered(const std::vector<std::pair<int, float>>& passes, int distance)
    {
        float alpha = 0.0f;
        // A pass counts only where it covers the whole pixel, hence the added half. Distance 14
        // with the colour passes: 14.5 is below 20 and 16 but not 13, so 5 and 10 layer to about
        // 15. The order of the passes does not change the result.
        for (const auto& [passAlpha, width] : passes)
            if (static_cast<float>(distance) + 0.5f < width * kThickness / 2.0f)
                alpha = alpha + passAlpha / 255.0f * (1.0f - alpha);
        return juce::roundToInt(alpha * 255.0f);
    }

    BaseLookAndFeel mLookAndFeel{"widget"};
};

TEST_F(GlowTest, ColourGlowHasFourBandsOfFixedAlpha)
{
    const juce::Image image = RenderWith(200, 100, [&](juce::Graphics& g) {
        mLookAndFeel.DrawGlow(g, Line(), juce::Colours::white, kThickness);
    });
    // 0.02, 0.04, 0.06 and 0.1 of 255, rounded: 5, 10, 15, 26.
    const std::vector<std::pair<int, float>> passes = {{5, 1.0f}, {10, 0.8f}, {15, 0.65f}, {26, 0.4f}};
    // The half widths are 20, 16, 13 and 8, so these distances lie in four, four, three, two, one
    // and no passes. The tolerance of 2 absorbs rounding in the blending.
    for (const int distance : {1, 6, 10, 14, 18, 25})
        EXPECT_NEAR(image.getPixelAt(100, kCentre + distance).getAlpha(), Layered(passes, distance), 2) << distance;

    const juce::Image none = RenderWith(200, 100, [&](juce::Graphics& g) {
        mLookAndFeel.DrawGlow(g, Line(), juce::Colours::transparentWhite, kThickness);
    });
    EXPECT_FALSE(Testing::AnyPainted(none, none.getBounds()));
}

TEST_F(GlowTest, GradientGlowCompoundsItsFactors)
{
    // Both ends have the same colour, so the alpha does not depend on the column that is sampled.
    const juce::ColourGradient gradient(juce::Colours::white, 0.0f, 0.0f, juce::Colours::white, 200.0f, 0.0f, false);
    const juce::ColourGradient before = gradient;
    const juce::Image image = RenderWith(200, 100, [&](juce::Graphics& g) {
        mLookAndFeel.DrawGlow(g, Line(), gradient, kThickness);
    });
    // 255 x 0.2 = 51 (width 0.4); x 0.5 = 26 (0.65); x 0.6 = 16 (0.8); x 0.8 = 13 (1.0).
    const std::vector<std::pair<int, float>> passes = {{51, 0.4f}, {26, 0.65f}, {16, 0.8f}, {13, 1.0f}};
    // At distance 1 all four passes overlap, which layers to about 92 of 255.
    for (const int distance : {1, 10, 14, 18})
        EXPECT_NEAR(image.getPixelAt(100, kCentre + distance).getAlpha(), Layered(passes, distance), 2) << distance;
    EXPECT_TRUE(gradient == before) << "the caller's gradient is left alone";
}

TEST_F(GlowTest, StrokeAndFillDrawThePathOverTheGlow)
{
    juce::Path box;
    // The box covers rows 40 to 59. Half of the glow thickness of 10 reaches 5 further, up to row
    // 35: row 37 is inside the glow, row 30 outside.
    box.addRectangle(80.0f, 40.0f, 40.0f, 20.0f);
    const juce::Colour colour(0xFF3060C0);
    const juce::Image filled = RenderWith(200, 100, [&](juce::Graphics& g) {
        mLookAndFeel.FillPathWithGlow(g, box, colour, 10.0f);
        g.fillRect(0, 0, 2, 2); // with the colour left set
    });
    EXPECT_TRUE(UiTest::PixelIs(filled, 100, 50, colour));
    EXPECT_TRUE(UiTest::PixelIs(filled, 0, 0, colour));
    EXPECT_GT(filled.getPixelAt(100, 37).getAlpha(), 0) << "glow outside the shape";
    EXPECT_EQ(filled.getPixelAt(100, 30).getAlpha(), 0) << "nothing beyond half the glow thickness";

    const juce::Image stroked = RenderWith(200, 100, [&](juce::Graphics& g) {
        mLookAndFeel.StrokePathWithGlow(g, Line(), colour, 4.0f, 20.0f);
    });
    // The 4 thick stroke covers row 51 wholly, so the colour is exact there. The glow reaches 10
    // from the line, past row 58 but short of row 62.
    EXPECT_TRUE(UiTest::PixelIs(stroked, 100, kCentre + 1, colour));
    EXPECT_EQ(stroked.getPixelAt(100, kCentre + 12).getAlpha(), 0);
    EXPECT_GT(stroked.getPixelAt(100, kCentre + 8).getAlpha(), 0);
}

} // namespace
} // namespace Norvane::JuceNorvaneLib::LookAndFeel
