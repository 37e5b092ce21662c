#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Norvane::MappingTools {

// The meter law. Unmap turns a value y, read as the level 10^(-3y), into a meter position that is
// piecewise linear between the decades and half-decades of that level: (0, 0), (1/3, 0.5),
// (1/2, 0.7), (2/3, 0.85), (5/6, 0.925), (1, 0.95), (7/6, 1), and 1 above. Map is its inverse
// over positions clamped to [0, 1], so that graduations can label meter positions.
class VuMeterMapping final : public IPotardMapping
{
public:
    float Map(float x) const override;
    float Unmap(float y) const override;
};

} // namespace Norvane::MappingTools
