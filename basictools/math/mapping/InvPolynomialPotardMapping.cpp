/*
 * Raises the distance from 1 to a power, and to the inverse power on the way back, one value at a
 * time or in groups of four.
 */
#include "math/mapping/InvPolynomialPotardMapping.h"

#include "math/mapping/FourWideMath.h"

#include <cmath>

namespace Norvane::MappingTools {

float InvPolynomialPotardMapping::Map(float x) const
{
    return 1.0f - std::pow(1.0f - x, mP);
}

float InvPolynomialPotardMapping::Unmap(float y) const
{
    // With mP = 2, Map(0.5) is 0.75, and 1 - sqrt(0.25) leads back to 0.5.
    return 1.0f - std::pow(1.0f - y, 1.0f / mP);
}

void InvPolynomialPotardMapping::MapBlock(float* values, std::uint32_t count) const
{
    using namespace FourWide;
    const __m128 p = Set(mP);
    const __m128 one = Set(1.0f);
    ForEachGroup(values, count, [p, one](__m128 x) { return _mm_sub_ps(one, Pow(_mm_sub_ps(one, x), p)); });
}

} // namespace Norvane::MappingTools
