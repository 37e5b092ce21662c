/*
 * Buffers incoming samples, finds where the signal crosses a trigger level, and resamples one
 * window from there into one value per column. A tick calls DropConsumed, then Reserve and Commit
 * (or Append), then Analyse. Analyse marks the buffer consumed only when it completes, so samples
 * pile up over several ticks until a whole window is there. The window length follows from period
 * and rate in SetPeriod, and the search start carried between ticks keeps a periodic picture in
 * place.
 */
#include "Widgets/Visualizers/OscilloscopeTrace.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// The distance of a period to the nearest whole number of periods of another.
float Misalignment(float of, float period)
{
    // For 11 against 4 the remainder is 3, but the multiple 12 is only 1 away, so the result is 1.
    const float r = std::fmod(of, period);
    return std::min(r, period - r);
}

// Merges sorted periods into one that all of them repeat in, within 5 % of its length.
float MergePeriods(std::vector<float> periods)
{
    while (periods.size() > 1)
    {
        // A later period that divides an earlier one exactly repeats within it already and is
        // dropped, as are duplicates. Going from the back keeps the indexes still to be visited
        // valid after an erase.
        for (std::size_t i = 0; i < periods.size() && periods.size() > 1; ++i)
            for (std::size_t j = periods.size() - 1; j > i; --j)
                if (std::fmod(periods[i], periods[j]) == 0.0f)
                    periods.erase(periods.begin() + static_cast<std::ptrdiff_t>(j));
        if (periods.size() == 1)
            break;
        const float l0 = periods[0];
        // The period that fits l0 best becomes the next partner, the shorter one on a tie; l0
        // itself stays in front.
        std::stable_sort(periods.begin() + 1, periods.end(), [l0](float a, float b) {
            const float da = Misalignment(l0, a);
            const float db = Misalignment(l0, b);
            return da != db ? da < db : a < b;
        });
        const float l1 = periods[1];
        // Adding whole l1 lengths leaves the misfit with l1 unchanged while the total grows, so k
        // is the count that brings the misfit down to 5 % of the total. For 4 and 5 the misfit is
        // 1, (1 - 0.2) / 0.25 = 3.2 rounds up to 4, and the result is 24.
        const float k = std::max(0.0f, std::ceil((Misalignment(l0, l1) - 0.05f * l0) / (0.05f * l1)));
        periods[1] = l0 + k * l1;
        // The sum has replaced both partners, so each pass shortens the list and the loop ends.
        periods.erase(periods.begin());
    }
    return periods.front();
}

// The 4-point, 5th-order, second-order-osculating interpolator for oversampled audio.
float Interpolate(float ym1, float y0, float y1, float y2, float x)
{
    // x runs from 0 at y0 to 1 at y1. The polynomial gives exactly y0 and y1 at those ends, so a
    // column that falls on a sample shows it unchanged.
    const float c0 = y0;
    const float c1 = (y1 - ym1) / 2.0f;
    const float c2 = (ym1 + y1) / 2.0f - y0;
    const float c3 = 4.5f * (y1 - y0) - 1.5f * (y2 - ym1);
    const float c5 = ym1 - y2 + 3.0f * (y1 - y0);
    const float c4 = 2.5f * (y2 - ym1) - 7.5f * (y1 - y0);
    return ((((c5 * x + c4) * x + c3) * x + c2) * x + c1) * x + c0;
}

} // namespace

void OscilloscopeTrace::SetSampleRate(float rate)
{
    // Only the rate changes here; the window length follows at the next SetPeriod.
    if (rate > 0.0f && std::isfinite(rate))
        mSampleRate = rate;
}

void OscilloscopeTrace::SetPeriod(float seconds)
{
    mPeriod = seconds;
    // The window is capped at kMaxPeriod while mPeriod keeps the value given. At 48000 Hz, 0.01 s
    // makes 480 samples and a minimum of 964: two windows leave a crossing found in the first a
    // full window behind it.
    mWindowLength = static_cast<int>(std::floor(std::min(seconds, kMaxPeriod) * mSampleRate));
    mMinimumBuffered = 2 * static_cast<std::size_t>(std::max(mWindowLength, 0)) + 4;
}

