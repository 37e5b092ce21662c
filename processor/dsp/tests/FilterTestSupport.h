#pragma once

#include "DspCommon.h"
#include "SignalPort.h"

#include <cmath>
#include <complex>
#include <functional>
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

// What the filter rigs share: a pretend source on the module's audio input, fed block by block as the engine
// does, and the steady-state magnitude of voice 0's output. Rig (CRTP) sets its module up on Source() and
// provides ProcessBlock(), which runs one block, and Output(), voice 0's output port.
template <class Rig>
class ModuleRig
{
public:
    ModuleRig(int rate, double settleSeconds)
        : mRate(rate)
        , mSettleSeconds(settleSeconds)
    {
    }

    // Feeds input(n) for the given number of samples and returns voice 0's output.
    std::vector<float> Run(const std::function<float(long)>& input, long samples)
    {
        auto& rig = static_cast<Rig&>(*this);
        std::vector<float> out;
        out.reserve(static_cast<std::size_t>(samples) + kBlockLength);
        for (long start = 0; start < samples; start += kBlockLength)
        {
            for (int n = 0; n < kBlockLength; ++n)
                mSource.mPort.mSamples[n] = input(mClock + n);
            mClock += kBlockLength;
            rig.ProcessBlock();
            const float* block = rig.Output().mSamples;
            out.insert(out.end(), block, block + kBlockLength);
        }
        out.resize(static_cast<std::size_t>(samples));
        return out;
    }

    // Steady-state magnitude at a frequency that fits whole periods into a tenth of a second, after the rig's
    // settling time.
    double Magnitude(double frequency) { return Magnitude(frequency, mSettleSeconds); }

    double Magnitude(double frequency, double settleSeconds)
    {
        const long settle = static_cast<long>(settleSeconds * mRate) / kBlockLength * kBlockLength;
        const long window = mRate / 10;
        const double w = 2.0 * std::numbers::pi * frequency / mRate;
        const auto out = Run([w](long n) { return static_cast<float>(std::sin(w * static_cast<double>(n))); },
                             settle + window);
        return MagnitudeAt(out, static_cast<std::size_t>(settle), static_cast<std::size_t>(window), frequency, mRate);
    }

    SignalPort& Source() { return mSource.mPort; }

    int mRate;
    SourcePort mSource;
    long mClock = 0;

private:
    double mSettleSeconds;
};

// |H(e^jw)| of b0 + b1 z^-1 + b2 z^-2 over 1 + a1 z^-1 + a2 z^-2.
inline std::complex<double> BiquadResponse(double b0, double b1, double b2, double a1, double a2, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

} // namespace Norvane::Processor::Testing
