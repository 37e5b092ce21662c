// The knob's ring: the paint order, the ring routine (bands, dots, rounded strokes, glows,
// gradients, shadows, the wrap continuation), the track with its outline, and the hooks features
// draw their values with.

#include "Widgets/Sliders/views/SoftKnob.h"

#include "DeclarativeUI/MidiAssignable.h"
#include "Graphics/GradientFiller.h"
#include "LookAndFeel/NLookAndFeel.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

// Paints a knob's ring and the value shapes that lie on it. PaintBackground fixes the stacking
// order and sends each band to DrawRingArc, which turns a start and a span in slider positions
// into angles, picks dots, a rounded stroke or a pie segment, and fills it through ApplyArcFill.
// Radii and thicknesses are shares of RingRadius(), so 1 is the ring's outer edge. The value
// painters share the mid-band radius, clamp to the range from -mLeftAngle to mAngle, and switch
// mRingDiscrete off for a while when they need a band. The repaint helpers work from the same
// geometry, so a change to a shape has to be matched there.
constexpr float kRingTwoPi = juce::MathConstants<float>::twoPi;

// The stops of an angular gradient laid along an arc of extent k turns (k <= 1 keeps every stop;
// beyond a full turn the stops past 1 go and the colour at 1 closes the list), reversed for an
// arc drawn backwards.
juce::ColourGradient SoftKnobFitAngularStops(const juce::ColourGradient& source, float k, bool reversed)
{
    // The copy keeps the source's other settings; its stops are then rebuilt from nothing.
    juce::ColourGradient fitted = source;
    fitted.clearColours();
    const int n = source.getNumColours();
    for (int i = 0; i < n; ++i)
    {
        // Reversing walks the list from its end and mirrors each position, so that positions still
        // rise: stops at 0, 0.3 and 1 are read as 0, 0.7 and 1.
        const double p = reversed ? 1.0 - source.getColourPosition(n - 1 - i) : source.getColourPosition(i);
        const juce::Colour c = source.getColour(reversed ? n - 1 - i : i);
        // A gradient covers a full turn, the arc k of it. With k = 0.75 a stop at 0.5 lands at
        // 0.375, the middle of the arc.
        const double scaled = p * static_cast<double>(k);
        if (scaled <= 1.0)
            fitted.addColour(scaled, c);
    }
    if (k > 1.0f)
    {
        // With k = 1.25 the turn closes at 0.8 of the source, so the colour found there becomes
        // the last stop. A reversed arc reads it at 0.2.
        const double at = 1.0 / static_cast<double>(k);
        fitted.addColour(1.0, source.getColourAtPosition(reversed ? 1.0 - at : at));
    }
    return fitted;
}

} // namespace

// Sets the fill for the next path and draws nothing itself. a0 and a1 are the final angles in
// rising order, whereas the sign of arc.span still tells which end the arc starts from; the fitted
// gradient needs both.
void SoftKnob::ApplyArcFill(juce::Graphics& g, juce::Colour colour, const Arc& arc, float a0, float a1,
                            juce::Rectangle<float> paintArea) const
{
    if (arc.gradient == nullptr)
    {
        g.setColour(colour);
        return;
    }
    Graphics::NColourGradient fill =
        Graphics::Gradient::ToColourGradient(*arc.gradient, getLocalBounds().toFloat(), colour);
    if (arc.fit)
    {
        const float R = RingRadius() * arc.outer;
        if (fill.kind == Graphics::NColourGradient::Angular)
        {
            // The angular gradient starts at a0 whichever way the arc runs, so a negative span is
            // served by reversing the stops instead of moving the start point.
            fill.colours = SoftKnobFitAngularStops(fill.colours, std::fabs(a1 - a0) / kRingTwoPi, arc.span < 0.0f);
            fill.colours.point1 = {static_cast<float>(getWidth()) * 0.5f, static_cast<float>(getHeight()) * 0.5f};
            fill.colours.point2 = PointAt(a0, R);
        }
        else
        {
            // A linear gradient runs from the arc's start to its end. For start 0.5 and span -0.2
            // the start is the larger angle, a1, so the two points change places.
            fill.colours.point1 = PointAt(arc.span < 0.0f ? a1 : a0, R);
            fill.colours.point2 = PointAt(arc.span < 0.0f ? a0 : a1, R);
        }
    }
    Graphics::GradientFiller::Apply(g, fill, paintArea);
}

