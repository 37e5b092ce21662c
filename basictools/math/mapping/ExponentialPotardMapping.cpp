/*
 * Evaluates the exponential law and its inverse from a stored rate and scale, one value at a time
 * or in groups of four.
 */
#include "math/mapping/ExponentialPotardMapping.h"

#include "math/mapping/FourWideMath.h"

#include <cmath>

namespace Norvane::MappingTools {

// k must not be 0, where e^k - 1 vanishes.
ExponentialPotardMapping::ExponentialPotardMapping(float k) : mK(k), mS(1.0f / (std::exp(k) - 1.0f))
{
}

float ExponentialPotardMapping::Map(float x) const
{
    return (std::exp(x * mK) - 1.0f) * mS;
}

float ExponentialPotardMapping::Unmap(float y) const
{
    // Undoes the stored scale first, so it also inverts laws whose s was given separately.
    return std::log(y / mS + 1.0f) / mK;
}

void ExponentialPotardMapping::MapBlock(float* values, std::uint32_t count) const
{
    using namespace FourWide;
    const __m128 k = Set(mK);
    const __m128 s = Set(mS);
    const __m128 one = Set(1.0f);
    ForEachGroup(values, count,
                 [=](__m128 x) { return _mm_mul_ps(_mm_sub_ps(Exp(_mm_mul_ps(x, k)), one), s); });
}

} // namespace Norvane::MappingTools
