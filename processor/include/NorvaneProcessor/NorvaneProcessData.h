#pragma once

#include <cstdint>

namespace Norvane::Processor {

// A MIDI word: status in bits 0-7, first data byte in bits 8-15, second in bits 16-23.
using MidiWord = std::uint32_t;

constexpr MidiWord MakeMidiWord(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    return MidiWord(status) | (MidiWord(data1) << 8) | (MidiWord(data2) << 16);
}
constexpr std::uint8_t MidiStatus(MidiWord word) { return std::uint8_t(word & 0xFF); }
constexpr std::uint8_t MidiData1(MidiWord word) { return std::uint8_t((word >> 8) & 0xFF); }
constexpr std::uint8_t MidiData2(MidiWord word) { return std::uint8_t((word >> 16) & 0xFF); }

// The word comes first so that a pointer to the event is a pointer to its word.
struct NorvaneMidiEvent
{
    MidiWord mMidiWord = 0;
    std::int32_t mSampleOffset = 0;
    std::int32_t mLength = 3;
};

struct NorvaneMidiEventList
{
    std::uint32_t mCount = 0;
    NorvaneMidiEvent* mEvents = nullptr;
};

struct NorvaneParameterPoint
{
    std::int32_t mIndex = 0;
    std::int32_t mSampleOffset = 0;
    float mValue = 0.0f;
};

// An engine value reported back to the host. The engine keeps the middle field at 0; the host
// reads it as the sample offset.
struct ParameterChange
{
    std::int32_t mIndex = 0;
    float mSampleOffset = 0.0f;
    float mValue = 0.0f;
};

// A block of bytes for one parameter: data-parameter changes in both directions.
struct DataParameterChange
{
    std::int32_t mIndex = 0;
    std::int64_t mSize = 0;
    const void* mData = nullptr;
};

// Block header and transport share their leading fields; the engine reads only tempo and playing.
struct NorvaneProcessHeader
{
    std::int32_t mOffline = 0; // 1 while the host renders offline
    float mSampleRate = 44100.0f;
    float mTempo = 120.0f; // beats per minute
    std::uint8_t mPlaying = 0;
};

struct NorvaneTransport
{
    std::int32_t mOffline = 0;
    float mSampleRate = 44100.0f;
    float mTempo = 120.0f; // beats per minute
    std::uint8_t mPlaying = 0; // non-zero while the host's transport runs
    float mPositionInQuarterNotes = 0.0f;
};

// The per-block record the host fills for the process entry. The host owns it and every list it
// points at, except the engine-filled output messages and MIDI output.
struct NorvaneProcessData
{
    NorvaneProcessHeader mHeader;
    float** mOutputs = nullptr; // channel 0 left, channel 1 right
    float** mInputs = nullptr;
    std::int32_t mInputChannelCount = 0;
    std::uint32_t mOutputChannelCount = 0;
    std::int32_t mFrameCount = 0;

    std::uint32_t mMidiEventCount = 0;
    NorvaneMidiEvent* mMidiEvents = nullptr;
    std::uint32_t mParameterPointCount = 0;
    NorvaneParameterPoint* mParameterPoints = nullptr;
    std::uint32_t mDataParameterChangeCount = 0;
    DataParameterChange* mDataParameterChanges = nullptr;
    std::uint32_t mOutputValueCount = 0; // at most 4096 per engine block
    ParameterChange* mOutputValues = nullptr;

    std::uint32_t mOutputMessageCount = 0;
    DataParameterChange* mOutputMessages = nullptr;
    std::uint32_t mMidiOutputCount = 0; // at most 1024 per host block
    NorvaneMidiEvent* mMidiOutputEvents = nullptr;
    float** mFeedbackChannels = nullptr; // the Info mLayoutC work buffers
    std::int32_t mFeedbackChannelCount = 0;

    NorvaneTransport mTransport;
    float** mSideChainInputs = nullptr; // the engine's audio input, or null
    std::uint32_t mSideChainChannelCount = 0;
    NorvaneMidiEventList* mSlotMidiOutputs = nullptr; // at most 4
    std::uint32_t mSlotMidiOutputCount = 0;

    std::int32_t mJumpOffset = 0;
    float mJumpPosition = 0.0f; // quarter notes
};

static_assert(sizeof(NorvaneMidiEvent) == 12);
static_assert(sizeof(NorvaneParameterPoint) == 12);
static_assert(sizeof(ParameterChange) == 12);
static_assert(sizeof(DataParameterChange) == 24);
static_assert(sizeof(NorvaneTransport) == 20);

} // namespace Norvane::Processor
