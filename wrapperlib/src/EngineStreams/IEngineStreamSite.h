#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <functional>

namespace Norvane::WrapperLib {

class ParameterDescriptors;

// What the engine-stream binder reaches of its instrument: the live parameters of each slot and
// the message thread. The engine's streams and the output taps are handed to it with the calls
// that bind them. The plug-in object answers it for the binder it owns.
//
// Threads: the binder's callers' (the message thread, or the host's set-up thread while no audio
// runs); IsMessageThread and PostToMessageThread from any thread.
class IEngineStreamSite
{
public:
    // ---- The parameters
    // The instrument of the live set's slot; 0 for an empty slot.
    virtual InstrumentId GetLiveInstrument(std::uint32_t slot) const = 0;
    // Throws std::out_of_range for an instrument without descriptors.
    virtual const ParameterDescriptors& GetDescriptors(InstrumentId instrument) const = 0;
    // The value of the live parameter of that (slot-qualified) id; null when there is none.
    virtual const ParamValue* FindLiveValue(ParamId id) const = 0;
    // The value as the engine reports one (its origin), along the road of changes.
    virtual void WriteEngineValue(ParamId id, ParamValue& value) = 0;

    // ---- The message thread
    // True as well when there is no message thread (the toolkit is not running).
    virtual bool IsMessageThread() const = 0;
    // Work run on the message thread after what was posted before it, without waiting; dropped
    // (destroyed at once, never run) when no message thread takes it.
    virtual void PostToMessageThread(std::function<void()> work) = 0;

protected:
    ~IEngineStreamSite() = default;
};

} // namespace Norvane::WrapperLib
