/*
 * Turns raw samples into smoothed dB levels by cutting each stream into overlapping windows.
 * SetSampleRate plans the window, the hop and the smoothing, SetDisplayPointCount sizes the
 * levels, and whichever comes second also plans the bands, so their order is free. Analyse then
 * fills each stream's input until a window is complete and hands it to AnalyseFrame, which
 * transforms it or lets the old levels decay. The spectrum and bin buffers are scratch shared by
 * the streams, while input, overlap and smoothing belong to each stream.
 */
#include "Widgets/Visualizers/SpectrumAnalysis.h"

#include "Streams/FeedbackStream.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// A sample that is not a number would keep the smoothing NaN for ever.
void ZeroNonFinite(float* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            values[i] = 0.0f;
}

float MagnitudeAt(const std::vector<float>& bins, float position)
{
    const std::size_t last = bins.size() - 1;
    const auto i = std::min(static_cast<std::size_t>(std::max(position, 0.0f)), last);
    const std::size_t next = std::min(i + 1, last);
    return bins[i] + (bins[next] - bins[i]) * (position - static_cast<float>(i));
}

// Writes n edges from lo to hi, both included, starting at index first. On a logarithmic axis they
// grow by a constant factor: three edges from 10 to 1000 are 10, 100 and 1000. A single edge takes
// lo, which also avoids dividing by zero steps.
void Spread(std::vector<float>& edges, std::size_t first, std::size_t n, float lo, float hi, bool logarithmic)
{
    if (n == 0)
        return;
    if (n == 1)
    {
        edges[first] = lo;
        return;
    }
    const float steps = static_cast<float>(n - 1);
    if (logarithmic)
    {
        const float ratio = std::pow(10.0f, (std::log10(hi) - std::log10(lo)) / steps);
        float f = lo;
        for (std::size_t k = 0; k < n; ++k, f *= ratio)
            edges[first + k] = f;
    }
    else
        for (std::size_t k = 0; k < n; ++k)
            edges[first + k] = lo + static_cast<float>(k) * (hi - lo) / steps;
}

} // namespace

SpectrumAnalysis::SpectrumAnalysis(std::size_t streamCount, const SpectrumSettings& settings)
    : mSettings(settings), mStreams(streamCount)
{
}

void SpectrumAnalysis::SetDisplayPointCount(std::size_t count)
{
    // One point has no axis to spread over: it is shown as none.
    mPointCount = count < 2 ? 0 : count;
    for (Stream& s : mStreams)
    {
        s.mLevels.assign(mPointCount, kSilence);
        s.mSmoothed.assign(mPointCount, 0.0f);
    }
    // Without a rate the frequency range is unknown; SetSampleRate plans the bands later.
    if (mSampleRate > 0.0f)
        PlanBands();
}

void SpectrumAnalysis::SetSampleRate(float rate)
{
    if (!(rate > 0.0f) || !std::isfinite(rate))
        return;
    mSampleRate = rate;
    std::size_t n = mSettings.mWindowSize;
    if (mSettings.mWindowFollowsSampleRate)
    {
        // Doubles the window for each octave the rate lies above 44100, rounded: 96000 gives 1.12,
        // so 1, and 16384 points become 32768. Lower rates keep the configured size.
        const float e = std::round(std::log2(rate * (1.0f / 44100.0f)));
        if (e >= 0.0f)
            n <<= static_cast<int>(e);
    }
    n = std::clamp(n, SpectrumSettings::kMinWindow, SpectrumSettings::kMaxWindow * 4);
    const bool lengthChanged = n != mFftLength;
    mFftLength = n;
    if (lengthChanged || mFft.GetSize() != n)
        mFft.Init(n);
    mSpectrum.assign(n + 2, 0.0f);
    for (Stream& s : mStreams)
    {
        // A changed length drops the partly filled window, since an old fill count above the new n
        // would make the unsigned n - mFilled in Analyse wrap round.
        s.mInput.resize(2 * n, 0.0f);
        if (lengthChanged)
            s.mFilled = 0;
    }
    mWindow.resize(n);
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k)
    {
        mWindow[k] = static_cast<float>(
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n - 1)));
        sum += mWindow[k];
    }
    // Makes up for the level the window takes away; for a Hann window this is close to 2.
    mWindowGain = static_cast<float>(static_cast<double>(n) / sum);
    // An overlap factor comes first (16384 points at factor 4 hop by 4096), then a time in
    // milliseconds (10 ms at 48000 is 480 samples), then half a window. The hop may not exceed the
    // window, or the overlap length n - mHop would wrap.
    if (mSettings.mOverlapFactor > 0.0f)
        mHop = static_cast<std::size_t>(static_cast<float>(n) / mSettings.mOverlapFactor);
    else if (mSettings.mHopSizeMs >= 0.0f)
        mHop = std::min(n, static_cast<std::size_t>(rate * mSettings.mHopSizeMs * 0.001f));
    else
        mHop = n / 2;
    mHop = std::min(mHop, n);
    for (Stream& s : mStreams)
        s.mOverlap.resize(n - mHop);
    const float dt = mSettings.mHopSizeMs >= 0.0f ? mSettings.mHopSizeMs
                                                  : static_cast<float>(mHop) * 1000.0f / rate;
    // The share of the remaining gap that one frame closes. With 10 ms between frames and 70 ms
    // averaging it is about 0.27; after the full averaging time about 89% of a step has been
    // covered.
    mSmoothing = 1.0f - std::exp(-2.2f * dt / mSettings.mAveragingMs);
    mBins.assign(n / 2, 0.0f);
    const float nyquist = rate / 2.0f;
    mBinWidth = nyquist / static_cast<float>(n / 2);
    // Keeps band edges within the last bin: at 48000 with 16384 points a bin is 2.93 Hz wide, so
    // the top is 23997.
    mTop = nyquist - std::ceil(mBinWidth);
    mFmin = mSettings.mMinFrequency;
    mFmax = std::min(mSettings.mMaxFrequency, mTop);
    PlanBands();
}