// Takes the centre line of a band and its width, and widens it to the band's outline before
// casting the shadow. The ends must match those of the painted band, hence roundedEnds.
void SoftKnob::DrawRingShadow(juce::Graphics& g, const Graphics::ShadowEffect& shadow, const juce::Path& path,
                              bool roundedEnds, float width)
{
    const float scale = GetScale();
    // Truncated to whole pixels: a radius that scales to less than 1 becomes 0 and no shadow is
    // drawn.
    const int radius = static_cast<int>(shadow.radius * scale);
    if (!shadow.enabled || shadow.colour.getAlpha() == 0 || radius <= 0)
        return;
    juce::Path outline;
    juce::PathStrokeType(width, juce::PathStrokeType::mitered,
                         roundedEnds ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt)
        .createStrokedPath(outline, path, {}, 1.0f);
    if (outline.isEmpty())
        return;
    const juce::Point<int> offset(static_cast<int>(static_cast<float>(shadow.offset.x) * scale),
                                  static_cast<int>(static_cast<float>(shadow.offset.y) * scale));
    Graphics::ShadowEffect::DrawForPath(juce::DropShadow(shadow.colour, radius, offset), g, outline, shadow.inner);
}

void SoftKnob::DrawRingShadows(juce::Graphics& g, juce::Colour colour, const juce::Path& path, bool roundedEnds,
                               float width)
{
    // The part being drawn is recognised by its colour alone: an arc in the foreground colour
    // counts as foreground, one in another colour as background.
    const bool foreground = colour == GetForeground().GetColour();
    // kShadowAll fits both parts. Otherwise the two tests must agree: a position of
    // kShadowForeground takes foreground arcs, and any remaining position takes the background
    // ones.
    const auto falls = [foreground](int position) {
        return position == kShadowAll || (position == kShadowForeground) == foreground;
    };
    if (falls(mRingInnerShadowPosition))
        DrawRingShadow(g, mRingInnerShadow, path, roundedEnds, width);
    if (falls(mRingDropShadowPosition))
        DrawRingShadow(g, mRingDropShadow, path, roundedEnds, width);
}

void SoftKnob::AddRingSegment(juce::Path& path, float x, float y, float width, float height, float fromRadians,
                              float toRadians, float innerProportion)
{
    path.addPieSegment(x, y, width, height, fromRadians, toRadians, innerProportion);
}

