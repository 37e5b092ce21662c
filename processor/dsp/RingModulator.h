#pragma once

#include "SignalPort.h"

#include <cstdint>
#include <vector>

namespace Norvane::Processor {

// Set-up record of the ring modulator (block and history first, unlike the other families).
struct RingModulatorSettings
{
    std::int64_t mBlockLength = 44;
    std::int64_t mHistoryLength = 12;
    std::int64_t mVoiceCount = 0;
    const float* mSineTable = nullptr; // 8192 + 1 entries when given
    std::int64_t mSineTableSize = 0;
};

// Oversampling rings of one voice; each is written twice, at i and i + its length, so that a
// filter always reads contiguous samples.
struct RingModulatorRings
{
    static constexpr int kInputRing = 256;
    static constexpr int kProductRing = 512;
    float mInput[2 * kInputRing] = {};
    float mMultiplier[2 * kInputRing] = {};
    float mProduct[2 * kProductRing] = {};
    // Where a fresh voice's rings start writing.
    static constexpr std::int64_t kStartPosition = 0;
    std::int64_t mInputPosition = kStartPosition;
    std::int64_t mProductPosition = kStartPosition;

    // Back to a fresh voice's rings in place (the rings are 8 KB: no temporary on the audio thread).
    static void Clear(RingModulatorRings& rings);
};

// Polyphonic ring modulator: the audio input times a sine carrier or the multiplier input,
// mixed with the dry input by a depth; optionally at twice the rate between halfband filters.
// Thread: Init (the engine's construction), Setup and Free (its Setup and Release) and SetSampleRate
// (its Prepare) run on the engine's set-up calls, off the audio thread while no block renders; Setup
// allocates every buffer and ring. Process runs on the audio thread (a set-up call may run it too), as do
// the engine's writes of the fields, and never allocates, locks or waits.
struct RingModulator
{
    static constexpr int kFilterTaps = 66;
    static constexpr int kTapsPerPhase = 33;
    static const double kHalfband[kFilterTaps];

    float mSampleRate = 0.0f;
    float mInverseRate = 0.0f;
    float mSamplesPerMs = 0.0f;
    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = 0;
    std::int64_t mHistoryLength = 0;
    std::int64_t mBufferLength = 0;
    float mDepthSmoothing = 0.0f; // once per block

    // Written directly by the engine.
    std::int64_t mOversampling = 0;
    float mCarrierFrequency = 100.0f; // Hz
    float mFmAmount = 1.0f;
    float mDepthAmount = 1.0f;
    float mDepth = 1.0f;

    const SignalPort* mAudioIn[kMaxVoices] = {};
    const SignalPort* mMultiplierIn[kMaxVoices] = {};
    const SignalPort* mFmIn[kMaxVoices] = {};
    const SignalPort* mDepthIn[kMaxVoices] = {};
    SignalPort mOut[kMaxVoices];
    std::vector<float> mBuffers; // one output per voice
    std::int64_t mRendered[kMaxVoices] = {};
    std::int64_t mVoiceState[kMaxVoices] = {};
    float mPhase[kMaxVoices] = {};
    float mDepthInUse[kMaxVoices] = {};

    const float* mSineTable = nullptr;
    std::int64_t mTableSize = 0;
    std::vector<RingModulatorRings> mRings; // 32 voices

    float mFrequencyInUse = 0.0f;
    float mDepthTarget = 0.0f;
    float mPhaseIncrement = 0.0f;
    std::int64_t mOutputUsers = 0;

    static void Init(RingModulator& ring);
    static int Setup(RingModulator& ring, const RingModulatorSettings& settings, std::int64_t message,
                     float sampleRate);
    static void SetSampleRate(RingModulator& ring, float sampleRate);
    // One block of one sounding voice.
    static void Process(RingModulator& ring, int voice);
    // A voice that has finished: its output cleared, and its carrier's phase and depth and the
    // oversampling filters' history back where a fresh voice has them, so that its next note does
    // not carry the end of its last. Audio thread: stores only.
    static void ClearVoice(RingModulator& ring, int voice);
    static void Free(RingModulator& ring);
};

} // namespace Norvane::Processor
