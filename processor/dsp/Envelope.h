#pragma once

// The five-stage envelope generators (two amplifier envelopes, six auxiliary ones), each
// polyphonic over 32 voices and driven per voice by a patched gate.

#include "SignalPort.h"
#include "SoundingVoices.h"
#include "VoiceWork.h"

#include <cstdint>
#include <memory>

namespace Norvane::Processor {

// The command record the engine core fills before Envelope::Setup and Envelope::Update.
struct EnvelopeSettings
{
    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = kModuleBlockLength;
    std::int64_t mHistoryLength = kModuleHistoryLength;
    float mAttackTime = 0.0f; // milliseconds
    float mSlopeTime = 0.0f;
    float mDecayTime = 0.0f;
    float mReleaseTime = 0.0f;
    float mSlopeLevel = 1.0f;
    float mSustainLevel = 1.0f;
    std::int64_t mLoop = 0;
    std::int64_t mVoiceIndex = 0;
    std::int64_t mRetrigger = 0;
    std::int64_t mKind = 1; // 2 amplifier envelope, 1 auxiliary
    std::int64_t mInfiniteRelease = 0;
};

// Thread: Init (the engine's construction), Setup and Free (its Setup and Release) and SetSampleRate
// (its Prepare) run on the engine's set-up calls, off the audio thread while no block renders; Setup
// allocates every buffer. Update, Process and the rest (trigger cable, gate age, clearing) run on the
// audio thread (a set-up call may run them too) and never allocate, lock or wait.
struct Envelope
{
    // Stage codes; the voice allocator reads them too.
    enum Stage : std::int64_t
    {
        StageRestart = 'A',
        StageAttack = 'B',
        StageSlope = 'J',
        StageDecay = 'C',
        StageSustain = 'D',
        StageRelease = 'F',
        StageFinished = 'H',
        StageIdle = 'I',
    };

    static constexpr std::int64_t kSetupMessage = 52;
    static constexpr std::int64_t kKindAmplifier = 2;
    static constexpr std::int64_t kKindAuxiliary = 1;

    float mRateKHz = 0.0f;
    float mSampleRate = 0.0f;
    float mSamplePeriod = 0.0f;
    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = 0;
    std::int64_t mHistoryLength = 0;
    std::int64_t mBufferLength = 0;
    std::int64_t mLoop = 0;
    std::int64_t mRetrigger = 0;

    std::int64_t mState[kMaxVoices] = {};
    std::int64_t mReleaseBlocks[kMaxVoices] = {}; // blocks in release without loop
    // A voice's blocks since its gate went on (BlocksSinceGateOn) count every block it is not idle
    // in, visited or not: while it counts, they are the blocks since mAgeOrigin; while idle, the
    // count it stopped at.
    std::int64_t mBlocks = 0;
    std::int64_t mAgeOrigin[kMaxVoices] = {};
    std::int64_t mStoppedAge[kMaxVoices] = {};
    bool mAgeCounting[kMaxVoices] = {};
    std::int64_t mVoiceLoop[kMaxVoices] = {};
    std::int64_t mPreviousGate[kMaxVoices] = {};

    float mRestartCoef = 0.0f;
    float mAttackCoef = 0.0f;
    float mHoldCoef = 0.0f;
    float mDecayCoef = 0.0f;
    float mSlopeCoef = 0.0f;
    float mReleaseCoef = 0.0f;

    float mMultiplier[kMaxVoices] = {};
    float mLastOutput[kMaxVoices] = {};

    std::int64_t mInfiniteRelease = 0;

    float mFloor = 0.0f;
    float mSustain = 0.0f;
    float mSlopeLevel = 0.0f;
    float mStageThreshold = 0.0f;
    float mEndThreshold = 0.0f;
    float mPeak = 0.0f;

    std::int64_t mKind = 0;

    float mAttackTime = 0.0f; // clamped, milliseconds
    float mSlopeTime = 0.0f;
    float mDecayTime = 0.0f;
    float mReleaseTime = 0.0f;

    std::int64_t mFollowVoice = 0;
    ModuleActivity mActivity;

    SignalPort mOut[kMaxVoices];
    std::unique_ptr<float[]> mBuffer[kMaxVoices];
    const SignalPort* mTrigger[kMaxVoices] = {};

    // A block visits only the voices that can change in it: those not resting, those an update
    // woke (a stopped voice, a new trigger cable, a new voice count or rate), and those whose
    // trigger gate was written for the block. mTriggerWrites is where the trigger's source says
    // which voices it wrote (set by the engine with the cable); null, as for a source that does not
    // say, reads every voice's gate each block.
    const SoundingVoices::Mask* mTriggerWrites = nullptr;
    SoundingVoices::Mask mAwake = ~SoundingVoices::Mask{0};
    // The voices not resting when the last block ended (read by the engine's voice control).
    SoundingVoices::Mask mMoving = 0;
    // Visit every allocated voice each block (tests compare this with the voices visited).
    bool mVisitEveryVoice = false;
    VoiceWork mWork{};

    static void Init(Envelope& envelope);
    static int Setup(Envelope& envelope, const EnvelopeSettings& settings, std::int64_t message, int sampleRate);
    static int Update(Envelope& envelope, const EnvelopeSettings& settings, std::int64_t message);
    static void Process(Envelope& envelope);
    static void Free(Envelope& envelope);

    // The engine's prepare step at a sample-rate change: no allocation.
    static void SetSampleRate(Envelope& envelope, int sampleRate);

    // The trigger cable's source changed: writes is where the new source tells which voices' gates
    // it wrote for a block (null: it does not tell). Every voice's gate is read in the next block.
    static void SetTriggerWrites(Envelope& envelope, const SoundingVoices::Mask* writes);
    // The level above the floor below which a release ends (Setup's 1e-4). A looping voice's
    // release still turns into its attack at the fixed 1e-4. Audio thread: one store.
    static void SetEndThreshold(Envelope& envelope, float threshold);

    // Read by the voice allocator to find the voice gated longest ago.
    static std::int64_t BlocksSinceGateOn(const Envelope& envelope, int voice);
    static void SetBlocksSinceGateOn(Envelope& envelope, int voice, std::int64_t blocks);

    // The once-only clearing the renderer performs while the envelope is inactive.
    static void ClearInactive(Envelope& envelope);
};

} // namespace Norvane::Processor
