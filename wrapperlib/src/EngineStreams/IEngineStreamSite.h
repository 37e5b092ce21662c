#pragma once

#include "NorvaneProcessor/FeedbackStream.h"
#include "NorvaneProcessor/StreamRegistry.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Norvane::WrapperLib {

class ParameterDescriptors;

// What the engine-stream binder reaches of its instrument: the engine hosting's streams and the
// notes it plays, the taps of the instrument's output, the live parameters of each slot and the
// message thread. The plug-in object answers it for the binder it owns.
//
// Threads: the binder's callers' (the message thread, or the host's set-up thread while no audio
// runs); IsMessageThread and PostToMessageThread from any thread.
class IEngineStreamSite
{
public:
    // The most frequencies an engine reports of what it plays.
    static constexpr std::size_t kPlayedFrequencies = 16;

    // ---- The engine hosting: none before the instrument is initialised and after it terminates.
    virtual bool HasEngine() const = 0;
    // The streams the slot's engine sends its displays; 0 without engine hosting.
    virtual std::size_t GetEngineStreamCount(std::uint32_t slot) const = 0;
    // Null for a stream the engine hosting holds none of.
    virtual FeedbackStream* GetEngineStream(std::uint32_t slot, std::size_t index) = 0;
    // The slot's stream at index made anew, capacity samples deep; gives back the one it replaced,
    // which its displays may still be reading.
    virtual std::unique_ptr<FeedbackStream> RemakeEngineStream(std::uint32_t slot, std::size_t index,
                                                               std::size_t capacity) = 0;
    // The frequencies the slot's engine played in its last block into `frequencies`, their count;
    // -1 when the engine does not tell.
    virtual int GetPlayedFrequencies(std::uint32_t slot, std::array<float, kPlayedFrequencies>& frequencies) const = 0;
    // The keys sounding on the slot: bit k of word k / 64.
    virtual std::array<std::uint64_t, 2> GetSoundingKeys(std::uint32_t slot) const = 0;
    // The registry's handle of a tap of the instrument's output (tap c carries channel c % 2),
    // kNoStream before the first processing set-up; none past the last tap.
    virtual std::optional<StreamRegistry::Handle> FindOutputTap(std::size_t tap) const = 0;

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
