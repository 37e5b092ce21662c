#include "Widgets/Visualizers/Spectrum.h"

#include "DeclarativeUI/IParameterController.h"
#include "Graphics/NDrawable.h"
#include "Graphics/TextDrawable.h"
#include "Streams/FeedbackStream.h"
#include "Widgets/Visualizers/StreamSource.h"
#include "Widgets/Visualizers/VisualizerColours.h"

#include <CException.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr float kNoRange = std::numeric_limits<float>::max();

bool IsEmptyRange(float minimum, float maximum)
{
    return minimum == kNoRange && maximum == -kNoRange;
}

// The dB values of the grid, from the top one down, interval apart.
std::vector<int> DbValues(float top, float bottom, int interval)
{
    std::vector<int> values;
    const int t = static_cast<int>(top);
    const int b = static_cast<int>(bottom);
    for (int y = t - (t % interval); y > b; y -= interval)
        values.push_back(y);
    return values;
}

// The frequency labels of the axis and where the thinner lines go.
struct AxisLines
{
    std::vector<std::pair<float, bool>> mLines; // frequency, shortened
    std::vector<std::pair<float, std::string>> mLabels;
};

AxisLines LogAxis(float fmin, float fmax)
{
    AxisLines axis;
    long long f = 10 * static_cast<long long>(std::ceil(fmin / 10.0f + 0.000001f));
    long long top = 100;
    long long step = 10;
    while (static_cast<float>(f) <= fmax)
    {
        if (f >= top)
        {
            f = 2 * top;
            top *= 10;
            step *= 10;
            if (static_cast<float>(f) > fmax)
                break;
        }
        const long long digit = f / step;
        axis.mLines.emplace_back(static_cast<float>(f), digit == 8 || digit == 9);
        f += step;
    }
    for (const long long label : {100LL, 1000LL, 10000LL})
        if (static_cast<float>(label) >= fmin && static_cast<float>(label) <= fmax)
            axis.mLabels.emplace_back(static_cast<float>(label), label < 1000 ? std::to_string(label) + "Hz"
                                                                               : std::to_string(label / 1000) + "kHz");
    return axis;
}

AxisLines LinearAxis(float fmin, float fmax)
{
    AxisLines axis;
    for (long long f = 1000; static_cast<float>(f) <= fmax;)
    {
        if (static_cast<float>(f) >= fmin)
            axis.mLines.emplace_back(static_cast<float>(f), false);
        f += (f + 1000) % 5000 == 0 ? 2000 : 1000;
    }
    for (long long f = 5000; static_cast<float>(f) <= fmax; f += 5000)
        if (static_cast<float>(f) >= fmin)
            axis.mLabels.emplace_back(static_cast<float>(f), std::to_string(f / 1000) + "kHz");
    return axis;
}

} // namespace

Spectrum::Spectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::vector<std::uint32_t> streamParamIds, const SpectrumSettings& settings, const Look& look)
    : SmartComponent(name)
    , IViewControlled(generator, streamParamIds, this)
    , mAnalysis(streamParamIds.size(), settings)
    , mLook(look)
    , mStreamParamIds(std::move(streamParamIds))
    , mStreams(mStreamParamIds.size(), nullptr)
    , mColours(mStreamParamIds.size(), juce::Colour(0xFFFFE4C4))
    , mOutlines(mStreamParamIds.size(), juce::Colour(0xFFFFE4C4))
{
    for (const std::uint32_t id : mStreamParamIds)
    {
        DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(id));
        if (!controller->IsDataParameter())
            throw CException("Spectrum : " + controller->GetName() + " param must be a stream data.", __FILE__,
                             __LINE__);
    }
}

Spectrum::~Spectrum()
{
    stopTimer();
    StopWaitingForSound();
}

