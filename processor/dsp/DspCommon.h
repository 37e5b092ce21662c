#pragma once

// Small rules that every module family shares: smoothing coefficients, decibel gains, the
// logistic random source, table lookups and the one saturating float-to-index conversion.
// Thread: any; the modules call them on the audio thread: none allocates, locks or waits (the modules'
// Setup first builds the sine table, so that the audio thread only reads it).

#include "SignalPort.h"

#include <cmath>
#include <cstdint>

namespace Norvane::Processor {

inline constexpr int kBlockLength = 44;
inline constexpr int kHistoryLength = 12;
inline constexpr int kSineTableSize = 8192;
// The voice blocks the oscillators' and filters' slow drift has run when a note starts from
// silence: about forty seconds of four voices at 48 kHz, long enough for the wander to stand apart
// between the oscillators as a played instrument's does, so that stacked oscillators beat against
// each other from the first note, in every engine alike. The factory bank's levels and peaks are
// measured at this age (FactoryBankTest): a sound of stacked or gated pulses plays up to a few dB
// apart at another.
inline constexpr int kDriftAge = 175000;

// One-pole smoothing factor for a time constant in seconds, applied per sample.
inline double SmoothingPerSample(double seconds, double sampleRate)
{
    return 1.0 - std::exp(-1.0 / (seconds * sampleRate));
}

// The same factor for a once-per-block update.
inline double SmoothingPerBlock(double seconds, double sampleRate, int blockLength = kBlockLength)
{
    return 1.0 - std::exp(-static_cast<double>(blockLength) / (seconds * sampleRate));
}

// Gain of a level in decibels, 10^(dB/20), written as the power of two the engine uses.
inline double DecibelsToGain(double dB)
{
    return std::exp2(dB * 0.16609640474436813);
}

// A value from outside (host, state block, patch) may be NaN or huge: every conversion of such a
// value to an index or count goes through here so that it lands inside [lo, hi].
inline int SaturatingToInt(double value, int lo, int hi)
{
    if (!(value >= lo)) // NaN too
        return lo;
    if (value >= hi)
        return hi;
    return static_cast<int>(value);
}

inline int SaturatingRoundToInt(double value, int lo, int hi)
{
    if (!(value >= lo))
        return lo;
    if (value >= hi)
        return hi;
    return static_cast<int>(std::lround(value));
}

// The one random source of the engine: x = 4 r x (1 - x).
inline double LogisticStep(double x, double rate)
{
    return 4.0 * rate * x * (1.0 - x);
}

// sin(2 pi i / 8192) for i in 0..8192, entry 8192 equal to entry 0. Built once at first use and
// read-only afterwards, so engines created on several threads share it without counting users.
const float* SineTable();

// Linear interpolation in a table of size + 1 entries over [lo, hi], clamped at both ends.
inline float LookupClamped(const float* table, int size, float lo, float hi, float x)
{
    if (!(x > lo))
        return table[0];
    if (x >= hi)
        return table[size];
    const float position = (x - lo) / (hi - lo) * static_cast<float>(size);
    const int index = SaturatingToInt(position, 0, size - 1);
    const float frac = position - static_cast<float>(index);
    return table[index] + (table[index + 1] - table[index]) * frac;
}

} // namespace Norvane::Processor
