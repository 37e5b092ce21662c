/*
 * Checks what filled and stroked drawables really paint, by probing single pixels instead of
 * comparing whole images. A test usually passes an attribute string to Init, which reads it and
 * sets the bounds, then calls Render and compares colours through Near or finds stroke edges with
 * OpaqueRun. Tests that need another outline call SetShape after Init, and those that need scaling
 * attach a FixedScale to the stroke. Expected colours and positions are worked out by hand from
 * the attributes, with a tolerance where blending or rounding matters.
 */
#include "Graphics/FilledDrawable.h"
#include "Graphics/StrokeDrawable.h"

#include "TestSharedContext.h"
#include "XmlSnippet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using Norvane::JuceNorvaneLib::Graphics::FilledDrawable;
using Norvane::JuceNorvaneLib::Graphics::IDrawable;
using Norvane::JuceNorvaneLib::Graphics::IScaleProvider;
using Norvane::JuceNorvaneLib::Graphics::ShapeRecord;
using Norvane::JuceNorvaneLib::Graphics::StrokeDrawable;
using Norvane::JuceNorvaneLib::Testing::TestSharedContext;
using Norvane::JuceNorvaneLib::Testing::XmlSnippet;

namespace {

// Answers with one constant scale, so a test can work out the drawn size: a thickness of 4 at
// scale 2 is drawn 8 wide.
struct FixedScale : IScaleProvider
{
    explicit FixedScale(float value) : scale(value) {}
    float GetHorizontalScale() const override { return scale; }
    float scale;
};

// Renders drawables through the software renderer into a transparent image and reads pixels back
// (un-premultiplied ARGB).
class DrawableRenderTest : public ::testing::Test
{
protected:
    juce::Image Render(IDrawable& drawable, int width, int height, float graphicsScale = 1.0f)
    {
        // The image is cleared on creation, so a pixel nothing painted reads as alpha 0. The
        // software type keeps the drawing on the CPU whatever the platform's default image type
        // is.
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        // Enlarges the drawing without touching the drawable's bounds, so the caller has to
        // enlarge the image by the same factor.
        g.addTransform(juce::AffineTransform::scale(graphicsScale));
        drawable.Draw(g);
        return image;
    }

    // A drawable read from the element's attributes and laid out in (0, 0, width, height).
    template <class D>
    void Init(D& drawable, const std::string& attributes, float width, float height, bool subBounds = false)
    {
        XmlSnippet xml("<w " + attributes + "/>");
        // With subBounds set, the stroke tests place their rectangle inside the bounds through x,
        // y, w and h; without it the shape fills the bounds.
        drawable.InitFromXML(xml.Node(), nullptr, mContext, "", subBounds);
        drawable.SetBounds({0, 0, width, height});
    }

    static bool Near(juce::Colour actual, juce::uint32 expected, int tolerance = 3)
    {
        const juce::Colour e(expected);
        // Channels are compared one by one. The 8-bit values are promoted to int before the
        // subtraction, so a negative difference survives until std::abs.
        return std::abs(actual.getAlpha() - e.getAlpha()) <= tolerance &&
               std::abs(actual.getRed() - e.getRed()) <= tolerance &&
               std::abs(actual.getGreen() - e.getGreen()) <= tolerance &&
               std::abs(actual.getBlue() - e.getBlue()) <= tolerance;
    }

    static std::string Describe(juce::Colour colour) { return colour.toDisplayString(true).toStdString(); }

