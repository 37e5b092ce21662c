/*
 * Turns a chain of point centres into two paths, the stroked curve and the area below it, and
 * paints them. Update builds both paths or, when it returns false, touches neither, so a caller
 * can go on showing the last good shape. Paint takes its scale from the height, so both need the
 * same geometry.
 */
#include "Widgets/Curves/BreakpointCurve.h"

#include "LookAndFeel/NLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::BreakpointCurve {

namespace {

juce::Point<float> AsPoint(CurveMaths::Pixel p)
{
    return {static_cast<float>(p.mX), static_cast<float>(p.mY)};
}

// Needs at least one centre, which Update checks first. The outline runs level from each side edge
// to the nearest end point, so the area spans the full width even when the ends stand away from
// the edges.
juce::Path BreakpointFillPath(const std::vector<CurveMaths::Pixel>& centres, const Geometry& geometry)
{
    const float w = static_cast<float>(geometry.mWidth), h = static_cast<float>(geometry.mHeight);
    juce::Path fill;
    fill.startNewSubPath(0.0f, h);
    fill.lineTo(0.0f, static_cast<float>(centres.front().mY));
    for (const CurveMaths::Pixel c : centres)
        fill.lineTo(AsPoint(c));
    fill.lineTo(w, static_cast<float>(centres.back().mY));
    fill.lineTo(w, h);
    return fill;
}

} // namespace

bool Update(Paths& paths, const std::vector<CurveMaths::Pixel>& centres, const Geometry& geometry)
{
    if (centres.empty())
        return false;
    if (geometry.mGapSize > 0)
    {
        if (centres.size() < 2)
            return false;
        const float gap = CurveMaths::GapLength(geometry.mGapSize, geometry.mHeight, geometry.mReferenceHeight);
        // Computed before mCurve is cleared, so a return for lack of segments leaves the old paths
        // whole.
        const std::vector<CurveMaths::Segment> segments = CurveMaths::GappedSegments(centres, gap);
        if (segments.empty())
            return false;
        paths.mCurve.clear();
        for (const CurveMaths::Segment& s : segments)
        {
            paths.mCurve.startNewSubPath(AsPoint(s.mStart));
            paths.mCurve.lineTo(AsPoint(s.mEnd));
        }
    }
    else
    {
        paths.mCurve.clear();
        paths.mCurve.startNewSubPath(AsPoint(centres.front()));
        for (std::size_t i = 1; i < centres.size(); ++i)
            paths.mCurve.lineTo(AsPoint(centres[i]));
    }
    paths.mFill = BreakpointFillPath(centres, geometry);
    return true;
}

void Paint(juce::Graphics& g, const Paths& paths, juce::Colour colour, const Geometry& geometry)
{
    const float h = static_cast<float>(geometry.mHeight);
    // Height 100 at reference height 200 gives 0.5: a line of 1.5 pixels with a glow of 15.
    const float s = geometry.mReferenceHeight > 0 ? h / static_cast<float>(geometry.mReferenceHeight) : 1.0f;
    LookAndFeel::NLookAndFeel::GetInstance().StrokePathWithGlow(g, paths.mCurve, colour, 3.0f * s, 30.0f * s);
    // Half the colour's own alpha, used at the top edge: 255 gives 127.5, rounded to 128.
    const auto top = static_cast<juce::uint8>(std::min(255, static_cast<int>(std::lround(0.5 * colour.getAlpha()))));
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(juce::uint8(0)), 0.0f, h, colour.withAlpha(top), 0.0f,
                                           0.0f, false));
    g.fillPath(paths.mFill);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::BreakpointCurve