bool Spectrum::RegisterSlotImpl(const std::string& name)
{
    if (name == "SetSpectrumColor")
        CreateSlot<void(const std::string&)>(name, [this](const std::string& text) {
            for (std::size_t i = 0; i < mColours.size(); ++i)
                SetStreamColour(i, ColourFromSlotText(text, 0x00FFFFFF));
        });
    else if (name == "SetSpectrumColorForIndex")
        CreateSlot<void(const std::string&, int)>(name, [this](const std::string& text, int index) {
            if (index >= 1 && static_cast<std::size_t>(index) <= mColours.size())
                SetStreamColour(static_cast<std::size_t>(index - 1), ColourFromSlotText(text, 0x00FFFFFF));
        });
    else if (name == "SetSpectrumOutlineColorForIndex")
        CreateSlot<void(const std::string&, int)>(name, [this](const std::string& text, int index) {
            if (index >= 1 && static_cast<std::size_t>(index) <= mOutlines.size())
                SetOutlineColour(static_cast<std::size_t>(index - 1), ColourFromSlotText(text, 0x00FFFFFF));
        });
    else if (name == "DisplaySpectrum")
        CreateSlot<void(int, int)>(name, [this](int index, int show) { DisplaySpectrum(index, show); });
    else if (name == "SetdBScale")
        CreateSlot<void(int, int)>(name, [this](int minimum, int maximum) { SetDbScale(minimum, maximum); });
    else
        return SmartComponent::RegisterSlotImpl(name);
    return true;
}

void Spectrum::SetStreamColour(std::size_t stream, juce::Colour colour)
{
    if (stream >= mColours.size())
        return;
    mColours[stream] = colour;
    repaint();
}

void Spectrum::SetOutlineColour(std::size_t stream, juce::Colour colour)
{
    if (stream >= mOutlines.size())
        return;
    mOutlines[stream] = colour;
    repaint();
}

void Spectrum::DisplaySpectrum(int index, int show)
{
    if (index < 1 || static_cast<std::size_t>(index) > mStreams.size())
        return;
    mAnalysis.SetDisplayed(static_cast<std::size_t>(index - 1), show > 0);
    repaint();
}

void Spectrum::SetDbScale(int minimum, int maximum)
{
    mLook.mMinDb = static_cast<float>(minimum);
    mLook.mMaxDb = static_cast<float>(maximum);
    repaint();
}

void Spectrum::OnParamValueChanged(std::uint32_t paramId)
{
    const auto it = std::find(mStreamParamIds.begin(), mStreamParamIds.end(), paramId);
    if (it == mStreamParamIds.end())
        return;
    stopTimer();
    StopWaitingForSound();
    mPullsWanted = false;
    const DeclarativeUI::IParameterController::DataView value =
        GetParameterController(static_cast<int>(paramId))->GetDataValue();
    if (value.mData == nullptr || value.mSize < 8)
        return;
    FeedbackStream*& stream = mStreams[static_cast<std::size_t>(it - mStreamParamIds.begin())];
    stream = FindFeedbackStream(GetGenerator(), value);
    if (stream != nullptr)
    {
        const float rate = stream->GetSampleRate();
        if (rate > 0.0f && rate != mAnalysis.GetSampleRate())
            mAnalysis.SetSampleRate(rate);
    }
    StartPulling();
}

void Spectrum::UpdateAfterChildrenLoading()
{
    for (const std::uint32_t id : mStreamParamIds)
        OnParamValueChanged(id);
}

void Spectrum::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& /*context*/)
{
    StartPulling();
}

void Spectrum::StartPulling()
{
    mPullsWanted = true;
    mPacer.SetPeriod(mLook.mPullPeriodMs);
    mPacer.Reset();
    startTimer(mPacer.Period());
}

void Spectrum::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const float points = (1.0f - 2.0f * mLook.mPaddingRatio) * static_cast<float>(getWidth());
    mAnalysis.SetDisplayPointCount(points > 0.0f ? static_cast<std::size_t>(points) : 0);
    mAnalysis.SetSampleRate(mAnalysis.GetSampleRate());
}

