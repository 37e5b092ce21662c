#pragma once

#include "BilinearBiquad.h"
#include "DspCommon.h"
#include "DspKernel.h"
#include "RangeTable.h"
#include "SignalPort.h"
#include "SoundingVoices.h"
#include "VoiceWork.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Norvane::Processor {

enum FilterType : std::int64_t
{
    FilterBell = 4,
    FilterHighPass = 5,
    FilterLowPass = 6,
    FilterBandPass = 7,
    FilterLowShelf = 8,
    FilterHighShelf = 9,
    FilterNotch = 10,
    FilterThrough = 11,
    FilterLadder = 12,
    FilterCascadeHighPass = 13,
    FilterCascadeBandPass = 14,
    FilterCascadeBandReject = 15,
};

// The command record of the four filters, filled by the engine before Setup and Update.
struct FilterSettings
{
    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = 0;
    std::int64_t mHistoryLength = 0;
    std::int64_t mVoice = 0;
    std::int64_t mVoiceState = 0;
    float mCutoff = 0.0f; // Hz, keyboard tracking and bend included
    float mResonance = 0.0f;
    float mSpread = 0.0f;
    std::int64_t mType = FilterLowPass;
    float mGain = 0.0f; // dB
    float mFm1Amount = 0.0f;
    float mFm2Amount = 0.0f;
    float mFm3Amount = 0.0f;
    float mModulationAmount = 0.0f;
    float mDriftSmoothing = 0.0f;
    float mDriftDepth = 0.0f;
    // 2^(9x), 2^(3x), 10^x and tan(x); taken only when the shared sine table is handed over too.
    TableHandover mExp9Table;
    TableHandover mExp3Table;
    TableHandover mPow10Table;
    TableHandover mTanTable;
    TableHandover mSineTable;
};

struct FilterVoice
{
    std::int64_t mType = FilterLowPass;
    std::int64_t mPreviousType = FilterLowPass;
    std::int64_t mProcessedState = VoiceFinished;
    std::int64_t mFamily = 2;
    std::int64_t mPreviousFamily = 2;
    std::int64_t mVoiceState = VoiceFinished;

    float mCutoffSetting = 0.0f;
    float mDriftTarget = 0.0f;
    float mSmoothedCutoff = 0.0f;
    float mCurrentCutoff = 0.0f;
    float mLowerCutoff = 0.0f;
    float mUpperCutoff = 0.0f;
    float mGain = 0.0f;
    float mResonance = 0.0f; // ladder and cascade: resonance up to 4; multimode: Q
    float mResonanceInUse = 0.0f;

    BiquadCoefficients mTargets = kBiquadWire;
    BiquadCoefficients mCoefficients = kBiquadWire;
    BiquadHistory mBiquad;

    std::array<float, 4> mLadderStage{};
    std::array<float, 4> mLadderStageInput{};
    float mLadderFeedback = 0.0f;
    float mLadderFeedbackGain = 0.0f;
    float mLadderPreviousInput = 0.0f; // up-sampling memory

    std::array<float, 8> mCascadeStage{};
    std::array<float, 8> mCascadePreviousInput{};
    float mLowPassPole = 0.0f;
    float mHighPassPole = 0.0f;
    float mHighPassGain = 0.0f;
};

// Four of these live in the engine; each renders up to 32 voices, one voice per Process call.
// Thread: Init (the engine's construction), Setup and Free (its Setup and Release) and SetSampleRate
// (its Prepare) run on the engine's set-up calls, off the audio thread while no block renders; Setup
// allocates every buffer. Update, ProcessVoices and the calls below them run on the audio thread (a
// set-up call may run them too) and never allocate, lock or wait. ProcessVoicesWith: tests only.
struct Filter
{
    static constexpr int kInputMargin = 40; // every type delays its input by this many samples

    static void Init(Filter& filter);
    static int Setup(Filter& filter, const FilterSettings& settings, std::int64_t message, int sampleRate);
    static int Update(Filter& filter, const FilterSettings& settings, std::int64_t message);
    static void Process(Filter& filter, int voice);
    static void Free(Filter& filter);

    // The rate fields, the cutoff limit and the glide coefficient; at Setup and at a rate change.
    static void SetSampleRate(Filter& filter, double sampleRate);
    // Takes the slow cutoff drift back to its aged start: where it stands after kDriftAge voice
    // blocks from Setup's start, the same in every engine. The engine calls it while no voice
    // sounds, so that a note played from silence drifts as it would in a fresh engine, whatever
    // played before. Audio thread: a few stores (the aged start is stepped once in a process, at
    // the first Setup).
    static void RestartDrift(Filter& filter);

