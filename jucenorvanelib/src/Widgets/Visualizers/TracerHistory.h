#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// How one stream of a tracer is read and drawn.
struct TracerStreamLook
{
    enum class ColumnValue
    {
        Middle,
        Min,
        Max,
    };

    // Audio streams are drawn as a band between the extremes of each column, value streams as a line.
    bool mAudio = true;
    juce::Colour mColour{0xFFFFE4C4};
    juce::Colour mLineColour{0x00FFFFFF};
    float mDefault = 0.0f;
    bool mInvert = false;
    bool mMirror = false;
    bool mPlain = false;
    bool mGradient = false;
    float mGradientAlpha = 0.7f;
    float mThickness = 2.0f;
    ColumnValue mColumnValue = ColumnValue::Middle;
};

// The last values of one stream, oldest first, at a fixed capacity: new values push the oldest
// out. Thread: the message thread (the tracer's pull) and the drawing, never at once.
class TracerHistory
{
public:
    // Full of value, capacity entries.
    void Reset(std::size_t capacity, float value);
    void Fill(float value);
    void Push(const float* values, std::size_t count);
    std::size_t Size() const { return mValues.size(); }
    // Entry i counted from the oldest.
    float At(std::size_t i) const { return mValues[(mStart + i) % mValues.size()]; }

private:
    std::vector<float> mValues;
    std::size_t mStart = 0;
};

// Where a tracer's values land: y grows upwards from the bottom edge.
struct TracerLayout
{
    int mWidth = 0;
    int mHeight = 0;
    float mPadding = 0.0f;
    float mUsableHeight = 0.0f;
    bool mBipolar = false;
    float mScale = 1.0f;

    float Y(float value) const;
};

// One or two points per pixel column of a stream: audio streams the band's top edge in columns
// 0 … W − 1 and its bottom edge in reverse order after it, value streams one point per column.
// Only the newest `dirty` columns are computed; the older ones move left by as many columns, so
// a shifted picture equals one computed afresh.
void ComputeTracerColumns(const TracerHistory& history, const TracerStreamLook& look, const TracerLayout& layout,
                          std::size_t dirty, std::vector<juce::Point<float>>& points);

} // namespace Norvane::JuceNorvaneLib::Widgets
