#pragma once

// The two control-rate LFOs: one phase per LFO drives sine, random, ramp, triangle, square and a
// gate, shared by all voices and scaled per voice by a delayed fade-in.

#include "SignalPort.h"

#include <cstdint>
#include <memory>

namespace Norvane::Processor {

struct LfoSettings
{
    float mFreeRate = 0.0f; // Hz
    float mWidth = 0.0f;
    float mFadeTime = 0.0f; // ms
    float mDelay = 0.0f;    // ms
    float mFmAmount = 0.0f;
    float mPwmAmount = 0.0f;
    std::int64_t mBlockLength = kModuleBlockLength;
    std::int64_t mHistoryLength = kModuleHistoryLength;
    std::int64_t mVoiceState = VoiceFinished;
    std::int64_t mVoiceCount = 0;
    std::int64_t mVoiceIndex = 0;
    std::int64_t mSync = 0;
    float mTempo = 120.0f; // beats per minute
    std::int64_t mDivision = 1;
    std::int64_t mSineTableSize = 0;
    const float* mSineTable = nullptr;
};

// Thread: Init (the engine's construction), Setup and Free (its Setup and Release) and SetSampleRate
// (its Prepare) run on the engine's set-up calls, off the audio thread while no block renders; Setup
// allocates every buffer (and the sine table when none is handed over). Update and Process run on the
// audio thread (a set-up call may run them too) and never allocate, lock or wait.
struct Lfo
{
    // The voices whose first samples modulate the rate and the width.
    static constexpr int kModulationVoices = 2;

    static constexpr std::int64_t kSetupMessage = 5;
    static constexpr double kMinRate = 1e-5;
    static constexpr double kMinWidth = 1e-6;
    // Where a fresh LFO's free-running shapes start (shared by Restart and the members below).
    static constexpr float kStartSinePhase = 0.0f;
    static constexpr std::int64_t kStartSquareState = 0;
    static constexpr double kStartRamp = 0.0;
    static constexpr double kStartTriangle = 0.0;
    static constexpr float kStartRandomClock = 0.0f;
    static constexpr double kStartRandomValue = 0.10000000149011612;

    float mSampleRate = 0.0f;
    float mSamplePeriod = 0.0f;
    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = 0;
    std::int64_t mHistoryLength = 0;
    std::int64_t mBufferLength = 0;
    std::int64_t mTableSize = 0;
    std::int64_t mTableMax = 0;
    const float* mSineTable = nullptr;
    std::int64_t mOwnsTable = 0;
    float mBaseRate = 0.0f;
    float mRate = 0.0f;
    float mPeriod = 0.0f;
    float mBaseWidth = 0.0f;
    float mWidth = 0.0f;
    float mPendingWidth = 0.0f;
    float mBlocksPerMs = 0.0f;
    std::int64_t mSquareState = kStartSquareState;
    std::int64_t mCycleFlag = 0;
    double mFallEnd = 0.0;
    double mRampFloor = -1.0;
    double mFallSlope = 0.0;
    double mRiseSlope = 0.0;
    float mSinePhase = kStartSinePhase;
    double mRamp = kStartRamp;
    double mTriangle = kStartTriangle;
    std::int64_t mWidthChangePending = 0;
    double mRandomValue = kStartRandomValue;
    double mRandomGain = 0.74;
    float mRandomClock = kStartRandomClock;
    float mRandomPeriod = 0.1f;
    float mFadeCoef = 0.0f;
    std::int64_t mDelayBlocks = 0;
    float mFade[kMaxVoices] = {};
    std::int64_t mVoiceState[kMaxVoices] = {};
    std::int64_t mDelayCount[kMaxVoices] = {};
    float mFmAmount = 0.0f;
    float mPwmAmount = 0.0f;
    std::int64_t mClearPending = 0;
    std::int64_t mActive = 0;
    std::int64_t mConnections = 0;
    std::int64_t mSineUsers = 0;
    std::int64_t mRampUsers = 0;
    std::int64_t mTriangleUsers = 0;
    std::int64_t mSquareUsers = 0;
    std::int64_t mRandomUsers = 0;
    std::int64_t mCoreUsers = 0;
    std::int64_t mGateUsers = 0;
    std::int64_t mLastTrigger[kMaxVoices] = {};
    const SignalPort* mFmIn[kMaxVoices] = {};
    const SignalPort* mPwmIn[kMaxVoices] = {};
    const SignalPort* mTriggerIn[kMaxVoices] = {};
    SignalPort mRampOut[kMaxVoices];
    SignalPort mSquareOut[kMaxVoices];
    SignalPort mTriangleOut[kMaxVoices];
    SignalPort mSineOut[kMaxVoices];
    SignalPort mRandomOut[kMaxVoices];
    SignalPort mGateOut[kMaxVoices];
    std::unique_ptr<float[]> mRampBuffer[kMaxVoices];
    std::unique_ptr<float[]> mSquareBuffer[kMaxVoices];
    std::unique_ptr<float[]> mTriangleBuffer[kMaxVoices];
    std::unique_ptr<float[]> mSineBuffer[kMaxVoices];
    std::unique_ptr<float[]> mRandomBuffer[kMaxVoices];
    std::unique_ptr<std::int64_t[]> mGateBuffer[kMaxVoices];
    std::int64_t mGateVoice = 0;
    std::unique_ptr<float[]> mOwnTable;

    static void Init(Lfo& lfo);
    static int Setup(Lfo& lfo, const LfoSettings& settings, std::int64_t message, int sampleRate);
    static int Update(Lfo& lfo, const LfoSettings& settings, std::int64_t message);
    static void Process(Lfo& lfo);
    // Takes the free-running shapes back to where a fresh LFO starts them (its set-up phases, the
    // random sequence's seed, the set width). The engine calls it while no voice sounds, so that
    // a note played from silence meets the LFO as a fresh engine's note does, not where the time
    // since a sound was loaded or cabled has left it. Audio thread: stores only.
    static void Restart(Lfo& lfo);
    static void Free(Lfo& lfo);

    // The engine's prepare step at a sample-rate change: no allocation.
    static void SetSampleRate(Lfo& lfo, int sampleRate);
};

} // namespace Norvane::Processor
