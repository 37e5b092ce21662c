/*
 * Turns the envelope's point centres, curve amounts and phase feedback into pixels by one of two
 * routes. With feedback type 3, PaintBackground paints in software; with another type it returns
 * at once and RenderOpenGLWithinParentContext draws instead. Both routes take their geometry from
 * CurvePath, which strings SampleSegment's columns together, and their play position from
 * MarkerPosition, so a change to either shows in both. Nothing here writes a parameter or moves a
 * point; the OpenGL pass only advances its shader clock.
 */
#include "Widgets/Envelopes/ADSREnvelope.h"

#include "DeclarativeUI/NorvaneContext.h"
#include "Graphics/OpenGLGraphicalUtility.h"
#include "LookAndFeel/NLookAndFeel.h"
#include "Widgets/Envelopes/TracerDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Scales the colour's existing alpha instead of replacing it, so a transparent colour stays
// transparent. The clamp comes before the narrowing to a byte: alpha 200 with k = 0.4 gives 80,
// and with k = 2 gives 255 where 400 would not fit.
juce::Colour AdsrScaledAlpha(juce::Colour c, float k)
{
    const float a = std::nearbyint(static_cast<float>(c.getAlpha()) * k);
    return c.withAlpha(static_cast<juce::uint8>(std::clamp(a, 0.0f, 255.0f)));
}

juce::uint8 AdsrAlphaByte(float x)
{
    return x <= 0.0f ? 0 : (x >= 1.0f ? 255 : static_cast<juce::uint8>(std::nearbyint(x * 255.0f)));
}

// Hands over the channels without multiplying them by alpha, as the GL_SRC_ALPHA blending set up
// in the render pass expects.
void AdsrGlColour(juce::Colour c)
{
    juce::gl::glColor4f(c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha());
}

} // namespace

std::vector<juce::Point<float>> ADSREnvelope::SampleSegment(juce::Point<float> from, juce::Point<float> to, float c)
{
    const float dx = to.x - from.x;
    // The test comes before the cast because converting an infinite or NaN width to int is
    // undefined. A width below one pixel, zero or negative gives n = 0, and the segment becomes
    // its end point alone.
    const int n = dx > 0.0f && std::isfinite(dx) ? static_cast<int>(dx) : 0;
    if (c == 0.0f || n <= 0 || !std::isfinite(c))
        return {to};
    std::vector<juce::Point<float>> samples;
    samples.reserve(static_cast<std::size_t>(n));
    const float denominator = std::expm1(c);
    for (int k = 1; k <= n; ++k)
    {
        // Dividing by expm1(c) makes the shape run from 0 at the start to 1 at the full width.
        // With c = ln 9 (about 2.197) and dx = 4, column 2 gives (3 - 1) / (9 - 1) = 0.25, so a
        // segment from y = 100 to y = 0 stands at 75 halfway. A negative c bends the other way. c
        // = 0 would divide zero by zero, hence the early return above.
        const float shape = std::expm1(c * static_cast<float>(k) / dx) / denominator;
        samples.push_back({from.x + static_cast<float>(k), from.y + (to.y - from.y) * shape});
    }
    return samples;
}

// A bound curve role wins; the look's fake curves only stand in for an unbound decay or release.
// An unbound attack is straight.
float ADSREnvelope::CurveOf(int j) const
{
    const auto at = [this](int r) { return mPositions[static_cast<std::size_t>(r)]; };
    switch (j)
    {
        case 2: return IsBound(kAttackCurve) ? at(kAttackCurve) : 0.0f;
        case 3: return IsBound(kDecayCurve) ? at(kDecayCurve) : mLook.mFakeDecayReleaseCurve;
        case 4:
            if (IsBound(kReleaseCurve))
                return at(kReleaseCurve);
            // A fake release curve of 0 means "not set" and falls back to the value shared with
            // the decay.
            return mLook.mFakeReleaseCurve != 0.0f ? mLook.mFakeReleaseCurve : mLook.mFakeDecayReleaseCurve;
        default: return 0.0f;
    }
}

juce::Path ADSREnvelope::CurvePath() const
{
    juce::Path path;
    path.startNewSubPath(PointCentre(0).toFloat());
    for (int j = 1; j < kPoints; ++j)
    {
        const juce::Point<float> end = PointCentre(j).toFloat();
        // In the Line style the level is held as a horizontal stretch before the release starts;
        // in the other styles the release leaves directly from point 3.
        if (j == 4 && mLook.mSustainStyle == SustainStyle::Line)
        {
            const juce::Point<float> sustain = PointCentre(3).toFloat();
            path.lineTo(sustain.x + mSustainWidth, sustain.y);
        }
        // Reading the path's own position makes the release begin at the end of the sustain line
        // when there is one, and keeps neighbouring segments joined without a gap.
        const juce::Point<float> from = path.getCurrentPosition();
        for (const juce::Point<float> p : SampleSegment(from, end, CurveOf(j)))
            path.lineTo(p);
    }
    return path;
}

