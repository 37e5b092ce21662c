#pragma once

#include <cstdint>

namespace Norvane::Processor {

// A band-limited unit step, oversampled by a number of sub-steps per sample: entry k is the
// step's value k / substeps samples after the table start. One table per sample-rate range.
// Thread: any; constant data of the library, which the oscillators read on the audio thread without a
// lock (the lookups below only pick one of the three).
struct BandLimitedStepTable
{
    std::int64_t mSubsteps = 0;          // S
    std::int64_t mLength = 0;            // L, entries
    std::int64_t mLengthInSamples = 0;   // L / S
    std::int64_t mConfirmationDelay = 0; // N = (L / S) / 4
    std::int64_t mCrossing = 0;          // index where the step passes 0.5
    const float* mValues = nullptr;
    // The same entries by phase: row p holds entries p, p + S, p + 2S, ... (mPerPhase slots, those
    // past the table's end unused), so that a step added at one sub-step position reads one short
    // contiguous row instead of one cache line per sample.
    std::int64_t mPerPhase = 0;
    const float* mByPhase = nullptr;
};

// Up to 44100 Hz, up to 48000 Hz, above. Constant data of the library, written when it is built.
const BandLimitedStepTable& BandLimitedStepTableForRate(double sampleRate);

// The three tables by index 0..2, for tests and benchmarks.
const BandLimitedStepTable& BandLimitedStepTableByIndex(int index);

} // namespace Norvane::Processor
