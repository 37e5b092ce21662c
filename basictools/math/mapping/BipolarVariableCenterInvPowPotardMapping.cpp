/*
 * Bends the travel separately on each side of the centre c, with one helper serving both
 * directions: Unmap passes 1/p, which undoes the power on either side.
 */
#include "math/mapping/BipolarVariableCenterInvPowPotardMapping.h"

#include "math/mapping/FourWideMath.h"

#include <cmath>

namespace Norvane::MappingTools {

namespace {

float CentredPower(float v, float p, float c)
{
    // The base equals (1 - v)/(1 - c), falling from 1 at the centre to 0 at the top. With c =
    // 0.25, p = 2, v = 0.625 it is 0.5, giving 0.75 * 0.75 + 0.25 = 0.8125.
    if (v > c)
        return (1.0f - std::pow((c - v) / (1.0f - c) + 1.0f, p)) * (1.0f - c) + c;
    return std::pow(v / c, p) * c;
}

} // namespace

float BipolarVariableCenterInvPowPotardMapping::Map(float x) const
{
    return CentredPower(x, mP, mC);
}

float BipolarVariableCenterInvPowPotardMapping::Unmap(float y) const
{
    return CentredPower(y, 1.0f / mP, mC);
}

void BipolarVariableCenterInvPowPotardMapping::MapBlock(float* values, std::uint32_t count) const
{
    using namespace FourWide;
    const __m128 p = Set(mP);
    const __m128 c = Set(mC);
    const __m128 one = Set(1.0f);
    const __m128 oneMinusC = Set(1.0f - mC);
    const __m128 invOneMinusC = Reciprocal(oneMinusC);
    ForEachGroup(values, count, [=](__m128 x) {
        const __m128 upperBase = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(c, x), invOneMinusC), one);
        const __m128 upper = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, Pow(upperBase, p)), oneMinusC), c);
        const __m128 lower = _mm_mul_ps(Pow(_mm_div_ps(x, c), p), c);
        // Both laws are computed for every lane; the mask then keeps one.
        return Select(_mm_cmpgt_ps(x, c), upper, lower);
    });
}

} // namespace Norvane::MappingTools
