#include "Widgets/Visualizers/SampleWaveformViewer.h"

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Graphics/OpenGLGraphicalUtility.h"
#include "Widgets/ScreenPass.h"

#include <CException.h>
#include <CLog.h>

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::SignalSlotOwner;

SampleWaveformViewer::SampleWaveformViewer(const std::string& name,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, {paramId}, this)
{
    SetOpenGLRendered(true);
    mZoomChanged = CreateSignal<void(double, double)>("ZoomChanged");
    mLengthChanged = CreateSignal<void(double)>("LengthChanged");
    mSampleLength = CreateSignal<void(int)>("SampleLength");
    mSampleLengthAndRate = CreateSignal<void(double, double)>("SampleLengthAndSR");
    mEmptySample = CreateSignal<void(int)>("EmptySample");
    mClickOnEmpty = CreateSignal<void()>("ClickOnEmptyWaveform");
    // Taking a zoom never announces one: two views wired both ways do not loop.
    CreateSlot<void(double, double)>("NewZoom", [this](double length, double start) { SetZoom(length, start); });
}

SampleWaveformViewer::~SampleWaveformViewer()
{
    stopTimer(kLoadTimer);
    stopTimer(kAnimationTimer);
}

std::unique_ptr<SampleWaveformViewer> SampleWaveformViewer::Create(const rapidxml::xml_node<>& element,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    if (parameters.mParamId == DeclarativeUI::SParameterAttribute::kNoParam)
        throw CException(name + ": a waveform viewer needs its path parameter", "widgets/SampleWaveformViewer", __LINE__);
    auto viewer = std::make_unique<SampleWaveformViewer>(name, parameters.mGenerator, parameters.mParamId);
    if (!viewer->GetParameterController(static_cast<int>(parameters.mParamId))->IsDataParameter())
        throw CException(name + ": the path parameter must hold data", "widgets/SampleWaveformViewer", __LINE__);
    const NodeAttributes a(element, shared);
    viewer->mCurve = a.Colour("curve-color").value_or(juce::Colour(0x00000000));
    viewer->mGlow = a.Colour("glow-color").value_or(juce::Colour(0x00000000));
    // The view's OpenGL pass draws beneath the toolkit's painting: a viewer on a panel that paints
    // its own background is drawn by the toolkit to be seen ("opengl" 0).
    if (!a.Bool("opengl", true))
        viewer->SetOpenGLRendered(false);
    return viewer;
}

void SampleWaveformViewer::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    if (!HasController())
        return;
    const DeclarativeUI::IParameterController::DataView value = GetParameterController(kCurrent)->GetDataValue();
    // A path stored in a fixed-size block ends at its first zero byte.
    const char* bytes = static_cast<const char*>(value.mData);
    mPath = bytes == nullptr ? std::string() : std::string(bytes, strnlen(bytes, value.mSize));
    SignalSlotOwner::Emit("SampleWaveformViewer EmptySample", mEmptySample, mPath.empty() ? 1 : 0);
    if (!isTimerRunning(kLoadTimer))
        startTimer(kLoadTimer, 1);
}

void SampleWaveformViewer::timerCallback(int timerId)
{
    if (timerId == kLoadTimer)
        LoadPending();
    else if (timerId == kAnimationTimer)
        StepAnimation();
}

void SampleWaveformViewer::LoadPending()
{
    stopTimer(kLoadTimer);
    if (mPath == mLoadedPath)
        return;
    mRecompute = true;
    mLoadedPath = mPath;
    if (!LoadFile(mPath))
        return;
    mAnnounceZoom = true;
    mProgress = -0.1f;
    if (!isTimerRunning(kAnimationTimer))
        startTimer(kAnimationTimer, 33);
    Redraw();
}

void SampleWaveformViewer::StepAnimation()
{
    const float c = 0.9f - mProgress;
    mAmplitude = (std::sin(std::numbers::pi_v<float> * c) * 0.16666667f - c * c) * c + 1.0f;
    mProgress += 0.1f;
    if (mProgress >= 1.0f)
    {
        mAmplitude = 1.0f;
        stopTimer(kAnimationTimer);
    }
    Redraw();
}

bool SampleWaveformViewer::DrawsWithOpenGL() const
{
    return IsOpenGLRendered() && ScreenPass::HasOpenGLPass(*this);
}

void SampleWaveformViewer::Redraw()
{
    if (DrawsWithOpenGL())
        TriggerOpenGLRepaint();
    else
        repaint();
}

bool SampleWaveformViewer::HasDisplayData() const
{
    return mPointMode ? !mPoints.empty() : !mUpper.empty() && mUpper.size() == mLower.size();
}

