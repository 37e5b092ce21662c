// The equaliser spectrum's drawing over the spectrum: the curves, the fills between them, the band
// outline, the control points and the dB legend.

#include "Widgets/Screens/EQSpectrum.h"

#include "Graphics/NDrawable.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// A polyline in drawing coordinates (y up) as a toolkit path of the component (y down).
juce::Path EqSpectrumPolyline(const std::vector<juce::Point<float>>& points, float height)
{
    // Taking y from height flips it, so a point at y 0 lands on the bottom edge. An empty list
    // gives an empty path.
    juce::Path path;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const juce::Point<float> p{points[i].x, height - points[i].y};
        if (i == 0)
            path.startNewSubPath(p);
        else
            path.lineTo(p);
    }
    return path;
}

void EqSpectrumDisc(juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

void EqSpectrumRing(juce::Graphics& g, juce::Point<float> centre, float radius, float thickness)
{
    g.drawEllipse(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius, thickness);
}

} // namespace

// Maps mMinDb to 0 and mMaxDb to the component's height, linearly, with y up. With a range of -30
// to 30 dB and a height of 300, 15 dB gives 225.
float EQSpectrum::YOfDb(float db) const
{
    const float span = mOptions.mMaxDb - mOptions.mMinDb;
    // The negated comparison also catches a span that is not a number. Plus infinity goes far
    // above the area; minus infinity and NaN go far below, as NaN fails the comparison with
    // mMaxDb.
    if (!(span > 0.0f) || !std::isfinite(db))
        return db > mOptions.mMaxDb ? static_cast<float>(getHeight()) * 4.0f : -static_cast<float>(getHeight()) * 4.0f;
    // Far outside values are drawn just outside, never as huge coordinates.
    const float y = static_cast<float>(getHeight()) * (db - mOptions.mMinDb) / span;
    return std::clamp(y, -4.0f * static_cast<float>(getHeight()), 5.0f * static_cast<float>(getHeight()));
}

// Paints back to front: the base spectrum, the curves or the outline, the fills, then the points
// and the legend, which so stay readable on top.
void EQSpectrum::PaintBackground(juce::Graphics& g)
{
    Spectrum::PaintBackground(g);
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    // The band outline is the simple display's only curve.
    if (mBinding.mType == CurveType::SimpleHpLp)
        PaintOutline(g);
    else
        PaintCurves(g);
    PaintFills(g);
    PaintPoints(g);
    PaintLegend(g);
}

void EQSpectrum::PaintCurves(juce::Graphics& g)
{
    const auto h = static_cast<float>(getHeight());
    for (Curve& c : mCurves)
    {
        // A value's index is used as its pixel column, so a curve whose value count differs from
        // the width is skipped. A hidden curve is still drawn while its fade runs.
        if (c.mValues.size() != static_cast<std::size_t>(getWidth()) || !c.mHasData
            || !(c.mDisplayed || c.mFade.IsRunning()))
            continue;
        c.mFade.Advance();
        std::vector<juce::Point<float>> points(c.mValues.size());
        for (std::size_t j = 0; j < points.size(); ++j)
            points[j] = {static_cast<float>(j), YOfDb(c.mValues[j])};
        g.setColour(c.mFade.mCurrent);
        g.strokePath(EqSpectrumPolyline(points, h),
                     juce::PathStrokeType(GetScale() * c.mThickness, juce::PathStrokeType::curved));
    }
}

// Each pair holds two indices into mCurves, which must be below its size. The area is one closed
// outline: along the first curve from left to right, then back along the second.
void EQSpectrum::PaintFills(juce::Graphics& g)
{
    const auto h = static_cast<float>(getHeight());
    for (const auto& [a, b] : mOptions.mFillPairs)
    {
        const Curve& first = mCurves[a];
        const Curve& second = mCurves[b];
        if (!first.mHasData || !second.mHasData || !((first.mDisplayed && second.mDisplayed) || mFillFade.IsRunning()))
            continue;
        mFillFade.Advance();
        // The curves may differ in length, so the columns both have are used; fewer than two
        // enclose no area.
        const std::size_t n = std::min(first.mValues.size(), second.mValues.size());
        if (n < 2)
            continue;
        juce::Path area;
        area.startNewSubPath(0.0f, h - YOfDb(first.mValues[0]));
        for (std::size_t j = 1; j < n; ++j)
            area.lineTo(static_cast<float>(j), h - YOfDb(first.mValues[j]));
        for (std::size_t j = n; j-- > 0;)
            area.lineTo(static_cast<float>(j), h - YOfDb(second.mValues[j]));
        area.closeSubPath();
        // Where the curves cross, the outline runs the other way round; non-zero winding fills
        // those stretches too.
        area.setUsingNonZeroWinding(true);
        g.setColour(mFillFade.mCurrent);
        g.fillPath(area);
    }
}

