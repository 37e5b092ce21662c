#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Norvane::WrapperLib {

// The faults the audio path meets and reports with a log line.
enum class AudioFault : std::uint8_t
{
    EngineParamIdMinusOne,  // a parameter point without an engine index reached the engine call
    EngineOutputValuesLost, // amount: output values an engine block had no room for
    EngineMidiOutputLost,   // amount: MIDI output events a host block had no room for
    ParamOutputQueueFull,   // a value for the user interface met its slot's full output queue
    OutputPacketQueueFull,  // the same through AddParameterPacketOnOutputQueue, whose line is located
    UnknownSlotMidiOutput,  // the engine's block named a per-slot MIDI output list it did not declare
    // A host block refused for its channel counts (shown: the host's count, the engine's); these
    // lines go to the standard output, not the log.
    TooManyInputChannels,
    TooManyOutputChannels,
    OtherFeedbackChannels,
    HostBlockInParts,       // shown: the frames of a host block longer than the mixer's buffers
    InvalidProcessorSlot,   // the mixer was asked for a slot the processor manager does not have
    TooManySlotMidiOutputs, // shown: the per-slot MIDI outputs an engine declares, the most there are
    // The process data's block: its setup, inputs and collection of the engine's outputs. A kind
    // is raised from one place only where its line carries the position.
    ProcessDataNotSetUp,
    NotAnAudioThreadSlot,
    RecordSlotMidiOutputs,     // shown: as TooManySlotMidiOutputs, for the record the block sets up
    UnsupportedBusChannels,    // shown: the host bus's channels
    UnsupportedAuxChannels,    // shown: the host side-chain bus's channels
    NoOutputBus,
    ParamInputOverflow,        // named: the parameter whose engine point had no room
    MacroInputOverflow,        // named: the macro source whose destinations had no room
    UiValueOfOtherInstrument,
    UnknownHostParam,
    UnconnectedParam,          // named: a parameter with no engine index
    UnreadableHostEvent,       // a host parameter point or event the host could not give
    ParamIdOutOfRange,         // shown: the parameter, the slot it points into
    ParamPacketFailed,         // named: a parameter whose engine point could not be made
    MidiInputOverflow,
    TearDownOfUnknownSlot,     // shown: the slot
    TearDownOfUnknownInstrument, // shown: the instrument
    TooManyFeedbackStreams,
    OutputMessageOverflow,
    UnknownEngineOutput,       // shown: the engine index of an output value or message
    // The slot mixer's block statistics met the recorder's full queue (raised once per process).
    StatisticsQueueFull,
    // An engine's value conversion (on the audio thread for a block's points and outputs).
    EngineNotInitialised,
    UnnamedEngineParam,        // the engine lists the parameter's index without a name
    EngineValueUnmapped,
    ItemValueMissing,          // shown: the item, the number of engine values the item list maps
    // The same conversions, where the line names the parameter beside its numbers.
    EngineParamMissing,        // named; shown: the engine index, the engine's parameter count; the engine's name
    ItemBeyondEngineValues,    // named; shown: the item's engine value, the engine values there are
    EngineValueOfNoItem,       // named; shown: the item list's engine values, the engine value, the engine's count
    // An engine output message neither the slot's arena nor its reserve had room for (amount: its bytes).
    OutputMessageLost,         // named
    kCount
};

// A parameter a line names: its instrument and its id (in any slot), as the audio path found them.
struct AudioFaultParam
{
    std::uint32_t mInstrument = 0;
    std::uint32_t mId = 0xFFFFFFFFu; // none: the line shows an empty name
};

// Where a located line was raised: static strings (__FILE__, __func__), never copied.
struct AudioFaultSite
{
    const char* mFile = nullptr;
    int mLine = 0;
    const char* mFunction = nullptr;
};