bool SampleWaveformViewer::LoadFile(const std::string& path)
{
    if (path.empty())
    {
        mSamples.clear();
        mCount = 0.0;
        mPath.clear();
        return false;
    }
    if (mFile.Open(path) && mFile.GetInfo().mChannels < 3)
    {
        // The list takes both channels in turn, so a stereo file leaves its second one.
        mCount = mFile.ReadChannels(mSamples, mSamples, 0) ? static_cast<double>(mSamples.size()) : 0.0;
        if (mCount == 0.0)
            mSamples.clear();
        mSampleRate = mFile.GetInfo().mSampleRate;
        mFile.Close();
        mZoomStart = 0.0;
        mZoomEnd = 1.0;
        mAnnounceZoom = true;
        mRecompute = true;
        SignalSlotOwner::Emit("SampleWaveformViewer ZoomChanged", mZoomChanged, 1.0, 0.0);
        AnnounceLength();
        return true;
    }
    const std::string error = mFile.IsOpen() ? "unsupported channel count" : mFile.ErrorText();
    mFile.Close();
    if (!error.empty())
        NORVANE_LOG("internal", CLog::Error, "Failed to read file ", path, " with error: ", error);
    mSamples.clear();
    mCount = 0.0;
    return false;
}

void SampleWaveformViewer::AnnounceLength()
{
    SignalSlotOwner::Emit("SampleWaveformViewer LengthChanged", mLengthChanged,
                          mSampleRate > 0.0 ? mCount / mSampleRate : 0.0);
    SignalSlotOwner::Emit("SampleWaveformViewer SampleLength", mSampleLength,
                          static_cast<int>(std::min(mCount, 2147483647.0)));
    SignalSlotOwner::Emit("SampleWaveformViewer SampleLengthAndSR", mSampleLengthAndRate, mCount, mSampleRate);
}

void SampleWaveformViewer::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& /*context*/)
{
    AnnounceLength();
}

void SampleWaveformViewer::mouseDown(const juce::MouseEvent& /*e*/)
{
    if (mPath.empty())
        SignalSlotOwner::Emit("SampleWaveformViewer ClickOnEmptyWaveform", mClickOnEmpty);
}

void SampleWaveformViewer::SetZoom(double length, double start)
{
    mZoomStart = start;
    mZoomEnd = start + length;
    mRecompute = true;
}

void SampleWaveformViewer::LayoutChildren()
{
    mRecompute = true;
    ComputeDisplayData();
}

void SampleWaveformViewer::ComputeDisplayData()
{
    mRecompute = false;
    const int w = getWidth();
    mPoints.clear();
    if (w < 0 || mSamples.empty())
    {
        mLower.clear();
        mUpper.clear();
        return;
    }
    // Room for every point a zoom can give (at most two more than the width), so that no later
    // zoom or frame allocates.
    mPoints.reserve(static_cast<std::size_t>(w) + 2);
    const double n = mCount;
    const double start = mZoomStart;
    const double f = (mZoomEnd - mZoomStart) * n;
    // A zoom that is not a number shows the flat line, as an empty window does.
    const bool window = std::isfinite(start) && std::isfinite(f);
    if (window && f > w)
    {
        mPointMode = false;
        if (w < 2)
        {
            mLower.clear();
            mUpper.clear();
            return;
        }
        mLower.assign(static_cast<std::size_t>(w - 1), 0.0f);
        mUpper.assign(static_cast<std::size_t>(w - 1), 0.0f);
        const double spp = f / w;
        const double s0 = start * n;
        for (int i = 0; i < w - 1; ++i)
        {
            const double lo = std::max(i * spp + s0 - 1.0, 0.0);
            const double hi = std::min((i + 1) * spp + s0, n - 1.0);
            if (hi < lo)
                break;
            const auto first = static_cast<std::size_t>(std::min(lo, n - 1.0));
            const auto last = std::max(static_cast<std::size_t>(hi), first + 1);
            const auto [mn, mx] = std::minmax_element(mSamples.begin() + static_cast<std::ptrdiff_t>(first),
                                                      mSamples.begin() + static_cast<std::ptrdiff_t>(last));
            mUpper[static_cast<std::size_t>(i)] = std::clamp(-*mx, -1.0f, 1.0f);
            mLower[static_cast<std::size_t>(i)] = std::clamp(-*mn, -1.0f, 1.0f);
        }
        return;
    }
    mPointMode = true;
    if (!window || f <= 1.0)
    {
        mPoints = {{0.0f, 0.0f}, {static_cast<float>(w), 0.0f}};
        return;
    }
    const double pps = w / f;
    const double offset = std::floor(f) - f;
    // Clamped before the conversion: a window far past either end shows no point.
    const auto first = static_cast<long long>(std::clamp(std::floor(start * n), -1.0, n));
    for (long long i = 0; first + i >= 0 && first + i < static_cast<long long>(mSamples.size()); ++i)
    {
        const float value = std::clamp(mSamples[static_cast<std::size_t>(first + i)], -1.0f, 1.0f);
        const auto x = static_cast<float>((static_cast<double>(i) + offset) * pps);
        mPoints.emplace_back(x, -value);
        if (x >= static_cast<float>(w))
            break;
    }
    if (!mPoints.empty() && mPoints.back().x < static_cast<float>(w))
        mPoints.back().x = static_cast<float>(w + 1);
}