// Returns nothing when the phase role is unbound or the phase lies outside 1 to 5; both drawing
// routes then leave the marker out.
std::optional<juce::Point<float>> ADSREnvelope::MarkerPosition() const
{
    if (!IsBound(kCurrentPhase))
        return std::nullopt;
    const int phase = static_cast<int>(mPositions[kCurrentPhase]);
    if (phase < 1 || phase > 5)
        return std::nullopt;
    // Phases 1 to 3 run from point phase - 1 to point phase, phase 4 rests on point 3, and phase 5
    // runs from point 3 to point 4. Phase 2, for example, gives s = 1 and e = 2, the attack.
    const int s = phase <= 3 ? phase - 1 : 3;
    const int e = phase <= 3 ? phase : (phase == 4 ? 3 : 4);
    const juce::Point<float> p0 = PointCentre(s).toFloat(), p1 = PointCentre(e).toFloat();
    // The release must skip the sustain line that CurvePath draws after point 3, or the marker
    // would leave the curve.
    const float m = e == 4 && mLook.mSustainStyle == SustainStyle::Line ? mSustainWidth : 0.0f;
    const float c = e <= 1 ? 0.0f : CurveOf(e);
    const float h = static_cast<float>(getHeight());
    if (IsBound(kFeedbackValue))
    {
        // The stored feedback value is a height in pixels above the bottom edge, while y grows
        // downwards.
        const float y = h - mPositions[kFeedbackValue];
        if (s == e)
            return juce::Point<float>(p0.x, y);
        // Solves the straight segment for x. From (10, 100) to (50, 20) with m = 0, y = 60 gives
        // 10 + 40 * (-40) / (-80) = 30. A flat segment has no slope to invert, so its start is
        // used.
        if (c == 0.0f)
            return juce::Point<float>(p1.y == p0.y ? p0.x + m : p0.x + m + (p1.x - p0.x - m) * (y - p0.y) / (p1.y - p0.y), y);
        // The column of the drawn curve where it crosses the level.
        const float level = std::clamp(y, std::min(p0.y, p1.y), std::max(p0.y, p1.y));
        // The search walks the same columns that are drawn and takes the one where the sign of the
        // distance to the level changes. Only the search uses the clamped level; the returned y
        // keeps the real value.
        const juce::Point<float> start(p0.x + m, p0.y);
        float x = p1.x, previous = start.y;
        for (const juce::Point<float> sample : SampleSegment(start, p1, c))
        {
            if ((level - previous >= 0.0f) != (level - sample.y >= 0.0f))
                x = sample.x;
            previous = sample.y;
        }
        return juce::Point<float>(x, y);
    }
    // The largest float stands for "no position" and counts as the start of the phase, as does an
    // unbound role.
    const float t = mPositions[kPhasePosition] == std::numeric_limits<float>::max() || !IsBound(kPhasePosition)
                        ? 0.0f
                        : mPositions[kPhasePosition];
    const float x = p0.x + m + (p1.x - p0.x - m) * t;
    // The same formula as in SampleSegment, with t in place of k / dx, keeps the marker on the
    // drawn curve. The two must change together.
    const float shape = c == 0.0f ? t : std::expm1(c * t) / std::expm1(c);
    return juce::Point<float>(x, p0.y + (p1.y - p0.y) * shape);
}

// A disabled tree overrides the status, unless the overlay colour is transparent; then the status
// colours still apply.
juce::Colour ADSREnvelope::CurveColour() const
{
    const juce::Colour disabled = GetDisableOverlayColour();
    if (IsDisabledInTree() && !disabled.isTransparent())
        return disabled;
    const juce::Colour foreground = const_cast<ADSREnvelope*>(this)->GetCurrentDrawable().GetForeground().GetColour();
    switch (mStatus)
    {
        case 3: return foreground;
        // withAlpha replaces the colour's own alpha, so the default highlight colour, whose alpha
        // is zero, still shows.
        case 2: return mLook.mHighlightColour.withAlpha(static_cast<juce::uint8>(0x99));
        case 1: return foreground.withAlpha(static_cast<juce::uint8>(0x4C));
        default: return mLook.mDefaultColour;
    }
}

