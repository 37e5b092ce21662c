// The geometry of the OpenGL drawing utilities: what they hand to OpenGL, checked without a
// context.
#include "Graphics/OpenGLGraphicalUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::Graphics;
namespace GLU = Norvane::JuceNorvaneLib::Graphics::OpenGLGraphicalUtility;
using P = juce::Point<float>;

// A vertex list is flat, x then y, so vertex i starts at element 2 * i and size() / 2 is the
// number of vertices.
P Vertex(const GLU::VertexList& v, std::size_t i)
{
    return {v[2 * i], v[2 * i + 1]};
}

bool AllFinite(const GLU::VertexList& v)
{
    for (float f : v)
        if (!std::isfinite(f))
            return false;
    return true;
}

constexpr float kTol = 1.0e-3f;

// A segment of no length has no direction, and normalising it would give NaN. Repeated points
// therefore have to vanish: "repeat inside" has four points but two real segments, hence 8
// vertices.
TEST(GLGeometryTest, StrokeOfTooFewOrRepeatedPointsIsEmptyAndNeverNaN)
{
    struct Case
    {
        const char* what;
        GLU::Polyline points;
        std::size_t vertices; // 0: none
    };
    const std::vector<Case> cases = {
        {"no point", {}, 0},
        {"one point", {{3, 4}}, 0},
        {"two equal points", {{3, 4}, {3, 4}}, 0},
        {"all equal", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 0},
        {"two points", {{0, 0}, {10, 0}}, 4},
        {"repeat inside", {{0, 0}, {10, 0}, {10, 0}, {20, 0}}, 8},
    };
    for (const Case& c : cases)
    {
        // Filled beforehand to show that the stroke replaces the contents; appending would make
        // every count one vertex too high.
        GLU::VertexList out{1.0f, 2.0f};
        GLU::StrokePolyline(c.points, out, 2.0f);
        EXPECT_EQ(out.size() / 2, c.vertices) << c.what;
        EXPECT_TRUE(AllFinite(out)) << c.what;
    }
}

TEST(GLGeometryTest, AnOpenStrokeHasSquareEndsAndAStraightStrokeIsARectangle)
{
    GLU::VertexList out;
    GLU::StrokePolyline({{0, 0}, {10, 0}}, out, 4.0f);
    ASSERT_EQ(out.size(), 8u);
    // perp of (1, 0) is (0, 1): A + o, A - o, B + o, B - o.
    const std::vector<P> expected = {{0, 2}, {0, -2}, {10, 2}, {10, -2}};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_LT(Vertex(out, i).getDistanceFrom(expected[i]), kTol) << i;
}

TEST(GLGeometryTest, ARightAngleIsMiteredAndAU_TurnBevelled)
{
    const float hw = 1.0f;
    GLU::VertexList out;
    GLU::StrokePolyline({{0, 0}, {10, 0}, {10, 10}}, out, 2.0f * hw);
    // Two segments, four vertices each: the corner is a miter shared by both.
    ASSERT_EQ(out.size() / 2, 8u);
    // With a half width of 1 the miter tip lies about 1.414 from the corner. The first segment
    // ends with vertices 2 and 3, and the second repeats them as 4 and 5, which leaves no gap.
    EXPECT_NEAR(Vertex(out, 2).getDistanceFrom({10, 0}), hw * std::sqrt(2.0f), kTol);
    EXPECT_LT(Vertex(out, 2).getDistanceFrom(Vertex(out, 4)), kTol);
    EXPECT_LT(Vertex(out, 3).getDistanceFrom(Vertex(out, 5)), kTol);

    // A turn back by 150 degrees: the second segment starts with three bevel vertices, the last
    // one the corner itself.
    const float a = juce::degreesToRadians(150.0f);
    const P corner{10, 0};
    // The end point is about (1.34, 5), almost back over the first segment. A miter at so sharp a
    // turn would shoot far out, which is why a bevel is expected.
    const P end = corner + P{std::cos(a), std::sin(a)} * 10.0f;
    GLU::StrokePolyline({{0, 0}, corner, end}, out, 2.0f * hw);
    // Vertices 0 to 3 are the first segment, 4 to 6 the bevel and 7 to 10 the second segment.
    ASSERT_EQ(out.size() / 2, 4u + 3u + 4u);
    EXPECT_LT(Vertex(out, 6).getDistanceFrom(corner), kTol);
    // The bevelled segment starts at the plain normal offset.
    EXPECT_NEAR(Vertex(out, 7).getDistanceFrom(corner), hw, kTol);
    EXPECT_TRUE(AllFinite(out));
}

