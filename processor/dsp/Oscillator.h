#pragma once

#include "BandLimitedStepTable.h"
#include "DspKernel.h"
#include "SignalPort.h"
#include "SoundingVoices.h"
#include "VoiceWork.h"

#include <cstdint>
#include <vector>

namespace Norvane::Processor {

// The oscillator family's command record, filled by the engine core before Setup and Update.
struct OscillatorSettings
{
    std::int64_t mVoiceCount = 0;    // set-up, message 11
    std::int64_t mVoiceIndex = 0;    // message 3
    float mBaseFrequency = 0.0f;     // message 3, Hz
    float mPulseWidth = 0.0f;        // message 3, 0 to 0.5
    std::int64_t mVoiceState = 0;    // message 3, 16 sounding or 18 idle
    std::int64_t mLoFlag = 0;        // message 3, 1: the voice's first four ports are block-rate
    std::int64_t mMono = 0;          // message 9
    std::int64_t mSyncMode = 0;      // message 3: 0 off, 1 every master cycle, 2 last quarter only
    std::int64_t mLoRange = 0;       // message 5
    float mDriftCoefficient = 0.0f;  // message 6
    float mDriftAmount = 0.0f;       // message 6
    float mGains[5] = {};            // message 7: FM 1 to 5; message 8: PWM 1 and 2 in the first two
    std::int64_t mSineTableSize = 0; // set-up handover; 0 = none
    const float* mSineTable = nullptr;
    const float* mExpTable = nullptr; // set-up handover; null = none
    std::int64_t mExpTableSize = 0;
    float mExpTableLow = 0.0f;
    float mExpTableHigh = 0.0f;
};

enum OscillatorPortIndex : int
{
    OscillatorRamp = 0,
    OscillatorPulse = 1,
    OscillatorTriangle = 2,
    OscillatorSine = 3,
    OscillatorSync = 4,
    OscillatorPulseState = 5,
};

constexpr int kOscillatorPortCount = 6;
constexpr int kOscillatorFmInputs = 5;
constexpr int kOscillatorPwmInputs = 2;
constexpr int kOscillatorRingLength = 256;
constexpr int kOscillatorRingMask = kOscillatorRingLength - 1;
constexpr std::int64_t kOscillatorLookAhead = 88;
constexpr float kOscillatorMinFrequency = 0.0107f;
constexpr float kOscillatorMaxFrequency = 20000.0f;

struct OscillatorVoice
{
    std::int64_t mWritePosition = 0;
    float mFrequency = 1.0f;
    float mInverseFrequency = 1.0f;
    float mPulseWidth = 0.1f; // in use
    double mLevel = 0.0;      // the ramp's naive value
    std::int64_t mPeriod = 0; // P, sub-steps
    std::int64_t mHigh = 0;   // H, sub-steps
    std::int64_t mPosition = 0;
    double mSlope = 0.0;
    double mInverseLow = 0.0;
    double mLowThreshold = 0.0;
    double mHighThreshold = 0.0;
    double mStepHeight = 0.0;
    float mPulseLevel = -0.5f;
    int mPhase = 0; // 0 low part, 1 high part
    int mStart = 1;
    int mClearPending = 0;
    std::int64_t mSyncCounter = 0;
    int mEdgeState = 0; // 0 idle, 1 crossing awaiting confirmation, 2 sync reset pending
    double mSyncLevel = 0.0;
    bool mWidthChangePending = false;
    bool mFrequencyChangePending = false;
    std::int64_t mSyncModeParameter = 0;
    std::int64_t mSyncMode = 0;
    std::int64_t mEdgePosition = -1;
    float mBaseFrequency = 1.0f;
    float mPulseWidthParameter = 0.1f;
    float mSmoothedWidth = 0.1f;
    std::int64_t mState = VoiceFinished;

    // Triangle
    float mTriangleGain = 0.0f;
    float mTriangleTarget = 0.0f;
    float mLowpassCoefficient = 0.0f;
    float mLowpass = 0.0f;
    float mLeak = 0.0f;
    float mLeakState = 0.0f;
    double mLoTriangle = 0.0;
    double mLoTriangleIncrement = 0.0;

