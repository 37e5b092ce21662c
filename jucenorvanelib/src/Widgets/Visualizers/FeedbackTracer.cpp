/*
 * Keeps a history of the sample blocks a parameter delivers and draws it as a trace over a grid
 * and level marks. Each new block is converted to floats and appended to the history, which
 * answers whether a redraw is due. Grid and marks are painted with JUCE; the trace goes through a
 * shader when an OpenGL pass exists and is otherwise stroked as a JUCE path. Both ways take their
 * points from the same function, so they show the same shape.
 */
#include "Widgets/Visualizers/FeedbackTracer.h"

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "Graphics/OpenGLGraphicalUtility.h"
#include "Widgets/ScreenPass.h"
#include "Widgets/Visualizers/VisualizerColours.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr std::string_view kShader = "common/FeedbackTracer";

// Vertical grid lines of a few division counts have a bar rhythm: (bright step, brighter step).
float GridLineDimming(int divisions, int line)
{
    if (divisions <= 11)
        return 1.0f;
    // Full brightness falls on multiples of 8 and a middle tone halfway between them, at 4, 12, 20
    // and 28; other lines are faint.
    if (divisions == 32)
        return line % 8 == 4 ? 0.675f : (line % 4 == 0 ? 1.0f : 0.35f);
    if (divisions == 16)
        return line % 4 == 0 ? 1.0f : 0.35f;
    if (divisions == 12)
        return line % 3 == 0 ? 1.0f : 0.35f;
    // Other counts above 11 stress each eighth line: with 24 divisions these are 0, 8, 16 and 24.
    return line % 8 == 0 ? 1.0f : 0.35f;
}

void SetUniformInt(GLuint program, const char* name, bool value)
{
    // A name the program lacks gives location -1, which OpenGL silently ignores, so a shader may
    // leave out uniforms.
    juce::gl::glUniform1i(juce::gl::glGetUniformLocation(program, name), value ? 1 : 0);
}

void SetUniformFloat(GLuint program, const char* name, float value)
{
    juce::gl::glUniform1fv(juce::gl::glGetUniformLocation(program, name), 1, &value);
}

} // namespace

juce::Colour DimmedColour(juce::Colour colour, float k)
{
    const float alpha = std::nearbyint(static_cast<float>(colour.getAlpha()) * k);
    // The cast picks JUCE's byte version of withAlpha; a float would be read as a fraction of
    // 0..1. For example, alpha 255 with k = 0.35 gives 89.
    return colour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0.0f, 255.0f)));
}

// The random phase of 0 to 0.99 seconds shifts the shader's time, so several tracers do not
// animate in step.
FeedbackTracer::FeedbackTracer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<std::uint32_t>& paramIds, const Look& look, DataType type,
                               std::uint64_t historySize)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mLook(look), mType(type),
      mHistory(historySize), mLastFrame(std::chrono::steady_clock::now()),
      mTimePhase(static_cast<float>(std::rand() % 100) * 0.01f)
{
    SetOpenGLRendered(true);
}

// Slots are created when asked for by name. "SetUnipolar" is the inverse of "SetBipolar" and sets
// the same flag; names not known here go to the base class.
bool FeedbackTracer::RegisterSlotImpl(const std::string& name)
{
    if (name == "SetFeedbackColor")
        CreateSlot<void(const std::string&)>(name, [this](const std::string& text) { SetFeedbackColour(text); });
    else if (name == "SetBipolar")
        CreateSlot<void(int)>(name, [this](int on) { SetBipolar(on != 0); });
    else if (name == "SetUnipolar")
        CreateSlot<void(int)>(name, [this](int on) { SetBipolar(on == 0); });
    else if (name == "ShowFeedback")
        CreateSlot<void(int)>(name, [this](int on) { ShowFeedback(on != 0); });
    else
        return SmartComponent::RegisterSlotImpl(name);
    return true;
}

void FeedbackTracer::SetFeedbackColour(const std::string& hex)
{
    mLook.mFeedback = ColourFromSlotText(hex, 0x00000000);
    // The colour affects just the trace, so the pass that draws the trace is enough.
    Redraw();
}

void FeedbackTracer::SetBipolar(bool bipolar)
{
    mLook.mBipolar = bipolar;
    // A full repaint, because the JUCE-painted marks and centre line move with this flag too.
    repaint();
}

