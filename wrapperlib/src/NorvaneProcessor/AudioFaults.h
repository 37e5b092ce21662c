#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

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
    kCount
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
        // The parameter of the last fault raised (-1 when none was named).
        std::int32_t mParamId = -1;
        AudioFaultSite mSite;
        // The numbers the line of the last fault raised shows.
        std::array<std::int64_t, 2> mShown{};
    };

    // The record the audio paths of the process raise into: the log it feeds is one per process too.
    static AudioFaults& Shared() noexcept;

    // Never allocates, locks or waits.
    void Raise(AudioFault fault, std::int32_t paramId = -1, std::uint32_t amount = 0,
               AudioFaultSite site = {}) noexcept;
    // A fault whose line shows two numbers.
    void RaiseShowing(AudioFault fault, std::int64_t first, std::int64_t second) noexcept;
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
        std::atomic<const char*> mFile{nullptr};
        std::atomic<const char*> mFunction{nullptr};
        std::atomic<int> mLine{0};
        std::array<std::atomic<std::int64_t>, 2> mShown{};
    };
    std::array<Record, static_cast<std::size_t>(AudioFault::kCount)> mRecords{};
};

} // namespace Norvane::WrapperLib

// Raises a fault whose line carries the raising position, as a located log call (NORVANE_LOG) would.
#define NORVANE_AUDIO_FAULT_AT(fault, paramId, amount)                                                        \
    ::Norvane::WrapperLib::AudioFaults::Shared().Raise((fault), (paramId), (amount),                          \
                                                       ::Norvane::WrapperLib::AudioFaultSite{__FILE__, __LINE__, \
                                                                                             __func__})
