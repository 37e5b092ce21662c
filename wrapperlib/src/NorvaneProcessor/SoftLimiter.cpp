#include "NorvaneProcessor/SoftLimiter.h"

#include <cmath>

namespace Norvane::WrapperLib {

void SoftLimiter::Apply(float* samples, std::int32_t count)
{
    if (samples == nullptr)
        return;
    // Four at a time: nearly every group lies under the knee and is only read.
    std::int32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const float a = std::fabs(samples[i]);
        const float b = std::fabs(samples[i + 1]);
        const float c = std::fabs(samples[i + 2]);
        const float d = std::fabs(samples[i + 3]);
        // NaN compares false and passes through, as a sample under the knee does.
        if (a > kKnee || b > kKnee || c > kKnee || d > kKnee)
            for (std::int32_t k = i; k < i + 4; ++k)
                if (std::fabs(samples[k]) > kKnee)
                    samples[k] = Limit(samples[k]);
    }
    for (; i < count; ++i)
        if (std::fabs(samples[i]) > kKnee)
            samples[i] = Limit(samples[i]);
}

} // namespace Norvane::WrapperLib
