// What the function editor draws: the grid, the loop or sustain marker, the curve from its
// tessellated vertices with the area under it, the rubber band and the play position.

#include "Widgets/Envelopes/FunctionEditor.h"

#include "DeclarativeUI/NorvaneContext.h"
#include "Graphics/OpenGLGraphicalUtility.h"
#include "Widgets/Envelopes/TracerDrawing.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// The name UseShader is asked for when the OpenGL pass draws the curve.
constexpr std::string_view kFunctionTracerShader = "common/FunctionTracer";

} // namespace

// Lines are numbered 0 to n inclusive, n + 1 of them, because PaintGrid draws both outer edges as
// columns too.
float FunctionEditor::GridLineAlpha(int i, int n)
{
    return TracerDrawing::ColumnWeight(i, n);
}

// Takes its geometry from mPoints, as the curve does, so both agree on margin and usable area. The
// order matters for the colour: the frame and the zero line reuse the alpha of the last column
// line, and the inner level lines follow at 0.35 of the grid alpha.
void FunctionEditor::PaintGrid(juce::Graphics& g) const
{
    const float m = mPoints.mMargin, u = mPoints.UsableWidth(), v = mPoints.UsableHeight();
    // Before layout the usable size is zero or negative, and there is nothing to draw.
    if (u <= 0.0f || v <= 0.0f)
        return;
    const int n = static_cast<int>(std::max(1u, mDivisionsX));
    // The factor scales the colour's own alpha: 200 at 0.35 becomes 70. The cap at 255 keeps a
    // factor above 1 from overflowing the 8-bit alpha.
    const auto faded = [this](float factor) {
        return mGridColour.withAlpha(static_cast<juce::uint8>(
            std::min(255.0f, std::round(static_cast<float>(mGridColour.getAlpha()) * factor))));
    };
    juce::Colour last = mGridColour;
    for (int i = 0; i <= n; ++i)
    {
        last = faded(GridLineAlpha(i, n));
        g.setColour(last);
        // With margin 20, usable width 320 and 4 divisions the lines stand at 20, 100, 180, 260
        // and 340. A rectangle 2 pixels wide with a 1 pixel border comes out as a solid line.
        g.drawRect(juce::Rectangle<float>(m + static_cast<float>(i) * u / static_cast<float>(n), m, 2.0f, v), 1.0f);
    }
    g.setColour(last);
    g.drawRect(juce::Rectangle<float>(m, m, u, 2.0f), 1.0f);
    g.drawRect(juce::Rectangle<float>(m, m + v, u, 2.0f), 1.0f);
    if (mBipolar)
        g.drawRect(juce::Rectangle<float>(m, m + v / 2.0f, u, 2.0f), 1.0f);
    g.setColour(faded(0.35f));
    const int r = static_cast<int>(std::max(1u, mDivisionsY));
    // Starts at 1 and stops before r, since the top and bottom edges are already drawn.
    for (int i = 1; i < r; ++i)
        g.drawRect(juce::Rectangle<float>(m, m + static_cast<float>(i) * v / static_cast<float>(r), u, 2.0f), 1.0f);
}

