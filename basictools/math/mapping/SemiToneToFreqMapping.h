#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Norvane::MappingTools {

// Equal-tempered pitch: f0 at position 0 and n semitones above it at position 1. The frequency is
// the parameter's value.
class SemiToneToFreqMapping final : public IPotardMapping
{
public:
    SemiToneToFreqMapping(float f0, float n)
        : mF0(f0), mN(n), mOneTwelfth(1.0f / 12.0f), mInvF0(1.0f / f0), mInvN(1.0f / n)
    {
    }

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override { return mF0; }
    // The centre given at creation was the span plus one.
    float GetCenter() const override { return mN + 1.0f; }
    bool ProducesPlainValue() const override { return true; }

private:
    float mF0;
    float mN;
    float mOneTwelfth;
    float mInvF0;
    float mInvN;
};

} // namespace Norvane::MappingTools
