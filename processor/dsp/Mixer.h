#pragma once

// The sixteen-channel polyphonic mixer: per channel a smoothed gain with exponential (channels
// 1-12) or linear (13-16) AM, saturation or a ±2π clamp, and linking into summing buses.

#include "SignalPort.h"
#include "SoftClipper.h"
#include "SoundingVoices.h"
#include "VoiceWork.h"

#include <cstdint>
#include <memory>

namespace Norvane::Processor {

inline constexpr int kMixerChannels = 16;

struct MixerSettings
{
    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = kModuleBlockLength;
    std::int64_t mHistoryLength = kModuleHistoryLength;
    std::int64_t mVoiceIndex = 0;
    std::int64_t mChannel = 0;
    std::int64_t mVoiceState = VoiceFinished;
    float mValue = 0.0f; // gain in dB (119) or AM amount (120)
    std::int64_t mLink = 0;
    std::int64_t mNegate = 0;
    std::int64_t mClip = 0;
};

// Thread: Init (the engine's construction), Setup and Free (its Setup and Release), SetSampleRate (its
// Prepare) and ReleaseTable (its destruction) run on the engine's set-up calls, off the audio thread
// while no block renders; Setup allocates every buffer and the clipper's rows. Update and Process run on
// the audio thread (a set-up call may run them too) and never allocate, lock or wait.
struct Mixer
{
    static constexpr std::int64_t kSetupMessage = 116;
    static constexpr int kFirstLinearAmChannel = 12;

    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = 0;
    std::int64_t mHistoryLength = 0;
    std::int64_t mBufferLength = 0;
    float mSampleRate = 0.0f;
    float mSampleSmooth = 0.0f;
    float mBlockSmooth = 0.0f;
    const SignalPort* mInput[kMixerChannels][kMaxVoices] = {};
    SignalPort mOut[kMixerChannels][kMaxVoices];
    std::unique_ptr<float[]> mOutBuffer[kMixerChannels][kMaxVoices];
    const SignalPort* mAmIn[kMixerChannels][kMaxVoices] = {};
    float* mBusSamples[kMaxVoices] = {};
    SignalPort* mBusPort[kMaxVoices] = {};
    std::int64_t mAllVoices = 0;
    std::int64_t mChannelActive[kMixerChannels] = {};
    std::int64_t mClearPending[kMixerChannels] = {};
    std::int64_t mVoiceState[kMixerChannels][kMaxVoices] = {};
    float mGain[kMixerChannels] = {};
    float mCurrentGain[kMixerChannels][kMaxVoices] = {};
    float mAmDepthTarget[kMixerChannels] = {};
    float mAmDepth[kMixerChannels] = {};
    std::int64_t mLinked[kMixerChannels] = {};
    std::int64_t mClipOn[kMixerChannels] = {};
    std::int64_t mLinearAm[kMixerChannels] = {};
    // The saturator of every channel's voices (stream channel * kMaxVoices + voice), which saturates
    // the clipped blocks of a pass over the channels side by side.
    SoftClipper mClipper;
    // Additions into the summing buses that wait for the saturation of what they add or add to, in
    // the order the channels made them.
    float* mPendingBus[kMixerChannels * kMaxVoices] = {};
    const float* mPendingAddend[kMixerChannels * kMaxVoices] = {};
    int mPendingCount = 0;
    // The voices silent on every channel, and their outputs cleared since (the passes skip them).
    SoundingVoices::Mask mQuietVoices = 0;
    // The engine's voices of this block; null for a mixer used alone, which looks at them all.
    const SoundingVoices* mSounding = nullptr;
    // Visits: the voice blocks of a channel looked at, silent ones included.
    VoiceWork mWork;
    bool mChannelWasInUse[kMixerChannels] = {};
    bool mChannelBusMade[kMixerChannels] = {}; // an unused channel's ports made into buses since

    static void Init(Mixer& mixer);
    static int Setup(Mixer& mixer, const MixerSettings& settings, std::int64_t message, int sampleRate);
    static int Update(Mixer& mixer, const MixerSettings& settings, std::int64_t message);
    static void Process(Mixer& mixer);
    static void Free(Mixer& mixer);

    // The engine's prepare step at a sample-rate change: no allocation.
    static void SetSampleRate(Mixer& mixer, int sampleRate);

    // Kept for the engine's destruction; the arctangent table lives for the library's lifetime.
    static void ReleaseTable();
};

} // namespace Norvane::Processor