TEST(GLGeometryTest, EndsCloserThanATenThousandthCloseTheStroke)
{
    struct Case
    {
        float gap;
        bool closed;
    };
    // The first two gaps lie on either side of 0.0001, and the third closes exactly.
    for (const Case& c : {Case{0.00009f, true}, Case{0.0002f, false}, Case{0.0f, true}})
    {
        GLU::VertexList out;
        GLU::StrokePolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {c.gap, 0}}, out, 2.0f);
        ASSERT_GE(out.size(), 4u);
        // Closed: the first join is a real right-angle miter (length hw * sqrt 2); open: a square
        // end at the normal offset.
        const float first = Vertex(out, 0).getDistanceFrom({0, 0});
        if (c.closed)
            EXPECT_NEAR(first, std::sqrt(2.0f), kTol) << c.gap;
        else
            EXPECT_NEAR(first, 1.0f, kTol) << c.gap;
    }
}

TEST(GLGeometryTest, ArcsCubicsAndFlattenedPaths)
{
    // The point already in the list has to stay, as arcs are appended. Four steps add five points,
    // which makes six, and arc[3] is the middle one at a quarter turn.
    GLU::Polyline arc{{-1, -1}};
    GLU::AppendArcPoints(arc, 4, {0, 0}, 2.0f, 0.0f, juce::MathConstants<float>::pi);
    ASSERT_EQ(arc.size(), 6u);
    EXPECT_LT(arc[1].getDistanceFrom({2, 0}), kTol);
    EXPECT_LT(arc[3].getDistanceFrom({0, 2}), kTol);
    EXPECT_LT(arc[5].getDistanceFrom({-2, 0}), kTol);
    // An arc of no length and one running backwards both add nothing.
    for (const auto& [start, end] : {std::pair{1.0f, 1.0f}, std::pair{2.0f, 1.0f}})
    {
        GLU::Polyline none;
        GLU::AppendArcPoints(none, 8, {0, 0}, 1.0f, start, end);
        EXPECT_TRUE(none.empty());
    }

    // Unlike the arc, flattening cubics replaces the list, so even an empty input has to remove
    // this point.
    GLU::Polyline cubic{{9, 9}};
    GLU::FlattenCubicSegments({}, cubic);
    EXPECT_TRUE(cubic.empty());
    GLU::FlattenCubicSegments({{P{0, 0}, P{0, 10}, P{10, 10}, P{10, 0}}, {P{10, 0}, P{10, -5}, P{20, -5}, P{20, 0}}},
                              cubic);
    // Each cubic adds 20 points after the shared start: 1 + 2 * 20 = 41. The joint appears once,
    // at index 20.
    ASSERT_EQ(cubic.size(), 41u);
    EXPECT_EQ(cubic.front(), P(0, 0));
    EXPECT_EQ(cubic[20], P(10, 0));
    EXPECT_EQ(cubic.back(), P(20, 0));
    // At the middle of the curve the weights are 1, 3, 3 and 1 eighths, so y = (3 * 10 + 3 * 10) /
    // 8 = 7.5.
    EXPECT_NEAR(cubic[10].y, 7.5f, kTol); // B(0.5) of the first arch

    std::vector<GLU::Polyline> lines;
    juce::Path moves;
    // Sub-paths that only move and never draw must not leave lines of a single point behind.
    moves.startNewSubPath(1, 1);
    moves.startNewSubPath(5, 5);
    GLU::FlattenPath(moves, lines);
    EXPECT_TRUE(lines.empty());
    juce::Path square;
    square.addRectangle(0, 0, 10, 10);
    square.addRectangle(20, 0, 5, 5);
    GLU::FlattenPath(square, lines);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines)
    {
        // Four corners plus the first one again, so a closed sub-path can be recognised by its
        // equal ends.
        EXPECT_EQ(line.size(), 5u);
        EXPECT_EQ(line.front(), line.back());
    }
}

TEST(GLGeometryTest, ShapePathsOfRecordsAndNegativeSizes)
{
    ShapeRecord flipped;
    flipped.kind = ShapeRecord::Rectangle;
    // A width of -10 from x 10 covers 0 to 10, and the bounds have to come out with a positive
    // size.
    flipped.area = {10.0f, 20.0f, -10.0f, 5.0f};
    const juce::Path path = GLU::MakeShapePath(flipped);
    EXPECT_EQ(path.getBounds(), juce::Rectangle<float>(0.0f, 20.0f, 10.0f, 5.0f));
    EXPECT_TRUE(path.isUsingNonZeroWinding());

    ShapeRecord ellipse;
    ellipse.kind = ShapeRecord::Ellipse;
    ellipse.area = {0.0f, 0.0f, 20.0f, 10.0f};
    EXPECT_TRUE(GLU::MakeShapePath(ellipse).contains(10.0f, 5.0f));
    // The point (1, 1) is in the bounding box but outside the ellipse: 0.9² + 0.8² = 1.45, above
    // 1.
    EXPECT_FALSE(GLU::MakeShapePath(ellipse).contains(1.0f, 1.0f));

    ShapeRecord own;
    own.kind = ShapeRecord::Path;
    own.path.addTriangle(0, 0, 10, 0, 0, 10);
    // A record with its own path keeps that path's winding rule, whereas the rectangle above comes
    // out as non-zero.
    own.path.setUsingNonZeroWinding(false);
    EXPECT_FALSE(GLU::MakeShapePath(own).isUsingNonZeroWinding());
}

