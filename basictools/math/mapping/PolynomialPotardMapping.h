#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Norvane::MappingTools {

// x^p: p > 1 spreads the low end of the travel, p < 1 the high end.
class PolynomialPotardMapping final : public IPotardMapping
{
public:
    explicit PolynomialPotardMapping(float p) : mP(p) {}

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override { return mP; }
    void MapBlock(float* values, std::uint32_t count) const override;

private:
    float mP;
};

} // namespace Norvane::MappingTools