// Rebuilds mCurve in component pixels, y down. A straight segment adds one vertex, a bent one a
// vertex per whole pixel. With fewer than two points the list stays empty and mDirty stays set, so
// the next Tessellate call comes back here.
void FunctionEditor::BuildCurve()
{
    mCurve.clear();
    ++mTessellations;
    const int n = GetCount();
    if (n < 2)
        return;
    const float m = mPoints.mMargin, u = mPoints.UsableWidth();
    // CurveValue expects a tension already limited, so the clamp sits here for each use below.
    const auto value = [&](float x0, float y0, float x1, float y1, float x, float tension) {
        return mPoints.CurveValue(x0, y0, x1, y1, x, mPoints.ClampTension(tension));
    };
    const FunctionPoint& first = mPoints.front();
    const FunctionPoint& last = mPoints.back();
    // A periodic curve starts at the left margin, inside the wrapping segment, so the last point
    // is taken one usable width further left. With margin 20 and usable width 300, a last point at
    // 260 counts as -40; if the first is at 80, the margin lies halfway between them.
    if (mEdgeContinuity)
        mCurve.push_back({m, std::clamp(value(last.mScreenX - u, last.mScreenY, first.mScreenX, first.mScreenY, m,
                                             last.Tension()),
                                       m, mPoints.mHeight - m)});
    else
        mCurve.push_back({first.mScreenX, first.mScreenY});
    // The wrapping segment ends one pixel short of the right edge: width 640 and margin 20 put the
    // edge at 620 and the limit at 619.
    const float limit = std::floor(mPoints.mWidth - m - 1.0f);
    for (int i = 0; i < n; ++i)
    {
        const FunctionPoint& p = mPoints[static_cast<std::size_t>(i)];
        // The last point's segment leads back to the first point, and exists only with edge
        // continuity.
        const bool wrapping = i == n - 1;
        if (wrapping && !mEdgeContinuity)
            break;
        const float x0 = p.mScreenX, y0 = p.mScreenY;
        const float x1 = mPoints.NextScreenX(i), y1 = mPoints.NextScreenY(i);
        // An S-curve is bent even at zero tension, as it follows a cosine; otherwise a tension
        // below 1e-4 counts as straight.
        const bool bent = mPoints.mSCurve || std::abs(p.Tension()) >= 1e-4f;
        if (!bent)
        {
            if (!wrapping)
                mCurve.push_back({x1, y1});
            else
                mCurve.push_back({limit, value(x0, y0, x1, y1, limit, 0.0f)});
            continue;
        }
        // Begins at the first whole pixel after x0, because the segment's start is covered by what
        // came before. From 20.4 to 24 the vertices fall on 21, 22, 23 and 24.
        for (float x = std::floor(x0) + 1.0f; x <= x1 && (!wrapping || x < limit); x += 1.0f)
            mCurve.push_back({x, value(x0, y0, x1, y1, x, p.Tension())});
    }
    mDirty = false;
}

// Both the software and the OpenGL drawing come through here, so an unchanged curve is built once
// for the two. The reference is to mCurve itself and its contents change with the next rebuild.
const std::vector<juce::Point<float>>& FunctionEditor::Tessellate()
{
    if (mDirty)
        BuildCurve();
    return mCurve;
}

// Turns a channel's segment number and phase into a small square centred on the play position.
// Segment numbers count from 1, so 0 means no position, and k equal to n is the wrapping segment.
std::optional<juce::Rectangle<float>> FunctionEditor::ComputeFeedbackPoint(int channel) const
{
    const int k = mFeedbackSegment[channel];
    const int n = GetCount();
    if (k <= 0 || k > n)
        return std::nullopt;
    const FunctionPoint& a = mPoints[static_cast<std::size_t>(k - 1)];
    const float x0 = a.mScreenX, y0 = a.mScreenY;
    // The wrapping segment ends at the first point moved right by the usable width; the k % n
    // below picks that same point for the level.
    const float x1 = k == n ? mPoints.front().mScreenX + mPoints.UsableWidth() : mPoints[static_cast<std::size_t>(k)].mScreenX;
    const float y1 = mPoints[static_cast<std::size_t>(k % n)].mScreenY;
    float x = x0 + (x1 - x0) * mFeedbackPhase[channel];
    float y = y1;
    // Strictly inside the segment the level follows the bend. At either end the point's own level
    // is taken, which also covers a segment of zero width.
    if (x1 != x0 && x != x0 && x != x1)
        y = mPoints.CurveValue(x0, y0, x1, y1, x, mPoints.ClampTension(a.Tension()));
    else if (x == x0)
        y = y0;
    const float u = mPoints.UsableWidth();
    // A position on the wrapping segment can pass the right edge and reappears at the left. With
    // margin 20 and usable width 600, going from 560 to 680 at phase 0.75 gives 650, shown at 50.
    // The level was computed before the shift, while x still lay within x0 and x1.
    if (x < mPoints.mMargin)
        x += u;
    else if (x > std::ceil(mPoints.mWidth - mPoints.mMargin))
        x -= u;
    const float s = static_cast<float>(mPointSize) * mPoints.mDisplayScale;
    return juce::Rectangle<float>(x - s / 4.0f, y - s / 4.0f, s / 2.0f, s / 2.0f);
}

