#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Norvane::MappingTools {

// The power law applied from the centre outwards, keeping the side: with u = 2x - 1,
// 0.5 sign(u) |u|^p + 0.5.
class BipolarPolynomialPotardMapping final : public IPotardMapping
{
public:
    explicit BipolarPolynomialPotardMapping(float p) : mP(p) {}

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override { return mP; }

private:
    float mP;
};

} // namespace Norvane::MappingTools
