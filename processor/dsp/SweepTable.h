#pragma once

// Shared pieces of the slow sine sweeps of the chorus and the phaser.
// Thread: any; the chorus and the phaser call them on the audio thread: none allocates, locks or waits
// (their Setup first builds the exponential table, so that the audio thread only reads it).

#include "DspCommon.h"

#include <cmath>

namespace Norvane::Processor {

inline constexpr int kSweepExpTableSize = 8192;
inline constexpr int kSweepExpIndexMax = 8190;
inline constexpr float kSweepExpScale = 4095.0f;
inline constexpr float kSweepExpCentre = 4095.0f;

// 8192 entries 2^(4i/8190 - 2), 0.25 to 4 over the usable indices. Built once, read-only for the
// library's lifetime, so units created on any thread share it without counting users.
const float* SweepExpTable();

// A table phase that drifted outside [0, size) comes back by whole table lengths; a phase that
// is no number (or too large to wrap) restarts at 0 instead of looping or indexing with it.
inline float WrapTablePhase(float phase, float size)
{
    if (phase >= 0.0f && phase < size)
        return phase;
    float wrapped = phase - size * std::floor(phase / size);
    if (!(wrapped >= 0.0f && wrapped < size))
        wrapped = 0.0f;
    return wrapped;
}

// Linear interpolation of the 8192 + 1 entry sine table at a phase in [0, 8192).
inline float SineAt(const float* table, float phase)
{
    const int i = SaturatingToInt(phase, 0, kSineTableSize - 1);
    const float frac = phase - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// 2^(2 depth s) for a sine value s, read from the exponential table.
inline float SweepFactor(const float* expTable, float sine, float depth)
{
    const float x = sine * depth * kSweepExpScale + kSweepExpCentre;
    const int i = SaturatingToInt(x, 0, kSweepExpIndexMax);
    const float frac = x - static_cast<float>(i);
    return expTable[i] + (expTable[i + 1] - expTable[i]) * frac;
}

// Rates of the sweeps: below the minimum, or no finite number, they run at the minimum.
inline float SweepRate(float rate, float minimum)
{
    return (std::isfinite(rate) && rate >= minimum) ? rate : minimum;
}

} // namespace Norvane::Processor