std::vector<GLU::LineStripChunk> Chunks(const GLU::Polyline& points, float overlap)
{
    std::vector<GLU::LineStripChunk> chunks;
    GLU::ForEachLineStripChunk(points.data(), static_cast<int>(points.size()), overlap,
                               [&](const GLU::LineStripChunk& c) { chunks.push_back(c); });
    return chunks;
}

// The points lie at x = i * step on a level line, so with a step of 1 an x value is also the
// point's index.
GLU::Polyline Ramp(int n, float step = 1.0f)
{
    GLU::Polyline points;
    for (int i = 0; i < n; ++i)
        points.push_back({static_cast<float>(i) * step, 0.0f});
    return points;
}

TEST(GLGeometryTest, LineStripChunksOverlapByTheGivenWidth)
{
    EXPECT_TRUE(Chunks({}, 3.0f).empty());

    // Exactly 64 points still fit into one chunk. As the last chunk, it reaches past its final
    // point by the overlap, to 66.
    auto one = Chunks(Ramp(64), 3.0f);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].count, 64);
    EXPECT_FLOAT_EQ(one[0].right, 63.0f + 3.0f);

    // 65 points, unit steps, overlap 3: the first quad ends at point 60 (63 - 3); the second chunk
    // starts at point 57 (60 - 3), numbered 1.
    auto two = Chunks(Ramp(65), 3.0f);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].count, 64);
    EXPECT_FLOAT_EQ(two[0].right, 60.0f);
    EXPECT_EQ(two[1].first, 57);
    EXPECT_EQ(two[1].iter, 1);
    EXPECT_EQ(two[1].count, 65 - 57);
    EXPECT_FLOAT_EQ(two[1].left, 57.0f);

    // Even without an overlap, the second chunk starts with the first one's last point, 63;
    // starting at 64 would leave out the segment between them.
    auto noOverlap = Chunks(Ramp(65), 0.0f);
    ASSERT_EQ(noOverlap.size(), 2u);
    EXPECT_EQ(noOverlap[1].first, 63);
}

// Values from a broken source must never hang the render thread nor read outside the points.
TEST(GLGeometryTest, LineStripChunkingEndsForEveryInput)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        std::string what;
        GLU::Polyline points;
        float overlap;
    };
    GLU::Polyline descending = Ramp(300);
    for (auto& p : descending)
        p.x = -p.x;
    GLU::Polyline withNaN = Ramp(300);
    // Every seventh point is hit, the very first included, so comparisons with x fail at the start
    // as well as along the way.
    for (std::size_t i = 0; i < withNaN.size(); i += 7)
        withNaN[i].x = nan;
    GLU::Polyline withInf = Ramp(300);
    withInf[100].x = inf;
    withInf[200].x = -inf;
    // Stepping back by the overlap can undo all progress: 64 points at a step of 0.001 span only
    // 0.063, far less than 4. With steps of 1e37 the later x values overflow to infinity.
    const std::vector<Case> cases = {
        {"all at one x", GLU::Polyline(500, P{5, 5}), 4.0f},
        {"descending", descending, 4.0f},
        {"chunk narrower than the overlap", Ramp(1000, 0.001f), 4.0f},
        {"huge overlap", Ramp(1000), 1.0e30f},
        {"infinite overlap", Ramp(1000), inf},
        {"negative overlap", Ramp(1000), -5.0f},
        {"NaN overlap", Ramp(1000), nan},
        {"NaN x", withNaN, 3.0f},
        {"infinite x", withInf, 3.0f},
        {"huge values", Ramp(1000, 1.0e37f), 3.0f},
        {"long ramp", Ramp(100000), 3.0f},
    };
    for (const Case& c : cases)
    {
        const int n = static_cast<int>(c.points.size());
        // Starts below 0 so that the first chunk may begin at point 0.
        int previous = -1;
        int chunks = 0;
        int covered = 0;
        GLU::ForEachLineStripChunk(c.points.data(), n, c.overlap, [&](const GLU::LineStripChunk& chunk) {
            ++chunks;
            // Each chunk has to begin after the one before; this strict growth bounds the number
            // of chunks by the number of points.
            EXPECT_GT(chunk.first, previous) << c.what;
            EXPECT_GE(chunk.count, 1) << c.what;
            EXPECT_LE(chunk.count, 64) << c.what;
            // The range has to stay within the points, as the caller reads them through a bare
            // pointer.
            EXPECT_LE(chunk.first + chunk.count, n) << c.what;
            EXPECT_EQ(chunk.iter, chunks - 1) << c.what;
            previous = chunk.first;
            covered = chunk.first + chunk.count;
            ASSERT_LE(chunks, n) << c.what; // at least one point of progress per chunk
        });
        // Together with the growing starts, this shows that the chunking ran to the end and did
        // not give up early on a bad value.
        EXPECT_EQ(covered, n) << c.what << ": the last chunk ends at the last point";
    }
}

} // namespace
