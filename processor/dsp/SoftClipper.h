#pragma once

// The 2x-oversampled arctangent saturator used by the amplifiers and by every mixer channel,
// with its own per-voice history.

#include "SignalPort.h"

#include <cstdint>
#include <memory>

namespace Norvane::Processor {

inline constexpr int kAtanTableSize = 16384;

// atan(i * 20/16384 - 10) for i in 0..16383. Built once at first use and read-only for the
// library's lifetime: engines created and destroyed on several threads share it without any
// count of users.
const float* AtanTable();

struct SoftClipper
{
    static constexpr std::int64_t kRingLength = 512;
    static constexpr std::int64_t kRingRestart = 256;

    std::int64_t mFirLength = 66;
    std::int64_t mFactor = 2;
    std::int64_t mTapsPerPhase = 33;
    std::unique_ptr<float[]> mInputRing[kMaxVoices];
    std::unique_ptr<float[]> mUpRing[kMaxVoices];
    std::int64_t mUpWrite[kMaxVoices] = {};
    std::int64_t mUpMirror[kMaxVoices] = {};
    std::int64_t mInWrite[kMaxVoices] = {};
    std::int64_t mInMirror[kMaxVoices] = {};
    std::int64_t mInputRingEnd = kRingLength;
    std::int64_t mUpRingEnd = kRingLength;
    std::int64_t mInputRingRestart = kRingRestart;
    std::int64_t mUpRingRestart = kRingRestart;
    float mAtanHigh = 0.0f;
    float mAtanLow = 0.0f;
    float mTableScale = 0.0f;

    static void Setup(SoftClipper& clipper, int sampleRate);
    // Saturates count samples of one voice in place.
    static void Process(SoftClipper& clipper, float* samples, std::int64_t count, int voice);
    // Zeroes the voice's two rings (its history), keeping the positions.
    static void ClearVoice(SoftClipper& clipper, int voice);
    static void Free(SoftClipper& clipper);

    // The 66 taps of the interpolation filter.
    static const double* Coefficients();
};

} // namespace Norvane::Processor
