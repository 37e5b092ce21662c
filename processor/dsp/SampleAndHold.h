#pragma once

// The two polyphonic sample-and-holds: sample on an own exponentially modulated clock or on
// rising trigger gates, followed by a one-pole glide.

#include "SignalPort.h"

#include <cstdint>
#include <memory>

namespace Norvane::Processor {

struct SampleAndHoldSettings
{
    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = kModuleBlockLength;
    std::int64_t mHistoryLength = kModuleHistoryLength;
    std::int64_t mVoiceIndex = 0;
    std::int64_t mVoiceState = VoiceFinished;
    float mFmAmount = 0.0f;
    float mGlideTime = 0.0f; // ms
    float mRate = 1.0f;      // Hz
    std::int64_t mTriggerMode = 0;
    const float* mRateTable = nullptr;
    std::int64_t mRateTableSize = 0;
    float mRateTableLo = -3.0f;
    float mRateTableHi = 3.0f;
};

// Thread: Init (the engine's construction), Setup and ReleaseBuffers (its Setup and Release) run on the
// engine's set-up calls, off the audio thread while no block renders; Setup allocates every buffer (and
// the rate table when none is handed over). Update, Process and RateFactor run on the audio thread (a
// set-up call may run them too) and never allocate, lock or wait.
struct SampleAndHold
{
    static constexpr std::int64_t kSetupMessage = 52;
    static constexpr std::int64_t kVoiceCountMessage = 52;
    static constexpr std::int64_t kVoiceStateMessage = 54;
    static constexpr std::int64_t kSettingsMessage = 55;
    static constexpr int kOwnTableSize = 8192;
    static constexpr float kMinRate = 1e-6f;
    static constexpr float kBlockRateLimitHz = 250.0f;

    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = 0;
    std::int64_t mHistoryLength = 0;
    std::int64_t mBufferLength = 0;
    float mSampleRate = 0.0f;
    float mRateKHz = 0.0f;
    float mSamplePeriod = 0.0f;

    SignalPort mOut[kMaxVoices];
    std::unique_ptr<float[]> mOutBuffer[kMaxVoices];
    SignalPort mGateOut[kMaxVoices];
    std::unique_ptr<std::int64_t[]> mGateBuffer[kMaxVoices];
    const SignalPort* mSignalIn[kMaxVoices] = {};
    const SignalPort* mFmIn[kMaxVoices] = {};
    const SignalPort* mTriggerIn[kMaxVoices] = {};
    std::int64_t mVoiceState[kMaxVoices] = {};
    std::int64_t mRendered[kMaxVoices] = {};
    float mHeld[kMaxVoices] = {};
    float mGlide[kMaxVoices] = {};
    float mCounter[kMaxVoices] = {}; // samples
    std::int64_t mLastTrigger[kMaxVoices] = {};

    float mRate = 0.0f;
    float mEffectiveRate = 0.0f;
    float mGlideTime = 0.0f;
    float mGlideCoef = 0.0f;
    std::int64_t mTriggerMode = 0;
    float mFmAmount = 0.0f;
    std::int64_t mOutputUsers = 0;

    const float* mRateTable = nullptr;
    std::int64_t mRateTableSize = 0;
    float mRateTableLo = 0.0f;
    float mRateTableHi = 0.0f;
    std::unique_ptr<float[]> mOwnRateTable;

    ModuleActivity mActivity;

    static void Init(SampleAndHold& sh);
    static int Setup(SampleAndHold& sh, const SampleAndHoldSettings& settings, std::int64_t message, int sampleRate);
    static int Update(SampleAndHold& sh, const SampleAndHoldSettings& settings, std::int64_t message);
    static void Process(SampleAndHold& sh);

    // The engine core's release of the buffers (the family has no Free of its own).
    static void ReleaseBuffers(SampleAndHold& sh);

    // Rate factor of a modulation value through the rate table, clamped at its ends.
    static float RateFactor(const SampleAndHold& sh, float x);
};

} // namespace Norvane::Processor
