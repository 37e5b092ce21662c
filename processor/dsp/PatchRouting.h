#pragma once

#include "SignalPort.h"

#include <cstdint>

namespace Norvane::Processor {

struct Oscillator;
struct NoiseGenerator;

// The patch-cable routing matrix. It sees the modules only through an abstract view that each
// family registers once at engine construction: for a source, its per-voice output ports, its
// activity words and its use counts; for an input, its per-voice input references. The matrix
// keeps the source of every input and the use counts of the engine core's own sources.
// Thread: Init, the registrations, LimitInputVoices and the Plug calls at the engine's construction (a
// set-up call); the cable operations (Connect, Disconnect, SetPatchInput, Attach, Detach, Release,
// SourceIdFromParameter) on the audio thread, as a block's patch parameters change: the board is fixed
// arrays, and they never allocate, lock or wait.
namespace PatchRouting {

constexpr int kInputCount = 207;
constexpr int kSourceCount = 159;
constexpr std::int64_t kNoSource = -1;
constexpr std::int64_t kAmplifier1Input = 132;
constexpr std::int64_t kAmplifier2Input = 133;

// Pointers to a module's activity words; all null for a module without them.
struct ActivityWords
{
    std::int64_t* mActive = nullptr;
    std::int64_t* mResetRequest = nullptr;
    std::int64_t* mConsumers = nullptr;
};

inline ActivityWords WordsOf(ModuleActivity& activity)
{
    return {&activity.mActive, &activity.mClearPending, &activity.mConsumerCount};
}

enum class Producer
{
    None,       // nothing registered: acquire gives no port
    Module,     // a module family; its activity words are raised while it is consumed
    EngineCore, // produced by the engine core, which reads the use count kept here
};

struct Source
{
    Producer mProducer = Producer::None;
    SignalPort* mPorts = nullptr; // the ports of voices 0..31 in a row, or one port when engine-wide
    bool mEngineWide = false;
    ActivityWords mActivity;
    std::int64_t* mUseCounts = nullptr; // optional: per voice in a row, or one count for all voices
    bool mUseCountPerVoice = false;
};

struct Input
{
    const SignalPort** mReferences = nullptr; // the input references of voices 0..31 in a row
    bool mSyncMarkersOnly = false;            // oscillator sync inputs take kind-1 ports only
    // The voices the module reads of this input, from voice 0: a cable takes the source of those
    // voices only, so that the source computes no voice nobody reads.
    int mVoices = kMaxVoices;

    // Amplifier audio inputs only: the amplifier, its audio connection count and its envelope.
    ActivityWords mAmplifier;
    std::int64_t* mAmplifierConnections = nullptr;
    ActivityWords mEnvelope;
    const SignalPort** mEnvelopeReferences = nullptr; // the amplifier's envelope references, 32 voices
    SignalPort* mEnvelopePorts = nullptr;             // the envelope's output ports, 32 voices
};

struct Board
{
    Source mSources[kSourceCount];
    Input mInputs[kInputCount];
    std::int64_t mSourceOfInput[kInputCount] = {};
    std::int64_t mCoreUseCount[kSourceCount] = {}; // engine-core sources
    std::int64_t mCoreConnections = 0;
};

// Empty board: nothing registered, no cable.
void Init(Board& board);

// A jack parameter value v in 0..1 to a source id: the nearest integer to 159 v - 1
// (-1, no cable, for 0 and for NaN; 159, a source that gives no port, for anything above 1).
std::int64_t SourceIdFromParameter(double value);

const SignalPort* AcquireSource(Board& board, std::int64_t sourceId, int voice);
void AttachInput(Board& board, std::int64_t inputId, const SignalPort* port, int voice);
void DetachInput(Board& board, std::int64_t inputId, int voice);
void ReleaseSource(Board& board, std::int64_t sourceId, int voice);

// Cable operations of the engine control, in terms of the four above.
bool Connect(Board& board, std::int64_t sourceId, std::int64_t inputId); // false: already patched
void Disconnect(Board& board, std::int64_t inputId);
void SetPatchInput(Board& board, std::int64_t inputId, std::int64_t sourceId);

// Registration of the families built so far; other families register the same way.
void RegisterModuleSource(Board& board, std::int64_t sourceId, SignalPort* ports, ActivityWords activity,
                          std::int64_t* useCounts, bool useCountPerVoice);
void RegisterEngineSource(Board& board, std::int64_t sourceId, SignalPort* ports, bool engineWide);
void RegisterInput(Board& board, std::int64_t inputId, const SignalPort** references, bool syncMarkersOnly = false);
// For an input its module reads of its first voices only (before any cable is connected to it).
void LimitInputVoices(Board& board, std::int64_t inputId, int voices);
void PlugOscillator(Board& board, Oscillator& osc, int index); // index 0..8
void PlugNoiseGenerator(Board& board, NoiseGenerator& noise);

} // namespace PatchRouting

} // namespace Norvane::Processor
