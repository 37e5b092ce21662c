#pragma once

// The trigger delay: two gate outputs repeating gate inputs after delays counted in blocks,
// with independent, parallel and serial modes for the second output.

#include "SignalPort.h"

#include <cstdint>
#include <memory>

namespace Norvane::Processor {

// The set-up record the engine core fills before TriggerDelay::Setup.
struct TriggerDelaySettings
{
    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = kModuleBlockLength;
    std::int64_t mHistoryLength = kModuleHistoryLength;
};

// Thread: Init (the engine's construction), Setup and ReleaseBuffers (its Setup and Release) run on the
// engine's set-up calls, off the audio thread while no block renders; Setup allocates every buffer.
// Process runs on the audio thread (a set-up call may run it too) and never allocates, locks or waits;
// the engine's commands write the delays and the mode on the audio thread too, into the fields.
struct TriggerDelay
{
    static constexpr std::int64_t kSetupMessage = 128;

    enum Mode : std::int64_t
    {
        ModeIndependent = 0, // output 2 repeats input 2
        ModeParallel = 1,    // output 2 repeats input 1 after the second delay
        ModeSerial = 2,      // output 2 repeats output 1 after the second delay
    };

    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = 0;
    std::int64_t mHistoryLength = 0;
    std::int64_t mBufferLength = 0;
    std::int64_t mSampleRate = 0;
    SignalPort mOut1[kMaxVoices];
    std::unique_ptr<std::int64_t[]> mOut1Buffer[kMaxVoices];
    SignalPort mOut2[kMaxVoices];
    std::unique_ptr<std::int64_t[]> mOut2Buffer[kMaxVoices];
    const SignalPort* mIn1[kMaxVoices] = {};
    const SignalPort* mIn2[kMaxVoices] = {};
    ModuleActivity mActivity;
    std::int64_t mDelay1 = 0; // blocks
    std::int64_t mDelay2 = 0;
    std::int64_t mMode = ModeIndependent;
    std::int64_t mCounter1[kMaxVoices] = {};
    std::int64_t mCounter2[kMaxVoices] = {};

    static void Init(TriggerDelay& delay);
    static int Setup(TriggerDelay& delay, const TriggerDelaySettings& settings, std::int64_t message, int sampleRate);
    static void Process(TriggerDelay& delay);

    // The engine core's release of the buffers (the family has no Free of its own).
    static void ReleaseBuffers(TriggerDelay& delay);
};

} // namespace Norvane::Processor
