#include "math/mapping/MixerTimeMapping.h"

#include <algorithm>

namespace Norvane::MappingTools {

float MixerTimeMapping::Map(float x) const
{
    if (x >= 1.0f)
        return 1.0f;
    if (!(x >= 0.0f)) // NaN included: it must never become a table index
        return 0.0f;
    const float t = 9.0f * x;
    // Rounding cannot push t to the last point for x < 1; the bound only makes that explicit.
    const unsigned i = std::min(static_cast<unsigned>(t), 8u);
    const float f = t - static_cast<float>(i);
    return kPoints[i] + (kPoints[i + 1] - kPoints[i]) * f;
}

float MixerTimeMapping::Unmap(float y) const
{
    if (y >= 1.0f)
        return 1.0f;
    if (!(y >= 0.0f))
        return 0.0f;
    unsigned i = 0;
    while (y > kPoints[i + 1]) // stops at the last point at the latest, since y < 1
        ++i;
    return ((y - kPoints[i]) / (kPoints[i + 1] - kPoints[i]) + static_cast<float>(i)) * 0.11111111f;
}

} // namespace Norvane::MappingTools
