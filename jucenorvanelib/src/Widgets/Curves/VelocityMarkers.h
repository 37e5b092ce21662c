#pragma once

#include "Widgets/Curves/CurveMaths.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The played velocities a velocity curve editor shows: one light-grey line per indicator from the
// curve down to the bottom edge, fading over 20 ticks of the editor's 60 ms timer.
class VelocityMarkers
{
public:
    static constexpr int kCount = 128;
    static constexpr int kTicks = 20;
    static constexpr int kPeriodMs = 60;

    // A velocity in (0, 1] (re)starts marker k at full strength; true when it did.
    bool Trigger(int k, float velocity);
    // One fading step; true while some marker still shows.
    bool Tick();
    bool AnyShown() const;
    int Counter(int k) const { return mCounters[static_cast<std::size_t>(k)]; }

    // Over an editor of width x height with the point centres (left to right) and point size a.
    void Paint(juce::Graphics& g, const std::vector<CurveMaths::Pixel>& centres, int width, int height,
               int pointSize) const;

private:
    std::array<int, kCount> mCounters{};
    std::array<float, kCount> mVelocities{};
};

} // namespace Norvane::JuceNorvaneLib::Widgets
