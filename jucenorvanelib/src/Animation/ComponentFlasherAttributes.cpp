/*
 * Turns durations in milliseconds into the whole timer ticks that a flash counts.
 */
#include "Animation/ComponentFlasherAttributes.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib {

ComponentFlasherAttributes ComponentFlasherAttributes::FromTimes(double refreshRate, double fadeInMs, double holdMs,
                                                                 double fadeOutMs)
{
    ComponentFlasherAttributes a;
    const auto rate = static_cast<std::int32_t>(std::trunc(refreshRate));
    a.mRefreshRate = rate >= 1 ? rate : kDefaultRefreshRate;
    // Fractions of a tick are dropped: at 20 ticks per second 1000 ms gives 20 steps and 30 ms
    // gives 0, which skips that phase.
    const auto steps = [&](double ms) {
        return static_cast<std::uint32_t>(a.mRefreshRate) * static_cast<std::uint32_t>(std::max(0.0, std::trunc(ms)))
               / 1000u;
    };
    a.mFadeInSteps = steps(fadeInMs);
    a.mHoldSteps = steps(holdMs);
    a.mFadeOutSteps = std::max(1u, steps(fadeOutMs));
    return a;
}

} // namespace Norvane::JuceNorvaneLib