// Draws one arc of the ring in its final look. Start and span are slider positions, and a negative
// span runs backwards from the start. An arc without outer radius, a fully transparent colour or
// an empty component draws nothing, which also keeps the divisions by arc.outer below valid.
void SoftKnob::DrawRingArc(juce::Graphics& g, juce::Colour colour, const Arc& arc)
{
    if (arc.outer <= 0.0f || colour.getAlpha() == 0 || getWidth() <= 0 || getHeight() <= 0)
        return;
    // The span is put in rising order: start 0.5 with span -0.2 gives from 0.3 and extent 0.2.
    const float from = arc.start + std::min(0.0f, arc.span);
    const float extent = std::fabs(arc.span);
    float a0 = AngleOf(from);
    float a1 = AngleOf(from + extent);
    // Full circle means that both ends meet at 6 o'clock, each angle being pi within 0.001.
    const bool fullCircle = std::fabs(static_cast<double>(mAngle) - juce::MathConstants<double>::pi) < 0.001
                            && std::fabs(static_cast<double>(mLeftAngle) - juce::MathConstants<double>::pi) < 0.001;
    // On a wrapping full circle the arc may simply run on across the seam, so it stays unclamped.
    // Elsewhere clamping keeps it out of the gap between the ends.
    if (arc.clamp && !(fullCircle && mValueWrap))
    {
        a0 = std::clamp(a0, -mLeftAngle, mAngle);
        a1 = std::clamp(a1, -mLeftAngle, mAngle);
    }
    // Spans that clamp to a single point end here. Dots go on, because a value of 0 still shows
    // the first one.
    if (a0 == a1 && !mRingDiscrete)
        return;
    const float cx = static_cast<float>(getWidth()) * 0.5f;
    const float cy = static_cast<float>(getHeight()) * 0.5f;
    const float R = RingRadius() * arc.outer;
    const float glow = GetHeightRatio() * arc.glow;
    const juce::Rectangle<float> area = getLocalBounds().toFloat();
    // The look and feel draws glows; asked for only then, so that a knob without one never creates it.
    const auto lookAndFeel = [] { return &LookAndFeel::NLookAndFeel::GetInstance(); };
    juce::Path path;
    if (mRingDiscrete)
    {
        const int n = DotCount();
        if (n == 0)
            return;
        // The dots divide the range evenly from end to end; a single dot sits at 0, and its step
        // of 1 avoids a division by zero.
        const float step = n == 1 ? 1.0f : 1.0f / static_cast<float>(n - 1);
        const float d = mRingDiscreteValuesRadius * GetHeightRatio();
        for (int i = 0; i < n; ++i)
        {
            const float w = static_cast<float>(i) * step;
            // Dots are lit from 0 up to the far end of the span. With five dots and an end at 0.5,
            // those at 0, 0.25 and 0.5 show; the small tolerance keeps the last one when rounding
            // puts it just past the end.
            if (w > from + extent + 1e-6f)
                break;
            path.addEllipse(juce::Rectangle<float>(d, d).withCentre(PointAt(AngleOf(w), R)));
        }
        ApplyArcFill(g, colour, arc, a0, a1, area);
        g.fillPath(path);
        return;
    }
    const float W = R * arc.thickness;
    // Radius of the band's centre line. With a ring radius of 50, outer 1 and thickness 0.2, R is
    // 50 and Rm is 45, and a stroke 10 wide covers 40 to 50.
    const float Rm = R * (1.0f - 0.5f * arc.thickness / arc.outer);
    // The centre line serves twice: as the path stroked for rounded ends and as the base of the
    // shadows for either kind of ends.
    juce::Path shadowPath;
    shadowPath.startNewSubPath(PointAt(a0, Rm));
    shadowPath.addCentredArc(cx, cy, Rm, Rm, 0.0f, a0, a1, false);
    if (mRingRoundedCorners)
    {
        const juce::PathStrokeType stroke(W, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);
        // The glow goes first so that the sharp band covers its middle. It is widened by W because
        // it starts from the centre line and not from the band's edge.
        if (glow > 0.0f)
            lookAndFeel()->StrokePathWithGlow(g, shadowPath, colour, stroke, glow + W);
        ApplyArcFill(g, colour, arc, a0, a1, area);
        g.strokePath(shadowPath, stroke);
    }
    else
    {
        // The last argument is the inner radius over the outer one: outer 0.9 and thickness 0.1
        // give about 0.89, a band from 0.8 to 0.9 of the ring radius.
        AddRingSegment(path, cx - R, cy - R, 2.0f * R, 2.0f * R, a0, a1, 1.0f - arc.thickness / arc.outer);
        if (arc.filled)
        {
            if (glow > 0.0f)
                lookAndFeel()->FillPathWithGlow(g, path, colour, glow);
            ApplyArcFill(g, colour, arc, a0, a1, area);
            g.fillPath(path);
        }
        else
        {
            const juce::PathStrokeType stroke(arc.outlineWidth, juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt);
            if (glow > 0.0f)
                lookAndFeel()->StrokePathWithGlow(g, path, colour, stroke, glow);
            ApplyArcFill(g, colour, arc, a0, a1, area);
            g.strokePath(path, stroke);
        }
    }
    DrawRingShadows(g, colour, shadowPath, mRingRoundedCorners, W);
    // On a wrapping knob a span running past an end continues from the other end.
    if (mValueWrap && !fullCircle)
    {
        // A span from -0.1 to 0.2 has been clamped to 0 to 0.2, and this adds 0.9 to 1. A span
        // from 0.9 to 1.2 likewise gets 0 to 0.2 in addition. The added piece lies within the
        // range, which ends the recursion.
        if (from < 0.0f)
            DrawRingArc(g, colour, {from + 1.0f, -from, arc.outer, arc.thickness});
        else if (from + extent > 1.0f)
            DrawRingArc(g, colour, {from + extent - 1.0f, 1.0f - (from + extent), arc.outer, arc.thickness});
    }
}

