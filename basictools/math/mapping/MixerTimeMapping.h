#pragma once

#include "math/mapping/IPotardMapping.h"

#include <array>

namespace Norvane::MappingTools {

// The mixer-time curve: 10 points at positions 0, 1/9, ..., 1 joined by straight lines. Both
// directions clamp to [0, 1] by themselves.
class MixerTimeMapping final : public IPotardMapping
{
public:
    static constexpr std::array<float, 10> kPoints = {0.0f,        0.0014065391f, 0.0041949414f, 0.008587291f,
                                                      0.019222703f, 0.03842073f,   0.09179519f,   0.28584823f,
                                                      0.55262184f,  1.0f};

    float Map(float x) const override;
    float Unmap(float y) const override;
};

} // namespace Norvane::MappingTools
