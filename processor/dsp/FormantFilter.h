#pragma once

#include "BilinearBiquad.h"
#include "DspCommon.h"
#include "RangeTable.h"
#include "SignalPort.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Norvane::Processor {

inline constexpr int kFormantBands = 4;
inline constexpr int kFormantVowels = 5;

// Rows: the four band frequencies (Hz), the four gains (dB), the four resonances; columns: vowels.
inline constexpr float FormantVowelTable[3 * kFormantBands][kFormantVowels] = {
    {980.0f, 410.0f, 2430.0f, 400.0f, 150.0f},
    {100.0f, 580.0f, 500.0f, 1500.0f, 460.0f},
    {1500.0f, 1200.0f, 3700.0f, 840.0f, 1600.0f},
    {2500.0f, 2180.0f, 5000.0f, 2600.0f, 2050.0f},
    {18.0f, 18.0f, 15.0f, 18.0f, 18.0f},
    {-12.0f, -6.0f, -12.0f, -9.0f, -12.0f},
    {12.0f, 11.0f, 11.0f, 11.0f, 18.0f},
    {6.0f, 5.0f, 8.0f, 8.0f, 10.0f},
    {6.0f, 9.4f, 12.0f, 9.4f, 9.0f},
    {0.5f, 1.4f, 1.4f, 1.4f, 1.4f},
    {40.0f, 20.0f, 20.0f, 20.0f, 20.0f},
    {16.0f, 20.0f, 20.0f, 20.0f, 16.0f},
};

// The command record of the formant filter, filled by the engine before Setup and Update.
struct FormantSettings
{
    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = 0;
    std::int64_t mHistoryLength = 0;
    std::int64_t mIndex = 0; // voice (message 134) or band (135, 136)
    std::int64_t mVoiceState = 0;
    float mFrequency = 0.0f; // Hz
    float mGain = 0.0f;      // dB
    float mResonance = 0.0f;
    float mVowel = 0.0f; // 0..1
    float mFmAmount = 0.0f;
    float mGainModAmount = 0.0f;
    float mResonanceModAmount = 0.0f;
    float mVowelModAmount = 0.0f;
    TableHandover mExpTable; // 2^(9x) over [-3, 3]
    TableHandover mTanTable; // tan(x) over [0, pi/2]
};

struct FormantBand
{
    std::int64_t mActive = 0;
    std::int64_t mState = VoiceFinished;
    float mFrequency = 100.0f; // in use
    float mGain = 0.0f;
    float mResonance = 1.0f;
    BiquadCoefficients mCoefficients = kBiquadWire;
    BiquadCoefficients mTargets = kBiquadWire;
    BiquadHistory mHistory;
};

struct FormantVoice
{
    std::int64_t mVoiceState = VoiceFinished;
    float mLastVowel = -1.0f; // the vowel last reached through vowel modulation
    std::int64_t mRendered = 1;
    std::array<FormantBand, kFormantBands> mBands{};
};

// Four peaking bands in series per voice, set band by band or all at once from a vowel.
// Thread: Init (the engine's construction), Setup and Free (its Setup and Release) and SetSampleRate
// (its Prepare) run on the engine's set-up calls, off the audio thread while no block renders; Setup
// allocates every buffer. Update, Process and the band design run on the audio thread (a set-up call
// may run them too) and never allocate, lock or wait.
struct FormantFilter
{
    static void Init(FormantFilter& formant);
    static int Setup(FormantFilter& formant, const FormantSettings& settings, std::int64_t message, int sampleRate);
    static int Update(FormantFilter& formant, const FormantSettings& settings, std::int64_t message);
    static void Process(FormantFilter& formant);
    static void Free(FormantFilter& formant);

    // Coefficients for the design scratch (frequency, gain, resonance) into mDesigned.
    static void DesignBand(FormantFilter& formant);

    // The rate fields and the 5 ms coefficient smoothing; at Setup and at a rate change.
    static void SetSampleRate(FormantFilter& formant, double sampleRate);

    // The table row index of a vowel value 0..1.
    static int VowelIndex(float vowel);

    int mVoiceCount = 0;
    int mBlockLength = 0;
    int mHistoryLength = 0;
    int mHistoryPlusBlock = 0;
    double mSampleRate = 0.0;
    double mRateOver100 = 0.0;
    double mInverseRate = 0.0;
    double mSmoothing = 0.0;

    RangeTable mExp;
    RangeTable mTan;

    // Band settings shared by every voice.
    std::array<float, kFormantBands> mFrequency{};
    std::array<float, kFormantBands> mGain{};
    std::array<float, kFormantBands> mResonance{};
    std::array<float, kFormantBands> mFmAmount{};
    std::array<float, kFormantBands> mGainModAmount{};
    std::array<float, kFormantBands> mResonanceModAmount{};
    float mVowelModAmount = 0.0f;
    float mVowel = 0.0f; // last received

    std::array<FormantVoice, kMaxVoices> mVoices{};

    // Input references per voice (null = unpatched), set by the patch-cable routing.
    std::array<const SignalPort*, kMaxVoices> mAudioInput{};
    std::array<const SignalPort*, kMaxVoices> mVowelModInput{};
    std::array<std::array<const SignalPort*, kMaxVoices>, kFormantBands> mFmInput{};
    std::array<std::array<const SignalPort*, kMaxVoices>, kFormantBands> mGainModInput{};
    std::array<std::array<const SignalPort*, kMaxVoices>, kFormantBands> mResonanceModInput{};

    std::array<std::unique_ptr<float[]>, kMaxVoices> mOutputBuffer; // history + block
    std::array<SignalPort, kMaxVoices> mOutput{};

    float mDesignFrequency = 0.0f;
    float mDesignGain = 0.0f;
    float mDesignResonance = 0.0f;
    BiquadCoefficients mDesigned = kBiquadWire;

    ModuleActivity mActivity;
};

} // namespace Norvane::Processor
