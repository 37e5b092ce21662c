/*
 * Applies a power to the position and the reciprocal power to the value, with a four-lane version
 * of the forward direction.
 */
#include "math/mapping/PolynomialPotardMapping.h"

#include "math/mapping/FourWideMath.h"

#include <cmath>

namespace Norvane::MappingTools {

float PolynomialPotardMapping::Map(float x) const
{
    return std::pow(x, mP);
}

float PolynomialPotardMapping::Unmap(float y) const
{
    // With mP = 2, Map(0.5) is 0.25 and its square root is 0.5 again.
    return std::pow(y, 1.0f / mP);
}

void PolynomialPotardMapping::MapBlock(float* values, std::uint32_t count) const
{
    using namespace FourWide;
    const __m128 p = Set(mP);
    ForEachGroup(values, count, [p](__m128 x) { return Pow(x, p); });
}

} // namespace Norvane::MappingTools
