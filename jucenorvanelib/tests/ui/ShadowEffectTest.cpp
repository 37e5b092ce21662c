/*
 * Checks the ShadowEffect drawing routines against an independently computed reference. A shape is
 * drawn into an image, reduced to a plane of alpha values by AlphaOf, and set beside a second
 * plane made by filling the displaced shape and passing it through GaussianBlur; Compare then
 * condenses the differences on one side of the shape's edge. The remaining tests probe chosen
 * pixels or whole planes for the radius limits, the side a shadow keeps to, the graphics state
 * afterwards and component snapshots. Planes passed to GaussianBlur must be kWidth by kHeight,
 * because it indexes by those constants.
 */
#include "Graphics/ShadowEffect.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using Norvane::JuceNorvaneLib::Graphics::ShadowEffect;

namespace {

// Large enough that no shadow is cut off: the ellipse ends at x 130 and y 95, and the offset of 4,
// 6 plus a radius of 12 takes its shadow to 146 and 113.
constexpr int kWidth = 170;
constexpr int kHeight = 150;

// A plane of values 0..1, one per pixel.
using Plane = std::vector<double>;

// Values are stored row by row, pixel (x, y) at y * width + x. Alpha alone is enough because the
// shadows compared here are black, so their strength shows only there.
Plane AlphaOf(const juce::Image& image)
{
    Plane plane(static_cast<std::size_t>(image.getWidth() * image.getHeight()));
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            plane[static_cast<std::size_t>(y * image.getWidth() + x)] = image.getPixelAt(x, y).getFloatAlpha();
    return plane;
}

// The shape's coverage, as the toolkit's antialiased filling gives it.
Plane Coverage(const juce::Path& path, juce::Point<int> offset = {})
{
    return AlphaOf(UiTest::RenderWith(kWidth, kHeight, [&](juce::Graphics& g) {
        g.setColour(juce::Colours::white);
        g.fillPath(path, juce::AffineTransform::translation(offset.toFloat()));
    }));
}

// A direct Gaussian blur (separable, in double precision); values beyond the plane are `outside`.
Plane GaussianBlur(const Plane& in, double sigma, double outside)
{
    // Four standard deviations hold nearly all of the curve's weight. For radius 12, sigma is
    // about 5.29, so the reach is 22 and the kernel has 45 entries.
    const int reach = static_cast<int>(std::ceil(4 * sigma));
    std::vector<double> kernel;
    double total = 0;
    for (int i = -reach; i <= reach; ++i)
        total += kernel.emplace_back(std::exp(-i * i / (2 * sigma * sigma)));
    // With weights that sum to 1, a constant area keeps its value. That is why the second pass can
    // use the same `outside` value as the first.
    for (double& k : kernel)
        k /= total;
    const auto pass = [&](const Plane& src, bool horizontal) {
        Plane out(src.size());
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                double sum = 0;
                for (int i = -reach; i <= reach; ++i)
                {
                    const int sx = horizontal ? x + i : x;
                    const int sy = horizontal ? y : y + i;
                    const bool inside = sx >= 0 && sy >= 0 && sx < kWidth && sy < kHeight;
                    sum += kernel[static_cast<std::size_t>(i + reach)]
                           * (inside ? src[static_cast<std::size_t>(sy * kWidth + sx)] : outside);
                }
                out[static_cast<std::size_t>(y * kWidth + x)] = sum;
            }
        return out;
    };
    return pass(pass(in, true), false);
}

// The blur's kernel is a tent of the given radius in each direction: a Gaussian of the same variance.
double SigmaOf(int radius)
{
    // A tent with weights radius + 1 - |i| has variance radius * (radius + 2) / 6. Radius 1 gives
    // weights 1, 2, 1 and variance 0.5; radius 12 gives 28.
    return std::sqrt(radius * (radius + 2) / 6.0);
}

struct Comparison
{
    double largestDifference = 0;
    double totalDifference = 0;
    int comparedPixels = 0;
    int shadowPixels = 0; // compared pixels where the reference has a visible shadow
};