// Must run before the track is painted, since the arcs here are wider than the visible rims and
// rely on the track to cover their middle.
void SoftKnob::PaintTrackOutline(juce::Graphics& g, float span, float t, float o)
{
    if (!mRingOutline3D)
    {
        // With t = 0.2 and o = 0.02 the arcs cover 0.78 to 1 and 0.82 to 1.02. The track then
        // hides 0.8 to 1, leaving a rim of 0.02 on each side.
        DrawRingArc(g, mRingOutlineColor, {mSpanMin, span, 1.0f, o + t});
        DrawRingArc(g, mRingOutlineColor, {mSpanMin, span, 1.0f + o, t});
        return;
    }
    // The outline is lit at both ends and in the middle and falls dark between: the ring reads as
    // a groove. Positions run from 6 o'clock clockwise, a full turn being 1.
    const float A = std::clamp(AngleOf(mSpanMin), -mLeftAngle, mAngle) / kRingTwoPi + 0.5f;
    // For a knob reaching 0.75 pi to either side, A is 0.125 and B is 0.875; the outline then
    // fades out at 0.3125 and 0.6875 and is full again at 0.5.
    const float B = std::clamp(AngleOf(mSpanMax), -mLeftAngle, mAngle) / kRingTwoPi + 0.5f;
    const float D = B - A;
    const juce::Colour c = mRingOutlineColor;
    const juce::Colour dark(0x00000000);
    Graphics::Gradient shaded;
    shaded.x0 = 0.5f;
    shaded.y0 = 0.5f;
    shaded.x1 = 0.5f;
    shaded.y1 = 1.0f;
    shaded.kind = Graphics::NColourGradient::Angular;
    shaded.stops = {{0.0f, c}, {A, c}, {A + 0.25f * D, dark}, {A + 0.5f * D, c}, {A + 0.75f * D, dark}, {B, c},
                    {1.0f, c}};
    // The first three quarters of the span show the inner rim and the last quarter the outer one,
    // once the track has covered the rest.
    Arc first{mSpanMin, 0.75f * span, 1.0f, o + t};
    first.gradient = &shaded;
    DrawRingArc(g, c, first);
    Arc second{mSpanMin + 0.75f * span, 0.25f * span, 1.0f + o, t + o};
    second.gradient = &shaded;
    DrawRingArc(g, c, second);
}

void SoftKnob::PaintRingBackground(juce::Graphics& g)
{
    const float span = mSpanMax - mSpanMin;
    const float t = GetRingThickness();
    const float o = mRingOutlineThickness;
    if (o > 0.0f)
        PaintTrackOutline(g, span, t, o);
    DrawRingArc(g, GetBackground().GetColour(), {mSpanMin, span, 1.0f, t});
}

void SoftKnob::PaintKnobImages(juce::Graphics& g)
{
    if (const juce::Image bg = GetImage("bg-image"); bg.isValid())
        g.drawImage(bg, getLocalBounds().toFloat());
}

// Builds the tint laid over the whole ring from the bottom up: hover colour, then MIDI overlay,
// then disabled overlay. kUnsetColour comes back when none applies.
juce::Colour SoftKnob::TintColour(bool enabled, bool hovered) const
{
    juce::Colour tint(kUnsetColour);
    const std::size_t index = GetParamIdxToPaint();
    // A paint index past the entries falls back to the first parameter.
    if (enabled || GetReactToMouseWhenDisabled())
        if (const auto* assignable = GetMidiAssignable(index < GetNumEntries() ? index : 0))
            tint = assignable->GetOverlayColour();
    const juce::Colour hover = const_cast<SoftKnob&>(*this).GetOwnHoverColour();
    if (enabled && hovered && (mHoverZone == 2 || (mHoverZone == 1 && mHoverColorOnRing)) && hover.getAlpha() != 0)
        tint = hover.overlaidWith(tint);
    if (!enabled && GetDisableOverlayColour().getAlpha() != 0)
        tint = tint.overlaidWith(GetDisableOverlayColour());
    return tint;
}