void SpectrumAnalysis::PlanBands()
{
    const std::size_t p = mPointCount;
    mFrequencies.assign(p, 0.0f);
    mTiltGains.assign(p, 1.0f);
    mEdges.assign(p == 0 ? 0 : p + 1, 0.0f);
    if (p == 0 || !(mFmax > mFmin))
        return;
    const bool logarithmic = mSettings.mLogarithmic;
    const float steps = static_cast<float>(p - 1);
    const float ratio = std::pow(10.0f, (std::log10(mFmax) - std::log10(mFmin)) / steps);
    for (std::size_t j = 0; j < p; ++j)
        mFrequencies[j] = logarithmic ? (j == 0 ? mFmin : mFrequencies[j - 1] * ratio)
                                      : mFmin + static_cast<float>(j) * (mFmax - mFmin) / steps;
    const float d = std::log10(mFmax / mFmin);
    // Bands reach half a step to either side of their points. Linear points at 100, 200 and 300
    // give a half of 50 and the edges 50, 150, 250 and 350.
    const float s = logarithmic ? d / static_cast<float>(p) : (mFmax - mFmin) / steps;
    const float half = logarithmic ? std::pow(10.0f, s / 2.0f) : s / 2.0f;
    float lo = logarithmic ? mFmin / half : mFmin - half;
    float hi = logarithmic ? mFmax * half : mFmax + half;
    std::size_t first = 0;
    std::size_t n = p + 1;
    // Only a linear axis can get here. The first edge is pinned to 0 and the even spacing starts
    // at the second: a minimum of 20 with a half of 50 gives 0, then 70.
    if (lo < 0.0f)
    {
        mEdges[0] = 0.0f;
        lo = mFmin + half;
        first = 1;
        n = p;
    }
    // The last edge is pinned to the top and the others end half a band below the maximum. With a
    // top of 340 the example's edges become 50, 150, 250 and 340.
    if (hi > mTop)
    {
        hi = logarithmic ? mFmax / half : mFmax - half;
        mEdges[p] = mTop;
        --n;
    }
    Spread(mEdges, first, n, lo, hi, logarithmic);
    // Turns dB per octave into a factor on the magnitude: 3 dB per octave around 1000 gives about
    // 1.41 at 2000 and 0.71 at 500.
    if (mSettings.mTiltAmount != 0.0f)
        for (std::size_t j = 0; j < p; ++j)
            mTiltGains[j] = std::pow(10.0f, mSettings.mTiltAmount * std::log2(mFrequencies[j] / mSettings.mTiltCentre) / 20.0f);
}

float SpectrumAnalysis::XOfFrequency(float frequency) const
{
    if (mPointCount < 2 || !(mFmax > mFmin) || !(frequency > 0.0f))
        return 0.0f;
    const auto last = static_cast<float>(mPointCount - 1);
    if (mSettings.mLogarithmic)
        return std::log10(frequency / mFmin) * last / std::log10(mFmax / mFmin);
    return (frequency - mFmin) * static_cast<float>(mPointCount) / (mFmax - mFmin);
}

void SpectrumAnalysis::SetDisplayed(std::size_t stream, bool displayed)
{
    if (stream >= mStreams.size())
        return;
    Stream& s = mStreams[stream];
    // Only the change from hidden to shown clears the smoothing; showing a visible stream again
    // leaves it running.
    if (displayed && !s.mDisplayed)
        std::fill(s.mSmoothed.begin(), s.mSmoothed.end(), 0.0f);
    s.mDisplayed = displayed;
}