    // The renderer's walk over the voices of one block: clears the outputs once after the filter
    // became inactive, otherwise processes the voices that sound (all of them in all-voices mode)
    // and records which ones ran.
    static void ProcessVoices(Filter& filter);
    // ProcessVoices with the given kernel for the multimode voices that run side by side instead of
    // the one chosen when the library loaded, so that tests can hold every kernel to the per-voice
    // recursion. Only for a kernel that Supports: Baseline runs two voices at a time, Avx2 four.
    static void ProcessVoicesWith(DspKernel kernel, Filter& filter);
    static bool Supports(DspKernel kernel);

    // The filter type chosen by the SELECT and TYPE parameters, both 0..1.
    static std::int64_t TypeFromSelectors(float select, float type);

    // Coefficients of one multimode voice at cutoff c with quality q; used for the targets.
    static BiquadCoefficients ComputeBiquad(const Filter& filter, const FilterVoice& voice, float cutoff, float q);
    static BiquadCoefficients ComputeShelf(const Filter& filter, const FilterVoice& voice, double k, float q);
    static BiquadCoefficients ComputeBandpassFamily(const Filter& filter, const FilterVoice& voice, double k,
                                                    float q);
    static void ProcessLadder(Filter& filter, FilterVoice& voice, const float* input, float* output);

    double mSampleRate = 0.0;
    double mInverseRate = 0.0;
    float mMaxCutoff = 0.0f;        // 0.45 x rate
    float mInverseMaxCutoff = 0.0f; // 2.2222223 / rate
    float mGlide = 0.0f;            // cascade cutoff glide, 0.5 ms per sample
    int mVoiceCount = 0;
    int mBlockLength = 0;
    int mHistoryLength = 0;

    std::array<FilterVoice, kMaxVoices> mVoices{};

    float mSpread = 0.0f;
    float mFm1Amount = 0.0f;
    float mFm2Amount = 0.0f;
    float mFm3Amount = 0.0f;
    float mModulationAmount = 0.0f;
    double mDriftX = 0.0;
    double mDriftRate = 0.0;
    float mDriftSmoothing = 0.0f;
    float mDriftDepth = 0.0f;
    float mDrift = 0.0f;
    // Where RestartDrift takes mDriftX and mDrift back.
    double mAgedDriftX = 0.0;
    float mAgedDrift = 0.0f;
    std::int64_t mAllVoices = 0;
    // The voices the last block processed (mProcessedState sounding), and the engine's voices of
    // this block: beside the engine only these can change (null for a filter used alone).
    SoundingVoices::Mask mProcessedVoices = 0;
    const SoundingVoices* mSounding = nullptr;
    // Tests: every multimode voice runs its own recursion (the plain model) instead of beside
    // others' in lanes (set between blocks; Setup keeps it).
    bool mVoicesAlone = false;
    // Visits of ProcessVoices; lane blocks: the multimode voices that ran in pairs or quads.
    VoiceWork mWork;

    std::unique_ptr<float[]> mModulationBuffer; // history + block + margin
    float* mModulation = nullptr;               // the block inside it
    bool mModulationConstant = true;

    // Input references per voice (null = unpatched), set by the patch-cable routing.
    std::array<const SignalPort*, kMaxVoices> mAudioInput{};
    std::array<const SignalPort*, kMaxVoices> mFm1Input{};
    std::array<const SignalPort*, kMaxVoices> mFm2Input{};
    std::array<const SignalPort*, kMaxVoices> mFm3Input{};
    std::array<const SignalPort*, kMaxVoices> mModulationInput{};

    std::array<std::unique_ptr<float[]>, kMaxVoices> mInputWindow;  // block + margin + 1
    std::array<std::unique_ptr<float[]>, kMaxVoices> mOutputBuffer; // history + block + margin
    std::array<SignalPort, kMaxVoices> mOutput{};

    RangeTable mExp9;  // 2^(9x) over [-3, 3]: cutoff modulation
    RangeTable mExp3;  // 2^(3x) over [-3, 3]: band spread
    RangeTable mPow10; // 10^x over [-3, 3]: gain
    RangeTable mTan;   // tan(x) over [0, pi/2]: pre-warping

    ModuleActivity mActivity;
};

} // namespace Norvane::Processor
