#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace Norvane::JuceNorvaneLib::Widgets {

// The drag of the filter screens: past a dead zone around the press it locks to the axis it
// leaves along, then reports each move's pixels along that axis (upwards positive).
struct AxisLockedDrag
{
    struct Step
    {
        bool horizontal = false;
        int pixels = 0;
    };

    // What a pixel along the locked axis adds to a normalised value.
    static constexpr float kValuePerPixel = 1.0f / 750.0f;

    juce::Point<int> mLast;
    bool mHorizontal = false;
    bool mVertical = false;

    void Start(juce::Point<int> at)
    {
        mLast = at;
        mHorizontal = mVertical = false;
    }
    void Stop() { mHorizontal = mVertical = false; }
    // Nothing while the pointer is still in the dead zone.
    std::optional<Step> Move(juce::Point<int> position);
};

} // namespace Norvane::JuceNorvaneLib::Widgets
