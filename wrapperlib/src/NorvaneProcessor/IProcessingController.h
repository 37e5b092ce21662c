#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptor.h"

#include <cstdint>
#include <optional>

namespace Norvane::WrapperLib {

class IMacroMappings;
class MidiLearnWatch;
class OutputMidiQueues;

// The MIDI-learn assignment of one controller on one channel; the range is normalised.
struct MidiCcAssignment
{
    std::int32_t mTargetId = -1;
    bool mFound = false;
    bool mActive = false;
    float mMinimum = 0.0f;
    float mMaximum = 1.0f;
    std::int32_t mTakeoverMode = 0;
    bool mRelative = false;
    bool mOnlyIfChanged = false;
};

// Everything the engine process data asks of the plug-in controller. Operations marked "audio"
// run on the thread that processes a slot and must neither lock nor allocate; the others run on
// the message thread.
class IProcessingController
{
public:
    virtual ~IProcessingController() = default;

    virtual std::uint32_t GetSlotCount() const = 0;
    // An empty name for a parameter that does not exist. Audio and message thread.
    virtual const ParameterDescriptor& GetParamDescriptorById(ParamId id) const = 0;
    // 0 for an empty slot. Audio and message thread.
    virtual InstrumentId GetSlotInstrumentId(std::uint32_t slot) const = 0;
    // Whether the host is calling process; while not, values go to the engine directly.
    virtual bool IsProcessingActive() const = 0;
    virtual std::optional<ParamId> GetReservedInternalParamId(std::uint32_t slot, std::int32_t index) const = 0;
    virtual std::optional<ParamId> GetReservedStateParamId(std::uint32_t slot, std::int32_t index) const = 0;

    virtual ParamValue GetParamValue(ParamId id) const = 0;
    // The value setter for values the engine reported (origin 3).
    virtual void SetParamValueFromEngine(ParamId id, const ParamValue& value) = 0;
    // Message thread: a value a MIDI controller's assignment applied on the audio thread, for a
    // controller the host handed the processor alone (see ControllerRoutes). The engine has it
    // already: the parameter takes it as a controller's value and the host follows where its face
    // needs telling.
    virtual void SetParamValueFromController(ParamId id, float value) = 0;
    // Applies the engine values the processor manager read back for the slots.
    virtual void DeliverPendingEngineValues() = 0;

    // Audio: on while host points on the MIDI CC helper parameters are to be ignored.
    virtual bool IsMidiControllerSwitchOn() const = 0;
    // Audio: the current assignment, else the fallback configuration's.
    virtual MidiCcAssignment GetMidiAssignment(std::int32_t controller, std::int32_t channel) const = 0;
    // Audio: whether a controller value applies under a takeover mode; value holds the target's
    // current value on entry and the value to apply on return.
    virtual bool ApplyMidiTakeover(std::int32_t controller, std::int32_t channel, std::int32_t mode, float& value,
                                   float controllerValue) = 0;

    // Audio and message thread: what the audio thread does for MIDI learn (see MidiLearnWatch); none
    // without MIDI learn.
    virtual MidiLearnWatch* GetMidiLearnWatch() { return nullptr; }
    // Message thread: a controller the audio thread heard while learning, to learn as one that came
    // the controller's own way.
    virtual void LearnHeardController(std::int32_t /*controller*/, std::int32_t /*channel*/) {}

    // None when there are no macros.
    virtual IMacroMappings* GetParamMappingMgr() = 0;
    // None when there is no MIDI output manager.
    virtual OutputMidiQueues* GetOutputMidiManager() = 0;
};

} // namespace Norvane::WrapperLib