// Compares where `where` holds (pixels entirely outside, or entirely inside, the shape).
Comparison Compare(const Plane& drawn, const Plane& reference, const std::function<bool(std::size_t)>& where)
{
    // Both planes must have the same size and layout, since one index serves both. If `where`
    // selects nothing, all results stay zero, so callers need a separate check that something was
    // compared.
    Comparison result;
    for (std::size_t i = 0; i < drawn.size(); ++i)
    {
        if (!where(i))
            continue;
        ++result.comparedPixels;
        if (reference[i] > 0.05)
            ++result.shadowPixels;
        result.largestDifference = std::max(result.largestDifference, std::abs(drawn[i] - reference[i]));
        result.totalDifference += std::abs(drawn[i] - reference[i]);
    }
    return result;
}

// The edges lie on whole pixels, x 45 to 115 and y 40 to 90, whereas a curved outline also has
// partly covered edge pixels.
juce::Path RectanglePath()
{
    juce::Path path;
    path.addRectangle(45.0f, 40.0f, 70.0f, 50.0f);
    return path;
}

juce::Path EllipsePath()
{
    juce::Path path;
    path.addEllipse(40.0f, 35.0f, 90.0f, 60.0f);
    return path;
}

// The two offsets differ, so swapping horizontal and vertical displacement would change the
// result.
const juce::DropShadow kShadow(juce::Colours::black, 12, {4, 6});

struct ShapeCase
{
    const char* name;
    std::function<juce::Path()> shape;
    std::function<void(juce::Graphics&, const juce::Path&, bool inner)> draw;
    bool inner;
    double tolerance;     // at any pixel
    double meanTolerance; // over the pixels where either has a visible shadow
};

class ShadowEffectTest : public UiTest::UiFixture
{
};

// The blurred shadow is a Gaussian blur of the displaced shape, seen only outside it (outer) or
// inside it (inner). The gradient approximations of rectangles and circles follow the same curve
// more loosely.
TEST_F(ShadowEffectTest, ShadowsMatchAGaussianBlurOfTheDisplacedShape)
{
    const auto byPath = [](juce::Graphics& g, const juce::Path& p, bool inner) {
        ShadowEffect::DrawForPath(kShadow, g, p, inner);
    };
    // The bounds of a rectangular path are the shape itself, so the path can stand in for the
    // rectangle argument. The same holds below for the ellipse that fills its bounds.
    const auto byRectangle = [](juce::Graphics& g, const juce::Path& p, bool inner) {
        ShadowEffect::DrawForRectangle(kShadow, g, p.getBounds(), inner);
    };
    const auto byEllipse = [](juce::Graphics& g, const juce::Path& p, bool inner) {
        ShadowEffect::DrawForEllipse(kShadow, g, p.getBounds(), inner);
    };
    const auto circle = [] {
        juce::Path path;
        path.addEllipse(45.0f, 35.0f, 70.0f, 70.0f);
        return path;
    };
    const std::vector<ShapeCase> cases{
        {"rectangle path, outer", RectanglePath, byPath, false, 0.05, 0.015},
        {"ellipse path, outer", EllipsePath, byPath, false, 0.05, 0.015},
        {"rectangle path, inner", RectanglePath, byPath, true, 0.05, 0.015},
        {"ellipse path, inner", EllipsePath, byPath, true, 0.05, 0.015},
        {"rectangle gradients, outer", RectanglePath, byRectangle, false, 0.25, 0.05},
        {"circle gradients, outer", circle, byEllipse, false, 0.25, 0.05},
    };
    for (const ShapeCase& c : cases)
    {
        const juce::Path shape = c.shape();
        const Plane drawn = AlphaOf(UiTest::RenderWith(kWidth, kHeight, [&](juce::Graphics& g) { c.draw(g, shape, c.inner); }));
        const Plane coverage = Coverage(shape);
        // Only the shadow moves. The undisplaced coverage still decides which pixels count as
        // inside or outside.
        Plane displaced = Coverage(shape, kShadow.offset);
        if (c.inner)
            for (double& v : displaced)
                v = 1.0 - v;
        // An inner shadow is cast by everything around the shape, hence the inverted plane. Beyond
        // the canvas there is no shape either, so the surroundings count as 1 for inner and 0 for
        // outer.
        const Plane reference = GaussianBlur(displaced, SigmaOf(kShadow.radius), c.inner ? 1.0 : 0.0);
        const double side = c.inner ? 1.0 : 0.0;
        // The exact comparison leaves out antialiased edge pixels, whose coverage lies between 0
        // and 1 and which belong to neither side.
        const Comparison result = Compare(drawn, reference, [&](std::size_t i) { return coverage[i] == side; });
        // Keeps the comparison from passing on an almost empty reference.
        EXPECT_GT(result.shadowPixels, 500) << c.name;
        EXPECT_LE(result.largestDifference, c.tolerance) << c.name << " over " << result.comparedPixels << " pixels";
        // Dividing by the shadow pixels rather than by all compared ones stops the large empty
        // area from hiding a poor match.
        EXPECT_LE(result.totalDifference / result.shadowPixels, c.meanTolerance) << c.name;
        // The other side of the shape stays untouched.
        const Comparison otherSide = Compare(drawn, Plane(drawn.size(), 0.0),
                                             [&](std::size_t i) { return coverage[i] == 1.0 - side; });
        // Compared with a plane of zeros, the largest difference is the strongest alpha found on
        // that side. It must be exactly zero, with no tolerance.
        EXPECT_EQ(otherSide.largestDifference, 0.0) << c.name;
    }
}

