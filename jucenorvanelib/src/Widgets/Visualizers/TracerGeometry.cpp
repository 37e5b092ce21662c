/*
 * Turns the column points of one tracer stream into vertex lists for OpenGL, and builds the alpha
 * strips that shade them. BuildTracerVertices refills the three lists of a TracerVertices from the
 * points ComputeTracerColumns made, and relies on their order: for audio streams, the top edge
 * left to right and then the bottom edge back. Reserve is meant to run first with the largest
 * point count, so that refilling needs no new memory. BandShade and FadingFill describe alpha over
 * the whole area as rows of vertices, which AlphaAt can read back at a point.
 */
#include "Widgets/Visualizers/TracerGeometry.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace GLU = Graphics::OpenGLGraphicalUtility;

namespace {

// The colour's alpha byte times f, rounded to the nearest (ties to even) and at most 255, as 0..1.
float ScaledAlpha(juce::Colour colour, float f)
{
    const float a = std::nearbyint(static_cast<float>(colour.getAlpha()) * f);
    return std::clamp(a, 0.0f, 255.0f) / 255.0f;
}

// Rows of (left, right) alpha factors from the bottom up, at the given heights.
template <std::size_t Rows>
ShadeStrip MakeStrip(juce::Colour colour, float width, const std::array<float, Rows>& heights,
                     const std::array<std::array<float, 2>, Rows>& factors)
{
    // Each row takes two slots and the strip has room for six vertices, so Rows can be at most 3.
    ShadeStrip strip;
    for (std::size_t r = 0; r < Rows; ++r)
    {
        strip.mVertices[2 * r] = {0.0f, heights[r], ScaledAlpha(colour, factors[r][0])};
        strip.mVertices[2 * r + 1] = {width, heights[r], ScaledAlpha(colour, factors[r][1])};
    }
    strip.mCount = 2 * Rows;
    return strip;
}

// Rows already as alpha bytes.
template <std::size_t Rows>
ShadeStrip MakeStripOfBytes(float width, const std::array<float, Rows>& heights, const std::array<float, Rows>& bytes)
{
    ShadeStrip strip;
    for (std::size_t r = 0; r < Rows; ++r)
    {
        strip.mVertices[2 * r] = {0.0f, heights[r], bytes[r] / 255.0f};
        strip.mVertices[2 * r + 1] = {width, heights[r], bytes[r] / 255.0f};
    }
    strip.mCount = 2 * Rows;
    return strip;
}

} // namespace

void TracerVertices::Reserve(std::size_t points)
{
    // The band outline is every point and the first again; a stroke takes a few vertices a point.
    const std::size_t stroke = GLU::StrokeFloatsFor(points);
    // A vertex is two floats, so n points and the repeated first one take 2n + 2. The same list
    // holds the stroke of a value stream, hence the larger of the two sizes.
    mTrace.reserve(std::max(2 * points + 2, stroke));
    // The two extra vertices are the corners on the base line, four floats.
    mGradient.reserve(2 * points + 4);
    mOutline.reserve(stroke);
    mScratch.reserve(points + 3);
}

void BuildTracerVertices(const TracerStreamLook& look, const TracerLayout& layout, const GLU::Polyline& points,
                         TracerVertices& out)
{
    const float width = layout.mScale * look.mThickness;
    // Clearing keeps the reserved capacity, and it comes before the empty check so that a stream
    // without points leaves nothing of the last frame behind.
    out.mTrace.clear();
    out.mGradient.clear();
    out.mOutline.clear();
    if (points.empty())
        return;
    if (look.mAudio)
    {
        for (const juce::Point<float>& p : points)
            GLU::AppendVertex(out.mTrace, p);
        // The first point again closes the outline, joining the bottom edge's left end to the top
        // edge.
        GLU::AppendVertex(out.mTrace, points.front());
    }
    else
        GLU::StrokePolyline(points.data(), points.size(), out.mTrace, width, out.mScratch);
    if (look.mGradient)
    {
        // The fill closes on the middle of the area for bipolar layouts and on the bottom edge
        // otherwise; a height of 100 gives 50 or 0.
        const float base = layout.mBipolar ? static_cast<float>(layout.mHeight) * 0.5f : 0.0f;
        for (const juce::Point<float>& p : points)
            GLU::AppendVertex(out.mGradient, p);
        // The line runs left to right, so the right corner must come before the left one; swapped,
        // the outline would cross itself.
        GLU::AppendVertex(out.mGradient, {static_cast<float>(layout.mWidth), base});
        GLU::AppendVertex(out.mGradient, {points.front().x, base});
    }
    if (look.mAudio && look.mLineColour.getAlpha() != 0)
    {
        // Bipolar bands are outlined all round, unipolar ones along their top edge only.
        const std::size_t count = layout.mBipolar ? points.size() : points.size() / 2;
        GLU::StrokePolyline(points.data(), count, out.mOutline, width, out.mScratch);
    }
}

float ShadeStrip::AlphaAt(float x, float y) const
{
    if (mCount < 4)
        return 0.0f;
    std::size_t row = 0;
    // Stops at the last quad even when y lies above the strip. With rows at 0, 50 and 100, y = 70
    // moves on to row 1, the quad from 50 to 100.
    while (row + 2 < mCount / 2 && y > mVertices[2 * row + 2].y)
        ++row;
    const Vertex& bl = mVertices[2 * row];
    const Vertex& br = mVertices[2 * row + 1];
    const Vertex& tl = mVertices[2 * row + 2];
    const Vertex& tr = mVertices[2 * row + 3];
    const float dx = br.x - bl.x;
    const float dy = tl.y - bl.y;
    // Points outside the strip take the alpha of its nearest edge, and a strip without width or
    // height does not divide by zero.
    const float u = dx > 0.0f ? std::clamp((x - bl.x) / dx, 0.0f, 1.0f) : 0.0f;
    const float v = dy > 0.0f ? std::clamp((y - bl.y) / dy, 0.0f, 1.0f) : 0.0f;
    const float bottom = bl.alpha + (br.alpha - bl.alpha) * u;
    const float top = tl.alpha + (tr.alpha - tl.alpha) * u;
    return bottom + (top - bottom) * v;
}

ShadeStrip BandShade(juce::Colour colour, float width, float height, bool bipolar)
{
    // With an opaque colour the middle row runs from 128/255 at the left (127.5 rounds to the even
    // 128) to 1 at the right, and the outer rows from 102/255 to 204/255.
    if (bipolar)
        return MakeStrip<3>(colour, width, {0.0f, height * 0.5f, height},
                            {{{0.4f, 0.8f}, {0.5f, 1.0f}, {0.4f, 0.8f}}});
    return MakeStrip<2>(colour, width, {0.0f, height}, {{{0.5f, 1.0f}, {0.4f, 0.8f}}});
}

ShadeStrip FadingFill(juce::Colour colour, float gradientAlpha, float width, float height, bool bipolar)
{
    // Rounded to a whole byte here, because MakeStripOfBytes only divides by 255. An alpha of 200
    // with a gradient alpha of 0.7 gives 140.
    const float g = std::clamp(std::nearbyint(static_cast<float>(colour.getAlpha()) * gradientAlpha), 0.0f, 255.0f);
    if (bipolar)
        return MakeStripOfBytes<3>(width, {0.0f, height * 0.5f, height}, {g, 0.0f, g});
    return MakeStripOfBytes<2>(width, {0.0f, height}, {g, 0.0f});
}

} // namespace Norvane::JuceNorvaneLib::Widgets