namespace {

namespace GLU = Graphics::OpenGLGraphicalUtility;

// The glow's alpha where it meets the line: the bands beside a curve of points, the strokes beyond
// a column's extremes.
constexpr float kPointGlowAlpha = 0.20000002f;
constexpr float kColumnGlowAlpha = 26.0f / 255.0f;
// The toolkit's glow: strokes of the line this many times, each wider, so their alphas add up to a
// fade from the line outwards as the OpenGL bands have it.
constexpr int kGlowStrokes = 4;

} // namespace

SampleWaveformViewer::Frame SampleWaveformViewer::GetFrame(float lineWidth) const
{
    Frame f;
    f.mWidth = static_cast<float>(getWidth());
    f.mHeight = static_cast<float>(getHeight());
    f.mMiddle = f.mHeight / 2.0f;
    f.mLineWidth = lineWidth;
    f.mSwing = 0.4f * f.mHeight * mAmplitude;
    f.mGlowDepth = f.mHeight * mAmplitude * 0.05f;
    f.mPoints = mPointMode && mPoints.size() > 1;
    f.mColumns = !mPointMode && !mUpper.empty() && mUpper.size() == mLower.size();
    return f;
}

juce::Colour SampleWaveformViewer::CentreLineColour() const
{
    // Half the curve's alpha, rounded to the nearest, ties to even.
    const float alpha = std::min(std::nearbyint(static_cast<float>(mCurve.getAlpha()) * 0.5f), 255.0f);
    return mCurve.withAlpha(static_cast<std::uint8_t>(alpha));
}

void SampleWaveformViewer::PaintBackground(juce::Graphics& g)
{
    // The OpenGL pass draws beneath this painting: a background here would hide the waveform.
    if (DrawsWithOpenGL())
        return;
    SmartComponent::PaintBackground(g);
    if (mRecompute || !HasDisplayData())
        ComputeDisplayData();
    const Frame f = GetFrame(2.0f * GetScale());
    g.setColour(CentreLineColour());
    g.drawLine(0.0f, f.mMiddle, f.mWidth, f.mMiddle, f.mLineWidth * 0.5f);
    juce::Path line;
    if (f.mPoints)
    {
        line.startNewSubPath(mPoints[0].x, mPoints[0].y * f.mSwing + f.mMiddle);
        for (std::size_t i = 1; i < mPoints.size(); ++i)
            line.lineTo(mPoints[i].x, mPoints[i].y * f.mSwing + f.mMiddle);
    }
    else if (f.mColumns)
    {
        line.startNewSubPath(0.0f, mUpper[0] * f.mSwing + f.mMiddle - 1.0f);
        for (std::size_t i = 0; i < mUpper.size(); ++i)
        {
            const auto x = static_cast<float>(i);
            if (i > 0)
                line.lineTo(x, mUpper[i] * f.mSwing + f.mMiddle - 1.0f);
            line.lineTo(x, mLower[i] * f.mSwing + f.mMiddle + 1.0f);
        }
    }
    if (!line.isEmpty())
    {
        // x as the OpenGL pass maps it: the columns 0 .. W - 2 (and the points up to W - 1) span
        // the whole width.
        line.applyTransform(juce::AffineTransform::scale(f.mWidth / std::max(f.mWidth - 1.0f, 1.0f), 1.0f));
        // The glow beneath the line: the pass draws it beyond a column's extremes only, which
        // the zigzag covers, and beside the points' curve. Bevelled: a zigzag's mitred turns would
        // spike far beyond its columns.
        const float alpha = (f.mPoints ? kPointGlowAlpha : kColumnGlowAlpha) / kGlowStrokes;
        g.setColour(mGlow.withAlpha(alpha));
        for (int k = 1; k <= kGlowStrokes; ++k)
        {
            const float depth = f.mGlowDepth * static_cast<float>(k) / kGlowStrokes;
            g.strokePath(line, juce::PathStrokeType(f.mLineWidth + 2.0f * depth, juce::PathStrokeType::beveled));
        }
        g.setColour(mCurve);
        g.strokePath(line, juce::PathStrokeType(f.mLineWidth, juce::PathStrokeType::beveled));
    }
    AnnounceZoomAfterDrawing();
}