bool SpectrumAnalysis::Analyse(FeedbackStream* const* streams, std::size_t count)
{
    const std::size_t n = mFftLength;
    if (n == 0)
        return false;
    bool changed = false;
    for (std::size_t i = 0; i < std::min(count, mStreams.size()); ++i)
    {
        FeedbackStream* feed = streams[i];
        if (feed == nullptr)
            continue;
        Stream& s = mStreams[i];
        for (;;)
        {
            const std::size_t taken = feed->Read(s.mInput.data() + s.mFilled, n - s.mFilled);
            if (taken == 0)
                break;
            ZeroNonFinite(s.mInput.data() + s.mFilled, taken);
            s.mFilled += taken;
            if (s.mFilled < n)
                continue;
            // AnalyseFrame stands first because a true changed would otherwise short-circuit the
            // call and skip the frame.
            changed = AnalyseFrame(s) || changed;
            // With a hop of 0 the fill count stays at n; the remainder makes it 0, so the next
            // read has room again.
            s.mFilled %= n;
        }
    }
    return changed;
}

bool SpectrumAnalysis::AnalyseFrame(Stream& s)
{
    const bool hadSignal = s.mHasSignal;
    const std::size_t n = mFftLength;
    // The tail is saved before the window is multiplied in place, as the next frame needs the raw
    // samples. With 16384 points and a hop of 4096, 12288 samples are carried over and 4096 new
    // ones complete the next frame. Hidden streams shift too, so they go on draining.
    std::copy(s.mInput.begin() + static_cast<std::ptrdiff_t>(mHop), s.mInput.begin() + static_cast<std::ptrdiff_t>(n),
              s.mOverlap.begin());
    float sum = 0.0f;
    for (std::size_t k = 0; k < n; ++k)
    {
        s.mInput[k] *= mWindow[k];
        sum += s.mInput[k];
    }
    if (s.mDisplayed)
    {
        if (sum != 0.0f)
        {
            Transform(s);
            s.mHasSignal = true;
        }
        else
        {
            Decay(s);
            s.mHasSignal = std::any_of(s.mLevels.begin(), s.mLevels.end(), [](float l) { return l > kSilence; });
        }
    }
    std::copy(s.mOverlap.begin(), s.mOverlap.end(), s.mInput.begin());
    std::fill(s.mInput.begin() + static_cast<std::ptrdiff_t>(n), s.mInput.end(), 0.0f);
    s.mFilled -= mHop;
    // Counting the earlier state reports the frame in which the last level falls silent, so that
    // this final change is drawn too.
    return s.mDisplayed && (hadSignal || s.mHasSignal);
}

void SpectrumAnalysis::Transform(Stream& s)
{
    mFft.Forward(s.mInput.data(), mSpectrum.data());
    for (std::size_t k = 0; k < mBins.size(); ++k)
        mBins[k] = std::hypot(mSpectrum[2 * k], mSpectrum[2 * k + 1]);
    // A sine of amplitude 1 peaks at half the FFT length, so 2 / length brings it to 1 once the
    // window's loss is made up.
    const float scale = mWindowGain * 2.0f / static_cast<float>(mFftLength);
    const std::size_t points = mEdges.empty() ? 0 : std::min(mPointCount, mEdges.size() - 1);
    for (std::size_t j = 0; j < points; ++j)
    {
        // Edges become fractional bin positions. A band from 3.4 to 6.2 compares the interpolated
        // values at both ends with bins 4, 5 and 6; one from 3.2 to 3.6 holds no whole bin and
        // relies on its ends alone.
        const float a = mEdges[j] / mBinWidth;
        const float b = mEdges[j + 1] / mBinWidth;
        float g = std::max(MagnitudeAt(mBins, a), MagnitudeAt(mBins, b));
        const auto ia = static_cast<std::size_t>(std::max(a, 0.0f));
        const auto ib = std::min(static_cast<std::size_t>(std::max(b, 0.0f)), mBins.size() - 1);
        for (std::size_t k = ia + 1; k <= ib; ++k)
            g = std::max(g, mBins[k]);
        g *= mTiltGains[j];
        // Smoothing works on linear magnitudes, before the conversion to dB.
        s.mSmoothed[j] += (g * scale - s.mSmoothed[j]) * mSmoothing;
    }
    UpdateLevels(s);
}

// The same smoothing step as in Transform with a target of 0, without the cost of an FFT.
void SpectrumAnalysis::Decay(Stream& s)
{
    for (float& m : s.mSmoothed)
        m *= 1.0f - mSmoothing;
    UpdateLevels(s);
}

// A magnitude of 1 gives 0 dB and 0.5 about -6 dB; 0 has no logarithm and takes the silence value.
void SpectrumAnalysis::UpdateLevels(Stream& s) const
{
    for (std::size_t j = 0; j < mPointCount; ++j)
        s.mLevels[j] = s.mSmoothed[j] > 0.0f ? 20.0f * std::log10(s.mSmoothed[j]) : kSilence;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
