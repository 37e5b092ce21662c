#pragma once

// The four envelope followers: a rectifying one-pole smoother per voice, and two gates with a
// 1 dB hysteresis around a threshold (one high above it, one below).

#include "SignalPort.h"

#include <cstdint>
#include <memory>

namespace Norvane::Processor {

struct FollowerSettings
{
    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = kModuleBlockLength;
    std::int64_t mHistoryLength = kModuleHistoryLength;
    std::int64_t mVoiceIndex = 0;
    std::int64_t mVoiceState = VoiceFinished;
    float mTime = 20.0f;      // units of 10 ms
    float mThreshold = 0.0f;  // dB
    std::int64_t mMode = 0;
};

// Thread: Init (the engine's construction), Setup and ReleaseBuffers (its Setup and Release) and
// SetSampleRate (its Prepare) run on the engine's set-up calls, off the audio thread while no block
// renders; Setup allocates every buffer. Update and Process run on the audio thread (a set-up call may run
// them too) and never allocate, lock or wait.
struct EnvelopeFollower
{
    static constexpr std::int64_t kSetupMessage = 36;
    static constexpr std::int64_t kVoiceCountMessage = 36;
    static constexpr std::int64_t kVoiceStateMessage = 38;
    static constexpr std::int64_t kSettingsMessage = 39;

    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = 0;
    std::int64_t mHistoryLength = 0;
    std::int64_t mBufferLength = 0;
    float mSampleRate = 0.0f;
    float mSamplesPer10ms = 0.0f;
    SignalPort mEnvOut[kMaxVoices];
    std::unique_ptr<float[]> mEnvBuffer[kMaxVoices];
    std::int64_t mEnvDirty[kMaxVoices] = {};
    SignalPort mGateAbove[kMaxVoices];
    SignalPort mGateBelow[kMaxVoices];
    std::unique_ptr<std::int64_t[]> mGateAboveBuffer[kMaxVoices];
    std::unique_ptr<std::int64_t[]> mGateBelowBuffer[kMaxVoices];
    const SignalPort* mAudioIn[kMaxVoices] = {};
    const SignalPort* mControlIn[kMaxVoices] = {};
    std::int64_t mControlConnections = 0;
    std::int64_t mConnections = 0;
    std::int64_t mActive = 0;
    std::int64_t mClearPending = 0;
    std::int64_t mVoiceState[kMaxVoices] = {};
    std::int64_t mAudioConnections = 0;
    std::int64_t mGateConnections = 0;
    float mEnvelope[kMaxVoices] = {};
    float mTime = 0.0f;
    float mCoef = 0.0f;
    float mLowerThreshold = 0.0f;
    float mUpperThreshold = 0.0f;
    float mHysteresis = 0.0f;
    std::int64_t mGlobalGate = 0;
    std::int64_t mFollowInputRate = 0;

    static void Init(EnvelopeFollower& follower);
    static int Setup(EnvelopeFollower& follower, const FollowerSettings& settings, std::int64_t message, int sampleRate);
    static int Update(EnvelopeFollower& follower, const FollowerSettings& settings, std::int64_t message);
    static void Process(EnvelopeFollower& follower);

    // The engine's prepare step at a sample-rate change: no allocation.
    static void SetSampleRate(EnvelopeFollower& follower, int sampleRate);
    // The engine core's release of the buffers (the family has no Free of its own).
    static void ReleaseBuffers(EnvelopeFollower& follower);
};

} // namespace Norvane::Processor
