#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace Norvane::JuceNorvaneLib {

// The timing and colour of a component flash: phases fade-in (0), hold (1) and fade-out (2), each
// counted in timer ticks.
struct ComponentFlasherAttributes
{
    juce::Colour mFlashColour{0xFFFFFFFF};
    float mFlashAlpha = 1.0f;
    std::uint32_t mFadeInSteps = 0;
    std::uint32_t mHoldSteps = 0;
    std::uint32_t mFadeOutSteps = 20;
    std::int32_t mRefreshRate = 20;
    std::int32_t mStep = 0;
    std::int32_t mPhase = 0;
    bool mRefreshCompColorOnFlash = true;

    // Ticks per second below 1 cannot time a flash: the default rate then applies.
    static constexpr std::int32_t kDefaultRefreshRate = 20;
    // The steps of the durations in milliseconds at refreshRate; the fade-out has at least one.
    static ComponentFlasherAttributes FromTimes(double refreshRate, double fadeInMs, double holdMs, double fadeOutMs);
};

} // namespace Norvane::JuceNorvaneLib
