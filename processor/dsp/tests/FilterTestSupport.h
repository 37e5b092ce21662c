#pragma once

#include "DspCommon.h"
#include "SignalPort.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace Norvane::Processor::Testing {

inline constexpr int kTestRates[] = {44100, 48000, 88200, 96000};

// An output port of a pretend source module, filled block by block by a test.
struct SourcePort
{
    explicit SourcePort(bool blockRate = false)
        : mBuffer(kHistoryLength + kBlockLength, 0.0f)
    {
        mPort.mBlockRate = blockRate ? 1 : 0;
        mPort.mSamples = mBuffer.data() + kHistoryLength;
        mPort.mHistoryLength = kHistoryLength;
        mPort.mBlockLength = kBlockLength;
    }

    void Fill(float value)
    {
        for (int n = 0; n < kBlockLength; ++n)
            mPort.mSamples[n] = value;
    }

    std::vector<float> mBuffer;
    SignalPort mPort;
};

// Magnitude of a signal at a frequency that fits a whole number of periods into it.
inline double MagnitudeAt(const std::vector<float>& signal, std::size_t begin, std::size_t count, double frequency,
                          double sampleRate)
{
    std::complex<double> sum;
    const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
    for (std::size_t n = 0; n < count; ++n)
        sum += static_cast<double>(signal[begin + n]) * std::polar(1.0, -w * static_cast<double>(n));
    return 2.0 * std::abs(sum) / static_cast<double>(count);
}

inline double ToDecibels(double magnitude)
{
    return 20.0 * std::log10(magnitude);
}

// |H(e^jw)| of b0 + b1 z^-1 + b2 z^-2 over 1 + a1 z^-1 + a2 z^-2.
inline std::complex<double> BiquadResponse(double b0, double b1, double b2, double a1, double a2, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

} // namespace Norvane::Processor::Testing
