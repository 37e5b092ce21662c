#pragma once

#include "BilinearBiquad.h"

#include <array>
#include <cstdint>

namespace Norvane::Processor {

// The command record shared by the two banks.
struct FilterBankSettings
{
    std::int64_t mBandIndex = 0; // 0..13
    float mResonance = 0.0f;     // 0..1, bands 2 to 13
    float mGain = 0.0f;          // dB
};

struct FilterBankBand
{
    std::int64_t mActive = 0; // gain not 0 dB
    BiquadHistory mHistory;
    BiquadCoefficients mCoefficients = kBiquadWire;
    BiquadCoefficients mTargets = kBiquadWire;
};

// A fourteen-band graphic equaliser run in place over a mono buffer of the engine. It has no ports
// and no set-up of its own: a value-initialised record is the one the engine constructs (every band
// a wire), and the engine writes the rate through SetSampleRate.
// Thread: SetSampleRate runs on the engine's Prepare, off the audio thread while no block renders.
// Update, Process and the band design run on the audio thread and never allocate, lock or wait; the
// bank owns no buffer.
struct FilterBank
{
    static constexpr int kBandCount = 14;

    enum DesignKind : std::int64_t
    {
        KindPeak = 4,
        KindHighShelf = 8,
        KindLowShelf = 9,
    };

    static int Update(FilterBank& bank, const FilterBankSettings& settings, std::int64_t message);
    static void Process(FilterBank& bank, float* buffer, std::int64_t count);
    static void ProcessBand(FilterBank& bank, int band);
    static void DesignShelf(FilterBank& bank);
    static void DesignPeak(FilterBank& bank);

    // The rate and the coefficient smoothing of 1.7389 ms derived from it.
    static void SetSampleRate(FilterBank& bank, float sampleRate);

    float mSampleRate = 44100.0f;
    double mSmoothing = 0.0;

    float* mBuffer = nullptr;
    std::int64_t mCount = 0;

    std::array<FilterBankBand, kBandCount> mBands{};

    std::int64_t mDesignKind = KindPeak;
    float mDesignFrequency = 0.0f;
    float mDesignQ = 0.0f;
    float mDesignGain = 0.0f;
    BiquadCoefficients mDesigned = kBiquadWire;

    std::uint32_t mDither = 1;

    FilterBank() { SetSampleRate(*this, 44100.0f); }
};

} // namespace Norvane::Processor
