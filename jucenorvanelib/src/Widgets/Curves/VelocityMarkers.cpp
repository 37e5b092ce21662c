/*
 * Runs one countdown per indicator: Trigger fills it and stores the velocity, Tick lowers all of
 * them, and Paint turns what is left into opacity. Painting changes no state, so repaints do not
 * speed up the fading.
 */
#include "Widgets/Curves/VelocityMarkers.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

bool VelocityMarkers::Trigger(int k, float velocity)
{
    // The range test is negated as a whole so that NaN, which fails both comparisons, is refused
    // too.
    if (k < 0 || k >= kCount || !(velocity > 0.0f && velocity <= 1.0f))
        return false;
    mCounters[static_cast<std::size_t>(k)] = kTicks;
    mVelocities[static_cast<std::size_t>(k)] = velocity;
    return true;
}

bool VelocityMarkers::Tick()
{
    for (int& c : mCounters)
        if (c < kTicks + 1)
            c = std::max(c - 1, 0);
    return AnyShown();
}

bool VelocityMarkers::AnyShown() const
{
    return std::any_of(mCounters.begin(), mCounters.end(), [](int c) { return c > 0; });
}

void VelocityMarkers::Paint(juce::Graphics& g, const std::vector<CurveMaths::Pixel>& centres, int width, int height,
                            int pointSize) const
{
    if (centres.size() < 2)
        return;
    for (int k = 0; k < kCount; ++k)
    {
        const int counter = mCounters[static_cast<std::size_t>(k)];
        if (counter < 1)
            continue;
        // The factor is 1 / kTicks and must change with it: 20 gives 1.0, 10 gives 0.5.
        const float alpha = std::clamp(static_cast<float>(counter) * 0.05f, 0.0f, 1.0f);
        g.setColour(juce::Colour(0xFFD3D3D3).withAlpha(alpha));
        const int x = CurveMaths::VelocityMarkerX(mVelocities[static_cast<std::size_t>(k)], width, pointSize);
        const float y = CurveMaths::VelocityMarkerY(centres, x);
        if (y < static_cast<float>(height))
            g.fillRect(static_cast<float>(x), y, 1.0f, static_cast<float>(height) - y);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