// Returns the outline with y up, starting and ending on the bottom edge. Each outer slope spans w
// pixels: with w 40, p0 at (100, 150) and p1 at (300, 150), an open band gives (60, 0), (100,
// 150), (300, 150), (340, 0).
std::vector<juce::Point<float>> EQSpectrum::GetBandOutline()
{
    const float w = static_cast<float>(getWidth()) * GetLook().mPaddingRatio;
    const juce::Point<float> p0 = GetControlPointPosition(0);
    const juce::Point<float> p1 = GetControlPointPosition(1);
    std::vector<juce::Point<float>> outline{{p0.x - w, 0.0f}};
    const float highPass = RealValue(Band(0));
    const float lowPass = RealValue(Band(1));
    if (highPass < lowPass)
        outline.insert(outline.end(), {p0, p1});
    else if (highPass == lowPass)
        outline.push_back(p0);
    else
    {
        // The two slopes cross below the points: the band has closed to their meeting point.
        const juce::Line<float> rising({p0.x - w, 0.0f}, p0);
        // With w 40, p0 at (220, 150) and p1 at (200, 150), the slopes stand on (180, 0) and (240,
        // 0) and meet at (210, 112.5), which becomes the single peak.
        const juce::Line<float> falling(p1, {p1.x + w, 0.0f});
        juce::Point<float> crossing;
        rising.intersects(falling, crossing);
        outline.push_back(crossing);
    }
    outline.push_back({p1.x + w, 0.0f});
    return outline;
}

void EQSpectrum::PaintOutline(juce::Graphics& g)
{
    // The outline borrows the first curve's colour and thickness, so mCurves must not be empty
    // here.
    const Curve& c = mCurves.front();
    g.setColour(c.mColour);
    g.strokePath(EqSpectrumPolyline(GetBandOutline(), static_cast<float>(getHeight())),
                 juce::PathStrokeType(GetScale() * c.mThickness));
}

void EQSpectrum::PaintPoints(juce::Graphics& g)
{
    const float s = GetScale();
    const auto h = static_cast<float>(getHeight());
    for (int k = 0; k < GetPointCount(); ++k)
    {
        const juce::Point<float> at = GetControlPointPosition(k);
        // Control points come with y up; the flip puts them in the mouse's coordinates, which the
        // hover test below needs.
        const juce::Point<float> centre{at.x, h - at.y};
        const bool hovered = centre.getDistanceSquaredFrom(mLastMouse.toFloat()) < (20.0f * s) * (20.0f * s);
        const bool selected = k == mSelected;
        if (mOptions.mSimpleCircle && selected)
        {
            const juce::Colour fill = mOptions.mSelectedFill;
            g.setColour(hovered ? fill : fill.withBrightness(fill.getBrightness() / 2.0f));
            EqSpectrumDisc(g, centre, 16.0f * s);
            g.setColour(mOptions.mSelectedBorder);
            EqSpectrumRing(g, centre, 16.0f * s, 2.0f * s);
        }
        else if (mOptions.mSimpleCircle)
        {
            g.setColour(mOptions.mPoints);
            EqSpectrumDisc(g, centre, (hovered ? 16.0f : 9.0f) * s);
        }
        else
        {
            g.setColour(mOptions.mPoints);
            if (hovered || selected)
            {
                EqSpectrumRing(g, centre, 20.0f * s, 2.0f * s);
                EqSpectrumDisc(g, centre, 8.0f * s);
            }
            else
            {
                EqSpectrumRing(g, centre, 14.0f * s, 2.0f * s);
                EqSpectrumRing(g, centre, 8.0f * s, 2.0f * s);
            }
        }
    }
}

// Pairs each label's dB value with its y, here measured down from the top. With a range of -30 to
// 30, a step of 12 and a height of 300, the first label is 24 at y 30, and -24 is the last.
std::vector<std::pair<int, float>> EQSpectrum::GetDbLabels(float fontHeight) const
{
    std::vector<std::pair<int, float>> labels;
    const int step = GetLook().mDbLinesInterval;
    const float span = mOptions.mMaxDb - mOptions.mMinDb;
    if (step < 1 || !(span > 0.0f))
        return labels;
    const int top = static_cast<int>(mOptions.mMaxDb);
    const int bottom = static_cast<int>(mOptions.mMinDb);
    // The remainder keeps the sign of top, so a negative top can start above the range: -5 with a
    // step of 12 starts at 0. Its y is negative, and the font height test below drops it.
    for (int d = top - (top % step); d > bottom; d -= step)
    {
        if (d == top)
            continue;
        const float y = (mOptions.mMaxDb - static_cast<float>(d)) * static_cast<float>(getHeight()) / span;
        if (y > 1.1f * fontHeight)
            labels.emplace_back(d, y);
    }
    return labels;
}

void EQSpectrum::PaintLegend(juce::Graphics& g)
{
    const juce::Font font = GetCurrentDrawable().GetTextPart().GetFont();
    // The scaled height serves both the font and GetDbLabels, so labels are dropped by the size
    // they are drawn at.
    const float fs = font.getHeight() * GetScale();
    g.setColour(mOptions.mLegend);
    g.setFont(font.withHeight(fs));
    const auto w = static_cast<float>(getWidth());
    for (const auto& [db, y] : GetDbLabels(fs))
        g.drawText(std::to_string(db) + "dB", juce::Rectangle<float>(w - 3.0f * fs, y - fs / 2.0f, 3.0f * fs, fs),
                   juce::Justification::centredRight, false);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