// What the audio path met and may not say itself: a log line allocates and takes the log's lock (a
// printed one the standard output's), so the audio and slot threads only count the fault in a fixed
// record of atomics, and a thread that may log (the message thread's drain,
// ProcessDataManager::timerCallback) writes its line later, with the text it always had. Faults of
// one kind raised between two drains are counted together: a line that counts what was lost is
// written once, with the total; any other once per fault (a printed one with the last numbers).
// Threads: Raise from any thread, several at once (the audio and slot threads of every instance);
// Take and LogPending from one thread at a time.
class AudioFaults
{
public:
    struct Pending
    {
        std::uint32_t mCount = 0;
        std::uint64_t mAmount = 0;
        // The parameter of the last fault raised (-1 when none was named) and, for a line that
        // names it, its instrument: ids are the instance's, names the instrument's.
        std::int32_t mParamId = -1;
        std::uint32_t mInstrument = 0;
        AudioFaultSite mSite;
        // The numbers and the text (a kept one, see KeepText) the line of the last fault raised shows.
        std::array<std::int64_t, 3> mShown{};
        const char* mText = nullptr;
    };

    // What a line that names a parameter shows beside the name.
    struct Naming
    {
        AudioFaultParam mParam;
        std::array<std::int64_t, 3> mShown{};
        const char* mText = nullptr; // null, or a text KeepText gave
        std::uint32_t mAmount = 0;
    };

    // The record the audio paths of the process raise into: the log it feeds is one per process too.
    static AudioFaults& Shared() noexcept;

    // Never allocates, locks or waits.
    void Raise(AudioFault fault, std::int32_t paramId = -1, std::uint32_t amount = 0,
               AudioFaultSite site = {}) noexcept;
    // A fault whose line shows one or two numbers.
    void RaiseShowing(AudioFault fault, std::int64_t first, std::int64_t second = 0,
                      AudioFaultSite site = {}) noexcept;
    // A fault whose line names a parameter: the audio path has only the id (a name is a string),
    // the drain looks the name up in the instrument's descriptors when it writes the line.
    void RaiseNaming(AudioFault fault, std::uint32_t instrument, std::uint32_t paramId,
                     AudioFaultSite site = {}) noexcept;
    // The same with the numbers, text and amount the line shows.
    void RaiseNaming(AudioFault fault, const Naming& naming, AudioFaultSite site = {}) noexcept;
    // Off the audio thread (allocates and locks): a copy of text that lives as long as the process,
    // for a line to show the name of something that may be gone by the time the drain writes it.
    static const char* KeepText(std::string_view text);
    bool HasPending() const noexcept;
    // Takes what one kind holds; a count of 0 when nothing was raised since the last take.
    Pending Take(AudioFault fault) noexcept;
    // Writes the line of every pending fault (to the log, or the standard output for the lines
    // that always went there); true when there was any.
    bool LogPending();

private:
    struct Record
    {
        // Count in the high bits, amount in the low ones: one atomic add keeps the two together.
        std::atomic<std::uint64_t> mCountAndAmount{0};
        std::atomic<std::int32_t> mParamId{-1};
        std::atomic<std::uint32_t> mInstrument{0};
        std::atomic<const char*> mFile{nullptr};
        std::atomic<const char*> mFunction{nullptr};
        std::atomic<int> mLine{0};
        std::array<std::atomic<std::int64_t>, 3> mShown{};
        std::atomic<const char*> mText{nullptr};
    };
    std::array<Record, static_cast<std::size_t>(AudioFault::kCount)> mRecords{};
};

} // namespace Norvane::WrapperLib

// The raising position, for a line located as a located log call (NORVANE_LOG) would write it.
#define NORVANE_AUDIO_FAULT_SITE ::Norvane::WrapperLib::AudioFaultSite{__FILE__, __LINE__, __func__}

// Raises a fault whose line carries the raising position.
#define NORVANE_AUDIO_FAULT_AT(fault, paramId, amount)                                                        \
    ::Norvane::WrapperLib::AudioFaults::Shared().Raise((fault), (paramId), (amount), NORVANE_AUDIO_FAULT_SITE)
