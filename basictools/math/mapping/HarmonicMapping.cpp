/*
 * Converts knob positions to ratios around 1 and back, switching law at the midpoint. MapBlock
 * repeats Map's three cases lane by lane, so a change to one belongs in both.
 */
#include "math/mapping/HarmonicMapping.h"

#include "math/mapping/FourWideMath.h"

namespace Norvane::MappingTools {

float HarmonicMapping::Map(float x) const
{
    // With mN = 4, x = 0.25 gives 1 / (0.25 * -6 + 4) = 0.4.
    if (x < 0.5f)
        return 1.0f / (x * ((1.0f - mN) * 2.0f) + mN);
    if (x == 0.5f)
        return 1.0f;
    return (mN - 1.0f) * (2.0f * x - 1.0f) + 1.0f;
}

float HarmonicMapping::Unmap(float y) const
{
    if (y < 1.0f)
        return (1.0f / y - mN) / (2.0f - 2.0f * mN);
    // Answered without a division, as 2 * mN - 2 is 0 when mN is 1.
    if (y == 1.0f)
        return 0.5f;
    return (y - 1.0f) / (2.0f * mN - 2.0f) + 0.5f;
}

void HarmonicMapping::MapBlock(float* values, std::uint32_t count) const
{
    using namespace FourWide;
    const __m128 n = Set(mN);
    const __m128 slope = Set((1.0f - mN) * 2.0f);
    const __m128 nMinusOne = Set(mN - 1.0f);
    const __m128 half = Set(0.5f);
    const __m128 one = Set(1.0f);
    const __m128 two = Set(2.0f);
    ForEachGroup(values, count, [=](__m128 x) {
        const __m128 below = Reciprocal(_mm_add_ps(_mm_mul_ps(x, slope), n));
        const __m128 above = _mm_add_ps(_mm_mul_ps(nMinusOne, _mm_sub_ps(_mm_mul_ps(two, x), one)), one);
        // Both laws are computed for every lane; the masks then choose between them.
        const __m128 result = Select(_mm_cmplt_ps(x, half), below, above);
        return Select(_mm_cmpeq_ps(x, half), one, result);
    });
}

} // namespace Norvane::MappingTools
