#pragma once

// How strongly a rendered stereo file holds given notes: the largest magnitude of a Hann-windowed
// spectrum of the left channel within a narrow band around each note's fundamental. A chord
// played as one note leaves the other fundamentals near silence, whatever the waveform's harmonics.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

namespace TestSupport {

inline double NoteFrequency(int key)
{
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// The band is ±2.5 % (less than half a semitone) sampled at a quarter of the window's resolution.
inline double PeakNear(const std::vector<float>& interleaved, double sampleRate, double fromSeconds, double toSeconds,
                       double frequency)
{
    const auto first = static_cast<std::size_t>(fromSeconds * sampleRate);
    const auto last = std::min(static_cast<std::size_t>(toSeconds * sampleRate), interleaved.size() / 2);
    if (last <= first + 1)
        return 0.0;
    const std::size_t n = last - first;
    const double resolution = sampleRate / static_cast<double>(n);
    std::vector<double> windowed(n);
    for (std::size_t i = 0; i < n; ++i)
        windowed[i] = (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / double(n - 1))) *
                      interleaved[2 * (first + i)];
    double peak = 0.0;
    for (double f = frequency * 0.975; f <= frequency * 1.025; f += resolution / 4.0)
    {
        const std::complex<double> rotation = std::polar(1.0, -2.0 * std::numbers::pi * f / sampleRate);
        std::complex<double> phase = 1.0;
        std::complex<double> sum = 0.0;
        for (double x : windowed)
        {
            sum += x * phase;
            phase *= rotation;
        }
        peak = std::max(peak, std::abs(sum));
    }
    return peak;
}

// Each key's peak relative to the strongest of them.
inline std::vector<double> RelativeNotePeaks(const std::vector<float>& interleaved, double sampleRate,
                                             double fromSeconds, double toSeconds, const std::vector<int>& keys)
{
    std::vector<double> peaks;
    for (int key : keys)
        peaks.push_back(PeakNear(interleaved, sampleRate, fromSeconds, toSeconds, NoteFrequency(key)));
    const double strongest = *std::max_element(peaks.begin(), peaks.end());
    for (double& p : peaks)
        p = strongest > 0.0 ? p / strongest : 0.0;
    return peaks;
}

} // namespace TestSupport
