#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Norvane::MappingTools {

// For values whose reciprocal should move linearly with the knob (periods against frequencies):
// the plain value V = min + (max - min) Map(x) satisfies 1/V = x/min + (1 - x)/max, so position 0
// gives max and position 1 gives min. The range must stay on one side of 0.
class InversePotardMapping final : public IPotardMapping
{
public:
    // Throws CException when the range reaches or crosses 0, or when min is not below max.
    InversePotardMapping(float min, float max);

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override { return mMin; }
    float GetCenter() const override { return mMax; }

private:
    float mMin;
    float mInvMax;
    float mMax;
    float mInvMin;
};

} // namespace Norvane::MappingTools
