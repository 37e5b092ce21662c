/*
 * Turns one stream's levels into the point, stroke, fill and opacity tables of a spectrum curve.
 * BuildSpectrumCurve empties and refills the caller's tables on each call: the stroke and the
 * polygon are derived from the points made first, while the opacities come from
 * SpectrumColumnAlpha. Reserve makes room in the same tables beforehand.
 */
#include "Widgets/Visualizers/SpectrumCurve.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace GLU = Graphics::OpenGLGraphicalUtility;

void SpectrumCurveTables::Reserve(std::size_t points)
{
    mPoints.reserve(points);
    mStroke.reserve(GLU::StrokeFloatsFor(points));
    // Two floats a vertex: one vertex for each point and two for the bottom corners.
    mPolygon.reserve(2 * points + 4);
    mGradient.reserve(points);
    mScratch.reserve(points + 3);
}

// The level is clamped whatever mClip says, so u stays within 0..1. In the default range a level
// of -80 gives u = 0.5, which the exponential mapping of order 4 lowers to about 0.12.
float SpectrumColumnAlpha(float level, const SpectrumCurveShape& shape)
{
    const float span = shape.mTop - shape.mBottom;
    const float u = span > 0.0f ? (std::clamp(level, shape.mBottom, shape.mTop) - shape.mBottom) / span : 0.0f;
    const float k = shape.mAlphaOrder;
    return shape.mExpAlphaMapping ? (std::exp(k * u) - 1.0f) / (std::exp(k) - 1.0f) : u;
}

void BuildSpectrumCurve(const std::vector<float>& levels, const SpectrumCurveShape& shape, SpectrumCurveTables& out)
{
    out.mPoints.clear();
    out.mStroke.clear();
    out.mPolygon.clear();
    out.mGradient.clear();
    // back() and front() below need at least one point.
    if (levels.empty())
        return;
    const float span = shape.mTop - shape.mBottom;
    for (std::size_t j = 0; j < levels.size(); ++j)
    {
        const float x = shape.mOffset + static_cast<float>(j);
        const float v = shape.mClip ? std::clamp(levels[j], shape.mBottom, shape.mTop) : levels[j];
        out.mPoints.emplace_back(x, span > 0.0f ? (v - shape.mBottom) * shape.mHeight / span : 0.0f);
        if (shape.mGradient)
            out.mGradient.emplace_back(x, SpectrumColumnAlpha(levels[j], shape));
    }
    if (shape.mStroke)
        GLU::StrokePolyline(out.mPoints.data(), out.mPoints.size(), out.mStroke, shape.mStrokeWidth, out.mScratch);
    if (shape.mPolygon)
    {
        for (const juce::Point<float>& p : out.mPoints)
            GLU::AppendVertex(out.mPolygon, p);
        GLU::AppendVertex(out.mPolygon, {out.mPoints.back().x, 0.0f});
        GLU::AppendVertex(out.mPolygon, {out.mPoints.front().x, 0.0f});
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
