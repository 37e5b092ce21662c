/*
 * Keeps the latest values of a stream in a ring buffer and turns them into one or two points per
 * pixel column. Push overwrites the oldest entries, and ComputeTracerColumns reads them oldest
 * first through At, so the newest end up at the right edge. It condenses several entries into a
 * column or interpolates between entries, depending on whether the history is longer than the
 * width, and TracerLayout::Y maps the results to heights. The points vector carries state between
 * calls, because older columns are shifted instead of computed again.
 */
#include "Widgets/Visualizers/TracerHistory.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

void TracerHistory::Reset(std::size_t capacity, float value)
{
    mValues.assign(capacity, value);
    mStart = 0;
}

void TracerHistory::Fill(float value)
{
    // The start index can stay where it is, since equal entries read the same from any start.
    std::fill(mValues.begin(), mValues.end(), value);
}

void TracerHistory::Push(const float* values, std::size_t count)
{
    const std::size_t n = mValues.size();
    // Also keeps the modulo below from dividing by zero.
    if (n == 0)
        return;
    // More values than the history holds: only the newest stay.
    if (count > n)
    {
        values += count - n;
        count = n;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        // The oldest entry sits at mStart, so it is the one to overwrite, and the next one then
        // becomes the oldest. With four entries and mStart at 3, two new values land in slots 3
        // and 0 and leave mStart at 1.
        mValues[mStart] = values[i];
        mStart = (mStart + 1) % n;
    }
}

float TracerLayout::Y(float value) const
{
    // Zero lies in the middle of the full height, and the usable height is shared equally above
    // and below. For a height of 100 with 80 usable, -1, 0 and 1 land at 10, 50 and 90.
    if (mBipolar)
        return std::clamp(value, -1.0f, 1.0f) * mUsableHeight * 0.5f + static_cast<float>(mHeight) * 0.5f;
    return std::clamp(value, 0.0f, 1.0f) * mUsableHeight;
}

namespace {

float Entry(const TracerHistory& history, long long index)
{
    // The index is signed because the interpolator reaches one entry before and two after its
    // position; outside the history it reads zeros.
    return index < 0 || index >= static_cast<long long>(history.Size()) ? 0.0f
                                                                          : history.At(static_cast<std::size_t>(index));
}

// The 4-point, 5th-order interpolator at x between b and c.
float Interpolated(const TracerHistory& history, double position)
{
    const auto k = static_cast<long long>(std::floor(position));
    const auto x = static_cast<float>(position - static_cast<double>(k));
    const float a = Entry(history, k - 1);
    const float b = Entry(history, k);
    const float c = Entry(history, k + 1);
    const float d = Entry(history, k + 2);
    // The curve passes through the entries themselves: x = 0 gives b, and at x = 1 the terms
    // cancel to c.
    return b + x * ((c - a) / 2.0f
                    + x * ((a + c) / 2.0f - b
                           + x * (-1.5f * (d - a) + 4.5f * (c - b)
                                  + x * (-7.5f * (c - b) + 2.5f * (d - a) + x * ((a - d) + 3.0f * (c - b))))));
}

} // namespace

void ComputeTracerColumns(const TracerHistory& history, const TracerStreamLook& look, const TracerLayout& layout,
                          std::size_t dirty, std::vector<juce::Point<float>>& points)
{
    const auto w = static_cast<std::size_t>(std::max(layout.mWidth, 0));
    const std::size_t n = history.Size();
    // Shifting relies on the points of the previous call at the same width and look, so after a
    // change of either the caller must pass a dirty count of at least the width.
    points.resize(look.mAudio ? 2 * w : w);
    if (w == 0 || n == 0)
        return;
    dirty = std::min(dirty, w);
    if (dirty < w)
    {
        for (std::size_t c = 0; c < w - dirty; ++c)
        {
            // Going upwards reads each column before it is overwritten. With a width of 5 and 2
            // dirty columns, column 0 takes column 2, and its bottom point at index 9 takes index
            // 7.
            points[c] = points[c + dirty].translated(-static_cast<float>(dirty), 0.0f);
            if (look.mAudio)
                points[2 * w - 1 - c] = points[2 * w - 1 - c - dirty].translated(-static_cast<float>(dirty), 0.0f);
        }
    }
    const double q = static_cast<double>(n) / static_cast<double>(w);
    double p = 0.0;
    std::size_t start = 0;
    const float thickness = layout.mScale * look.mThickness;
    for (std::size_t c = 0; c < w; ++c, p += q)
    {
        // The fractional position spreads the entries over the columns: 10 entries on 4 columns
        // give q = 2.5 and ends at 2, 5, 7 and 10.
        const std::size_t end = std::min(static_cast<std::size_t>(p + q), n);
        const std::size_t first = start;
        start = end;
        // Skipped only after start has moved on, so that a dirty column covers the same entries as
        // in a full computation.
        if (c < w - dirty)
            continue;
        float top = 0.0f;
        float bottom = 0.0f;
        float value = 0.0f;
        if (q >= 1.0)
        {
            // Starting from an entry that surely exists gives a value even to a column whose range
            // came out empty.
            float lo = history.At(std::min(first, n - 1));
            float hi = lo;
            for (std::size_t i = first; i < end; ++i)
            {
                lo = std::min(lo, history.At(i));
                hi = std::max(hi, history.At(i));
            }
            // The band always reaches the zero value: entries between 0.2 and 0.6 give a band from
            // 0 to 0.6.
            top = std::max(hi, 0.0f);
            bottom = std::min(lo, 0.0f);
            value = look.mColumnValue == TracerStreamLook::ColumnValue::Max   ? hi
                    : look.mColumnValue == TracerStreamLook::ColumnValue::Min ? lo
                                                                              : (lo + hi) * 0.5f;
        }
        else
        {
            // Fewer entries than columns: with 50 entries on 100 columns, column 3 reads position
            // 1.5, halfway between entries 1 and 2.
            value = Interpolated(history, p);
            top = std::max(value, 0.0f);
            bottom = std::min(value, 0.0f);
        }
        const auto x = static_cast<float>(c);
        if (look.mAudio)
        {
            const float yTop = layout.Y(top);
            points[c] = {x, yTop};
            // Keeps the band at least one line thickness high, so silence still shows: with both
            // edges at 50 and a thickness of 2, the bottom goes to 48.
            points[2 * w - 1 - c] = {x, std::min(layout.Y(bottom), yTop - thickness)};
        }
        else
            points[c] = {x, layout.Y(value)};
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