    // Sine
    float mSinePhase = 0.0f;
    float mSineIncrement = 2048.0f;

    // The ring's slots the lanes generated, which hold no sync markers, from mMarkersOwedFrom on:
    // they are marked so only before something reads or writes the voice's markers, as nothing
    // does while the voice stays in the lanes.
    std::int64_t mMarkersOwedFrom = 0;
    std::int64_t mMarkersOwed = 0;
};

// How the edge lanes add the band-limited steps of the samples that confirm an edge: each
// confirming voice alone, along its step's entries (what Process does), or the four lanes' steps at
// once with the lanes that take none masked out. Most confirming samples have one lane firing, so
// the masked lanes do four lanes' work for one; they stay for tests and measurements.
enum class EdgeStepInsertion
{
    EachVoice,
    MaskedLanes,
};

// One polyphonic oscillator: a record inside the engine object with the family's operations as
// static functions. It generates two blocks ahead of the engine's read position, so that a
// band-limited step can reach back into samples before the one where its edge was confirmed.
// Thread: Init (the engine's construction), Setup and Free (its Setup and Release) and SetSampleRate
// (its Prepare) run on the engine's set-up calls, off the audio thread while no block renders; Setup
// allocates every buffer and table. Update, UpdateVoice, Process and the lookups run on the audio
// thread (a set-up call may run them too) and never allocate, lock or wait. ProcessWith, ProcessAlone:
// tests and benchmarks only.
struct Oscillator
{
    // Rates and the step table in use
    float mSampleRate = 44100.0f;
    double mInverseSampleRate = 1.0 / 44100.0;
    std::int64_t mSubsteps = 512;
    const float* mStepTable = nullptr;
    const float* mStepTableByPhase = nullptr; // the table's entries by sub-step phase
    std::int64_t mStepTablePerPhase = 0;
    std::int64_t mTableLength = 0;
    std::int64_t mConfirmationDelay = 0; // N
    std::int64_t mHistory = 1;           // N + 1
    double mSubstepsTimesRate = 0.0;
    std::int64_t mSeed = 0;

    std::int64_t mVoiceCount = 0;
    ModuleActivity mActivity;

    SignalPort mPorts[kOscillatorPortCount][kMaxVoices];
    std::int64_t mPortUse[kOscillatorPortCount][kMaxVoices] = {}; // kept by the routing matrix

    const SignalPort* mFmInputs[kOscillatorFmInputs][kMaxVoices] = {};
    const SignalPort* mPwmInputs[kOscillatorPwmInputs][kMaxVoices] = {};
    const SignalPort* mSyncInputs[kMaxVoices] = {};
    float mFmGains[kOscillatorFmInputs] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    float mPwmGains[kOscillatorPwmInputs] = {1.0f, 1.0f};

    // Rings per voice, kOscillatorRingLength slots each
    std::vector<float> mRingRamp;
    std::vector<float> mRingPulse;
    std::vector<float> mRingTriangle;
    std::vector<float> mRingSine;
    std::vector<std::int64_t> mRingMarkers;
    std::int64_t mReadPosition = 0;

    // Port storage: history in front of each block
    std::vector<float> mPortSamples;
    std::vector<std::int64_t> mPortWords;

    // Input sums: history plus a block
    std::vector<float> mExpSum;
    std::vector<float> mLinearSum;
    std::vector<float> mPwmSum;
    bool mExpSumHasData = false;
    bool mLinearSumHasData = false;
    bool mPwmSumHasData = false;
    bool mAllBlockRate = true;

    OscillatorVoice mVoices[kMaxVoices];

    // Drift: two chaotic sequences, stepped at each voice block, and the slow wander drawn from them.
    // The phase a voice starts from once it has finished and plays again: a third chaotic sequence,
    // stepped at each such start, and its seeded first value, where RestartDrift takes it back.
    double mRandomPhase = 0.0;
    double mRandomPhaseStart = 0.0;
    double mDriftA = 0.0;
    double mDriftB = 0.0;
    float mDrift = 0.0f;
    // Where RestartDrift takes the drift back: where it stands after kDriftAge voice blocks from the
    // oscillator's seed (AgedDrift), the same in every engine.
    double mAgedDriftA = 0.0;
    double mAgedDriftB = 0.0;
    float mAgedDrift = 0.0f;
    float mDriftCoefficient = 2e-6f;
    float mDriftAmount = 1.0f;

