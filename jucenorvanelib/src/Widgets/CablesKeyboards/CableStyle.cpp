/*
 * Draws a cable from simulated points, which it rounds to pixels and keeps in its parent's
 * coordinates. UpdatePath moves the bounds, rebuilds the path relative to them and asks for a
 * repaint; painting then only strokes that path with the shades prepared by SetColour. Deviation
 * compares new points with the kept ones, so a caller can judge whether an update is worthwhile.
 */
#include "Widgets/CablesKeyboards/CableStyle.h"

#include "Widgets/CablesKeyboards/SimulatedCable.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

int Rounded(double v)
{
    return static_cast<int>(v + 0.5);
}

juce::Rectangle<int> SegmentsArea(const std::array<juce::Point<int>, CableStyle::kPointCount>& points,
                                  juce::Point<int> origin, int thickness)
{
    // Each segment's box is padded by the thickness on all sides, so a level one still has height:
    // from (0,0) to (10,0) at thickness 5 it is 20 by 10, starting at (-5,-5). The first box
    // replaces the empty area instead of joining it, which would stretch the result to the origin.
    juce::Rectangle<int> area;
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        const juce::Point<int> a = points[i - 1] - origin, b = points[i] - origin;
        const juce::Rectangle<int> box(std::min(a.x, b.x) - thickness, std::min(a.y, b.y) - thickness,
                                       std::abs(b.x - a.x) + 2 * thickness, std::abs(b.y - a.y) + 2 * thickness);
        if (!box.isEmpty())
            area = area.isEmpty() ? box : area.getUnion(box);
    }
    return area;
}

} // namespace

CableStyle::CableStyle(const std::string& name) : SmartComponent(name)
{
    setInterceptsMouseClicks(false, false);
}

void CableStyle::SetColour(std::uint32_t argb)
{
    mColour = argb;
    const juce::Colour c(argb);
    const juce::Colour dark = c.withBrightness(std::min(c.getBrightness() * 0.5f, 1.0f));
    const juce::Colour light0 = c.withBrightness(std::min(c.getBrightness() * 2.0f, 1.0f));
    const juce::Colour light = light0.withSaturation(std::min(light0.getSaturation() * 0.5f, 1.0f));
    // Index 0 is the dark end and 255 the light one. With a channel at 200 in the light colour and
    // 80 in the dark, index 0 gives 200 - 120 = 80 and index 255 gives 200.
    for (int i = 0; i < 256; ++i)
    {
        const float w = static_cast<float>(255 - i) / 255.0f;
        const auto channel = [w](int l, int d) { return static_cast<std::uint32_t>(l - static_cast<int>((l - d) * w)); };
        const std::uint32_t r = channel(light.getRed(), dark.getRed());
        const std::uint32_t g = channel(light.getGreen(), dark.getGreen());
        const std::uint32_t b = channel(light.getBlue(), dark.getBlue());
        mShade[static_cast<std::size_t>(i)] = (static_cast<std::uint32_t>(light.getAlpha()) << 24) | (r << 16) | (g << 8) | b;
    }
    repaint();
}

int CableStyle::Deviation(const std::vector<CablePoint>& points, int limit) const
{
    int sum = 0;
    const std::size_t n = std::min(points.size(), mDrawnPoints.size());
    for (std::size_t i = 0; i < n && sum < limit; ++i)
    {
        const int dx = std::abs(Rounded(points[i].x) - mDrawnPoints[i].x);
        const int dy = std::abs(Rounded(points[i].y) - mDrawnPoints[i].y);
        // The root is cut to an int for each point, so large moves weigh less than their distance:
        // offsets of 3 and 1 add 2, and a single pixel adds 1. The sum may end above the limit, as
        // the test comes before the next point.
        sum += static_cast<int>(std::sqrt(static_cast<double>(dx + dy)));
    }
    return sum;
}

juce::Rectangle<int> CableStyle::CoveredArea() const
{
    return SegmentsArea(mDrawnPoints, {}, mThickness);
}

void CableStyle::UpdatePath(const std::vector<CablePoint>& points)
{
    // The kept points have a fixed count, so a path of another length is ignored as a whole.
    if (points.size() != mDrawnPoints.size())
        return;
    // Taken before the points change, as the old line's area can't be worked out afterwards.
    const juce::Rectangle<int> oldArea = CoveredArea();
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        // Beyond what an int holds a point is no position on any screen: keep the last drawn one.
        if (std::abs(points[i].x) < 1e9 && std::abs(points[i].y) < 1e9)
            mDrawnPoints[i] = {Rounded(points[i].x), Rounded(points[i].y)};
    }
    int minX = mDrawnPoints[0].x, maxX = minX, minY = mDrawnPoints[0].y, maxY = minY;
    for (const juce::Point<int>& p : mDrawnPoints)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const bool fits = std::abs(minX - getX()) <= 5 && std::abs(minY - getY()) <= 5 && std::abs(maxX - getRight()) <= 5
                      && std::abs(maxY - getBottom()) <= 5;
    // Leaves 10 pixels around the points: with x from 100 to 160 the bounds start at 90 and are 80
    // wide.
    if (!fits)
        setBounds(minX - 10, minY - 10, maxX - minX + 20, maxY - minY + 20);
    mPath.clear();
    // The position must be read after the bounds are set, because the path is drawn in the
    // component's own coordinates.
    const juce::Point<float> origin = getPosition().toFloat();
    mPath.startNewSubPath(mDrawnPoints[0].toFloat() - origin);
    for (std::size_t i = 1; i < mDrawnPoints.size(); ++i)
        mPath.lineTo(mDrawnPoints[i].toFloat() - origin);
    // Both areas are in the manager's coordinates, which stay put while the bounds move.
    const juce::Rectangle<int> dirty =
        (oldArea.getUnion(CoveredArea()) - getPosition()).getIntersection(getLocalBounds());
    // A hidden cable still gets its new points and path, and just asks for no repaint.
    if (isVisible() && !dirty.isEmpty())
        repaint(dirty);
}

void CableStyle::PaintBackground(juce::Graphics& g)
{
    const int t = mThickness;
    // Wide strokes come first, so each narrower one leaves an edge of the last in sight. Thickness
    // 5 makes three passes, with widths of about 3.3, 2.3 and 1.3 and shades 0, 170 and 255.
    for (int j = 0; j < t * 0.5; ++j)
    {
        int index = 255;
        // Thickness 2 would divide by zero, so its single pass keeps the lightest shade.
        if (t != 2)
            index = std::min(255, static_cast<int>(static_cast<float>(j * 512) / static_cast<float>(t - 2)));
        index = std::max(index, 0);
        juce::Colour colour(mShade[static_cast<std::size_t>(index)]);
        if (j == 0)
            colour = colour.withAlpha(static_cast<juce::uint8>(0x80));
        g.setColour(colour);
        g.strokePath(mPath, juce::PathStrokeType(static_cast<float>(t) * 0.6666667f - static_cast<float>(j),
                                                 juce::PathStrokeType::beveled, juce::PathStrokeType::rounded));
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
