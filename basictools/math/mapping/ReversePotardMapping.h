#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Norvane::MappingTools {

// The travel read backwards: 1 - x.
class ReversePotardMapping final : public IPotardMapping
{
public:
    float Map(float x) const override { return 1.0f - x; }
    float Unmap(float y) const override { return 1.0f - y; }
    void MapBlock(float* values, std::uint32_t count) const override;
};

} // namespace Norvane::MappingTools