bool Spectrum::Pull()
{
    // Looked up at every pull, never kept: the host's set-up call replaces the streams, and those
    // kept from the last change could be gone before the new handles reach this view.
    for (std::size_t i = 0; i < mStreams.size(); ++i)
        mStreams[i] = FindFeedbackStream(
            GetGenerator(), GetParameterController(static_cast<int>(mStreamParamIds[i]))->GetDataValue());
    if (std::find(mStreams.begin(), mStreams.end(), nullptr) != mStreams.end())
        return false;
    return mAnalysis.Analyse(mStreams.data(), mStreams.size());
}

void Spectrum::timerCallback()
{
    // A display nobody sees (its page hidden, the editor closed) stops pulling until it shows.
    if (!isShowing())
    {
        stopTimer();
        return;
    }
    Tick(true);
}

void Spectrum::OnShowingChanged(bool showing)
{
    StopWaitingForSound();
    if (!showing)
        stopTimer();
    else if (mPullsWanted)
        StartPulling();
    SmartComponent::OnShowingChanged(showing);
}

void Spectrum::Tick(bool showing)
{
    const bool changed = showing && Pull();
    if (changed)
        repaint();
    const int period = mPacer.Next(changed || HasPendingDrawing());
    if (mPacer.IsQuiet() && !ShowsCurve() && WaitForSound())
        return;
    if (isTimerRunning() && period != getTimerInterval())
        startTimer(period);
}

bool Spectrum::ShowsCurve() const
{
    const float bottom = GetDrawnDbRange().first;
    for (std::size_t i = 0; i < mStreams.size(); ++i)
    {
        if (!mAnalysis.IsDisplayed(i) || !mAnalysis.HasSignal(i))
            continue;
        const std::vector<float>& levels = mAnalysis.GetLevels(i);
        if (std::any_of(levels.begin(), levels.end(), [&](float level) { return level > bottom; }))
            return true;
    }
    return false;
}

bool Spectrum::WaitForSound()
{
    SoundWatch* watch = nullptr;
    for (FeedbackStream* stream : mStreams)
        if (stream != nullptr && stream->GetSoundWatch() != nullptr)
            watch = stream->GetSoundWatch();
    if (watch == nullptr || !watch->CanWake() || !isTimerRunning())
        return false;
    stopTimer();
    mSoundWatch = watch;
    watch->WaitForSound(*this);
    return true;
}

void Spectrum::StopWaitingForSound()
{
    if (mSoundWatch != nullptr)
        mSoundWatch->Forget(*this);
    mSoundWatch = nullptr;
}

void Spectrum::OnSoundStarted()
{
    mSoundWatch = nullptr;
    // A display nobody sees stops again at its first tick.
    if (mPullsWanted)
        StartPulling();
}

void Spectrum::mouseDown(const juce::MouseEvent& /*e*/)
{
    if (!mLook.mDbAutoScale)
        return;
    mLook.mMinDb = kNoRange;
    mLook.mMaxDb = -kNoRange;
    repaint();
}

std::pair<float, float> Spectrum::GetDrawnDbRange() const
{
    if (IsEmptyRange(mLook.mMinDb, mLook.mMaxDb))
        return {-220.0f, -180.0f};
    return {std::max(mLook.mMinDb, -280.0f), std::min(mLook.mMaxDb, 36.0f)};
}

float Spectrum::YOfLevel(float level) const
{
    const auto [bottom, top] = GetDrawnDbRange();
    const float v = mLook.mClipCurveInBounds ? std::clamp(level, bottom, top) : level;
    const auto h = static_cast<float>(getHeight());
    const float fromBottom = top > bottom ? (v - bottom) * h / (top - bottom) : 0.0f;
    return mLook.mFlipCurve ? fromBottom : h - fromBottom;
}