void FeedbackTracer::ShowFeedback(bool shown)
{
    if (shown == mFeedbackShown)
        return;
    mFeedbackShown = shown;
    // Blocks that arrive while hidden are dropped, so keeping the old samples would join two
    // unrelated stretches of time when the trace is shown again.
    if (!shown)
        mHistory.Clear();
    repaint();
}

// A thickness of 4 at width 200 becomes 0.02, which GetTraceThickness turns into 8 pixels at width
// 400. This must run once, since a second call would divide again.
void FeedbackTracer::UpdateAfterChildrenLoading()
{
    // From here on a relative thickness is a fraction of the width the description gave.
    if (mLook.mThicknessRelativeToWidth && getWidth() > 0)
        mLook.mLineThickness /= static_cast<float>(getWidth());
}

void FeedbackTracer::OnParamMappingChanged(std::size_t index, std::uint32_t /*paramId*/)
{
    // Index 0 is the parameter whose samples fill the history; after its mapping changes, the old
    // samples no longer compare with new ones.
    if (index != 0 || mHistory.GetSampleCount() == 0)
        return;
    mHistory.Clear();
    repaint();
}

void FeedbackTracer::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    if (!mFeedbackShown)
        return;
    const DeclarativeUI::IParameterController::DataView value = GetParameterController(-1)->GetDataValue();
    if (value.mData == nullptr)
        return;
    const auto* bytes = static_cast<const unsigned char*>(value.mData);
    if (mType == DataType::Float)
    {
        // The division drops an incomplete float at the end: 10 bytes give 2 samples.
        mSamples.resize(value.mSize / sizeof(float));
        // Copied bytewise, so the block needs no float alignment. The empty case is skipped
        // because the vector's pointer may then be null, which memcpy does not allow.
        if (!mSamples.empty())
            std::memcpy(mSamples.data(), bytes, mSamples.size() * sizeof(float));
    }
    else
    {
        mSamples.resize(value.mSize);
        // Scales a byte from 0..255 to 0..1: 128 becomes about 0.502.
        for (std::size_t i = 0; i < mSamples.size(); ++i)
            mSamples[i] = static_cast<float>(bytes[i]) * 0.003921569f;
    }
    // A value that is not a number would stay in the trace for the whole history.
    for (float& s : mSamples)
        if (!std::isfinite(s))
            s = 0.0f;
    // The history decides whether the block calls for a new frame, so not each block has to cost
    // one.
    if (mHistory.Append(mSamples.data(), mSamples.size()) == FeedbackTracerHistory::Redraw::Yes)
        RequestTraceRedraw();
}

void FeedbackTracer::RequestTraceRedraw()
{
    ++mRedrawRequests;
    Redraw();
}

void FeedbackTracer::Redraw()
{
    // With an OpenGL pass the trace is not part of the JUCE painting, so the grid and marks need
    // not be painted again.
    if (Widgets::ScreenPass::HasOpenGLPass(*this))
        TriggerOpenGLRepaint();
    else
        repaint();
}

float FeedbackTracer::GetTraceThickness() const
{
    // A relative thickness follows the width alone; an absolute one is multiplied by the render
    // scale, taken as 1 without a context.
    if (mLook.mThicknessRelativeToWidth)
        return mLook.mLineThickness * static_cast<float>(getWidth());
    const DeclarativeUI::NorvaneContext* context = GetRenderContext();
    return mLook.mLineThickness * (context != nullptr ? context->mRenderScale.load() : 1.0f);
}

void FeedbackTracer::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // Painted from back to front: grid, marks, then the trace if this pass draws it.
    PaintGrid(g, w, h);
    PaintMarks(g, w, h, GetTraceThickness());
    // The trace itself is the OpenGL pass's shader; without that pass it is painted here.
    if (!Widgets::ScreenPass::HasOpenGLPass(*this))
        PaintTrace(g, w, h);
}

