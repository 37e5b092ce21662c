#pragma once

#include "math/mapping/IPotardMapping.h"

#include <array>

namespace Norvane::MappingTools {

// The envelope-time curve: 21 measured points at positions 0, 0.05, ..., 1 joined by straight
// lines. Both directions clamp to [0, 1] by themselves.
class EnveloppeTimeMapping final : public IPotardMapping
{
public:
    static constexpr std::array<float, 21> kPoints = {
        0.0f,        0.00027507564f, 0.0010502888f, 0.0021755984f, 0.0035509765f, 0.005501513f,
        0.008077221f, 0.01192828f,   0.017554827f,  0.025682062f,  0.037835404f,  0.049538624f,
        0.07797144f, 0.09225037f,    0.1501913f,    0.19727924f,   0.29808196f,   0.37982947f,
        0.5333717f,  0.6857886f,     1.0f};

    float Map(float x) const override;
    float Unmap(float y) const override;
};

} // namespace Norvane::MappingTools