void Spectrum::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    // The labels take the text look the element gives its drawable ("text-fontsize" and the
    // like), and the grid keeps its lines out of the bands those labels need.
    const Graphics::TextDrawable& text = GetCurrentDrawable().GetTextPart();
    const juce::Font font = text.GetFont();
    const float fontHeight = text.GetScaledFontSize();
    for (std::size_t i = 0; i < mStreams.size(); ++i)
        if (mLook.mDbAutoScale && mAnalysis.HasSignal(i) && mAnalysis.IsDisplayed(i))
            WidenAutoRange(mAnalysis.GetLevels(i));
    PaintGrid(g, fontHeight);
    for (std::size_t i = 0; i < mStreams.size(); ++i)
        if (mAnalysis.HasSignal(i) && mAnalysis.IsDisplayed(i)
            && (mColours[i].getAlpha() != 0 || mLook.mMode == DisplayMode::PlainCurveOutlined))
            PaintCurve(g, i);
    PaintLabels(g, font, fontHeight);
}

void Spectrum::WidenAutoRange(const std::vector<float>& levels)
{
    for (const float d : levels)
    {
        mLook.mMinDb = std::max(std::min(mLook.mMinDb, d), -280.0f);
        mLook.mMaxDb = std::min(std::max(mLook.mMaxDb, d), 36.0f);
    }
}

void Spectrum::PaintGrid(juce::Graphics& g, float fontHeight) const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float offset = mLook.mPaddingRatio * w;
    g.setColour(mLook.mGrid);
    if (mLook.mMode != DisplayMode::Gradient)
    {
        const auto [bottom, top] = GetDrawnDbRange();
        const float strip = mLook.mAmplitudeLabels ? 3.2f * fontHeight : 0.0f;
        for (const int y : DbValues(top, bottom, mLook.mDbLinesInterval))
        {
            const float fromTop = (top - static_cast<float>(y)) * h / (top - bottom);
            if (fromTop <= 1.1f * fontHeight)
                continue;
            g.fillRect(strip, mLook.mFlipCurve ? h - fromTop : fromTop, w - strip, 1.0f);
        }
    }
    if (!mLook.mVerticalLines || mAnalysis.GetSampleRate() <= 0.0f)
        return;
    const float band = mLook.mFrequencyLabels ? fontHeight : 0.0f;
    const AxisLines axis = mAnalysis.GetSettings().mLogarithmic
                               ? LogAxis(mAnalysis.GetMinFrequency(), mAnalysis.GetMaxFrequency())
                               : LinearAxis(mAnalysis.GetMinFrequency(), mAnalysis.GetMaxFrequency());
    for (const auto& [f, shortened] : axis.mLines)
    {
        const float x = offset + mAnalysis.XOfFrequency(f);
        const float cut = shortened ? band : 0.0f;
        g.fillRect(x, mLook.mLabelsOnTop ? cut : 0.0f, 1.0f, h - cut);
    }
    g.setColour(mLook.mBoldLines);
    for (const auto& label : axis.mLabels)
    {
        const float x = offset + mAnalysis.XOfFrequency(label.first);
        g.fillRect(x, mLook.mLabelsOnTop ? band : 0.0f, 2.0f, h - band);
    }
}

