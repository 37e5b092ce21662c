/*
 * Checks the geometry an NDrawable derives from its XML attributes and the order in which it
 * paints its layers. Make gives a drawable its bounds and then its attributes, and the tests look
 * at the shape, the inner shape and the border path it reports, or at pixels after drawing.
 * Outlines are compared by bounds and a few probe points, not element by element. Sizes are small
 * round numbers, so that half a border thickness or a corner radius can be checked by hand.
 */
#include "Graphics/NDrawable.h"
#include "TestSharedContext.h"
#include "UiTestHarness.h"
#include "XmlSnippet.h"

#include <gtest/gtest.h>

using Norvane::JuceNorvaneLib::Graphics::NDrawable;
using Norvane::JuceNorvaneLib::Graphics::ShapeRecord;
using Norvane::JuceNorvaneLib::Testing::TestSharedContext;
using Norvane::JuceNorvaneLib::Testing::XmlSnippet;

namespace {

class NDrawableShapesTest : public UiTest::UiFixture
{
protected:
    // The XML snippet is gone once this returns, while mContext, as a fixture member, lives until
    // the test ends.
    NDrawable Make(const std::string& attributes, juce::Rectangle<float> area)
    {
        NDrawable drawable;
        // The bounds are set before the attributes are read, and the tests rely on that order
        // throughout.
        drawable.SetBounds(area);
        XmlSnippet xml("<w " + attributes + "/>");
        drawable.InitFromXML(xml.Node(), nullptr, mContext, "", false);
        return drawable;
    }
    TestSharedContext mContext;
};

// Reference outline with all four corners rounded, drawn by JUCE itself.
juce::Path Rounded(juce::Rectangle<float> r, float size)
{
    juce::Path path;
    path.addRoundedRectangle(r.getX(), r.getY(), r.getWidth(), r.getHeight(), size, size, true, true, true, true);
    return path;
}

TEST_F(NDrawableShapesTest, ShapesFollowCornersOffsetAndBorder)
{
    struct Case
    {
        const char* attributes;
        juce::Rectangle<float> area;
        int kind;
        juce::Rectangle<float> shapeArea;
        std::optional<juce::Path> path;
    };
    const juce::Rectangle<float> box(0, 0, 80, 40); // drawing rectangles start at the origin
    // In the second row an offset of 3 on both sides leaves 20 - 6 = 14 in width, but 4 - 6 in
    // height, which must stop at 0 and not turn negative. In the last row the offset shrinks the
    // rectangle and leaves the corner size at 6.
    const std::vector<Case> cases{
        {"", box, ShapeRecord::Rectangle, box, {}},
        {R"(border-offset="3")", {0, 0, 20, 4}, ShapeRecord::Rectangle, {3, 3, 14, 0}, {}},
        {R"(rounded-corners-size="6")", box, ShapeRecord::Path, box, Rounded(box, 6)},
        // A visible border grows the corners by its thickness.
        {R"(rounded-corners-size="6" border-thickness="2" border-color="#ff000000")", box, ShapeRecord::Path, box,
         Rounded(box, 8)},
        // ... unless no side is bordered.
        {R"(rounded-corners-size="6" border-thickness="2" border-color="#ff000000" border-style="0")", box,
         ShapeRecord::Path, box, Rounded(box, 6)},
        {R"(rounded-corners-size="6" border-offset="2")", box, ShapeRecord::Path, box, Rounded(box.reduced(2), 6)},
    };
    for (const Case& c : cases)
    {
        const NDrawable drawable = Make(c.attributes, c.area);
        const ShapeRecord shape = drawable.GetShapeRecord();
        EXPECT_EQ(shape.kind, c.kind) << c.attributes;
        EXPECT_EQ(shape.area, c.shapeArea) << c.attributes;
        // Rectangle rows carry no path; for them kind and area say everything.
        if (c.path)
        {
            EXPECT_EQ(shape.path.getBounds(), c.path->getBounds()) << c.attributes;
            EXPECT_EQ(shape.path.contains(box.getX() + 1.5f, box.getY() + 1.5f),
                      c.path->contains(box.getX() + 1.5f, box.getY() + 1.5f))
                << c.attributes;
            // Bounds are the same for a radius of 6 and of 8, so this point tells them apart. From
            // (2.2, 2.2) to the corner's centre it is about 5.4 for radius 6, which is inside, and
            // about 8.2 for radius 8, which is outside.
            EXPECT_EQ(shape.path.contains(box.getX() + 2.2f, box.getY() + 2.2f),
                      c.path->contains(box.getX() + 2.2f, box.getY() + 2.2f))
                << c.attributes;
        }
    }
    // Corners are limited to half the width.
    const NDrawable narrow = Make(R"(rounded-corners-size="10")", {0, 0, 8, 40});
    // On a width of 8 the size of 10 becomes 4: the middle of the top edge is still inside, the
    // extreme corner is not.
    EXPECT_TRUE(narrow.GetShapeRecord().path.contains(4.0f, 0.5f));
    EXPECT_FALSE(narrow.GetShapeRecord().path.contains(0.3f, 0.3f));
}

TEST_F(NDrawableShapesTest, PartialBordersAreOpenAndReachTheOuterEdge)
{
    const juce::Rectangle<float> box(0, 0, 100, 50);
    // Counts the separate strokes in a path. The iterator has to be advanced by next() before its
    // first element can be read.
    const auto subPaths = [](const juce::Path& path) {
        int count = 0;
        for (juce::Path::Iterator it(path); it.next();)
            count += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
        return count;
    };
    // Top and bottom only: two lines from the left edge to the right edge.
    const NDrawable topBottom = Make(R"(border-thickness="4" border-color="#ff000000" border-style="tb")", box);
    const ShapeRecord lines = topBottom.GetBorderPath();
    EXPECT_EQ(subPaths(lines.path), 2);
    // In x the lines run the full 0 to 100, since no side border is there to meet them. In y they
    // sit on the stroke's centre, half of the thickness 4 from the edges, at 2 and 48.
    EXPECT_FLOAT_EQ(lines.path.getBounds().getX(), 0.0f);
    EXPECT_FLOAT_EQ(lines.path.getBounds().getRight(), 100.0f);
    EXPECT_FLOAT_EQ(lines.path.getBounds().getY(), 2.0f);
    EXPECT_FLOAT_EQ(lines.path.getBounds().getBottom(), 48.0f);
    // Top and right with the right-hand corners rounded: one sub-path from the left edge (top-left
    // is sharp and left not drawn), round the top-right corner, down to where the bottom-right
    // curve would begin.
    const NDrawable corner = Make(
        R"(border-thickness="4" border-color="#ff000000" border-style="tr" rounded-corners="r" rounded-corners-size="10")",
        box);
    const ShapeRecord bend = corner.GetBorderPath();
    EXPECT_EQ(subPaths(bend.path), 1);
    EXPECT_FLOAT_EQ(bend.path.getBounds().getX(), 0.0f);
    EXPECT_FLOAT_EQ(bend.path.getBounds().getRight(), 98.0f);
    // 38 is the bottom stroke centre of 48 less the corner size of 10: the right side stops there
    // because the bottom is not drawn.
    EXPECT_FLOAT_EQ(bend.path.getBounds().getBottom(), 38.0f);
    // All four sides: the closed outline along the stroke's centre.
    const NDrawable all = Make(R"(border-thickness="4" border-color="#ff000000")", box);
    EXPECT_EQ(all.GetBorderPath().path.getBounds(), juce::Rectangle<float>(2, 2, 96, 46));
}

TEST_F(NDrawableShapesTest, LayersPaintInOrderAndEmptyBordersPaintNothing)
{
    const juce::Rectangle<float> box(0, 0, 60, 40);
    const auto render = [&](const std::string& attributes) {
        NDrawable drawable = Make(attributes, box);
        return UiTest::RenderWith(60, 40, [&](juce::Graphics& g) { drawable.Draw(g); });
    };
    // Eight digits start with the alpha, so #ff0000ff is opaque blue. The pixel at x = 1 lies in
    // the 4 wide left border, the one at x = 30 in the background.
    const juce::Image bordered = render(R"(bg-color="#ff0000ff" border-thickness="4" border-color="#ffff0000")");
    EXPECT_EQ(bordered.getPixelAt(1, 20), juce::Colours::red);
    EXPECT_EQ(bordered.getPixelAt(30, 20), juce::Colours::blue);
    // With no side drawn the thickness must have no effect, and the background reaches the edge.
    const juce::Image none =
        render(R"(bg-color="#ff0000ff" border-thickness="4" border-color="#ffff0000" border-style="0")");
    EXPECT_EQ(none.getPixelAt(1, 20), juce::Colours::blue);
    // The foreground covers the border.
    const juce::Image covered =
        render(R"(border-thickness="4" border-color="#ffff0000" fg-color="#ff00ff00")");
    EXPECT_EQ(covered.getPixelAt(1, 20), juce::Colour(0xff00ff00));

    NDrawable plain = Make("", box);
    const juce::Image transparent = UiTest::RenderWith(60, 40, [&](juce::Graphics& g) {
        // Filling with full transparency must leave the image as it was, without falling back to a
        // visible colour.
        plain.FillShape(g, juce::Colours::transparentBlack);
    });
    EXPECT_EQ(transparent.getPixelAt(30, 20).getAlpha(), 0);
    // Without a border nothing is taken off, so the inner and the outer shape are equal.
    EXPECT_EQ(plain.GetInnerShapeRecord(), plain.GetShapeRecord());
    const NDrawable thick = Make(R"(border-thickness="5" border-color="#ff000000")", box);
    // The inner shape loses the full thickness on each side, 50 by 30 here, unlike the border
    // path, which runs at half of it.
    EXPECT_EQ(thick.GetInnerShapeRecord().area, box.reduced(5));
}

} // namespace
