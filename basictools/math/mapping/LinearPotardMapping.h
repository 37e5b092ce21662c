#pragma once

// The straight-line knob laws: the identity and the two-segment line.

#include "math/mapping/IPotardMapping.h"

namespace Norvane::MappingTools {

// The identity: the position is the value.
class LinearPotardMapping final : public IPotardMapping
{
public:
    float Map(float x) const override { return x; }
    float Unmap(float y) const override { return y; }
    void MapBlock(float*, std::uint32_t) const override {}
};

// Two straight lines: the first three quarters of the travel cover 0 to v, the last quarter v to 1.
class PiecewiseLinearPotardMapping final : public IPotardMapping
{
public:
    explicit PiecewiseLinearPotardMapping(float v) : mV(v) {}

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override { return mV; }

private:
    float mV;
};

} // namespace Norvane::MappingTools
