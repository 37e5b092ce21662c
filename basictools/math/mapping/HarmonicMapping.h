#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Norvane::MappingTools {

// Frequency ratios 1/N ... 1 ... N: the first half of the travel is linear in the reciprocal of the
// ratio (sub-harmonics), the second half linear in the ratio. The ratio is the parameter's value.
class HarmonicMapping final : public IPotardMapping
{
public:
    explicit HarmonicMapping(float n) : mN(n) {}

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override { return mN; }
    void MapBlock(float* values, std::uint32_t count) const override;
    bool ProducesPlainValue() const override { return true; }

private:
    float mN;
};

} // namespace Norvane::MappingTools
