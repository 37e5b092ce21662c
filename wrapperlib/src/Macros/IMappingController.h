#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptor.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

class IParamListener;

// What the mapping code reads of a preset (the preset manager's current preset) to reload and
// convert its mappings.
struct MappingPresetView
{
    std::map<std::string, float> mFloatValues;
    // Data values by name; the first four bytes of a destination are a signed 32-bit index.
    std::map<std::string, std::string> mDataValues;
    std::int32_t mMainInstrument = 0;
    // 0 single, 1 multi.
    std::int32_t mMultiState = 0;
    // A reload takes the page from "MapControllerTab".
    bool mTakePageFromTab = false;
    bool mConvertedFromSingle = false;
    std::int32_t mPart1Instrument = 0;
    std::int32_t mPart2Instrument = 0;
    std::string mVersion;
    // The instrument of each entry of the part list, 0 for an empty part.
    std::vector<std::int32_t> mPartInstruments;
    // Identity.
    bool mIsFactory = false;
    std::int32_t mMode = 0;
    bool mFromState = false;
    bool mPartFlagA = false;
    bool mPartFlagB = false;
    std::int32_t mPlaylist = 0;
    std::string mFirstVersion;
};

// The undo history, as the mapping edits record in it.
class IMappingUndoSystem
{
public:
    virtual bool IsBusy() const = 0;
    virtual void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) = 0;

protected:
    ~IMappingUndoSystem() = default;
};

// The hooks of the preset browser controller that page changes call.
class IMappingBrowserController
{
public:
    virtual bool AllowHardwarePageChange(std::uint32_t currentPage, std::uint32_t requestedPage) = 0;
    virtual bool OnMappingPageChanged(std::uint32_t page) = 0;
    virtual bool OnMappingsReloaded(std::uint32_t page) = 0;

protected:
    ~IMappingBrowserController() = default;
};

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

    // Operations of the mapping edits, the slot loading and the mode parameters.
    // MIDI learn: switches its mode and publishes its selected parameter (-1 for none).
    virtual void SetMidiAssignMode(bool on) = 0;
    virtual void SetMidiAssignSelectedParamId(std::int32_t id, bool notify) = 0;
    virtual void OnMapAssignModeChanged(bool on) = 0;
    virtual void RecordParameterUndoChange(std::int32_t origin, ParamId id, const ParamValue& oldValue, bool merge) = 0;
    // Whether the fallback MIDI configuration assigns a controller absolutely to the parameter.
    virtual bool HasFallbackMidiAssignment(ParamId id) const = 0;
    // The preset group of the parameter's descriptor, -1 for none.
    virtual std::int32_t GetPresetGroup(ParamId id) const = 0;

protected:
    ~IMappingController() = default;
};

// What the mapping manager asks of the preset manager.
class IMappingPresetManager
{
public:
    // Marks the current preset (the one of the slot) as modified by an edit of id.
    virtual void MarkPresetModified(std::int32_t id, std::uint32_t slot, std::int32_t presetGroup) = 0;

    // Null while the controller has no undo history.
    virtual IMappingUndoSystem* GetUndoSystem() = 0;
    // While a preset is being applied the manager leaves reloading to the end of that work.
    virtual bool IsControllerBusy() const = 0;
    virtual bool IsPartSlotAvailable(std::uint32_t part) const = 0;
    // The preset being loaded or last loaded; null before the first.
    virtual const MappingPresetView* GetCurrentPreset() const = 0;
    // Null until the preset browser exists.
    virtual IMappingBrowserController* GetPresetBrowserController() = 0;
    // Shows the mapping page on a connected hardware controller; nothing without hardware output.
    virtual void RefreshHardwareMappingPage() = 0;

protected:
    ~IMappingPresetManager() = default;
};

// The two editor components that show mappings, as the manager reaches them. They register with
// the manager and unregister before they go; the manager never owns them.
class ISourceLabelView
{
public:
    virtual void ClearLabel() = 0;

    // Label updates of the mapping code. SetLabel repaints the whole selector, or only its drawn
    // bounds when asked.
    virtual void SetLabel(const std::string& text, bool repaintDrawBoundsOnly) = 0;
    // The mapping slot the selector shows, -1 for the source as a whole.
    virtual std::int32_t GetMappingIndex() const = 0;
    virtual bool ShowsPrefix() const = 0;
    // Stores the defined state and emits "SetParamDefined" with it.
    virtual void SetParamDefined(bool defined) = 0;
    virtual bool IsParamDefined() const = 0;
    // Emits "SetParamDefined" without storing.
    virtual void EmitDefinedState(std::int32_t state) = 0;
    virtual void SetNbDiscretizationSteps(std::int32_t steps) = 0;
    virtual void SetBipolar(std::int32_t bipolar) = 0;
    virtual bool IsClickable() const = 0;
    // Accepts mouse clicks and emits "EnableClick" with 1.
    virtual void EnableClick() = 0;
    // Emits "SetAssociatedMacroDefined".
    virtual void SetAssociatedMacroDefined(bool defined) = 0;

protected:
    ~ISourceLabelView() = default;
};

class IMacroPanelView
{
public:
    virtual void RebindSlotControls(std::uint32_t slot) = 0;

    virtual void Refresh() = 0;
    virtual void UpdateToolbarEnablement() = 0;
    virtual void LeaveAssignMode() = 0;
    // Repaints the add-destination button when the panel has one.
    virtual void RepaintAddDestination() = 0;

protected:
    ~IMacroPanelView() = default;
};

} // namespace Norvane::WrapperLib