std::vector<juce::Point<float>> FeedbackTracer::TracePoints(float h)
{
    const float t = GetTraceThickness();
    const std::vector<float>& xy = BuildVertices();
    // The list holds heights of -1..1 around the middle; drawn in the area's pixels (y upwards),
    // each becomes its place between the margins, the top mark for 1 and the centre line for 0
    // (unipolar) or the bottom for -1 (bipolar).
    const float inner = h - 2.0f * t;
    std::vector<juce::Point<float>> points;
    points.reserve(xy.size() / 2);
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
    {
        // Undoes the scale and margin that BuildVertices applied, with 0 when the margins leave no
        // height to divide by. With h = 104 and t = 2, inner is 100: y = 52 gives b = 0.5, which
        // the next line places at 2 + 0.75 · 100 = 77.
        const float b = inner > 0.0f ? (xy[i + 1] - t) / inner : 0.0f;
        points.emplace_back(xy[i], t + (b + 1.0f) * 0.5f * inner);
    }
    return points;
}

void FeedbackTracer::PaintTrace(juce::Graphics& g, float w, float h)
{
    if (mHistory.GetPoints().empty() || w <= 0.0f || h <= 0.0f)
        return;
    const std::vector<juce::Point<float>> points = TracePoints(h);
    if (points.size() < 2)
        return;
    juce::Path trace;
    trace.startNewSubPath(points.front().x, h - points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i)
        trace.lineTo(points[i].x, h - points[i].y);
    g.setColour(mLook.mFeedback);
    // The same width as the shader's "thickness", never thinner than one pixel.
    g.strokePath(trace, juce::PathStrokeType(std::max(0.8f * GetTraceThickness(), 1.0f),
                                             juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void FeedbackTracer::PaintGrid(juce::Graphics& g, float w, float h) const
{
    // Must be at least 1, as it is a divisor below. The loop includes both edges, so 4 divisions
    // draw 5 lines; at w = 202 they start at 1, 51, 101, 151 and 201.
    const int across = mLook.mHorizontalGrid;
    for (int i = 0; i <= across; ++i)
    {
        g.setColour(DimmedColour(mLook.mGrid, GridLineDimming(across, i)));
        g.drawRect(juce::Rectangle<float>(static_cast<float>(i) * (w - 2.0f) / static_cast<float>(across) + 1.0f, 1.0f,
                                          2.0f, h - 2.0f),
                   1.0f);
    }
    // No colour is set here, so the top and bottom borders use that of the last vertical line.
    g.drawRect(juce::Rectangle<float>(1.0f, 1.0f, w - 2.0f, 2.0f), 1.0f);
    g.drawRect(juce::Rectangle<float>(1.0f, h - 1.0f, w - 2.0f, 2.0f), 1.0f);
    g.setColour(DimmedColour(mLook.mGrid, 0.35f));
    // Starts at 1 and stops before the count because the borders are already drawn: 4 divisions
    // add 3 lines.
    for (int k = 1; k < mLook.mVerticalGrid; ++k)
        g.drawRect(juce::Rectangle<float>(1.0f, static_cast<float>(k) * (h - 2.0f) / static_cast<float>(mLook.mVerticalGrid) + 1.0f,
                                          w - 2.0f, 2.0f),
                   1.0f);
}

void FeedbackTracer::PaintMarks(juce::Graphics& g, float w, float h, float t) const
{
    const auto fill = [&](juce::Colour colour) {
        // The gradient fades the marks out towards both side margins, with the full colour in the
        // middle.
        if (mLook.mGraduationGradient)
        {
            juce::ColourGradient gradient(colour.withAlpha(static_cast<juce::uint8>(0)), t, 0.0f,
                                          colour.withAlpha(static_cast<juce::uint8>(0)), w - t, 0.0f, false);
            gradient.addColour(0.5, colour);
            g.setGradientFill(gradient);
        }
        else
            g.setColour(colour);
    };
    const float markHeight = std::ceil(t / 2.0f);
    const float inner = h - 2.0f * t;
    if (mLook.mGraduation.getAlpha() != 0)
    {
        fill(DimmedColour(mLook.mGraduation, mFeedbackShown ? 1.0f : 0.1f));
        // Fractions of the inner height from the top. Each set leaves out the place of the centre
        // line painted below: the bottom for unipolar, the middle for bipolar.
        const std::array<float, 4> unipolar{0.75f, 0.5f, 0.25f, 0.0f};
        const std::array<float, 4> bipolar{1.0f, 0.75f, 0.25f, 0.0f};
        // The offset of 0.75 t centres a mark of height t / 2 on the margin line: 0.75 t plus half
        // the mark is t. With h = 104 and t = 2, the mark at 0.25 starts at 26.5, rounded to 27.
        for (const float f : mLook.mBipolar ? bipolar : unipolar)
            g.fillRect(juce::Rectangle<float>(t, std::round(f * inner + 0.75f * t), w - 2.0f * t, markHeight));
    }
    const juce::Colour centre = mLook.mCentre == juce::Colour(0x00FFFFFF) ? mLook.mGraduation : mLook.mCentre;
    // While the feedback is hidden the centre line keeps half its alpha, more than the tenth left
    // to the other marks.
    fill(DimmedColour(centre, mFeedbackShown ? 1.0f : 0.5f));
    const float y = std::round(0.75f * t + (mLook.mBipolar ? 0.5f * inner : inner));
    g.fillRect(juce::Rectangle<float>(t, y, w - 2.0f * t, markHeight));
}

// Returns a reference to a reused member, so the next call overwrites the contents. The height
// passed on excludes a margin of t at both top and bottom, which keeps a thick line inside the
// area.
const std::vector<float>& FeedbackTracer::BuildVertices()
{
    const float t = GetTraceThickness();
    mHistory.BuildVertices(static_cast<float>(getWidth()), static_cast<float>(getHeight()) - 2.0f * t, t,
                           mLook.mBipolar, kMaxVertices, mVertices);
    return mVertices;
}

void FeedbackTracer::RenderOpenGLWithinParentContext()
{
    using namespace juce::gl;
    DeclarativeUI::NorvaneContext* context = GetRenderContext();
    // mLastFrame is left alone on this return, so the next drawn frame also counts the time spent
    // without a trace.
    if (context == nullptr || mHistory.GetPoints().empty())
        return;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const auto now = std::chrono::steady_clock::now();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now - mLastFrame).count();
    mElapsed += static_cast<float>(micros) * 0.000001f;
    mLastFrame = now;
    const float t = GetTraceThickness();
    const Graphics::OpenGLGraphicalUtility::Polyline points = TracePoints(h);
    const float thickness = std::max(0.8f * t, 1.0f);
    const float glow = mLook.mGlowSize * 0.6f * context->mRenderScale.load();
    const float time = mElapsed + mTimePhase;
    context->UseShader(kShader);
    // The bound program is read back both to learn whether there is one to draw with and to pass
    // its id on. With 0 the trace is skipped.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program != 0)
    {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // Pixels with y upwards, as TracePoints delivers them.
        glOrtho(0.0, w, 0.0, h, -w, w);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const juce::Colour c = mLook.mFeedback;
        // Captures local variables by reference, so it may be called only while this function
        // runs.
        const auto hook = [&](GLuint p) {
            SetUniformFloat(p, "time", time);
            SetUniformFloat(p, "thickness", thickness);
            SetUniformFloat(p, "glow_size", glow);
            SetUniformInt(p, "white_right", mLook.mPretty);
            SetUniformInt(p, "curve_gradient_opacity", mLook.mPrettyDoubleGradient);
            SetUniformInt(p, "fill_with_alpha", mLook.mWithAlpha);
            SetUniformInt(p, "fill_gradient_opacity", mLook.mWithAlphaDoubleGradient);
            SetUniformInt(p, "pulse", mLook.mPulse);
            SetUniformInt(p, "bipolar", mLook.mBipolar);
            // Sets both spellings, so a shader may declare either; the other one is ignored.
            for (const char* name : {"color", "colour"})
                glUniform4f(glGetUniformLocation(p, name), c.getRed() * 0.003921569f, c.getGreen() * 0.003921569f,
                            c.getBlue() * 0.003921569f, c.getAlpha() * 0.003921569f);
        };
        Graphics::OpenGLGraphicalUtility::DrawLineStrip(points, static_cast<int>(points.size()),
                                              static_cast<int>(std::max(glow, t)), {0.0f, 0.0f, w, h}, hook,
                                              static_cast<GLuint>(program));
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
    }
    // Stands outside the condition so that later drawing gets the default shader back even when no
    // trace was drawn.
    context->UseShader(DeclarativeUI::NorvaneContext::kDefaultShader);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
