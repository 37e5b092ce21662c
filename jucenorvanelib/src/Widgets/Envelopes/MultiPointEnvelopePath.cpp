// The geometry and drawing of the multi-point editor: segment shapes, handle placement, the
// cached outline and its painting.

#include "Widgets/Envelopes/IMultiPointEnvelopeEditor.h"

#include "LookAndFeel/NLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Norvane::JuceNorvaneLib::Widgets {

// Curve runs from 0 to 1 with 0.5 as the straight line: with a maxTension of 10, curve 0.75 gives
// 10 * 0.5 = 5 and curve 0 gives -10.
float EnvelopeCurve::TensionOfCurve(float curve, float maxTension)
{
    return maxTension * (2.0f * curve - 1.0f);
}

// The inverse of TensionOfCurve: tension 5 of 10 gives 15 / 20 = 0.75. A maxTension of 0 has no
// inverse, so the early 0 avoids a division by zero.
float EnvelopeCurve::CurveOfTension(float tension, float maxTension)
{
    return maxTension == 0.0f ? 0.0f : (maxTension + tension) / (2.0f * maxTension);
}

float EnvelopeCurve::ShapeY(float x0, float y0, float x1, float y1, float tension, float x)
{
    // Points that share an x have no slope to follow, and the share computed below would divide by
    // zero.
    if (x0 == x1)
        return (y0 + y1) / 2.0f;
    // From kStepTension on, the segment is a plain step: positive tension holds the start level,
    // negative takes the end level at once.
    if (std::abs(tension) >= kStepTension)
        return tension > 0.0f ? y0 : y1;
    // Tension 0 keeps the straight line, since the exponential ratio would be 0 / 0 there. Going
    // from y 100 to 0, halfway at tension 2, expm1(-1) / expm1(-2) = 0.731 gives 73.1; tension -2
    // gives 26.9.
    const float s = (x - x0) / (x1 - x0);
    float y = y0 + (y1 - y0) * s;
    // The mirrored form for positive tension keeps every exponent at or below 0.
    if (tension < 0.0f)
        y = y0 + (y1 - y0) * std::expm1(tension * s) / std::expm1(tension);
    else if (tension > 0.0f)
        y = y1 + (y0 - y1) * std::expm1(-tension * (1.0f - s)) / std::expm1(-tension);
    // An x beyond the segment, or rounding, must not carry the curve past its end levels.
    return std::clamp(y, std::min(y0, y1), std::max(y0, y1));
}

float IMultiPointEnvelopeEditor::DisplayY(float y) const
{
    // A bipolar shape is scaled about the middle line, any other about the bottom edge. With h 100
    // and y 20, a scale of 0.5 gives 60; a negative scale turns the shape over, so -0.5 gives 90
    // and the top edge lands on the bottom.
    const float h = static_cast<float>(getHeight()), f = mDisplayScale;
    if (mBipolar)
        return (y - h / 2.0f) * f + h / 2.0f;
    return f >= 0.0f ? (y - h) * f + h : f * y + h;
}

void IMultiPointEnvelopeEditor::UpdateSegmentHandle(int s)
{
    // Segment s needs point s + 1, so the last active point has no segment to place.
    if (s < 0 || s + 1 >= mActiveCount)
    {
        std::fputs("out of bounds dragging\n", stdout);
        return;
    }
    BendableSegment& handle = *mSegments[static_cast<std::size_t>(s)];
    const juce::Point<int> a = PointCentre(s), b = PointCentre(s + 1), size = GetHandleSize();
    const float xa = static_cast<float>(a.x), xb = static_cast<float>(b.x);
    const float ya = DisplayY(static_cast<float>(a.y)), yb = DisplayY(static_cast<float>(b.y));
    const float mid = (xa + xb) / 2.0f;
    // The tension comes from Curve(s) and then replaces the handle's own, so a caller with a new
    // tension must store it as the curve first. BuildPath reads the handle's tension, which is why
    // the outline is rebuilt last.
    const float t = EnvelopeCurve::TensionOfCurve(Curve(s), mMaxTension);
    const float centreY = t == 0.0f ? (ya + yb) / 2.0f : EnvelopeCurve::ShapeY(xa, ya, xb, yb, t, mid);
    handle.setTopLeftPosition(static_cast<int>(mid - static_cast<float>(size.x) / 2.0f),
                              static_cast<int>(centreY - static_cast<float>(size.y) / 2.0f));
    handle.SetTension(std::clamp(t, -std::abs(mMaxTension), std::abs(mMaxTension)));
    UpdateEnvelopePath();
}