void SampleWaveformViewer::AnnounceZoomAfterDrawing()
{
    if (!mAnnounceZoom)
        return;
    mAnnounceZoom = false;
    if (mZoomStart != mZoomEnd)
        SignalSlotOwner::Emit("SampleWaveformViewer ZoomChanged", mZoomChanged, mZoomEnd - mZoomStart, mZoomStart);
}

void SampleWaveformViewer::RenderOpenGLWithinParentContext()
{
    using namespace juce::gl;
    if (!DrawsWithOpenGL() || getWidth() <= 0 || getHeight() <= 0)
        return;
    if (mRecompute || !HasDisplayData())
        ComputeDisplayData();
    const DeclarativeUI::NorvaneContext* context = GetRenderContext();
    const Frame f = GetFrame(2.0f * context->mRenderScale.load());
    ScreenPass::Begin(*this, f.mWidth, f.mHeight);
    // Pixels with y downwards; the W - 1 columns span the whole width.
    glLoadIdentity();
    glOrtho(0.0, std::max(f.mWidth - 1.0f, 1.0f), f.mHeight, 0.0, -1.0, 1.0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(f.mLineWidth * 0.5f);
    const juce::Colour centre = CentreLineColour();
    GLU::SetColourWithAlpha(centre, centre.getFloatAlpha());
    glBegin(GL_LINES);
    glVertex2f(0.0f, f.mMiddle);
    glVertex2f(f.mWidth, f.mMiddle);
    glEnd();
    glLineWidth(f.mLineWidth);
    GLU::SetColourWithAlpha(mCurve, mCurve.getFloatAlpha());
    DrawTrace(f);
    glDisable(GL_LINE_SMOOTH);
    glLineWidth(1.0f);
    DrawGlow(f);
    ScreenPass::End();
    AnnounceZoomAfterDrawing();
}

void SampleWaveformViewer::DrawTrace(const Frame& f) const
{
    using namespace juce::gl;
    if (!f.mPoints && !f.mColumns)
        return;
    glBegin(GL_LINE_STRIP);
    if (f.mPoints)
        for (const juce::Point<float>& p : mPoints)
            glVertex2f(p.x, p.y * f.mSwing + f.mMiddle);
    else
        // Two vertices a column: from its highest value to its lowest, at least 2 pixels tall.
        for (std::size_t i = 0; i < mUpper.size(); ++i)
        {
            glVertex2f(static_cast<float>(i), mUpper[i] * f.mSwing + f.mMiddle - 1.0f);
            glVertex2f(static_cast<float>(i), mLower[i] * f.mSwing + f.mMiddle + 1.0f);
        }
    glEnd();
}

void SampleWaveformViewer::DrawGlow(const Frame& f) const
{
    using namespace juce::gl;
    const float g = f.mGlowDepth;
    if (f.mPoints)
    {
        // A band on each side of every segment, fading out g pixels away.
        glBegin(GL_QUADS);
        for (std::size_t i = 0; i + 1 < mPoints.size(); ++i)
        {
            const juce::Point<float> p(mPoints[i].x, mPoints[i].y * f.mSwing + f.mMiddle);
            const juce::Point<float> q(mPoints[i + 1].x, mPoints[i + 1].y * f.mSwing + f.mMiddle);
            for (const float side : {g, -g})
            {
                GLU::SetColourWithAlpha(mGlow, kPointGlowAlpha);
                glVertex2f(p.x, p.y);
                glVertex2f(q.x, q.y);
                GLU::SetColourWithAlpha(mGlow, 0.0f);
                glVertex2f(q.x, q.y + side);
                glVertex2f(p.x, p.y + side);
            }
        }
        glEnd();
        return;
    }
    if (!f.mColumns)
        return;
    // Above each column's highest value and below its lowest.
    glBegin(GL_LINES);
    for (std::size_t i = 0; i < mUpper.size(); ++i)
    {
        const auto x = static_cast<float>(i);
        const float top = mUpper[i] * f.mSwing + f.mMiddle - 1.0f;
        const float bottom = mLower[i] * f.mSwing + f.mMiddle + 1.0f;
        GLU::SetColourWithAlpha(mGlow, kColumnGlowAlpha);
        glVertex2f(x, top);
        GLU::SetColourWithAlpha(mGlow, 0.0f);
        glVertex2f(x, top - g);
        glVertex2f(x, bottom + g);
        GLU::SetColourWithAlpha(mGlow, kColumnGlowAlpha);
        glVertex2f(x, bottom);
    }
    glEnd();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
