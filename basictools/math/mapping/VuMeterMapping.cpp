#include "math/mapping/VuMeterMapping.h"

#include <array>
#include <cmath>

namespace Norvane::MappingTools {

namespace {

// The corners of the meter law, as (value, position).
constexpr std::array<float, 7> kValues = {0.0f, 1.0f / 3.0f, 0.5f, 2.0f / 3.0f, 5.0f / 6.0f, 1.0f, 7.0f / 6.0f};
constexpr std::array<float, 7> kPositions = {0.0f, 0.5f, 0.7f, 0.85f, 0.925f, 0.95f, 1.0f};

} // namespace

float VuMeterMapping::Map(float x) const
{
    if (!(x > 0.0f))
        return 0.0f;
    if (x >= 1.0f)
        return kValues.back();
    std::size_t i = 0;
    while (x > kPositions[i + 1])
        ++i;
    const float f = (x - kPositions[i]) / (kPositions[i + 1] - kPositions[i]);
    return kValues[i] + (kValues[i + 1] - kValues[i]) * f;
}

float VuMeterMapping::Unmap(float y) const
{
    // The level 10^(-3y), compared at its decades and half-decades.
    const float a = std::exp2(-9.965784f * y);
    float b = 0.0f;
    if (a > 0.1f)
        b = 1.0f - 1.5f * y;
    else if (a > 0.031622775f)
        b = 0.9f - 1.2f * y;
    else if (a > 0.01f)
        b = 0.75f - 0.9f * y;
    else if (a > 0.0031622776f)
        b = 0.45f - 0.45f * y;
    else if (a > 0.001f)
        b = 0.2f - 0.15f * y;
    else if (a > 0.00031622776f)
        b = 0.35f - 0.3f * y;
    return 1.0f - b;
}

} // namespace Norvane::MappingTools
