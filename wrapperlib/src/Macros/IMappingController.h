#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptor.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

class IParamListener;

// What the mapping manager asks of the plug-in controller that owns it. Everything runs on the
// message thread unless an operation says otherwise.
class IMappingController
{
public:
    virtual std::uint32_t GetSlotCount() const = 0;
    // 0 for an empty slot.
    virtual InstrumentId GetSlotInstrumentId(std::uint32_t slot) const = 0;

    // The descriptor of the parameter in the instrument of its slot; never fails (a default
    // descriptor with an empty name stands for an unknown id).
    virtual const ParameterDescriptor& GetParamDescriptor(ParamId id) const = 0;
    // Throws std::out_of_range "ParamInterface " id " not found" for an unknown id.
    virtual const ParamValue& GetParamValue(ParamId id) const = 0;
    virtual bool HasParam(ParamId id) const = 0;
    // 0 for an unknown id; a data value logs and reads as 0.
    virtual float GetParamFloatValue(ParamId id) const = 0;
    // Any thread, the audio thread included: the parameter's current float, read without locking
    // or allocating; 0 for an unknown id or a data parameter.
    virtual float ReadParamFloatFromAnyThread(ParamId id) const = 0;
    // Number of named values; 0 when it has none (and for an unknown id).
    virtual std::uint32_t GetParamValueCount(ParamId id) const = 0;
    virtual bool IsParamDiscrete(ParamId id) const = 0;

    // Moves value into the parameter and tells its listeners (origins 1 and 4 excepted). Off the
    // message thread the write is posted. False when refused.
    virtual bool SetParamValue(std::int32_t origin, ParamId id, ParamValue& value) = 0;
    // As SetParamValue, but an equal value is not written again.
    virtual bool SetParamValueFromAnyThread(std::int32_t origin, ParamId id, ParamValue& value) = 0;
    // An empty name restores the descriptor's name.
    virtual void SetParamName(ParamId id, const std::string& name) = 0;

    // Host edit gestures; -1 when no parameter is being edited.
    virtual void BeginEdit(std::int32_t origin, ParamId id) = 0;
    virtual void EndEdit(std::int32_t origin, ParamId id) = 0;
    virtual std::int32_t GetEditedParamId() const = 0;

    // Registers the listener on the parameter; throws std::out_of_range for an unknown id.
    virtual void AddParamListener(ParamId id, IParamListener& listener) = 0;
    // Ignores an id the listener does not watch.
    virtual void RemoveParamListenerById(ParamId id, IParamListener& listener) = 0;

    // Reserved parameters by table index and slot; none when the instrument lacks them.
    virtual std::optional<ParamId> GetReservedInternalParamId(std::int32_t index, std::uint32_t slot) const = 0;
    virtual std::optional<ParamId> GetReservedVstParamId(std::int32_t index, std::uint32_t slot) const = 0;

    // Whether the data parameter holds an audio sample with a path.
    virtual bool HoldsAudioSample(ParamId id) const = 0;

    // The host-state mirror of a preset value.
    virtual void MirrorPresetValue(ParamId id, float value) = 0;

    // The shared instrument table: the name (with the major version when asked), the id of a full
    // name (0 when none) and whether an instrument is an effect.
    virtual std::string GetInstrumentName(InstrumentId instrument, bool withVersion) const = 0;
    virtual InstrumentId GetInstrumentIdFromName(const std::string& name) const = 0;
    virtual bool IsEffectInstrument(InstrumentId instrument) const = 0;

protected:
    ~IMappingController() = default;
};

// What the mapping manager asks of the preset manager.
class IMappingPresetManager
{
public:
    // Marks the current preset (the one of the slot) as modified by an edit of id.
    virtual void MarkPresetModified(std::int32_t id, std::uint32_t slot, std::int32_t presetGroup) = 0;

protected:
    ~IMappingPresetManager() = default;
};

// The two editor components that show mappings, as the manager reaches them. They register with
// the manager and unregister before they go; the manager never owns them.
class ISourceLabelView
{
public:
    virtual void ClearLabel() = 0;

protected:
    ~ISourceLabelView() = default;
};

class IMacroPanelView
{
public:
    virtual void RebindSlotControls(std::uint32_t slot) = 0;

protected:
    ~IMacroPanelView() = default;
};

} // namespace Norvane::WrapperLib