TEST_F(ShadowEffectTest, BlurRadiusIsClampedToTwoAnd254)
{
    const auto blurred = [](int radius) {
        // A step from full to nothing in the middle of every row.
        juce::Image image(juce::Image::SingleChannel, 600, 3, true, juce::SoftwareImageType());
        // The step at x 300 leaves room for the widest blur: radius 254 reaches from 46 to 554
        // within the 600 pixels.
        image.clear({0, 0, 300, 3}, juce::Colours::white);
        ShadowEffect::StackBlur(image, radius);
        return AlphaOf(image);
    };
    const std::vector<std::pair<int, int>> same{{1, 2}, {0, 2}, {-4, 2}, {300, 254}, {255, 254}};
    // A clamped radius must run the very same computation as the limit, so whole planes are
    // compared for equality.
    for (const auto& [asked, used] : same)
        EXPECT_EQ(blurred(asked), blurred(used)) << asked;
    // Neighbouring radii must differ, which shows that 3 and 253 are still used as given and the
    // limits are no tighter than 2 and 254.
    EXPECT_NE(blurred(3), blurred(2));
    EXPECT_NE(blurred(253), blurred(254));
}

TEST_F(ShadowEffectTest, UndisplacedShadowsKeepToTheirSideOfTheEdge)
{
    const juce::DropShadow centred(juce::Colours::black, 10, {0, 0});
    const juce::Rectangle<float> area(40.0f, 40.0f, 80.0f, 60.0f);
    // Inner rectangle without offset: no solid band, strongest at the edge, nothing a radius inside.
    const juce::Image inner = UiTest::RenderWith(kWidth, kHeight, [&](juce::Graphics& g) {
        ShadowEffect::DrawForRectangle(centred, g, area, true);
    });
    EXPECT_EQ(inner.getPixelAt(80, 70).getAlpha(), 0);
    EXPECT_GT(inner.getPixelAt(40, 70).getAlpha(), inner.getPixelAt(45, 70).getAlpha());
    // The left edge is at x 40, so this pixel lies 12 inside it, beyond the radius of 10. The
    // pixel at x 30 is outside the rectangle, where an inner shadow must not appear.
    EXPECT_EQ(inner.getPixelAt(52, 70).getAlpha(), 0);
    EXPECT_EQ(inner.getPixelAt(30, 70).getAlpha(), 0);
    // Outer path shadow: nothing inside the shape, some just outside it.
    juce::Path shape;
    shape.addRoundedRectangle(area, 12.0f);
    const juce::Image outer = UiTest::RenderWith(kWidth, kHeight, [&](juce::Graphics& g) {
        ShadowEffect::DrawForPath(centred, g, shape, false);
    });
    EXPECT_EQ(outer.getPixelAt(80, 70).getAlpha(), 0);
    EXPECT_EQ(outer.getPixelAt(42, 70).getAlpha(), 0);
    // The pixel's centre is 1.5 outside a straight part of the edge. With a sigma of about 4.47
    // for radius 10, a Gaussian leaves roughly 37 percent there, an alpha near 94, so 60 allows
    // some margin.
    EXPECT_GT(outer.getPixelAt(38, 70).getAlpha(), 60);
}

