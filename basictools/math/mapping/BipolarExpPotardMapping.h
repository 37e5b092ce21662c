#pragma once

#include "math/mapping/ExponentialPotardMapping.h"

namespace Norvane::MappingTools {

// The exponential law applied from the centre outwards: point-symmetric about (0.5, 0.5) and
// flattest at the centre for k > 0.
class BipolarExpPotardMapping final : public ExponentialPotardMapping
{
public:
    explicit BipolarExpPotardMapping(float k) : ExponentialPotardMapping(k) {}

    float Map(float x) const override;
    float Unmap(float y) const override;
    void MapBlock(float* values, std::uint32_t count) const override;
};

} // namespace Norvane::MappingTools