void Spectrum::PaintLabels(juce::Graphics& g, const juce::Font& font, float fontHeight) const
{
    const auto w = static_cast<float>(getWidth());
    const int h = getHeight();
    g.setFont(font);
    if (mLook.mFrequencyLabels && mAnalysis.GetSampleRate() > 0.0f)
    {
        g.setColour(mLook.mGridHighlight);
        const AxisLines axis = mAnalysis.GetSettings().mLogarithmic
                                   ? LogAxis(mAnalysis.GetMinFrequency(), mAnalysis.GetMaxFrequency())
                                   : LinearAxis(mAnalysis.GetMinFrequency(), mAnalysis.GetMaxFrequency());
        for (const auto& [f, text] : axis.mLabels)
        {
            const int x = static_cast<int>(mLook.mPaddingRatio * w + mAnalysis.XOfFrequency(f) - 50.0f);
            const int y = mLook.mLabelsOnTop ? 0 : static_cast<int>(static_cast<float>(h) - 0.8f * fontHeight);
            g.drawText(text, x, y, 100, static_cast<int>(fontHeight),
                       mLook.mLabelsOnTop ? juce::Justification::centred : juce::Justification::centredBottom, false);
        }
    }
    if (mLook.mMode == DisplayMode::Gradient || !mLook.mAmplitudeLabels)
        return;
    g.setColour(mLook.mAmplitudeLabelsColour);
    const auto [bottom, top] = GetDrawnDbRange();
    const auto values = DbValues(top, bottom, mLook.mDbLinesInterval);
    for (const int y : values)
    {
        if (y == static_cast<int>(top))
            continue;
        const float fromTop = (top - static_cast<float>(y)) * static_cast<float>(h) / (top - bottom);
        if (fromTop <= 1.1f * fontHeight)
            continue;
        const float centre = mLook.mFlipCurve ? static_cast<float>(h) - fromTop : fromTop;
        g.drawText(std::to_string(y) + "dB", 0, static_cast<int>(centre - fontHeight / 2.0f),
                   static_cast<int>(3.0f * fontHeight), static_cast<int>(fontHeight),
                   juce::Justification::centredRight, false);
    }
}

void Spectrum::PaintCurve(juce::Graphics& g, std::size_t stream)
{
    const std::vector<float>& levels = mAnalysis.GetLevels(stream);
    if (levels.empty())
        return;
    const float offset = mLook.mPaddingRatio * static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const juce::Colour colour = mColours[stream];
    // Named apart rather than bound: the lambdas below capture them, which not every compiler
    // of this project accepts for structured bindings.
    const auto range = GetDrawnDbRange();
    const float bottom = range.first;
    const float top = range.second;
    auto gradientAlpha = [&](float level) {
        const float u = top > bottom ? (std::clamp(level, bottom, top) - bottom) / (top - bottom) : 0.0f;
        const float k = mLook.mAlphaOrder;
        return mLook.mExpAlphaMapping ? (std::exp(k * u) - 1.0f) / (std::exp(k) - 1.0f) : u;
    };
    auto paintColumns = [&] {
        for (std::size_t j = 0; j < levels.size(); ++j)
        {
            g.setColour(colour.withMultipliedAlpha(gradientAlpha(levels[j])));
            g.fillRect(offset + static_cast<float>(j), 0.0f, 1.0f, h);
        }
    };
    if (mLook.mMode == DisplayMode::Gradient)
        return paintColumns();
    juce::Path curve;
    curve.startNewSubPath(offset, YOfLevel(levels[0]));
    for (std::size_t j = 1; j < levels.size(); ++j)
        curve.lineTo(offset + static_cast<float>(j), YOfLevel(levels[j]));
    const float base = mLook.mFlipCurve ? 0.0f : h;
    juce::Path area = curve;
    area.lineTo(offset + static_cast<float>(levels.size() - 1), base);
    area.lineTo(offset, base);
    area.closeSubPath();
    const juce::PathStrokeType stroke(mLook.mCurveThickness * GetScale(), juce::PathStrokeType::mitered);
    switch (mLook.mMode)
    {
    case DisplayMode::Curve:
        g.setColour(colour);
        g.strokePath(curve, stroke);
        break;
    case DisplayMode::CurveGradient:
    {
        const juce::Graphics::ScopedSaveState keep(g);
        g.reduceClipRegion(area);
        paintColumns();
        break;
    }
    default:
        if (mLook.mFillPrettyAlpha)
            g.setGradientFill(juce::ColourGradient(colour, 0.0f, mLook.mFlipCurve ? h : 0.0f, colour.withAlpha(0.0f),
                                                   0.0f, base, false));
        else
            g.setColour(colour);
        g.fillPath(area);
        if (mLook.mMode == DisplayMode::PlainCurveOutlined)
        {
            g.setColour(mOutlines[stream]);
            g.strokePath(curve, stroke);
        }
        break;
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