void ADSREnvelope::PaintGrid(juce::Graphics& g) const
{
    const int w = getWidth(), h = getHeight();
    const int n = mLook.mHorizontalGrid, m = mLook.mVerticalGrid;
    for (int i = 0; i <= n; ++i)
    {
        // mHorizontalGrid counts divisions across the width, so it yields the vertical lines, both
        // borders included.
        g.setColour(AdsrScaledAlpha(mLook.mGridColour, TracerDrawing::ColumnWeight(i, n)));
        // Multiplying before dividing keeps rounding from adding up: w = 102 and n = 4 give x = 1,
        // 26, 51, 76, 101.
        g.drawRect(i * (w - 2) / n + 1, 1, 2, h - 2, 1);
    }
    g.setColour(AdsrScaledAlpha(mLook.mGridColour, 0.35f));
    // Rows leave out the top and bottom edges, so a count of 1 draws none.
    for (int k = 1; k < m; ++k)
        g.drawRect(1, k * (h - 2) / m + 1, w - 2, 2, 1);
}

void ADSREnvelope::PaintCurve(juce::Graphics& g, const juce::Path& path) const
{
    const float h = static_cast<float>(getHeight());
    // Line, glow and marker sizes follow the height relative to mLoadHeight: at half that height a
    // thickness of 4 becomes 2 and the glow 16.
    const float scale = h / static_cast<float>(mLoadHeight);
    const juce::Colour foreground = const_cast<ADSREnvelope*>(this)->GetCurrentDrawable().GetForeground().GetColour();
    if (mLook.mFillBelow && mStatus >= 1 && mStatus <= 3)
    {
        // The closing edges go into a copy, because the original must stay open for the stroke
        // below.
        juce::Path below(path);
        below.lineTo(static_cast<float>(PointCentre(4).x), h);
        below.lineTo(0.0f, h);
        below.closeSubPath();
        const float alpha = mLook.mPrettyAlpha ? mLook.mPrettyAlphaAmount : (mStatus == 3 ? 0.1f : 0.2f);
        const juce::Colour base = mStatus == 2 ? mLook.mHighlightColour : foreground;
        const juce::Colour fill = base.withAlpha(AdsrAlphaByte(alpha));
        // The gradient runs down the widget, not along the curve, and is fully transparent from
        // 90% of the height.
        if (mLook.mPrettyAlpha)
            g.setGradientFill(juce::ColourGradient(fill, 0.0f, 0.0f, base.withAlpha(static_cast<juce::uint8>(0)), 0.0f,
                                                   0.9f * h, false));
        else
            g.setColour(fill);
        g.fillPath(below);
    }
    const juce::Colour colour = CurveColour();
    if (mStatus == 3 && mLook.mDrawGlow)
        LookAndFeel::NLookAndFeel::GetInstance().StrokePathWithGlow(g, path, colour, mLook.mLineThickness * scale,
                                                                   32.0f * scale);
    else
    {
        g.setColour(colour);
        g.strokePath(path, juce::PathStrokeType(mLook.mLineThickness * scale, juce::PathStrokeType::mitered,
                                                juce::PathStrokeType::butt));
    }
    if (const auto marker = MarkerPosition())
    {
        const juce::Colour c = mStatus == 2   ? AdsrScaledAlpha(mLook.mHighlightColour, 0.4f)
                               : mStatus == 3 ? foreground
                                              : AdsrScaledAlpha(foreground, 0.4f);
        const float d = mLook.mFeedbackPointSize * scale;
        g.setColour(c);
        g.fillEllipse(marker->x - d / 2.0f, marker->y - d / 2.0f, d, d);
    }
}

void ADSREnvelope::PaintBackground(juce::Graphics& g)
{
    // The OpenGL renderer draws the envelope with a scanning feedback.
    if (mLook.mFeedbackType != 3 || getWidth() <= 2 || getHeight() <= 2)
        return;
    // The drawable's foreground is the curve's colour here, not a layer over the widget.
    const juce::Colour background = GetCurrentDrawable().GetBackground().GetColour();
    // Background, grid and curve go in this order, as each covers the one before.
    if (!background.isTransparent())
        g.fillAll(background);
    PaintGrid(g);
    PaintCurve(g, CurvePath());
}

// Only a negative setting selects the quarter: a width of 400 gives 100, while a setting of 0
// stays 0.
float ADSREnvelope::FeedbackBandWidth() const
{
    // The pass draws in widget units, like the line thickness.
    return mLook.mFeedbackWidth < 0.0f ? 0.25f * static_cast<float>(getWidth()) : mLook.mFeedbackWidth;
}

