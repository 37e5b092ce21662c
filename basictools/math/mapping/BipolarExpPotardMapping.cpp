/*
 * Applies the exponential law to the distance from the centre, |2x - 1|, and mirrors the result,
 * using the k and s held by the base class. The block form computes the same curve four values at
 * a time without branching.
 */
#include "math/mapping/BipolarExpPotardMapping.h"

#include "math/mapping/FourWideMath.h"

#include <cmath>

namespace Norvane::MappingTools {

float BipolarExpPotardMapping::Map(float x) const
{
    // At exactly 0.5 the lower branch gives e^0 - 1 = 0 and so 0.5, which joins the halves without
    // a step.
    if (x > 0.5f)
        return (0.5f * mS) * (std::exp(mK * (2.0f * x - 1.0f)) - 1.0f) + 0.5f;
    return (0.5f * mS) * (1.0f - std::exp(mK * (1.0f - 2.0f * x))) + 0.5f;
}

float BipolarExpPotardMapping::Unmap(float y) const
{
    // For y = 1 the logarithm is ln(1/s + 1) = k, which gives 0.5 + 0.5 = 1.
    if (y > 0.5f)
        return std::log((2.0f * y - 1.0f) / mS + 1.0f) * 0.5f / mK + 0.5f;
    return 0.5f - std::log((1.0f - 2.0f * y) / mS + 1.0f) * 0.5f / mK;
}

void BipolarExpPotardMapping::MapBlock(float* values, std::uint32_t count) const
{
    using namespace FourWide;
    const __m128 k = Set(mK);
    const __m128 halfS = Set(0.5f * mS);
    const __m128 half = Set(0.5f);
    const __m128 one = Set(1.0f);
    const __m128 two = Set(2.0f);
    ForEachGroup(values, count, [=](__m128 x) {
        // |2x - 1| drives both halves; the sign decides on which side of the centre we land.
        const __m128 upper = _mm_cmpgt_ps(x, half);
        const __m128 u = _mm_sub_ps(_mm_mul_ps(two, x), one);
        const __m128 magnitude = Select(upper, u, _mm_sub_ps(_mm_setzero_ps(), u));
        const __m128 grown = _mm_mul_ps(halfS, _mm_sub_ps(Exp(_mm_mul_ps(k, magnitude)), one));
        return _mm_add_ps(Select(upper, grown, _mm_sub_ps(_mm_setzero_ps(), grown)), half);
    });
}

} // namespace Norvane::MappingTools