// PaintBackground calls this once for each of three layers; the centre and its shadow are painted
// when their own position matches. When both share a layer, the shadow goes underneath.
void SoftKnob::PaintCenterLayer(juce::Graphics& g, int layer, bool hovered, bool useHoverCentre, bool enabled)
{
    if (mCenterShadowPosition == layer)
        PaintCenterShadow(g, hovered, useHoverCentre ? mCenterHoverColor : mCenterColor);
    if (mCenterPosition == layer)
        PaintCenter(g, useHoverCentre, enabled);
}

// The order of the calls is the stacking order. Centre layers are offered before the outlines,
// after them and after the ring, and the tint comes after the value arc so that it colours both
// track and value.
void SoftKnob::PaintBackground(juce::Graphics& g)
{
    const bool hovered = IsKnobHovered();
    const bool enabled = !IsDisabledInTree();
    const bool useHoverCentre = enabled && hovered && mHoverZone != 1;
    const float t = GetRingThickness();
    const float v = ShownValue();
    PaintKnobImages(g);
    if (mMaxAngleColor.getAlpha() != 0)
    {
        // Marks at the two ends of the range, outside the ring: with t = 0.2 each covers 1.15 to
        // 1.45 of the ring radius.
        DrawRingArc(g, mMaxAngleColor, {0.0f, 0.016f, 1.15f + 1.5f * t, 1.5f * t, true, false});
        DrawRingArc(g, mMaxAngleColor, {0.984f, 0.016f, 1.15f + 1.5f * t, 1.5f * t, true, false});
    }
    PaintCenterLayer(g, kUnderEverything, hovered, useHoverCentre, enabled);
    PaintCenterOuterOutlines(g, hovered, hovered ? mCenterHoverColor : mCenterColor);
    PaintCenterLayer(g, kOverOutlines, hovered, useHoverCentre, enabled);
    PaintRingBackground(g);
    const bool borderHover = hovered && !IsInputGuarded() && mHoverZone != 0 && IsSetColour(mBorderHoverColor);
    const juce::Colour border = borderHover ? mBorderHoverColor : GetBorder().GetColour();
    // The look's scaled thickness is raised to 0.1 when positive; none draws no border.
    if (const float width = GetBorder().GetScaledThickness(); GetBorderOn() && border.getAlpha() != 0 && width > 0.0f)
        DrawRingArc(g, border, {0.0f, 1.0f, 1.0f, t, false, true, std::max(width, 0.1f)});
    if (GetValueDisplayMode() != 2)
    {
        const juce::Colour colour =
            hovered && IsSetColour(mRingHoverColor) ? mRingHoverColor : GetCurrentDrawable().GetForeground().GetColour();
        // The value arc starts at the knob's resting point. For v = 0.3 it covers 0 to 0.3,
        // bipolar 0.5 back to 0.3, and reversed 1 back to 0.3. The negative spans matter: they
        // make a fitted gradient start at the resting point. Bipolar wins over reversed.
        Arc arc{0.0f, v, 1.0f, t};
        if (mBipolar)
            arc = {0.5f, v - 0.5f, 1.0f, t};
        else if (mReverseRingDrawing)
            arc = {1.0f, v - 1.0f, 1.0f, t};
        arc.glow = mSpanGlow;
        arc.gradient = GetForeground().GetUseGradient() ? &mRingGradient : nullptr;
        arc.fit = mRingGradientFit;
        DrawRingArc(g, colour, arc);
    }
    const juce::Colour tint = TintColour(enabled, hovered);
    // A knob whose ring has neither a visible foreground nor a visible background gets no tint,
    // which would otherwise draw a ring of its own.
    if (tint.getAlpha() != 0
        && (GetForeground().GetColour().getAlpha() != 0 || GetBackground().GetColour().getAlpha() != 0))
        DrawRingArc(g, tint, {0.0f, 1.0f, 1.0f, t});
    PaintCenterLayer(g, kOverOutlinesRing, hovered, useHoverCentre, enabled);
}