std::vector<juce::Point<float>> ADSREnvelope::LineStripVertices() const
{
    const float h = static_cast<float>(getHeight());
    const float half = 0.5f * mLook.mLineThickness;
    std::vector<juce::Point<float>> vertices;
    // The iterator reads the path in place: it must outlive the loop.
    const juce::Path path = CurvePath();
    juce::Path::Iterator it(path);
    // CurvePath emits only a start and straight lines, so these two element types cover it and the
    // strip stays in one piece. With height 100 and thickness 4, (10, 30) becomes (12, 70).
    while (it.next())
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            vertices.emplace_back(it.x1 + half, h - it.y1);
    return vertices;
}

void ADSREnvelope::RenderOpenGLWithinParentContext()
{
    using namespace juce::gl;
    DeclarativeUI::NorvaneContext* context = GetRenderContext();
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    // Leaves before any matrix is pushed, so the projection stack stays balanced.
    if (mLook.mFeedbackType == 3 || context == nullptr || w <= 2.0f || h <= 2.0f)
        return;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -10.0, 10.0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const juce::Colour background = GetCurrentDrawable().GetBackground().GetColour();
    if (!background.isTransparent())
    {
        AdsrGlColour(background);
        glRectf(0.0f, 0.0f, w, h);
    }
    if (mLook.mGridColour.getAlpha() != 0)
    {
        const int n = mLook.mHorizontalGrid, m = mLook.mVerticalGrid;
        for (int i = 0; i <= n; ++i)
        {
            AdsrGlColour(AdsrScaledAlpha(mLook.mGridColour, TracerDrawing::ColumnWeight(i, n)));
            const float x = static_cast<float>(i) * w / static_cast<float>(n);
            glRectf(x, 0.0f, x + 2.0f, h);
        }
        AdsrGlColour(AdsrScaledAlpha(mLook.mGridColour, 0.35f));
        for (int k = 1; k < m; ++k)
        {
            const float y = static_cast<float>(k) * h / static_cast<float>(m);
            glRectf(0.0f, y, w, y + 2.0f);
        }
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    const double time = mShaderClock.Tick();
    const std::vector<juce::Point<float>> vertices = LineStripVertices();
    context->UseShader("common/FunctionTracer");
    GLint program = 0;
    // The program's id is read back for the strip call. Zero means none is bound; the curve is
    // then skipped, while the background and grid already drawn remain.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program != 0 && vertices.size() >= 2)
    {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, w, 0.0, h, -w, w);
        const float line = mLook.mLineThickness, glow = mLook.mDrawGlow ? 6.0f : 0.0f;
        const float feedbackWidth = FeedbackBandWidth();
        // No play position, no band: the shader would otherwise place one at the left edge.
        const std::optional<juce::Point<float>> marker = MarkerPosition();
        const int scanning = marker.has_value() ? 1 : 0;
        const float markerX = marker ? marker->x : 0.0f;
        const juce::Colour colour = CurveColour();
        // The hook captures these locals by reference, so it must not be kept beyond this block.
        const auto hook = [&](GLuint p) {
            TracerDrawing::Uniform(p, "time", static_cast<float>(time));
            TracerDrawing::Uniform(p, "looped", 0);
            TracerDrawing::Uniform(p, "thickness", line);
            TracerDrawing::Uniform(p, "glow_size", glow);
            TracerDrawing::Uniform(p, "fill_under_curve", 1);
            TracerDrawing::Uniform(p, "alpha_fill", 1);
            TracerDrawing::Uniform(p, "bipolar", 0);
            TracerDrawing::Uniform(p, "color", colour);
            TracerDrawing::Uniform(p, "colour", colour);
            TracerDrawing::Uniform(p, "curve_feedback", scanning);
            TracerDrawing::Uniform(p, "fill_feedback", scanning);
            TracerDrawing::Uniform(p, "feedback_width", feedbackWidth);
            TracerDrawing::Uniform(p, "feedback_x0", markerX);
            TracerDrawing::Uniform(p, "feedback_x1", markerX);
            TracerDrawing::Uniform(p, "feedback_color", mLook.mFeedbackColour);
            TracerDrawing::Uniform(p, "feedback_type", mLook.mFeedbackType);
            TracerDrawing::Uniform(p, "stereo", 0);
            TracerDrawing::Uniform(p, "margin_bottom", 1.0f);
        };
        // The strip is made wide enough for the larger of line and glow: 6 for the default
        // thickness of 4 with glow, 4 without.
        Graphics::OpenGLGraphicalUtility::DrawLineStrip(vertices, static_cast<int>(vertices.size()),
                                                        static_cast<int>(std::ceil(std::max(line, glow))),
                                                        {0.0f, 0.0f, w, h}, hook, static_cast<GLuint>(program));
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
    }
    // Stands outside the condition because the tracer shader was requested even when nothing was
    // stroked; later drawing gets the default shader back either way.
    context->UseShader(DeclarativeUI::NorvaneContext::kDefaultShader);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
