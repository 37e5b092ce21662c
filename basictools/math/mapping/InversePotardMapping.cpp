/*
 * Interpolates between the reciprocals of the range ends, which the constructor computes once, and
 * rescales the result to 0..1.
 */
#include "math/mapping/InversePotardMapping.h"

#include "CException.h"

namespace Norvane::MappingTools {

namespace {
constexpr const char* kLocation = "basictools/math/mapping/InversePotardMapping";
}

InversePotardMapping::InversePotardMapping(float min, float max)
    : mMin(min), mInvMax(1.0f / max), mMax(max), mInvMin(1.0f / min)
{
    const bool oneSide = (min > 0.0f && max > 0.0f) || (min < 0.0f && max < 0.0f);
    if (!oneSide)
        throw CException("Inverse Mapping range should not cross 0 value", kLocation, 28);
    // Also refuses equal ends, which would make both conversions divide by 0.
    if (!(min < max))
        throw CException("Max value must be bigger than min value", kLocation, 31);
}

float InversePotardMapping::Map(float x) const
{
    // For 1..4, x = 0.5 gives 1 / 0.625 = 1.6, hence (1.6 - 1) / 3 = 0.2.
    return (1.0f / ((mInvMin - mInvMax) * x + mInvMax) - mMin) / (mMax - mMin);
}

float InversePotardMapping::Unmap(float y) const
{
    return (1.0f / ((mMax - mMin) * y + mMin) - mInvMax) / (mInvMin - mInvMax);
}

} // namespace Norvane::MappingTools