    TestSharedContext mContext;
};

TEST_F(DrawableRenderTest, LinearGradientRunsFromTheStartColourToTheEndColour)
{
    FilledDrawable fill;
    Init(fill, R"(color="#000000" gradient="1" gradient-color="0,#ff0000;1,#0000ff" gradient-direction="right")", 100,
         20);
    const juce::Image image = Render(fill, 100, 20);
    EXPECT_TRUE(Near(image.getPixelAt(0, 10), 0xFFFF0000)) << Describe(image.getPixelAt(0, 10));
    EXPECT_TRUE(Near(image.getPixelAt(99, 10), 0xFF0000FF)) << Describe(image.getPixelAt(99, 10));
    // Pixel 50 has its centre at 50.5 of 100, so red is near 126 and blue near 129, inside the
    // tolerance of 4. Probing row 3 instead of 10 also shows that the colour does not change with
    // height.
    EXPECT_TRUE(Near(image.getPixelAt(50, 3), 0xFF7F0080, 4)) << Describe(image.getPixelAt(50, 3));
}

TEST_F(DrawableRenderTest, SizeStretchesTheGradientBackFromItsEndPoint)
{
    FilledDrawable fill;
    Init(fill, R"(gradient="1" gradient-color="0,#000000;1,#ffffff" gradient-direction="right" gradient-size="2")",
         100, 10);
    const juce::Image image = Render(fill, 100, 10);
    // The start lies 100 left of the rectangle: its left edge is half way.
    EXPECT_TRUE(Near(image.getPixelAt(0, 5), 0xFF808080, 4)) << Describe(image.getPixelAt(0, 5));
    // The gradient runs from -100 to 100, so this pixel's centre lies at 199.5 of 200, close
    // enough to white.
    EXPECT_TRUE(Near(image.getPixelAt(99, 5), 0xFFFFFFFF)) << Describe(image.getPixelAt(99, 5));
}

TEST_F(DrawableRenderTest, MirroredGradientShowsTheStartColourAtTheWrittenStart)
{
    FilledDrawable fill;
    Init(fill, R"(gradient="1" gradient-color="0,#ffffff;1,#000000" gradient-direction="right" mirror-gradient="1")",
         100, 10);
    const juce::Image image = Render(fill, 100, 10);
    EXPECT_TRUE(Near(image.getPixelAt(0, 5), 0xFFFFFFFF)) << Describe(image.getPixelAt(0, 5));
    // The middle tells a plain run from one folded at the centre, which would already be black
    // here.
    EXPECT_TRUE(Near(image.getPixelAt(50, 5), 0xFF808080, 4)) << Describe(image.getPixelAt(50, 5));
    EXPECT_TRUE(Near(image.getPixelAt(99, 5), 0xFF000000)) << Describe(image.getPixelAt(99, 5));
}

TEST_F(DrawableRenderTest, RadialGradientRunsFromTheCentreOutwards)
{
    FilledDrawable fill;
    Init(fill, R"(gradient="1" gradient-type="radial" gradient-color="0,#ff0000;1,#0000ff" )"
               R"(gradient-direction="0.5,0.5,1,0.5")",
         100, 100);
    const juce::Image image = Render(fill, 100, 100);
    // The centre is (50, 50) and the end point (100, 50), so the radius is 50 pixels. The pixel
    // (50, 0) lies almost on that circle. The corner is about 70 pixels out, past the end, and
    // keeps the last colour.
    EXPECT_TRUE(Near(image.getPixelAt(50, 50), 0xFFFF0000, 8)) << Describe(image.getPixelAt(50, 50));
    EXPECT_TRUE(Near(image.getPixelAt(50, 0), 0xFF0000FF, 8)) << Describe(image.getPixelAt(50, 0));
    EXPECT_TRUE(Near(image.getPixelAt(0, 0), 0xFF0000FF)) << Describe(image.getPixelAt(0, 0));
}

TEST_F(DrawableRenderTest, AngularGradientTurnsClockwiseFromTheEndPoint)
{
    // Centre in the middle, position 0 to the right; quarter turns clockwise on screen.
    FilledDrawable fill;
    Init(fill, R"(gradient="1" gradient-type="angular" gradient-direction="0.5,0.5,1,0.5" )"
               R"(gradient-color="0,#ff0000;0.25,#00ff00;0.5,#0000ff;0.75,#ffff00;1,#ff0000")",
         100, 100);
    struct Probe
    {
        int x, y;
        juce::uint32 colour;
    };
    const Probe probes[] = {
        {90, 50, 0xFFFF0000}, // 0 turn: right
        {50, 90, 0xFF00FF00}, // quarter: below
        {10, 50, 0xFF0000FF}, // half: left
        {50, 10, 0xFFFFFF00}, // three quarters: above
        {90, 90, 0xFF7F7F00}, // an eighth: half way from red to green
    };
    // At scale 2 the fill still measures 100 units but covers 200 pixels, so each probe is
    // multiplied too: (90, 50) is read at (180, 100) and must show the same colour.
    for (const float scale : {1.0f, 2.0f})
    {
        const juce::Image image = Render(fill, static_cast<int>(100 * scale), static_cast<int>(100 * scale), scale);
        for (const Probe& p : probes)
        {
            const juce::Colour pixel =
                image.getPixelAt(static_cast<int>(p.x * scale), static_cast<int>(p.y * scale));
            EXPECT_TRUE(Near(pixel, p.colour, 8)) << p.x << "," << p.y << " at scale " << scale << ": "
                                                  << Describe(pixel);
        }
    }
}

TEST_F(DrawableRenderTest, AngularGradientFollowsTheShapeUnderAnOffsetOrigin)
{
    FilledDrawable fill;
    Init(fill, R"(gradient="1" gradient-type="angular" gradient-direction="0.5,0.5,1,0.5" )"
               R"(gradient-color="0,#ff0000;0.5,#0000ff;1,#ff0000")",
         40, 40);
    juce::Image image(juce::Image::ARGB, 100, 100, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        g.setOrigin(50, 30);
        // The clip is given in the moved coordinates, so it has to follow setOrigin: it leaves the
        // columns 50 to 79 of the image.
        g.reduceClipRegion(0, 0, 30, 40); // the angular image covers only what the clip leaves
        fill.Draw(g);
    }
    // The shape's centre lands on (70, 50) in the image. This pixel is 15 to its left, half a turn
    // from the end point's side, hence blue. A centre that ignored the origin would give another
    // angle.
    EXPECT_TRUE(Near(image.getPixelAt(50 + 5, 30 + 20), 0xFF0000FF, 8)) << Describe(image.getPixelAt(55, 50));
    EXPECT_EQ(image.getPixelAt(50 + 35, 30 + 20).getAlpha(), 0); // clipped away
    EXPECT_EQ(image.getPixelAt(49, 50).getAlpha(), 0);
}

TEST_F(DrawableRenderTest, TransparentColourWithoutGradientPaintsNothingButItsShadesDo)
{
    FilledDrawable fill;
    Init(fill, R"(color="0x00FF0000")", 10, 10);
    EXPECT_EQ(Render(fill, 10, 10).getPixelAt(5, 5).getARGB(), 0u);

    FilledDrawable shaded;
    // No gradient-color is given, so the shades come from the colour itself: 0x40 is 64, which
    // makes about 58 at the top and 70 at the bottom.
    Init(shaded, R"(color="#404040" gradient="1")", 10, 100);
    const juce::Image image = Render(shaded, 10, 100);
    // Default direction is downwards: 90 % brightness at the top, 110 % at the bottom.
    const juce::Colour top = image.getPixelAt(5, 0);
    const juce::Colour bottom = image.getPixelAt(5, 99);
    EXPECT_LT(top.getRed(), 0x40);
    EXPECT_GT(bottom.getRed(), 0x40);
    EXPECT_EQ(top.getAlpha(), 0xFF);
}

// The first run of opaque pixels in row y, as "first-last", or "" when none.
std::string OpaqueRun(const juce::Image& image, int y)
{
    // The limit lies just under full alpha, so partly covered edge pixels do not count as part of
    // the run.
    const auto opaque = [&](int x) { return image.getPixelAt(x, y).getAlpha() > 0xF0; };
    int first = 0;
    // The width is tested first, so no pixel beyond the row is read and a row without opaque
    // pixels ends with first equal to the width.
    while (first < image.getWidth() && !opaque(first))
        ++first;
    if (first == image.getWidth())
        return "";
    // Stops at the first gap, so for a stroked rectangle only the left edge is reported, not the
    // right one.
    int last = first;
    while (last + 1 < image.getWidth() && opaque(last + 1))
        ++last;
    return std::to_string(first) + "-" + std::to_string(last);
}

TEST_F(DrawableRenderTest, StrokeWidthFollowsThicknessAndScale)
{
    // The rectangle (10, 10, 80, 80): its left edge is a vertical band centred on x = 10.
    StrokeDrawable stroke;
    Init(stroke, R"(thickness="4" color="#ffffff" x="10" y="10" w="80" h="80")", 100, 100, true);
    juce::Image image = Render(stroke, 100, 100);
    // Four wide and centred on x = 10, the band covers 8 to 12, which is exactly the pixels 8 to
    // 11. The right edge, centred on 90, covers 88 to 92 in the same way.
    EXPECT_EQ(OpaqueRun(image, 50), "8-11");
    EXPECT_EQ(image.getPixelAt(7, 50).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(12, 50).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(50, 50).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(89, 50).getAlpha(), 0xFF);

    const FixedScale doubled(2.0f);
    // The scale takes effect on a stroke that is already read and laid out: 4 becomes 8, so the
    // band covers 6 to 14.
    stroke.SetScaleProvider(&doubled);
    image = Render(stroke, 100, 100);
    EXPECT_EQ(OpaqueRun(image, 50), "6-13");
    // The attribute's getter reports the scaled thickness, not the 4 written in the element.
    EXPECT_EQ(static_cast<float>(stroke.GetAttributesMap().GetAttributeAccessor("thickness").getter(stroke)), 8.0f);
}

TEST_F(DrawableRenderTest, ThinStrokesAreWidenedToATenthAndEmptyOnesDrawNothing)
{
    StrokeDrawable stroke;
    Init(stroke, R"(thickness="0.05" color="#ffffff" x="10" y="10" w="80" h="80")", 100, 100, true);
    const juce::Image image = Render(stroke, 100, 100);
    // A stroke this thin never gives an opaque pixel, so the alpha along the row is added up
    // instead. A width of 0.1 gives about 25.5, while the written 0.05 would give about 13,
    // outside the tolerance. Stopping at x = 30 leaves the right edge out of the sum.
    int coverage = 0;
    for (int x = 0; x < 30; ++x)
        coverage += image.getPixelAt(x, 50).getAlpha();
    EXPECT_NEAR(coverage, 0.1 * 255, 6);

    for (const char* thickness : {"0", "-2"})
    {
        StrokeDrawable none;
        Init(none, std::string("color=\"#ffffff\" thickness=\"") + thickness + "\"", 100, 100);
        const juce::Image blank = Render(none, 100, 100);
        // Without sub-bounds the outline follows the image's border, so row 0 is where a visible
        // stroke would show.
        EXPECT_EQ(OpaqueRun(blank, 0), "") << thickness;
        EXPECT_TRUE(none.IsInvisible());
    }
}

TEST_F(DrawableRenderTest, DashesAndGapsHaveTheScaledDashLength)
{
    StrokeDrawable stroke;
    Init(stroke, R"(thickness="2" color="#ffffff" dash-length="4")", 100, 20);
    const FixedScale doubled(2.0f);
    stroke.SetScaleProvider(&doubled);
    // The path gives the outline to stroke, but the area has to be filled in as well: a shape
    // whose area is empty is not painted.
    ShapeRecord line;
    line.kind = ShapeRecord::Path;
    line.path.startNewSubPath(0, 10);
    line.path.lineTo(100, 10);
    line.area = {0, 0, 100, 20};
    stroke.SetShape(line);
    const juce::Image image = Render(stroke, 100, 20);
    // 8-pixel dashes and gaps, starting with a dash; the line is 4 pixels thick.
    for (const int x : {1, 6, 17, 22, 33})
        EXPECT_EQ(image.getPixelAt(x, 10).getAlpha(), 0xFF) << x;
    for (const int x : {9, 14, 25, 30})
        EXPECT_EQ(image.getPixelAt(x, 10).getAlpha(), 0) << x;
    // Column 3 is inside a dash, so only the thickness can leave it empty: 4 pixels around y = 10
    // end at 12.
    EXPECT_EQ(image.getPixelAt(3, 12).getAlpha(), 0);

    // A dash length of 0 means a solid line. The shape set before outlives the second Init: the
    // outline of the bounds would show only its left edge in row 10.
    Init(stroke, R"(thickness="2" color="#ffffff" dash-length="0")", 100, 20);
    EXPECT_EQ(OpaqueRun(Render(stroke, 100, 20), 10), "0-99");
}

TEST_F(DrawableRenderTest, ShapesWithoutAreaAreNotPainted)
{
    FilledDrawable fill;
    Init(fill, R"(color="#ffffff")", 10, 10);
    ShapeRecord path;
    path.kind = ShapeRecord::Path;
    path.path.addRectangle(0, 0, 10, 10);
    // The path covers the whole image, yet the zero width of the area alone is enough to suppress
    // the painting.
    path.area = {0, 0, 0, 10};
    fill.SetShape(path);
    EXPECT_EQ(Render(fill, 10, 10).getPixelAt(5, 5).getAlpha(), 0);

    // No bounds anywhere: the drawing rectangle is empty.
    FilledDrawable unplaced;
    XmlSnippet xml(R"(<w color="#ffffff"/>)");
    // Read directly instead of through Init, because Init would set bounds.
    unplaced.InitFromXML(xml.Node(), nullptr, mContext, "", false);
    EXPECT_EQ(Render(unplaced, 10, 10).getPixelAt(0, 0).getAlpha(), 0);
}

TEST_F(DrawableRenderTest, EllipsesAreInscribedInTheirArea)
{
    FilledDrawable fill;
    Init(fill, R"(color="#ffffff")", 100, 100);
    ShapeRecord ellipse;
    ellipse.kind = ShapeRecord::Ellipse;
    ellipse.area = {0, 0, 100, 100};
    fill.SetShape(ellipse);
    const juce::Image image = Render(fill, 100, 100);
    EXPECT_EQ(image.getPixelAt(50, 50).getAlpha(), 0xFF);
    // The circle has its centre at (50, 50) and a radius of 50. This pixel is about 67 away from
    // the centre and stays empty, while (50, 1) is about 49 away and is filled.
    EXPECT_EQ(image.getPixelAt(2, 2).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(50, 1).getAlpha(), 0xFF);
}

} // namespace
