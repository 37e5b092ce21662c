#pragma once

// The frequency of a held sine rendered by a host: its upward zero crossings, from the first to the
// last, placed between samples by straight interpolation.

#include <cstddef>
#include <vector>

namespace HostPitch {

inline double SineFrequency(const std::vector<float>& samples, double sampleRate)
{
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t n = 1; n < samples.size(); ++n)
        if (samples[n - 1] < 0.0f && samples[n] >= 0.0f)
        {
            const double at = double(n - 1) + double(samples[n - 1]) / double(samples[n - 1] - samples[n]);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * sampleRate / (last - first) : 0.0;
}

} // namespace HostPitch
