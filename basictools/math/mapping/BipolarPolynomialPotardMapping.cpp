/*
 * Both directions share one signed power, the inverse using exponent 1/p.
 */
#include "math/mapping/BipolarPolynomialPotardMapping.h"

#include <cmath>

namespace Norvane::MappingTools {

namespace {

float SignedPower(float v, float p)
{
    // pow needs |u|, as a negative base with a fractional exponent gives NaN.
    const float u = 2.0f * v - 1.0f;
    return 0.5f * std::copysign(std::pow(std::fabs(u), p), u) + 0.5f;
}

} // namespace

float BipolarPolynomialPotardMapping::Map(float x) const
{
    return SignedPower(x, mP);
}

float BipolarPolynomialPotardMapping::Unmap(float y) const
{
    return SignedPower(y, 1.0f / mP);
}

} // namespace Norvane::MappingTools
