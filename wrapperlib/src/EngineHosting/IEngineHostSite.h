#pragma once

#include "EngineHosting/EngineBusLayout.h"
#include "NorvaneProcessor/SlotData.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace Norvane::JuceNorvaneLib::Performance {
class IPerformanceManager;
}

namespace Norvane::WrapperLib {

class EngineCache;
class IMidiTakeoverReset;
class IParametersModifier;
class IProcessingController;
class ProcessDataManager;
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
    // The engine's input queue pushes to the process-data manager as it is made, and to none (null)
    // before it goes: the edited values reach the engine without asking the hosting.
    virtual void ConnectEngineInput(ProcessDataManager* processData) = 0;
    // Slot 0's engine cache settings, null when its actions name none.
    virtual const EngineCache* FindEngineCache() const = 0;
    virtual std::optional<ParamId> GetCpuParamId() const = 0;
    // The host's processing rate, kept to what the engine supports.
    virtual float GetProcessingRate() const = 0;

    // ---- The buses and rates the engine's description decides
    // Only the stereo output and the MIDI input, as before any engine is known.
    virtual void ResetBuses() = 0;
    // Which host loaded the instrument: it decides the side-chain's kind.
    virtual EngineHostKind GetHostKind() const = 0;
    // The side-chain, inputs and MIDI output the main engine asks for.
    virtual void AddEngineBuses(const EngineBusLayout& layout) = 0;
    // The engine's lowest and highest rate become the supported ones.
    virtual void SetSupportedSampleRates(float minimum, float maximum) = 0;
    // The supported rates' ends as whole hertz (lowest, highest), as the standalone application hears them.
    virtual std::pair<std::int32_t, std::int32_t> GetSupportedSampleRateBounds() const = 0;
    virtual void TellStandaloneMinSampleRate(std::int32_t hertz) = 0;
    virtual void TellStandaloneMaxSampleRate(std::int32_t hertz) = 0;

    // ---- The slots
    // 0 for an empty slot.
    virtual InstrumentId GetSlotInstrument(std::uint32_t slot) const = 0;
    virtual SlotData GetSlotContext(std::uint32_t slot) const = 0;
    // The slot's voice limit for its instrument, shared when both parts are filled.
    virtual void SetPolyLimiterInstrument(std::uint32_t slot, InstrumentId instrument, bool bothParts) = 0;
    // Whether a host state is being applied: its values are not the engine's to overwrite.
    virtual bool IsRestoringState() const = 0;

    // ---- The engine's values (message thread)
    // What comes with each delivery before the values (EngineHost::DeliverPendingEngineValues).
    // The reserved parameter that pulses with note activity; none when the instrument has none.
    virtual std::optional<ParamId> GetNoteActivityParamId() const = 0;
    // The value set as a MIDI controller's change (origin 5), as note activity is.
    virtual void ApplyMidiControllerValue(ParamId id, ParamValue& value) = 0;
    // The frequencies of the notes held go to the editor's streams, read from the process data
    // there is (null before the engine is loaded).
    virtual void PublishHeldNoteFrequencies(ProcessDataManager* processData) = 0;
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
