#pragma once

#include "math/mapping/IPotardMapping.h"

#include <vector>

namespace Norvane::MappingTools {

// A curve given as strictly increasing values at evenly spaced positions, joined by straight
// lines. The values are the parameter's own, so Map yields plain values. Table mappings live on
// the heap with one owner; holders only point at them.
class TablePotardMapping final : public IPotardMappingCustom
{
public:
    // Takes the values over (the caller's vector is left empty). Throws std::invalid_argument
    // when the table is empty or not strictly increasing.
    explicit TablePotardMapping(std::vector<float>&& values);

    // Positions outside [0, 1] are clamped: they would index outside the table.
    float Map(float x) const override;
    float Unmap(float y) const override;
    void MapBlock(float* values, std::uint32_t count) const override;
    bool ProducesPlainValue() const override { return true; }

    float GetMinValue() const override { return mValues.front(); }
    float GetMaxValue() const override { return mValues.back(); }

private:
    float Lookup(float x) const;

    // The given values followed by a copy of the last one, so that position 1 needs no special
    // case when interpolating.
    std::vector<float> mValues;
};

} // namespace Norvane::MappingTools
