#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

namespace Norvane::JuceNorvaneLib::Widgets {

// The size a corner may give its parent: width and height ranges and, above 0, fixed proportions
// (width / height).
struct SizeLimits
{
    static constexpr std::int32_t kUnlimited = 0x3FFFFFFF;

    std::int32_t mMinWidth = 0;
    std::int32_t mMaxWidth = kUnlimited;
    std::int32_t mMinHeight = 0;
    std::int32_t mMaxHeight = kUnlimited;
    double mAspectRatio = 0.0;

    // The rectangle the parent gets for the requested one: clamped into the ranges, then brought to
    // the proportions along the side that keeps it inside them.
    juce::Rectangle<int> Constrain(juce::Rectangle<int> requested, const juce::Component& parent) const;
    void Apply(juce::Component& parent, juce::Rectangle<int> requested) const;

    // width / height, or 0 (free proportions) for a component without height.
    static double RatioOf(const juce::Component& component);
};

// The largest height that keeps component on the screens: the bottom of the union of the displays'
// user areas below the component's top on the screen; the largest int without any display.
using ScreenLimitQuery = std::function<int(const juce::Component&)>;
int ScreenLimitOf(const juce::Component& component);

} // namespace Norvane::JuceNorvaneLib::Widgets