TEST_F(ShadowEffectTest, TheGraphicsStateIsLeftAsItWas)
{
    const juce::Rectangle<float> area(40.0f, 40.0f, 60.0f, 40.0f);
    juce::Path ellipse;
    ellipse.addEllipse(area);
    const std::vector<std::function<void(juce::Graphics&)>> draws{
        [&](juce::Graphics& g) { ShadowEffect::DrawForPath(kShadow, g, ellipse, false); },
        [&](juce::Graphics& g) { ShadowEffect::DrawForPath(kShadow, g, ellipse, true); },
        [&](juce::Graphics& g) { ShadowEffect::DrawForRectangle(kShadow, g, area, false); },
        [&](juce::Graphics& g) { ShadowEffect::DrawForRectangle(kShadow, g, area, true); },
        [&](juce::Graphics& g) { ShadowEffect::DrawForEllipse(kShadow, g, area, false); },
        [&](juce::Graphics& g) { ShadowEffect::DrawForEllipse(kShadow, g, area, true); },
    };
    for (std::size_t i = 0; i < draws.size(); ++i)
    {
        const juce::Image image = UiTest::RenderWith(kWidth, kHeight, [&](juce::Graphics& g) {
            g.setColour(juce::Colours::white);
            draws[i](g);
            // Clip bounds are only the enclosing rectangle, so a hole left in the clip would not
            // show here. The two fills that follow cover that case.
            EXPECT_EQ(g.getClipBounds(), juce::Rectangle<int>(0, 0, kWidth, kHeight)) << i;
            // Lies outside the shape, so it would be lost if the clip of an inner shadow stayed in
            // force. The colour is not set again, so a changed colour would show too.
            g.fillRect(0, 0, 5, 5);
            // Covers x 60 to 61 and y 55 to 56, well inside both the rectangle and the ellipse,
            // and would be missing if an outer shadow left the shape excluded.
            g.fillRect(area.toNearestInt().withSize(2, 2).translated(20, 15));
        });
        EXPECT_EQ(image.getPixelAt(2, 2), juce::Colours::white) << i;
        EXPECT_EQ(image.getPixelAt(61, 56), juce::Colours::white) << i;
    }
}

// A component's shadow lies around it, outside its bounds: its parent paints it, as the wrapper
// widgets do.
TEST_F(ShadowEffectTest, SnapshotsShowTheShadowOutsideTheComponent)
{
    // The child paints nothing itself, so what the snapshot shows comes from the parent's paint.
    struct Shadowed : juce::Component
    {
        juce::Component child;
        Shadowed()
        {
            addAndMakeVisible(child);
            child.setBounds(40, 30, 100, 60);
        }
        void paint(juce::Graphics& g) override
        {
            ShadowEffect::DrawForPath(kShadow, g, [this] {
                juce::Path p;
                p.addRectangle(child.getBounds().toFloat());
                return p;
            }(), false);
        }
    } parent;
    parent.setBounds(0, 0, 200, 140);
    const juce::Image snapshot = UiTest::RenderSnapshot(parent);
    int outside = 0;
    for (int y = 0; y < snapshot.getHeight(); ++y)
        for (int x = 0; x < snapshot.getWidth(); ++x)
            if (!parent.child.getBounds().contains(x, y) && snapshot.getPixelAt(x, y).getAlpha() > 20)
                ++outside;
    EXPECT_GT(outside, 1000);
    // Below and to the right, where the offset pushes it, the shadow reaches further.
    EXPECT_GT(snapshot.getPixelAt(90, 95).getAlpha(), snapshot.getPixelAt(90, 25).getAlpha());
    // Both pixels are about 5 from the child, which spans x 40 to 140. The shadow's shape spans 44
    // to 144, so x 145 is just past its edge while x 35 is about 9 away.
    EXPECT_GT(snapshot.getPixelAt(145, 60).getAlpha(), snapshot.getPixelAt(35, 60).getAlpha());
    // The displaced shape ends at y 96 and the blur adds 12, so nothing may remain beyond y 108.
    EXPECT_EQ(snapshot.getPixelAt(90, 125).getAlpha(), 0);
}

} // namespace
