#pragma once

// Measurements shared by the tests of the module families.

#include "SignalPort.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Norvane::Processor::Testing {

inline constexpr double kTestSampleRates[] = {44100.0, 48000.0, 88200.0, 96000.0};

// Amplitude of the component at frequency hz (single-bin DFT over the whole signal).
inline double AmplitudeAt(const std::vector<float>& signal, double hz, double sampleRate)
{
    double re = 0.0;
    double im = 0.0;
    const double w = 2.0 * M_PI * hz / sampleRate;
    // A Hann window keeps leakage from the other component out of the bin.
    const auto n = static_cast<double>(signal.size());
    double windowSum = 0.0;
    for (std::size_t i = 0; i < signal.size(); ++i)
    {
        const double win = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / n);
        windowSum += win;
        re += win * signal[i] * std::cos(w * static_cast<double>(i));
        im -= win * signal[i] * std::sin(w * static_cast<double>(i));
    }
    return 2.0 * std::hypot(re, im) / windowSum;
}

// Frequency from rising zero crossings, interpolated between samples.
inline double ZeroCrossingFrequency(const std::vector<float>& signal, double sampleRate)
{
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < signal.size(); ++i)
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f)
        {
            const double t = static_cast<double>(i - 1) + signal[i - 1] / (signal[i - 1] - signal[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    if (crossings < 2)
        return 0.0;
    return (crossings - 1) * sampleRate / (last - first);
}

// A float source port with its own buffer, standing in for another module's output.
struct TestSourcePort
{
    explicit TestSourcePort(std::int64_t block = 44, std::int64_t history = 12)
        : mBuffer(static_cast<std::size_t>(block + history), 0.0f)
    {
        mPort.mSamples = mBuffer.data() + history;
        mPort.mHistoryLength = history;
        mPort.mBlockLength = block;
    }
    float* Samples() { return mPort.mSamples; }
    void Fill(float value)
    {
        for (std::int64_t i = 0; i < mPort.mBlockLength; ++i)
            mPort.mSamples[i] = value;
    }

    std::vector<float> mBuffer;
    SignalPort mPort;
};

// A gate-word source port (kind 2).
struct TestGatePort
{
    TestGatePort() : mWords(16, 0)
    {
        mPort.mKind = SignalGateWords;
        mPort.mWords = mWords.data() + 4;
        mPort.mBlockRate = 1;
    }
    std::vector<std::int64_t> mWords;
    SignalPort mPort;
};

} // namespace Norvane::Processor::Testing