// The software counterpart of the OpenGL curve. The fill is painted first so that the stroke stays
// on top.
void FunctionEditor::PaintCurve(juce::Graphics& g)
{
    const std::vector<juce::Point<float>>& vertices = Tessellate();
    if (vertices.size() < 2)
        return;
    juce::Path line;
    line.startNewSubPath(vertices.front());
    for (std::size_t k = 1; k < vertices.size(); ++k)
        line.lineTo(vertices[k]);
    // The area between the curve and the zero line (the middle when bipolar) is filled faintly.
    const float base = mBipolar ? mPoints.mMargin + mPoints.UsableHeight() / 2.0f : mPoints.mHeight - mPoints.mMargin;
    // The outline is copied before it is closed down to the base line, so the stroke does not run
    // along the base and the sides.
    juce::Path fill(line);
    fill.lineTo(vertices.back().x, base);
    fill.lineTo(vertices.front().x, base);
    fill.closeSubPath();
    g.setColour(mCurveColour.withMultipliedAlpha(0.25f));
    g.fillPath(fill);
    g.setColour(mCurveColour);
    g.strokePath(line, juce::PathStrokeType(std::max(1.0f, mPoints.mDisplayScale * 2.4f)));
}

// Draws the curve through the tracer shader and then the rubber band. OpenGL's y runs upwards
// here, so y coordinates are subtracted from the height on the way in.
void FunctionEditor::RenderOpenGLWithinParentContext()
{
    using namespace juce::gl;
    DeclarativeUI::NorvaneContext* context = GetRenderContext();
    if (context == nullptr)
        return;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    // Ticks even when there is no curve to draw, so the clock keeps pace with the frames.
    const double time = mShaderClock.Tick();
    const std::vector<juce::Point<float>>& vertices = Tessellate();
    if (vertices.size() >= 2)
    {
        Graphics::OpenGLGraphicalUtility::Polyline points;
        points.reserve(vertices.size());
        for (const juce::Point<float>& v : vertices)
            points.emplace_back(v.x, h - v.y);
        const float scale = mPoints.mDisplayScale;
        // A negative width stands for a tenth of the component's width; other widths follow the
        // display scale and do not go below one pixel.
        const float feedbackWidth =
            std::max(1.0f, mFeedbackWidth < 0.0f ? 0.1f * w : mFeedbackWidth * scale);
        const auto feedbackX = [&](int channel) {
            const auto dot = ComputeFeedbackPoint(channel);
            return dot ? std::floor(dot->getCentreX()) : 0.0f;
        };
        context->UseShader(kFunctionTracerShader);
        GLint program = 0;
        // The program number is read back from OpenGL because DrawLineStrip needs it. Zero means
        // no program is in use, and the curve is skipped.
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        if (program != 0)
        {
            glMatrixMode(GL_PROJECTION);
            glPushMatrix();
            glLoadIdentity();
            // One unit per pixel with the origin at the bottom left, matching the flipped
            // vertices.
            glOrtho(0.0, w, 0.0, h, -w, w);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // The hook holds references to locals of this call and must not be kept beyond it.
            const auto hook = [&](GLuint p) {
                TracerDrawing::Uniform(p, "time", static_cast<float>(time));
                TracerDrawing::Uniform(p, "looped", mEdgeContinuity ? 1 : 0);
                TracerDrawing::Uniform(p, "thickness", std::max(1.0f, scale * 2.4f));
                TracerDrawing::Uniform(p, "glow_size", scale * 6.0f);
                TracerDrawing::Uniform(p, "fill_under_curve", 1);
                TracerDrawing::Uniform(p, "alpha_fill", 1);
                TracerDrawing::Uniform(p, "bipolar", mBipolar ? 1 : 0);
                TracerDrawing::Uniform(p, "color", mCurveColour);
                TracerDrawing::Uniform(p, "colour", mCurveColour);
                TracerDrawing::Uniform(p, "curve_feedback", mFeedbackSegment[0] != 0 ? 1 : 0);
                TracerDrawing::Uniform(p, "fill_feedback", mFeedbackSegment[0] != 0 ? 1 : 0);
                TracerDrawing::Uniform(p, "feedback_width", feedbackWidth);
                TracerDrawing::Uniform(p, "feedback_x0", feedbackX(0));
                TracerDrawing::Uniform(p, "feedback_x1", mStereoFeedback ? feedbackX(1) : 0.0f);
                TracerDrawing::Uniform(p, "feedback_color", mFeedbackColour);
                // Type 3 is the round dot that PaintBackground draws, so the shader is given 0 in
                // its place.
                TracerDrawing::Uniform(p, "feedback_type", mFeedbackType == 3 ? 0 : mFeedbackType);
                TracerDrawing::Uniform(p, "stereo", mStereoFeedback ? 1 : 0);
                TracerDrawing::Uniform(p, "margin_bottom", static_cast<float>(mPointSize) * 0.43f * scale);
            };
            Graphics::OpenGLGraphicalUtility::DrawLineStrip(points, static_cast<int>(points.size()),
                                                            static_cast<int>(std::ceil(scale * 6.0f)),
                                                            {0.0f, 0.0f, w, h}, hook, static_cast<GLuint>(program));
            // The projection stack is selected again so that the pop undoes the push above
            // whatever mode drawing left behind.
            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
        }
        // Restored even when the tracer was skipped, so that the rubber band and later drawing do
        // not run under it.
        context->UseShader(DeclarativeUI::NorvaneContext::kDefaultShader);
    }
    if (mRubberBand.getWidth() > 0 && mRubberBand.getHeight() > 0)
    {
        const juce::Rectangle<float> r = mRubberBand.toFloat();
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
        glRectf(r.getX(), h - r.getY(), r.getRight(), h - r.getBottom());
    }
}