// ---------------------------------------------------------------- hooks for features

void SoftKnob::DrawSpanOutline(juce::Graphics& g, juce::Colour colour, float from, float to, float glow)
{
    // The middle of the ring's band, so the thin line runs centred in the track.
    const float r = (1.0f - 0.5f * GetRingThickness()) * RingRadius();
    const float a0 = std::clamp(AngleOf(from), -mLeftAngle, mAngle);
    const float a1 = std::clamp(AngleOf(to), -mLeftAngle, mAngle);
    juce::Path arc;
    arc.startNewSubPath(PointAt(a0, r));
    arc.addCentredArc(static_cast<float>(getWidth()) * 0.5f, static_cast<float>(getHeight()) * 0.5f, r, r, 0.0f, a0,
                      a1, false);
    if (glow > 0.0f)
    {
        LookAndFeel::NLookAndFeel::GetInstance().StrokePathWithGlow(g, arc, colour, 1.0f, GetHeightRatio() * glow);
        return;
    }
    g.setColour(colour);
    g.strokePath(arc, juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void SoftKnob::PaintValueMarker(juce::Graphics& g, juce::Colour base, juce::Colour overlay, bool symmetric,
                                float value, float span)
{
    juce::Colour colour = base.overlaidWith(overlay);
    if (IsDisabledInTree())
        colour = colour.overlaidWith(GetDisableOverlayColour());
    const float inner = mInnerRingThickness;
    // Centres the marker in the band: with a ring thickness of 0.3 and an inner one of 0.1, outer
    // is 0.9 and the marker fills 0.8 to 0.9 of a ring from 0.7 to 1.
    const float outer = 1.0f - 0.5f * (GetRingThickness() - inner);
    const float glow = mHoverZone == 1 && !IsInputGuarded() ? mSpanHoverGlow : mSpanGlow;
    // Dots would mark the steps, not the span: the marker is always a band.
    const bool discrete = std::exchange(mRingDiscrete, false);
    constexpr float kGap = 0.0125f;
    Arc arc{value, span, outer, inner};
    arc.glow = glow;
    if (span != 0.0f && !symmetric)
        DrawRingArc(g, colour, arc);
    else if (span != 0.0f)
    {
        // Both halves leave a gap at the value. For value 0.5 and span 0.2 they cover 0.5125 to
        // 0.7 and 0.3 to 0.4875. A span smaller than the gap still shows as 0.01, with its sign
        // kept.
        const float s = span > 0.0f ? std::max(span - kGap, 0.01f) : std::min(span + kGap, -0.01f);
        arc.start = span > 0.0f ? value + kGap : value - kGap;
        arc.span = s;
        DrawRingArc(g, colour, arc);
        // Bounded to 0 to 255 before the narrowing to eight bits, where a larger product would
        // wrap round.
        const int alpha = std::min(255, static_cast<int>(std::lround(colour.getAlpha() * mBipolarSideOpacity)));
        arc.start = span > 0.0f ? value - kGap : value + kGap;
        arc.span = -s;
        DrawRingArc(g, colour.withAlpha(static_cast<juce::uint8>(std::max(alpha, 0))), arc);
    }
    // Restored before the early return below; otherwise the ring would go on being drawn as a
    // band.
    mRingDiscrete = discrete;
    if (!mShowSpanOutline)
        return;
    if (value > kGap)
        DrawSpanOutline(g, colour, 0.0f, value - kGap, glow);
    if (value < 1.0f - kGap)
        DrawSpanOutline(g, colour, value + kGap, 1.0f, glow);
}

// The marker's centre line, as wide as mValueMarkerWidth around the value. At the ends of the
// range clamping leaves half of it: a width of 0.04 at value 0 covers 0 to 0.02.
juce::Path SoftKnob::ValueMarkerPath(float value) const
{
    const float r = (1.0f - 0.5f * GetRingThickness()) * RingRadius();
    const float a0 = std::clamp(AngleOf(value - 0.5f * mValueMarkerWidth), -mLeftAngle, mAngle);
    const float a1 = std::clamp(AngleOf(value + 0.5f * mValueMarkerWidth), -mLeftAngle, mAngle);
    juce::Path path;
    path.startNewSubPath(PointAt(a0, r));
    path.addCentredArc(static_cast<float>(getWidth()) * 0.5f, static_cast<float>(getHeight()) * 0.5f, r, r, 0.0f, a0,
                       a1, false);
    return path;
}

void SoftKnob::PaintValueShapeInRect(juce::Graphics& g, const FeedbackStats& stats, juce::Colour under,
                                     juce::Colour over, int paramId)
{
    PaintValueShape(g, under, over, paramId, stats.mMean);
    // Written as a negation so that a NaN bound stops here as well as a minimum above the maximum.
    // The mean's marker has been painted by then.
    if (!(stats.mMin <= stats.mMax) || getWidth() <= 0 || getHeight() <= 0)
        return;
    const float a0 = std::clamp(AngleOf(stats.mMin), -mLeftAngle, mAngle);
    const float a1 = std::clamp(AngleOf(stats.mMax), -mLeftAngle, mAngle);
    const float am = std::clamp(AngleOf(stats.mMean), -mLeftAngle, mAngle);
    const float r = (1.0f - 0.5f * GetRingThickness()) * RingRadius();
    const juce::Point<float> centre(static_cast<float>(getWidth()) * 0.5f, static_cast<float>(getHeight()) * 0.5f);
    const auto faded = [under](float factor) {
        return under.withAlpha(static_cast<juce::uint8>(
            std::clamp(static_cast<int>(std::lround(factor * static_cast<float>(under.getAlpha()))), 0, 255)));
    };
    // The trail fades by the age of its ends: the older end thin, the newer one full.
    Graphics::NColourGradient trail;
    trail.kind = Graphics::NColourGradient::Angular;
    trail.colours = juce::ColourGradient(faded(stats.mMinRecency), centre, faded(stats.mMaxRecency), PointAt(a0, r), false);
    // Stops are shares of a full turn counted from a0. If the trail spans a quarter turn with its
    // mean halfway, they fall at 0.125 and 0.25.
    trail.colours.addColour(std::clamp((am - a0) / kRingTwoPi, 0.0f, 1.0f), under);
    trail.colours.addColour(std::clamp((a1 - a0) / kRingTwoPi, 0.0f, 1.0f), faded(stats.mMaxRecency));
    juce::Path arc;
    arc.startNewSubPath(PointAt(a0, r));
    arc.addCentredArc(centre.x, centre.y, r, r, 0.0f, a0, a1, false);
    Graphics::GradientFiller::Apply(g, trail, getLocalBounds().toFloat());
    g.strokePath(arc, juce::PathStrokeType(RingRadius() * GetRingThickness(), juce::PathStrokeType::mitered,
                                           juce::PathStrokeType::butt));
}

void SoftKnob::RepaintValue(float a, float b)
{
    // The marker's stroke reaches half the band's thickness to each side; growing by all of it
    // also leaves room for rounded ends.
    const float grow = RingRadius() * GetRingThickness();
    // Each value has its own area, so the stretch of ring between two distant values is not
    // repainted.
    for (const float value : {a, b})
    {
        const juce::Rectangle<int> area =
            ValueMarkerPath(value).getBounds().expanded(grow).getSmallestIntegerContainer().getIntersection(
                getLocalBounds());
        if (!area.isEmpty())
            repaint(area);
    }
}

// Bounds in pixels of the band between two positions, from not above to. They may reach past the
// component, so RepaintValueRange cuts them to it.
juce::Rectangle<int> SoftKnob::GetArcBounds(float from, float to) const
{
    const float r = (1.0f - 0.5f * GetRingThickness()) * RingRadius();
    juce::Rectangle<float> box(PointAt(AngleOf(std::clamp(from, 0.0f, 1.0f)), r),
                               PointAt(AngleOf(std::clamp(to, 0.0f, 1.0f)), r));
    // The arc bulges past its ends where it passes the circle's leftmost, top or rightmost point.
    const float sweep = mAngle + mLeftAngle;
    const float halfPi = juce::MathConstants<float>::halfPi;
    // The positions where the arc passes 9, 12 and 3 o'clock. With both angles at 0.75 pi these
    // are 1/6, 0.5 and 5/6; one strictly inside the range widens the box.
    for (const float extreme : {(mLeftAngle - halfPi) / sweep, 0.5f, (halfPi + mLeftAngle) / sweep})
        if (extreme > from && extreme < to)
            box = box.getUnion(juce::Rectangle<float>(1.0f, 1.0f).withPosition(PointAt(AngleOf(extreme), r)));
    return box.expanded(0.5f * GetRingThickness() * RingRadius() + 3.0f).getSmallestIntegerContainer();
}

void SoftKnob::RepaintValueRange(float from, float to)
{
    const juce::Rectangle<int> area = GetArcBounds(from, to).getIntersection(getLocalBounds());
    if (!area.isEmpty())
        repaint(area);
}

void SoftKnob::PaintValueShape(juce::Graphics& g, juce::Colour under, juce::Colour over, int /*paramId*/, float value)
{
    juce::Colour colour = under.overlaidWith(over);
    if (IsDisabledInTree())
        colour = colour.overlaidWith(GetDisableOverlayColour());
    const float t = GetRingThickness();
    const juce::Path path = ValueMarkerPath(value);
    g.setColour(colour);
    g.strokePath(path, mValueMarkerRounded
                           ? juce::PathStrokeType(RingRadius() * t, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded)
                           : juce::PathStrokeType(RingRadius() * t));
}

// Paints a range as a band inside the ring, with an optional halo beneath it and marks at its
// ends. A NaN or reversed range draws nothing.
void SoftKnob::PaintValueRange(juce::Graphics& g, juce::Colour base, juce::Colour overlay, const RangeLook& look,
                               float from, float to)
{
    if (!(from <= to) || getWidth() <= 0 || getHeight() <= 0)
        return;
    juce::Colour colour = base.overlaidWith(overlay);
    if (IsDisabledInTree())
        colour = colour.overlaidWith(GetDisableOverlayColour());
    const float t = GetRingThickness();
    // As the markers: dots would mark the steps from 0, not the range.
    const bool discrete = std::exchange(mRingDiscrete, false);
    if (look.mHalo)
    {
        // The halo reaches from twice the ring's thickness inside the edge to as much outside,
        // capped by the radius in use. It is a line of no thickness halfway between, so that the
        // glow alone gives it its width.
        const float inner = 1.0f - 2.0f * t;
        const float outer = std::min(2.0f * t + 1.0f, 1.0f / Resolved(mRadius, mHoverRadius));
        const int alpha = std::min(255, static_cast<int>(std::lround(colour.getAlpha() * 0.5f)));
        Arc halo{from, to - from, 0.5f * (inner + outer), 0.0f};
        halo.outlineWidth = 0.0f;
        // The glow is as wide as the band from the inner to the outer edge, whatever the size.
        halo.glow = (outer - inner) * RingRadius() / GetHeightRatio();
        // DrawRingArc multiplies the glow by GetHeightRatio(), which cancels the division above.
        DrawRingArc(g, colour.withAlpha(static_cast<juce::uint8>(alpha)), halo);
    }
    // With a centre the band takes half the gap between ring and centre: thickness 0.2 and centre
    // 0.6 leave 0.2, so the band is 0.1 wide and covers 0.68 to 0.78. Without one it is half as
    // thick as the ring.
    const float band = mHasCenter ? 0.5f - 0.5f * (t + GetCenterSize()) : 0.5f * t;
    DrawRingArc(g, colour, {from, to - from, 0.98f - t, band});
    // Each mark is centred on its end and lies outside the ring from 1.1 outwards, which a knob
    // with a radius of 1 leaves out.
    if (look.mEndMarks && mRadius < 1.0f)
        for (const float end : {from, to})
            DrawRingArc(g, colour, {end - 0.01f, 0.02f, 1.1f + 1.5f * band, 1.5f * band, true, false});
    mRingDiscrete = discrete;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
