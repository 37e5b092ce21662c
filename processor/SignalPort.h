#pragma once

#include <cstdint>

namespace Norvane::Processor {

// The module contract. Every module family is a plain record inside the engine object with up to
// five operations over it, all on the rendering thread and none taking a lock:
//   <Family>::Init    (record)                                at engine construction; allocates nothing
//   <Family>::Setup   (record, set-up values, tag, rate, ...) once; allocates every buffer, 0 = success
//   <Family>::Update  (record, family command record, id)     one numbered message; unknown ids ignored, 0
//   <Family>::Process (record)                                one block of the voices to be processed
//   <Family>::Free    (record)                                releases what Setup allocated
// The engine writes a message's values into the family's one command record before Update, and
// the voice count, block and history lengths and shared tables into it before Setup. A sample-rate
// change after Setup recomputes coefficients without allocating. Values are clamped, never refused.
constexpr int kModuleOk = 0;

constexpr int kMaxVoices = 32;
constexpr std::int64_t kModuleBlockLength = 44;
constexpr std::int64_t kModuleHistoryLength = 12;

// Voice state codes copied into a polyphonic module before its Process.
constexpr std::int64_t VoiceSounding = 16;
constexpr std::int64_t VoiceFinished = 18;

enum SignalKind : std::int64_t
{
    SignalSamples = 0,     // float samples
    SignalSyncMarkers = 1, // one 64-bit marker per sample, written by oscillators
    SignalGateWords = 2,   // gate record words
};

constexpr std::int64_t kNoSyncMarker = -300000;

// Word indices of the gate record at the start of a kind-2 port's word area.
enum GateWord : int
{
    GateLevel = 0,      // the voice's gate, 0 or 1
    GateAnyFired = 1,   // meaningful in voice 0's port: a gate of any voice fired this block
    GateForceEdge = 2,  // asks a consumer to retrigger without a rising gate
    GateValue = 3,      // value carried with the gate
    GateRefired = 4,    // any-fired set again while already set
};

// One output of one voice. The module that owns it writes it once per block; the history of the
// previous block lies directly in front of the block in the same allocation.
struct SignalPort
{
    std::int64_t mBlockRate = 0; // non-zero: the block holds one value
    std::int64_t mShared = 0;    // non-zero on voice 0's port: it carries the signal for every voice
    float* mSamples = nullptr;
    std::int64_t mHistoryLength = 0;
    std::int64_t mBlockLength = 0;
    std::int64_t* mWords = nullptr; // kinds 1 and 2, after their history
    std::int64_t mKind = SignalSamples;
    float mFrequency = 44100.0f; // kind 1: the source voice's frequency in Hz
    float mPeriod = 10.0f;       // kind 1: the source voice's period in seconds
};
static_assert(sizeof(SignalPort) == 64);

// What Init leaves in a port: zeroes and the two trailing values.
inline void InitSignalPort(SignalPort& port)
{
    port = SignalPort{};
}

// The port a consumer reads for a voice, given its per-voice input references (null = unpatched).
// A source whose voice 0 port is shared serves every voice from that port.
inline const SignalPort* InputPortForVoice(const SignalPort* const* inputs, int voice)
{
    if (inputs[0] && inputs[0]->mShared)
        return inputs[0];
    return inputs[voice];
}

// Kept by every module that patch cables can reach.
struct ModuleActivity
{
    std::int64_t mActive = 0;        // rendered only while non-zero
    std::int64_t mClearPending = 0;  // found inactive with this set: clear outputs once, then reset it
    std::int64_t mConsumerCount = 0; // patched voice connections that read the module
};

} // namespace Norvane::Processor
