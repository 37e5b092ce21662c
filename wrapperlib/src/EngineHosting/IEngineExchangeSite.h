#pragma once

#include "NorvaneProcessor/ProcessorInstance.h"
#include "NorvaneProcessor/SlotBusyFlag.h"

#include <cstdint>

namespace Norvane::WrapperLib {

// What the engine exchange reaches of its instrument: the processor manager's records of each
// slot (the playing, prepared and outgoing processors with their busy flags) and its engine
// cache, the parameter sets' engine-swap marks, whether audio runs, and the hooks around an
// exchange. The plug-in object answers it for the exchange it owns.
//
// Threads: the records, the busy flags and GetSlotCount are read by the audio call too and must
// answer there without allocating, locking or waiting; every other call comes from a thread
// other than the audio one (the loader's, the message thread, the host's set-up thread).
class IEngineExchangeSite
{
public:
    // ---- The processor manager: none before the instrument is initialised and after it terminates.
    virtual bool HasProcessorManager() const = 0;
    // The manager's slots; 0 without one.
    virtual std::uint32_t GetSlotCount() const = 0;
    // slot < GetSlotCount() for each of these.
    virtual ProcessorInstance& GetPlayingRecord(std::uint32_t slot) = 0;
    virtual ProcessorInstance& GetPreparedRecord(std::uint32_t slot) = 0;
    virtual ProcessorInstance& GetOutgoingRecord(std::uint32_t slot) = 0;
    virtual SlotBusyFlag& GetPlayingBusy(std::uint32_t slot) = 0;
    virtual SlotBusyFlag& GetOutgoingBusy(std::uint32_t slot) = 0;
    // The processor goes back to the engine cache (or is destroyed when the cache keeps none).
    virtual void ReturnToEngineCache(ProcessorInstance&& record) = 0;
    // The slot's outgoing processor, if any, goes back to the engine cache under its busy flag.
    virtual void ReturnOutgoingToEngineCache(std::uint32_t slot) = 0;
    // Whether the slot mixer exists (the slots' processing locks mean nothing without it).
    virtual bool HasMixer() const = 0;

    // ---- The instrument
    // Whether the named parameter set (the prepared one, else the live one) marks the slot as
    // taking part in the exchange.
    virtual bool IsEngineSwapPending(std::uint32_t slot, bool preparedSet) const = 0;
    // Whether the host runs the audio call: an exchange then waits for it.
    virtual bool IsAudioRunning() const = 0;
    // When slot 0's processing locks are given back: the processing's multi-core request goes out.
    virtual void PublishMultiCoreRequest() = 0;
    // Any thread: the outgoing processors still fading are to be asked for again later (on the
    // message thread) with ReleaseRetiredProcessors.
    virtual void StartRetiredProcessorsTimer() = 0;

protected:
    ~IEngineExchangeSite() = default;
};

} // namespace Norvane::WrapperLib
