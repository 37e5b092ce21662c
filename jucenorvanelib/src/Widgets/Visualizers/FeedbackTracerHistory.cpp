/*
 * Stores a sliding window of samples as straight runs and turns it into x/y pairs for drawing.
 * Append drives the work: Extend adds the block to the runs, Trim cuts the surplus off the old
 * end, and Decide compares the result with the last flat trace to say whether to draw.
 * BuildVertices only reads the runs. mPoints and mSampleCount describe the same window, so a
 * change to one needs the matching change to the other.
 */
#include "Widgets/Visualizers/FeedbackTracerHistory.h"

#include <cmath>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Decide divides the history's size by the same 8 to know how many points a flat trace needs;
// change the two together.
constexpr float kMaxRun = 8.0f;
constexpr float kFlatTolerance = 0.001f;

} // namespace

FeedbackTracerHistory::FeedbackTracerHistory(std::uint64_t size) : mSize(size)
{
    if (size == 0)
        throw std::invalid_argument("a feedback history of 0 samples shows nothing and divides by zero");
}

void FeedbackTracerHistory::Clear()
{
    mPoints.clear();
    mSampleCount = 0;
}

FeedbackTracerHistory::Redraw FeedbackTracerHistory::Append(const float* samples, std::size_t count)
{
    if (count == 0 || samples == nullptr)
        return Redraw::No;
    // The new samples go in first and the oldest are dropped after: trimmed before, a block
    // longer than the history would stay whole and stand for more samples than are counted.
    Extend(samples, count);
    mSampleCount += count;
    if (mSampleCount > mSize)
    {
        // With a size of 100, 90 samples held and a block of 20, the count reaches 110, so 10
        // samples go from the old end.
        Trim(static_cast<double>(mSampleCount - mSize));
        mSampleCount = mSize;
    }
    return Decide();
}

void FeedbackTracerHistory::Trim(double excess)
{
    double e = excess;
    while (e > 0.0 && !mPoints.empty())
    {
        Point& front = mPoints.front();
        // Reached when the cut falls exactly on the end of a run: that run is now the front, and
        // with its count at 0 its end value becomes the anchor.
        if (e <= front.mCount)
        {
            front.mCount = static_cast<float>(front.mCount - e);
            return;
        }
        if (mPoints.size() == 1)
        {
            front.mCount = 0.0f;
            return;
        }
        Point& second = mPoints[1];
        // Only the front's count is paid off here; the second run's is paid on the next turn, once
        // it is the front. An excess of 10 over an anchor and two runs of 8 leaves 2 to cut from
        // the later run.
        e -= front.mCount;
        if (e < second.mCount)
        {
            // The run's value where the history now starts becomes the new anchor.
            const double kept = second.mCount - e;
            // Linear interpolation along the cut run. From 0.0 to 0.8 over 8 samples with 3 cut, 5
            // are kept: (0.0 - 0.8) * 5 / 8 + 0.8 = 0.3.
            front.mValue = static_cast<float>((front.mValue - second.mValue) * kept / second.mCount + second.mValue);
            front.mCount = 0.0f;
            second.mCount = static_cast<float>(kept);
            return;
        }
        mPoints.pop_front();
    }
}

void FeedbackTracerHistory::Extend(const float* samples, std::size_t count)
{
    // The first sample serves as anchor with count 0 and is counted by the run pushed in the loop,
    // so the counts still add up.
    if (mPoints.empty())
        mPoints.push_back({0.0f, samples[0]});
    float reference = mPoints.back().mValue;
    float slope = 0.0f;
    float steps = 1.0f;
    if (mPoints.size() >= 2)
    {
        const Point& last = mPoints.back();
        const Point& previous = mPoints[mPoints.size() - 2];
        // The last run's rise per sample lets a run go on across blocks. The test avoids dividing
        // by a count of 0.
        slope = last.mCount > 0.0f ? (last.mValue - previous.mValue) / last.mCount : 0.0f;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        const float m = samples[i];
        const float t = (m - reference) / steps;
        Point& last = mPoints.back();
        // A sample joins the run if its mean slope since the reference is close to the run's: a
        // slope of 0.1 allows a deviation of 0.009. The constant part gives flat runs, with slope
        // 0, some room. The size test keeps samples from being merged into the anchor.
        if (mPoints.size() > 1 && last.mCount < kMaxRun && std::abs(slope - t) <= std::abs(slope) * 0.08f + 0.001f)
        {
            last.mCount += 1.0f;
            last.mValue = m;
            steps += 1.0f;
            continue;
        }
        mPoints.push_back({1.0f, m});
        slope = t;
        reference = m;
        steps = 1.0f;
    }
}

FeedbackTracerHistory::Redraw FeedbackTracerHistory::Decide()
{
    // A full flat trace needs at most size / 8 + 2 points: the anchor, whole runs, and a partial
    // run at each end. For 800 samples that is 102, so more points mean movement without comparing
    // values.
    const bool changing = mSampleCount != mSize || mPoints.size() > mSize / 8 + 2;
    bool varied = changing;
    if (!varied)
        for (const Point& p : mPoints)
            if (std::abs(p.mValue - mPoints.front().mValue) >= kFlatTolerance)
            {
                varied = true;
                break;
            }
    if (varied)
    {
        // Forgets the flat value, so the first flat trace after movement is drawn once.
        mLastFlatValue = -1.0f;
        return Redraw::Yes;
    }
    const float value = mPoints.back().mValue;
    const float before = mLastFlatValue;
    mLastFlatValue = value;
    // -1 doubles as the mark for no flat value, so a trace flat at exactly -1 is drawn on each
    // block.
    return value == -1.0f || value != before ? Redraw::Yes : Redraw::No;
}

void FeedbackTracerHistory::BuildVertices(float width, float drawnHeight, float margin, bool bipolar,
                                          std::size_t maxVertices, std::vector<float>& xy) const
{
    xy.clear();
    if (mPoints.empty())
        return;
    const auto map = [bipolar](float v) { return bipolar ? v : 2.0f * v - 1.0f; };
    const float step = width / static_cast<float>(mSize);
    // A history not yet full starts further right: 25 of 100 samples in a width of 200 start at x
    // = 150.
    float x = std::floor(static_cast<float>(mSize - mSampleCount) * width / static_cast<float>(mSize));
    float b = map(mPoints.front().mValue);
    std::size_t vertices = 0;
    for (auto it = mPoints.begin(); it != mPoints.end() && vertices < maxVertices; ++vertices)
    {
        xy.push_back(x);
        xy.push_back(b * drawnHeight + margin);
        const Point& p = *it;
        if (++it == mPoints.end())
            break;
        x += p.mCount * step;
        b = map(p.mValue);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
