#pragma once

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

} // namespace Norvane::MappingTools
