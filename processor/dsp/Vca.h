#pragma once

// The two voltage-controlled amplifiers: per voice, a DC-blocked audio input times the
// amplifier's envelope, an exponential AM gain and a smoothed volume, optionally soft-clipped.

#include "SignalPort.h"
#include "SoftClipper.h"
#include "SoundingVoices.h"
#include "VoiceWork.h"

#include <cstdint>
#include <memory>

namespace Norvane::Processor {

// The amplifiers' set-up record; the engine core also keeps its last commanded values here.
struct VcaSettings
{
    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = kModuleBlockLength;
    std::int64_t mHistoryLength = kModuleHistoryLength;
    std::int64_t mVoiceIndex = 0;
    std::int64_t mVoiceState = VoiceFinished;
    float mAmAmount = 0.0f;
    std::int64_t mClip = 0;
    float mVolumeDb = 0.0f;
};

// Thread: Init (the engine's construction), Setup and Free (its Setup and Release), SetSampleRate (its
// Prepare) and ReleaseTable (its destruction) run on the engine's set-up calls, off the audio thread
// while no block renders; Setup allocates every buffer and the clipper's rows. Process and SetVolume run
// on the audio thread (a set-up call may run them too) and never allocate, lock or wait.
struct Vca
{
    static constexpr std::int64_t kSetupMessage = 100;

    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = 0;
    std::int64_t mHistoryLength = 0;
    std::int64_t mBufferLength = 0;
    float mSampleRate = 0.0f;
    const SignalPort* mAudioIn[kMaxVoices] = {};
    SignalPort mOut[kMaxVoices];
    std::unique_ptr<float[]> mOutBuffer[kMaxVoices];
    const SignalPort* mEnvIn[kMaxVoices] = {};
    const SignalPort* mAmIn[kMaxVoices] = {};
    std::unique_ptr<float[]> mGainBuffer;
    std::int64_t mActive = 0;
    std::int64_t mClearPending = 0;
    std::int64_t mVoiceState[kMaxVoices] = {};
    float mAmGain[kMaxVoices] = {};
    std::int64_t mAudioConnections = 0;
    std::int64_t mOutputConnections = 0;
    float mDcState[kMaxVoices] = {};
    float mDcCoef = 0.0f;
    float mDcCoefRest = 0.0f;
    float mAmAmount = 0.0f;
    float mAmSmoothSample = 0.0f;
    float mAmSmoothBlock = 0.0f;
    float mVolumeSmoothBlock = 0.0f;
    std::int64_t mAllVoices = 0;
    float mVolumeTarget = 0.0f;
    float mVolume = 0.0f;
    std::int64_t mClipOn = 0;
    SoftClipper mClipper;
    // The voices silent and cleared since (the clipper's state as it was cleared in mQuietClipOn).
    SoundingVoices::Mask mQuietVoices = 0;
    std::int64_t mQuietClipOn = 0;
    // The engine's voices of this block; null for an amplifier used alone, which visits them all.
    const SoundingVoices* mSounding = nullptr;
    // Visits: the voice blocks looked at, silent ones included.
    VoiceWork mWork;

    static void Init(Vca& vca);
    static int Setup(Vca& vca, const VcaSettings& settings, std::int64_t message, int sampleRate);
    static void Process(Vca& vca);
    static void Free(Vca& vca);

    // The engine's prepare step at a sample-rate change: no allocation.
    static void SetSampleRate(Vca& vca, int sampleRate);
    // Engine command 66/67: volume in dB (no lower cut-off) and the clip switch.
    static void SetVolume(Vca& vca, float volumeDb, std::int64_t clipOn);

    // The arctangent table lives for the library's lifetime; the engine's destruction and its
    // failed construction keep calling this, and it has nothing left to release.
    static void ReleaseTable();
};

} // namespace Norvane::Processor
