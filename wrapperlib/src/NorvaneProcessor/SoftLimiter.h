#pragma once

#include <cstdint>

namespace Norvane::WrapperLib {

// The fixed output limiter of every host block: samples up to +8 dB pass untouched; above it a
// quadratic curve that meets the identity with slope 1 at +8 dB bends them towards +12 dB, which
// is reached with slope 0 and never passed. Audio thread; no allocation, no state.
class SoftLimiter
{
public:
    static constexpr float kKnee = 2.5118864f;       // +8 dB
    static constexpr float kCeiling = 3.9810717f;    // +12 dB
    static constexpr float kCeilingInput = 5.4502573f;

    static float Limit(float x)
    {
        const float magnitude = x < 0.0f ? -x : x;
        if (!(magnitude > kKnee))
            return x;
        const float sign = x < 0.0f ? -1.0f : 1.0f;
        if (magnitude >= kCeilingInput)
            return sign * kCeiling;
        return (-0.17016234f * sign * x + 1.854857f) * x - 1.0736517f * sign;
    }

    // Writes back only the samples above the knee.
    static void Apply(float* samples, std::int32_t count);
};

} // namespace Norvane::WrapperLib
