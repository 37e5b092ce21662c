#pragma once

#include "EngineHosting/EngineBusLayout.h"
#include "NorvaneProcessor/SlotData.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace Norvane::JuceNorvaneLib::Performance {
class IPerformanceManager;
}

namespace Norvane::WrapperLib {

class EngineCache;
class IMidiTakeoverReset;
class IParametersModifier;
class IProcessingController;
struct ParameterDescriptor;

// What the engine hosting reaches of its instrument: the parts it hands the engine managers as
// they are made, the buses and rates the engine's description decides, the slots' instruments and
// parameters, and the road the engine's values come back by. The plug-in object answers it for the
// hosting it owns.
//
// Threads: the set-up calls on the thread that initialises the instrument; the slot set-up on the
// thread that loads a part (the loader's or the message thread); the engine values only on the
// message thread.
class IEngineHostSite
{
public:
    // ---- What the managers are handed; each outlives the hosting's managers.
    virtual IParametersModifier& ParametersModifier() = 0;
    virtual JuceNorvaneLib::Performance::IPerformanceManager& PerformanceRecorder() = 0;
    virtual IProcessingController& ProcessingController() = 0;
    virtual IMidiTakeoverReset& TakeoverReset() = 0;
    // Slot 0's engine cache settings, null when its actions name none.
    virtual const EngineCache* FindEngineCache() const = 0;
    virtual std::optional<ParamId> GetCpuParamId() const = 0;
    virtual bool IsCpuLoadShown() const = 0;
    // The host's processing rate, kept to what the engine supports.
    virtual float GetProcessingRate() const = 0;

    // ---- The buses and rates the engine's description decides
    // Only the stereo output and the MIDI input, as before any engine is known.
    virtual void ResetBuses() = 0;
    // Which host loaded the instrument: it decides the side-chain's kind.
    virtual EngineHostKind GetHostKind() const = 0;
    // The side-chain, inputs and MIDI output the main engine asks for.
    virtual void AddEngineBuses(const EngineBusLayout& layout) = 0;
    // The engine's lowest and highest rate (none when it reports no usable range) become the
    // supported ones, and the standalone application hears the bounds.
    virtual void AdoptEngineSampleRates(std::optional<std::pair<float, float>> range) = 0;

    // ---- The slots
    // 0 for an empty slot.
    virtual InstrumentId GetSlotInstrument(std::uint32_t slot) const = 0;
    virtual SlotData GetSlotContext(std::uint32_t slot) const = 0;
    // The slot's voice limit for its instrument, shared when both parts are filled.
    virtual void SetPolyLimiterInstrument(std::uint32_t slot, InstrumentId instrument, bool bothParts) = 0;
    // Whether a host state is being applied: its values are not the engine's to overwrite.
    virtual bool IsRestoringState() const = 0;
    virtual std::string GetParamName(ParamId id) const = 0;

    // ---- The engine's values (message thread)
    // What comes with each delivery before the values: the audio call's failures logged, its note
    // pulse, the held notes' frequencies.
    virtual void OnEngineValuesDue() = 0;
    virtual bool IsPresetLoading() const = 0;
    virtual const ParameterDescriptor& DescriptorOf(ParamId id) const = 0;
    // The parameter's value now; none when there is no such parameter.
    virtual std::optional<ParamValue> GetParamValue(ParamId id) const = 0;
    // The engine's value set as the engine's change (origin 3).
    virtual void ApplyEngineValue(ParamId id, ParamValue& value) = 0;

protected:
    ~IEngineHostSite() = default;
};

} // namespace Norvane::WrapperLib