juce::Path IMultiPointEnvelopeEditor::BuildPath() const
{
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const float base = mBipolar ? h / 2.0f : (mFillBottom ? h : h - static_cast<float>(GetPointSize() / 2));
    const auto y = [this](int i) { return DisplayY(static_cast<float>(PointCentre(i).y)); };
    juce::Path path;
    // The outline starts and ends 5 pixels outside the editor, which keeps the vertical edges down
    // to the base line out of view at ordinary stroke widths. It needs at least one active point;
    // UpdateEnvelopePath checks that.
    path.startNewSubPath(-5.0f, base);
    path.lineTo(-5.0f, y(0));
    path.lineTo(static_cast<float>(PointCentre(0).x), y(0));
    int last = mActiveCount - 1;
    for (int s = 0; s + 1 < mActiveCount; ++s)
    {
        const int x0 = PointCentre(s).x, x1 = PointCentre(s + 1).x;
        const float y0 = y(s), y1 = y(s + 1);
        if (x0 < 0 || x1 < 0)
        {
            // Points not laid out yet.
            last = s + 1;
            break;
        }
        const float t = std::clamp(mSegments[static_cast<std::size_t>(s)]->GetTension(), -std::abs(mMaxTension),
                                   std::abs(mMaxTension));
        if (x0 != x1 && std::abs(t) >= EnvelopeCurve::kStepTension)
        {
            // With x0 = 10 and x1 = 13 this adds columns 11, 12 and 13 at the held level; the line
            // to (x1, y1) after the branches then makes the vertical edge for positive tension.
            for (int x = x0 + 1;; ++x)
            {
                path.lineTo(static_cast<float>(x), t > 0.0f ? y0 : y1);
                if (x >= x1)
                    break;
            }
        }
        else if (x0 != x1 && std::abs(t) >= 0.0001f)
        {
            // One line per pixel column, each taking the value of the column before it.
            for (int u = x0; u < x1; ++u)
                path.lineTo(static_cast<float>(u + 1),
                            EnvelopeCurve::ShapeY(static_cast<float>(x0), y0, static_cast<float>(x1), y1, t,
                                                  static_cast<float>(u)));
        }
        path.lineTo(static_cast<float>(x1), y1);
    }
    path.lineTo(w + 5.0f, y(last));
    path.lineTo(w + 5.0f, base);
    return path;
}

void IMultiPointEnvelopeEditor::UpdateEnvelopePath()
{
    // Points and segments may lag behind the active count, and BuildPath indexes both without
    // checks: n active points need n components and n - 1 segments.
    if (mActiveCount < 1 || static_cast<int>(mPointComponents.size()) < mActiveCount
        || static_cast<int>(mSegments.size()) < mActiveCount - 1)
        return;
    juce::Path path = BuildPath();
    // An identical outline needs no repaint.
    if (path == mPath)
        return;
    mPath = std::move(path);
    ++mPathRebuilds;
    repaint();
}

void IMultiPointEnvelopeEditor::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    PaintEnvelope(g);
}

void IMultiPointEnvelopeEditor::PaintEnvelope(juce::Graphics& g)
{
    if (mPointComponents.empty())
        return;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    if (mBipolar && w > 0.0f)
    {
        g.setColour(mPrettyAlpha ? mBipolarLineColour.withAlpha(static_cast<juce::uint8>(0x33)) : mBipolarLineColour);
        g.fillRect(0.0f, h / 2.0f, w, 1.0f);
    }
    // A design height of 0 (children never loaded) draws at the nominal thickness.
    const float scale = mDesignHeight > 0 ? h / static_cast<float>(mDesignHeight) : 1.0f;
    // The stroke grows with the editor: thickness 2 at a design height of 200 becomes 4 at a
    // height of 400.
    const float stroke = mSegmentThickness * scale;
    if (mDrawGlow)
        LookAndFeel::NLookAndFeel::GetInstance().StrokePathWithGlow(g, mPath, mSegmentColour, stroke, 8.0f * stroke);
    else
    {
        g.setColour(mSegmentColour);
        g.strokePath(mPath, juce::PathStrokeType(stroke, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    if (!mDrawAlpha || g.getClipBounds().isEmpty() || mPath.isEmpty())
        return;
    // The two outer cases keep the cast within 0 to 255; a fill alpha of 0.5 gives 128.
    const juce::uint8 a = mFillAlpha <= 0.0f  ? 0
                          : mFillAlpha >= 1.0f ? 255
                                               : static_cast<juce::uint8>(std::round(255.0f * mFillAlpha));
    if (!mPrettyAlpha)
    {
        g.setColour(mSegmentColour.withAlpha(a));
    }
    else
    {
        juce::ColourGradient gradient(mSegmentColour.withAlpha(a), 0.0f, 0.0f, mSegmentColour.withAlpha(juce::uint8(0)),
                                      0.0f, mBipolar ? h : 0.9f * h, false);
        if (mBipolar)
        {
            gradient.addColour(0.5, mSegmentColour.withAlpha(juce::uint8(0)));
            gradient.addColour(1.0, mSegmentColour.withAlpha(a));
        }
        g.setGradientFill(gradient);
    }
    g.fillPath(mPath);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
