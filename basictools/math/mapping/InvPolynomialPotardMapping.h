#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Norvane::MappingTools {

// The power law mirrored about both axes: 1 - (1 - x)^p.
class InvPolynomialPotardMapping : public IPotardMapping
{
public:
    explicit InvPolynomialPotardMapping(float p) : mP(p) {}

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override { return mP; }
    void MapBlock(float* values, std::uint32_t count) const override;

protected:
    float mP;
};

} // namespace Norvane::MappingTools
