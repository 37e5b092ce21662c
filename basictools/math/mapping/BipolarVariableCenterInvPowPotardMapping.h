#pragma once

#include "math/mapping/InvPolynomialPotardMapping.h"

namespace Norvane::MappingTools {

// Two power laws joined at the centre c: the curve runs through (0, 0), (c, c) and (1, 1) and its
// slope at the centre is p, so p < 1 gives fine control around the centre value.
class BipolarVariableCenterInvPowPotardMapping final : public InvPolynomialPotardMapping
{
public:
    BipolarVariableCenterInvPowPotardMapping(float p, float c) : InvPolynomialPotardMapping(p), mC(c) {}

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetCenter() const override { return mC; }
    void MapBlock(float* values, std::uint32_t count) const override;

private:
    float mC;
};

} // namespace Norvane::MappingTools
