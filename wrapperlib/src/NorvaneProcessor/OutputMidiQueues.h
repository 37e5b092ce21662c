#pragma once

#include "NorvaneProcessor/NorvaneProcessData.h"
#include "NorvaneProcessor/SpscRing.h"
#include "Params/ParamIds.h"

#include <atomic>
#include <cstdint>

namespace Norvane::WrapperLib {

// A value for the hardware controller: extra is the MIDI channel of a note, the key of a
// polyphonic pressure, else 0.
struct MidiParameterPacket
{
    ParamId mId = 0;
    std::int32_t mSampleOffset = 0;
    float mValue = 0.0f;
    std::int32_t mExtra = 0;
};

// The audio side of the MIDI output manager: what the audio thread hands to the hardware output
// thread, without waiting for it. The output thread drains both rings after each wake-up.
class OutputMidiQueues
{
public:
    static constexpr std::size_t kCapacity = 512;

    OutputMidiQueues() = default;
    virtual ~OutputMidiQueues() = default;
    OutputMidiQueues(const OutputMidiQueues&) = delete;
    OutputMidiQueues& operator=(const OutputMidiQueues&) = delete;

    // Protocol 2 controllers keep notes sounding across an instrument change unless told.
    void SendAllNotesOffOnAudioMidiOutputQueue();
    // Audio thread; a full ring drops the packet. The wake-up comes once per block.
    bool AddParameterPacketOnAudioMidiOutputQueue(const MidiParameterPacket& packet);
    // Audio thread: a note word a full ring could not take. Only counted here: logging allocates and
    // locks, so the output thread says it (ReportDropped).
    void CountDroppedNote() { mDroppedNotes.fetch_add(1, std::memory_order_relaxed); }
    // Output thread, after each wake-up: logs what the rings dropped since the last report.
    void ReportDropped();

    // Plays one note on the hardware at once (controllers of protocol 1); audio thread.
    virtual void SendNote(std::uint8_t key, std::uint8_t velocity, bool on, std::uint32_t slot, std::uint8_t channel);

    bool HasPendingOutput() const { return !mParameterQueue.IsEmpty() || !mNotesQueue.IsEmpty(); }
    // Raises the wake flag and wakes the output thread; never blocks.
    void WakeOutputThread();
    // Output thread: returns once woken (at once when a wake-up is pending). Whoever stops the
    // thread wakes it after raising its stop request.
    void WaitForWork();

    SpscRing<MidiParameterPacket, kCapacity>& GetParameterQueue() { return mParameterQueue; }
    SpscRing<Processor::MidiWord, kCapacity>& GetNotesQueue() { return mNotesQueue; }

    bool IsActive() const { return mActive.load(std::memory_order_acquire); }
    void SetActive(bool active) { mActive.store(active, std::memory_order_release); }
    // The protocol of the selected controller definition (0 when none).
    std::int32_t GetProtocol() const { return mProtocol.load(std::memory_order_acquire); }
    void SetProtocol(std::int32_t protocol) { mProtocol.store(protocol, std::memory_order_release); }

private:
    std::atomic<bool> mActive{false};
    std::atomic<std::int32_t> mProtocol{0};
    SpscRing<MidiParameterPacket, kCapacity> mParameterQueue;
    SpscRing<Processor::MidiWord, kCapacity> mNotesQueue;
    std::atomic<std::uint8_t> mWake{0};
    std::atomic<std::uint32_t> mDroppedParameters{0};
    std::atomic<std::uint32_t> mDroppedNotes{0};
};

} // namespace Norvane::WrapperLib
