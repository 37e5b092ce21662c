#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The recent history of a value the engine feeds back in blocks, kept compressed: each point ends
// a straight run of up to eight samples (its count) at its value; the front point is the anchor
// (count 0) where the history starts. The counts add up to the samples the history stands for,
// never more than its size.
//
// Thread: the message thread writes; the render thread reads while it holds the message
// manager's lock (frames render only under it).
class FeedbackTracerHistory
{
public:
    struct Point
    {
        float mCount = 0.0f;
        float mValue = 0.0f;
        bool operator==(const Point&) const = default;
    };
    enum class Redraw
    {
        No,
        Yes,
    };

    // Throws std::invalid_argument for a size of 0.
    explicit FeedbackTracerHistory(std::uint64_t size);

    // Feeds one block of samples; the answer says whether the trace changed on screen (a full
    // trace that stays flat at one value is not drawn again).
    Redraw Append(const float* samples, std::size_t count);
    void Clear();

    std::uint64_t GetSize() const { return mSize; }
    std::uint64_t GetSampleCount() const { return mSampleCount; }
    const std::deque<Point>& GetPoints() const { return mPoints; }
    float GetLastFlatValue() const { return mLastFlatValue; }

    // The trace's vertices for a width and drawing height (between margin and height - margin),
    // oldest first, at most maxVertices: values of 0..1 (or -1..1 when bipolar) map to -1..1.
    void BuildVertices(float width, float drawnHeight, float margin, bool bipolar, std::size_t maxVertices,
                       std::vector<float>& xy) const;

private:
    void Trim(double excess);
    void Extend(const float* samples, std::size_t count);
    Redraw Decide();

    std::uint64_t mSize;
    std::uint64_t mSampleCount = 0;
    std::deque<Point> mPoints;
    float mLastFlatValue = -1.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