void OscilloscopeTrace::UpdatePeriod()
{
    std::vector<float> periods;
    // Besides unused entries this keeps out NaN and infinity, and the division below never sees 0.
    for (const float f : mFrequencies)
        if (f > 0.0f && std::isfinite(f))
            periods.push_back(1.0f / f);
    if (periods.empty())
        return;
    std::sort(periods.begin(), periods.end());
    SetPeriod(std::min(MergePeriods(std::move(periods)), kMaxPeriod));
}

void OscilloscopeTrace::Restart()
{
    mBuffer.clear();
    mSearchStart = 0;
    mConsumed = false;
    // Recomputes the window for the current rate. mDisplay is not touched, so the last picture
    // stays until the next resample.
    SetPeriod(mPeriod);
}

void OscilloscopeTrace::SetColumnCount(int width)
{
    mDisplay.assign(static_cast<std::size_t>(std::max(width, 0)), 0.0f);
}

void OscilloscopeTrace::DropConsumed()
{
    if (!mConsumed)
        return;
    // Drops the samples read or everything up to the window's end, whichever is more. With the
    // trigger at 30 and a window of 100, reading 882 drops 882, while reading 50 drops 130. The
    // clamp covers a count larger than the buffer, as when the stream gave nothing.
    const std::int64_t used = std::max<std::int64_t>(mSamplesRead, static_cast<std::int64_t>(mTriggerPosition) + mWindowLength);
    const auto drop = static_cast<std::size_t>(std::clamp<std::int64_t>(used, 0, static_cast<std::int64_t>(mBuffer.size())));
    mBuffer.erase(mBuffer.begin(), mBuffer.begin() + static_cast<std::ptrdiff_t>(drop));
    mConsumed = false;
}

float* OscilloscopeTrace::Reserve(std::size_t count)
{
    mReservedAt = mBuffer.size();
    mBuffer.resize(mReservedAt + count);
    // The pointer holds until the buffer next changes, so it must be filled and committed before
    // any other call that adds or drops samples.
    return mBuffer.data() + mReservedAt;
}

void OscilloscopeTrace::Commit(std::size_t read)
{
    const std::size_t kept = std::min(mReservedAt + read, mBuffer.size());
    // One NaN would spread through the interpolation and upset the minimum and maximum in
    // FindTrigger, so such values become 0 on entry.
    for (std::size_t i = mReservedAt; i < kept; ++i)
        if (!std::isfinite(mBuffer[i]))
            mBuffer[i] = 0.0f;
    mBuffer.resize(kept);
    LimitBuffer();
}

void OscilloscopeTrace::Append(const float* samples, std::size_t count)
{
    mBuffer.reserve(mBuffer.size() + count);
    for (std::size_t i = 0; i < count; ++i)
        mBuffer.push_back(std::isfinite(samples[i]) ? samples[i] : 0.0f);
    LimitBuffer();
}

// A stream that never brings a whole window after a trigger would grow the buffer for ever.
void OscilloscopeTrace::LimitBuffer()
{
    // At least two seconds are allowed, 88200 samples at 44100 Hz, and more if four times the
    // minimum is larger. The oldest samples go first.
    const std::size_t limit = std::max<std::size_t>(4 * mMinimumBuffered, static_cast<std::size_t>(2.0f * mSampleRate));
    if (mBuffer.size() > limit)
        mBuffer.erase(mBuffer.begin(), mBuffer.begin() + static_cast<std::ptrdiff_t>(mBuffer.size() - limit));
}

float OscilloscopeTrace::Sample(std::int64_t index) const
{
    // Interpolation reaches one sample before and two after its position; indexes before the
    // buffer, past the window's end or past the buffer read as 0.
    if (index < 0 || static_cast<double>(index) >= mTriggerPosition + mWindowLength
        || index >= static_cast<std::int64_t>(mBuffer.size()))
        return 0.0f;
    return mBuffer[static_cast<std::size_t>(index)];
}

