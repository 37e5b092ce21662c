#pragma once

// The 2x-oversampled arctangent saturator used by the amplifiers and by every mixer channel,
// with its own per-voice history.

#include "DspKernel.h"
#include "SignalPort.h"

#include <cstdint>
#include <memory>

namespace Norvane::Processor {

inline constexpr int kAtanTableSize = 16384;

// atan(i * 20/16384 - 10) for i in 0..16383. Built once at first use and read-only for the
// library's lifetime: engines created and destroyed on several threads share it without any
// count of users.
const float* AtanTable();

// The clipper's two filters have a kernel for every instruction set; each gives the same bits.
using SoftClipperKernel = DspKernel;

struct SoftClipper
{
    // Per voice, in time order: the last 32 inputs, then the last 32 first and the last 32 second
    // values of the up-sampled pairs, held as doubles because the two filters sum in double; each
    // stream is followed by room for one engine block, where a block is worked on in place.
    static constexpr std::int64_t kInputHistory = 32;
    static constexpr std::int64_t kPairHistory = 32;
    static constexpr std::int64_t kInputSpan = kInputHistory + kModuleBlockLength;
    static constexpr std::int64_t kPairSpan = kPairHistory + kModuleBlockLength;
    static constexpr std::int64_t kVoiceHistory = kInputSpan + 2 * kPairSpan;

    std::int64_t mFirLength = 66;
    std::int64_t mFactor = 2;
    std::int64_t mTapsPerPhase = 33;
    std::unique_ptr<double[]> mHistory; // kMaxVoices * kVoiceHistory, null before Setup
    // Per voice: every value of its history is zero, so silence in gives exact silence out.
    bool mSettled[kMaxVoices] = {};
    float mAtanHigh = 0.0f;
    float mAtanLow = 0.0f;
    float mTableScale = 0.0f;

    static void Setup(SoftClipper& clipper, int sampleRate);
    // Saturates count samples of one voice in place.
    static void Process(SoftClipper& clipper, float* samples, std::int64_t count, int voice);
    // Process with the given kernel instead of the one chosen when the library loaded (the widest
    // this processor runs), so that tests can hold every kernel to the same bits. Only for a kernel
    // that Supports.
    static void ProcessWith(SoftClipperKernel kernel, SoftClipper& clipper, float* samples, std::int64_t count,
                            int voice);
    static bool Supports(SoftClipperKernel kernel);
    // Zeroes the voice's history.
    static void ClearVoice(SoftClipper& clipper, int voice);
    static void Free(SoftClipper& clipper);

    // The 66 taps of the interpolation filter.
    static const double* Coefficients();
};

} // namespace Norvane::Processor
