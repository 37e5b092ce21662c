#include "Widgets/Visualizers/SampleWaveformViewer.h"

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>
#include <CLog.h>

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
    repaint();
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
    repaint();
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
    const double n = mCount;
    const double start = mZoomStart;
    const double f = (mZoomEnd - mZoomStart) * n;
    if (f > w)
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
    if (f <= 1.0)
    {
        mPoints = {{0.0f, 0.0f}, {static_cast<float>(w), 0.0f}};
        return;
    }
    const double pps = w / f;
    const double offset = std::floor(f) - f;
    const auto first = static_cast<long long>(std::floor(start * n));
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

void SampleWaveformViewer::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const auto w = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float h = height / 2.0f;
    if (mRecompute || (mPointMode ? mPoints.empty() : mUpper.empty() || mUpper.size() != mLower.size()))
        ComputeDisplayData();
    const float lw = 2.0f * GetScale();
    g.setColour(mCurve.withAlpha(static_cast<std::uint8_t>(std::min(255, static_cast<int>(std::lrint(mCurve.getAlpha() * 0.5))))));
    g.drawLine(0.0f, h, w, h, lw * 0.5f);
    const float m = 0.4f * height * mAmplitude;
    juce::Path line;
    if (mPointMode && mPoints.size() > 1)
    {
        line.startNewSubPath(mPoints[0].x, mPoints[0].y * m + h);
        for (std::size_t i = 1; i < mPoints.size(); ++i)
            line.lineTo(mPoints[i].x, mPoints[i].y * m + h);
    }
    else if (!mPointMode && !mUpper.empty() && mUpper.size() == mLower.size())
    {
        line.startNewSubPath(0.0f, mUpper[0] * m + h - 1.0f);
        for (std::size_t i = 0; i < mUpper.size(); ++i)
        {
            const auto x = static_cast<float>(i);
            if (i > 0)
                line.lineTo(x, mUpper[i] * m + h - 1.0f);
            line.lineTo(x, mLower[i] * m + h + 1.0f);
        }
    }
    if (!line.isEmpty())
    {
        // The glow: the line widened in the glow colour. Bevelled, as a zigzag's mitred turns
        // would spike far beyond its columns.
        const float depth = height * mAmplitude * 0.05f;
        g.setColour(mGlow.withAlpha(0.1f));
        g.strokePath(line, juce::PathStrokeType(lw + 2.0f * depth, juce::PathStrokeType::beveled));
        g.setColour(mCurve);
        g.strokePath(line, juce::PathStrokeType(lw, juce::PathStrokeType::beveled));
    }
    if (mAnnounceZoom)
    {
        mAnnounceZoom = false;
        if (mZoomStart != mZoomEnd)
            SignalSlotOwner::Emit("SampleWaveformViewer ZoomChanged", mZoomChanged, mZoomEnd - mZoomStart, mZoomStart);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