void OscilloscopeTrace::FindTrigger()
{
    // Needs a buffer that is not empty, which Analyse has checked. A signal on both sides of zero,
    // or nearly flat around it, triggers at 0; otherwise halfway, so a range of 0.2 to 0.6 gives
    // 0.4.
    const auto [low, high] = std::minmax_element(mBuffer.begin(), mBuffer.end());
    const float mn = *low;
    const float mx = *high;
    const bool aroundZero = (mn < -0.001f && mx >= 0.001f) || (mn >= -0.001f && mx < 0.001f);
    const float level = aroundZero ? 0.0f : mn + (mx - mn) * 0.5f;
    mTriggerLevel = level;
    const std::size_t last = mBuffer.size() - 1;
    std::size_t g = mSearchStart >= last ? 0 : static_cast<std::size_t>(mSearchStart);
    // Looks for a rising crossing when the level is 0 or above and a falling one below 0. The
    // strict test on the first sample means the pair differs, so the division below is never by 0.
    auto crosses = [&](std::size_t at) {
        const float a = mBuffer[at];
        const float b = mBuffer[at + 1];
        return level >= 0.0f ? (a < level && level <= b) : (a > level && level >= b);
    };
    while (g < last && !crosses(g))
        ++g;
    if (g >= last)
        g = 0;
    // The position is a fraction between two samples: from -0.2 at 10 to 0.3 at 11 with level 0,
    // it is 10 + 0.2 / 0.5 = 10.4. This keeps the picture from jumping by whole samples.
    if (g < last && crosses(g))
        mTriggerPosition = static_cast<double>(g)
                           + std::fabs(level - mBuffer[g]) / std::fabs(mBuffer[g + 1] - mBuffer[g]);
    else
        mTriggerPosition = 0.0;
}

bool OscilloscopeTrace::Analyse(int width, bool showing, bool forceRefresh)
{
    // A window shorter than one sample has nothing to show and would divide by zero below.
    if (mWindowLength < 1 || mBuffer.size() <= mMinimumBuffered)
        return false;
    const bool silent = std::all_of(mBuffer.begin(), mBuffer.end(), [](float v) { return v == 0.0f; });
    bool resampled = false;
    if (showing)
    {
        FindTrigger();
        // Not enough behind the trigger yet: mConsumed stays false, so the samples are kept and
        // the next tick adds to them.
        if (mTriggerPosition + mWindowLength > static_cast<double>(mBuffer.size()))
            return false;
        if (mSamplesRead > mWindowLength)
        {
            // Predicts where a later period starts once the samples read are dropped. With the
            // trigger at 30, a window of 200 and 882 read, five windows give 1000 + 30 - 882 =
            // 148. With fewer read, the drop ends at the window's end, so the search starts at 0.
            const double windows = std::ceil(static_cast<double>(mSamplesRead) / mWindowLength);
            const auto x = static_cast<std::uint64_t>(
                std::max(0.0, std::floor(windows * mWindowLength + (mTriggerPosition - static_cast<double>(mSamplesRead)))));
            mSearchStart = x % static_cast<std::uint64_t>(mWindowLength);
        }
        else
            mSearchStart = 0;
        // The first silent analysis still resamples, which flattens the trace; later ones are
        // skipped and report no change.
        if (!(silent && mAllSilent && !forceRefresh))
        {
            Resample(width);
            resampled = true;
        }
    }
    // Stored after the test above, which needs the value from the previous analysis.
    mAllSilent = silent;
    mConsumed = true;
    return resampled;
}

void OscilloscopeTrace::Resample(int width)
{
    if (width < 1)
        return;
    mDisplay.resize(static_cast<std::size_t>(width));
    // Samples per column, usually not whole: a window of 882 over 300 columns steps by 2.94.
    const double step = static_cast<double>(mWindowLength) / width;
    double p = mTriggerPosition;
    for (int i = 0; i < width; ++i, p += step)
    {
        const auto j = static_cast<std::int64_t>(std::floor(p));
        const auto x = static_cast<float>(p - static_cast<double>(j));
        mDisplay[static_cast<std::size_t>(i)] = Interpolate(Sample(j - 1), Sample(j), Sample(j + 1), Sample(j + 2), x);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
