/*
 * Evaluates and inverts a line with one bend at three quarters of the travel.
 */
#include "math/mapping/LinearPotardMapping.h"

#include <algorithm>

namespace Norvane::MappingTools {

float PiecewiseLinearPotardMapping::Map(float x) const
{
    // With mV = 0.2, x = 0.375 gives 0.5 * 0.2 = 0.1.
    if (x < 0.75f)
        return (x * 1.3333334f) * mV;
    return (1.0f - mV) * (4.0f * x - 3.0f) + mV;
}

float PiecewiseLinearPotardMapping::Unmap(float y) const
{
    const float x = y < mV ? 0.75f * y / mV : 0.25f * (y - mV) / (1.0f - mV) + 0.75f;
    return std::clamp(x, 0.0f, 1.0f);
}

} // namespace Norvane::MappingTools
