#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Norvane::MappingTools {

// (e^(k x) - 1) s with s = 1/(e^k - 1), so that both ends of the travel map exactly.
class ExponentialPotardMapping : public IPotardMapping
{
public:
    explicit ExponentialPotardMapping(float k);
    // For laws whose scale is stored rather than derived (the "PotA" taper).
    ExponentialPotardMapping(float k, float s) : mK(k), mS(s) {}

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override { return mK; }
    void MapBlock(float* values, std::uint32_t count) const override;

    float GetScale() const { return mS; }

    // The audio taper of the "PotA" kind, with its constants as stored in descriptions.
    static ExponentialPotardMapping PotA() { return {4.4294891357421875f, 0.012064392678439617f}; }

protected:
    float mK;
    float mS;
};

} // namespace Norvane::MappingTools