    std::int64_t mLoRange = 0;
    std::int64_t mAlwaysRun = 0;
    // Set by the engine once none of its voices has sounded for a second: no voice runs then,
    // those of mono and unison and a fixed-frequency oscillator included. Each is reset once and
    // starts its next note from the start phases a fresh engine gives it, not from where the
    // notes played before left it running.
    bool mResting = false;
    // The voices that ran since they were last reset, and the engine's voices of this block: beside
    // the engine only these (and voice 0) can run or need a reset (null for an oscillator alone).
    SoundingVoices::Mask mRanVoices = 0;
    const SoundingVoices* mSounding = nullptr;
    // Tests: Process generates every voice alone (ProcessAlone, the plain model) instead of in
    // lanes (set between blocks; Setup keeps it).
    bool mVoicesAlone = false;
    // Tests and measurements: how the edge lanes insert their steps (set between blocks).
    EdgeStepInsertion mEdgeSteps = EdgeStepInsertion::EachVoice;
    // Visits of Process; lane blocks: the voice blocks whose ramp and pulse ran in the edge lanes.
    VoiceWork mWork;

    float mWidthSmoothing = 0.0f;
    float mTriangleSmoothing = 0.0f;
    float mLoTriangleSmoothing = 0.0f;

    // Lookup tables, borrowed from the engine core or owned
    const float* mSineTable = nullptr;
    std::int64_t mSineTableSize = 0;
    const float* mExpTable = nullptr;
    std::int64_t mExpTableSize = 0;
    float mExpTableLow = -3.0f;
    float mExpTableHigh = 3.0f;
    std::vector<float> mOwnExpTable;

    static void Init(Oscillator& osc);
    static int Setup(Oscillator& osc, const OscillatorSettings& settings, std::int64_t message, int sampleRate,
                     std::int64_t seed);
    static void SetSampleRate(Oscillator& osc, float sampleRate);
    static void Process(Oscillator& osc);
    // Process with the given kernel for the voices that run side by side (sine-only voices, the
    // ramps and pulses of voices without sine, sync or LO triangle, and the triangles' filters)
    // instead of the one chosen when the library loaded, so that tests can hold every kernel to the
    // per-voice model. Only for a kernel that Supports: Baseline runs four voices at a time, Avx2
    // eight (the ramps and pulses four at a time, in double precision, on both).
    static void ProcessWith(DspKernel kernel, Oscillator& osc);
    // Process with every voice alone: the per-voice model the lanes are held to.
    static void ProcessAlone(Oscillator& osc);
    static bool Supports(DspKernel kernel);
    static int Update(Oscillator& osc, const OscillatorSettings& settings, std::int64_t messageId);
    static void UpdateVoice(Oscillator& osc, int voice);
    // Takes the slow drift back to its aged start (mAgedDrift...) and the notes' start phases to the
    // first of their sequence (mRandomPhaseStart). The engine calls it while no voice sounds, so
    // that a note played from silence starts and drifts as it would in a fresh engine, whatever
    // played before. Audio thread: a few stores.
    static void RestartDrift(Oscillator& osc);

    // The drift's two sequences and its wander, one voice block's step (GenerateBlock's).
    struct DriftState
    {
        double mA = 0.0;
        double mB = 0.0;
        float mDrift = 0.0f;
    };
    static DriftState StepDrift(DriftState state, float coefficient);
    // Where the drift of an oscillator set up with this seed stands after kDriftAge steps at the
    // set-up coefficient: a function of the seed alone. Stepped once per seed in a process, at the
    // first set-up that asks (any thread but the audio thread; later callers wait for it once).
    static DriftState AgedDrift(std::int64_t seed);
    static void Free(Oscillator& osc);

    // The frequency-modulation table lookup, clamped at both ends (NaN gives the lowest entry).
    static float ExpLookup(const Oscillator& osc, float x);
};

} // namespace Norvane::Processor
