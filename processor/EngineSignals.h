#pragma once

// The engine's own signals (keyboard followers, velocity, pressure, note and transport gates,
// wheels, pads, audio in and out) and the lookup tables it hands to the modules.
//
// Thread: the buffers behind the ports are allocated by the engine's Setup (at the processor's
// creation) and freed by its Release (at its deletion), off the audio thread while no block renders.
// The blocks write and read the samples, gate records, claim counts and write masks on the audio
// thread, as do set-up calls that run patch commands: no allocation, and no lock, since the host makes
// one call at a time.

#include "SignalPort.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Norvane::Processor {

// A table as the engine hands it to a module: entry count, data and the argument range.
struct EngineTable
{
    std::int64_t mCount = 0;
    const float* mData = nullptr;
    float mLower = 0.0f;
    float mUpper = 0.0f;
};

// Word indices of the gate record behind a gate port (the record starts at the port's words, so
// modules read the level and edges through the same indices).
enum GateRecordField : int
{
    GateRecordGate = GateLevel,            // level, 0 or 1
    GateRecordAnyGate = GateAnyFired,      // slot 0 only: some voice is gated
    GateRecordRetrigger = GateForceEdge,   // gate-on while already on, or after a gate-off this block
    GateRecordUnused = GateValue,
    GateRecordAnyRetrigger = GateRefired,  // slot 0 only: gate-on while some voice was gated
    GateRecordReleased = 5,                // the gate went off during the block
    GateRecordFieldCount = 6,
};

// One per-voice engine signal: a port per voice slot over its own buffer, and the claim count that
// patch routing raises and lowers (0 = no cable reads it).
struct SignalFamily
{
    std::array<SignalPort, kMaxVoices> mPorts{};
    std::array<std::unique_ptr<float[]>, kMaxVoices> mSamples;       // float families
    std::array<std::unique_ptr<std::int64_t[]>, kMaxVoices> mWords; // gate families
    std::int64_t mClaimCount = 0;
    // Gate families, bit v for voice v: the voices whose gate record was written since the block
    // being rendered began (by a command before the next block, or by the output section), and
    // those written before it, taken at its start: what its readers may find changed.
    std::uint32_t mGateWrites = 0;
    std::uint32_t mGateWritesForBlock = 0;

    std::int64_t* Gate(int voice) { return mPorts[static_cast<std::size_t>(voice)].mWords; }
    const std::int64_t* Gate(int voice) const { return mPorts[static_cast<std::size_t>(voice)].mWords; }
};

// One engine-wide signal with its own buffer.
struct SingleSignal
{
    SignalPort mPort{};
    std::unique_ptr<float[]> mBuffer;
    std::int64_t mClaimCount = 0;
};

// The sixteen per-voice families in their fixed order.
enum EngineFamily : int
{
    FamilyKeyboardFollow1 = 0,
    FamilyKeyboardFollow4 = 3,
    FamilyVelocity = 4,
    FamilyAftertouch = 5,
    FamilyFirstGate = 6,
    FamilyCount = 16,
};

// The ten gate signals, counted from FamilyFirstGate.
enum GateSignal : int
{
    KeyboardGate = 0,
    ReleaseTrigger = 1,
    KeyRangeTrigger1 = 2,
    KeyRangeTrigger4 = 5,
    TransportGateSignal1 = 6,
    TransportGateSignal2 = 7,
    DecayGate1 = 8,
    DecayGate2 = 9,
    GateSignalCount = 10,
};

// The nine engine-wide signals in their fixed order.
enum EngineSingle : int
{
    SingleModWheel = 0,
    SingleAudioInLeft = 1,
    SingleAudioInRight = 2,
    SingleOutputLeft = 3,
    SingleOutputRight = 4,
    SinglePad1X = 5,
    SinglePad1Y = 6,
    SinglePad2X = 7,
    SinglePad2Y = 8,
    SingleCount = 9,
};

} // namespace Norvane::Processor