// Paints from back to front: background, grid, curve, rubber band, play position. Which of these
// fall to JUCE depends on whether an OpenGL context is attached.
void FunctionEditor::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    PaintGrid(g);
    // In an OpenGL view the curve, the rubber band and the scanners are drawn by the OpenGL pass.
    const DeclarativeUI::NorvaneContext* context = GetRenderContext();
    const bool openGL = context != nullptr && context->mGLContext != nullptr && context->mGLContext->isAttached();
    if (!openGL)
    {
        PaintCurve(g);
        if (mRubberBand.getWidth() > 0 && mRubberBand.getHeight() > 0)
        {
            g.setColour(juce::Colours::white.withAlpha(0.5f));
            g.fillRect(mRubberBand);
        }
    }
    for (int channel = 0; channel < (mStereoFeedback ? 2 : 1); ++channel)
        if (const auto dot = ComputeFeedbackPoint(channel))
        {
            // The dot is drawn here in both kinds of view, as the OpenGL pass leaves it out.
            if (mFeedbackType == 3)
            {
                const float r = static_cast<float>(mFeedbackPointSize) * mPoints.mDisplayScale / 2.0f;
                g.setColour(mCurveColour);
                g.fillEllipse(juce::Rectangle<float>(2.0f * r, 2.0f * r).withCentre(dot->getCentre()));
            }
            else if (!openGL)
            {
                // The scanners and the bar as a band over the usable height at the play position.
                const float w = mFeedbackWidth < 0.0f ? 0.1f * mPoints.mWidth
                                                      : std::max(1.0f, mFeedbackWidth * mPoints.mDisplayScale);
                g.setColour(mFeedbackColour.withMultipliedAlpha(mFeedbackType == 2 ? 1.0f : 0.3f));
                const float bandWidth = mFeedbackType == 2 ? 2.0f : w;
                g.fillRect(juce::Rectangle<float>(dot->getCentreX() - bandWidth, mPoints.mMargin, bandWidth,
                                                  mPoints.UsableHeight()));
            }
        }
}

// A loopable envelope shows its loop between the two pins, a plain envelope its sustain line. The
// line is left out while there are no points.
void FunctionEditor::PaintDebugOverlay(juce::Graphics& g)
{
    SmartComponent::PaintDebugOverlay(g);
    const float m = mPoints.mMargin;
    if (mFunctionMode == kLoopableEnvelope)
        DrawLoop(*this, *mPins.mStart, *mPins.mEnd, g, mPoints.UsableHeight(),
                 (2.0f * m - static_cast<float>(mPins.mEnd->getHeight())) / 2.0f);
    else if (mFunctionMode == kEnvelope && GetCount() > 0)
    {
        const float x = GetSustainLineX();
        g.setColour(mPinColour);
        g.drawLine(x, m, x, mPoints.mHeight - m, mPinLineSize);
    }
}

// The sustain line stands where the end pin would, moved in by the margin less half its width:
// the pin's right edge is at the sustain point.
float FunctionEditor::GetSustainLineX() const
{
    return static_cast<float>(mPins.mEnd->getX()) + mPoints.mMargin - std::max(mPinLineSize / 2.0f, 1.0f);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
