#pragma once

#include "Macros/IMappingController.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

class IMacroBridgeSite;

// The macro manager's view of the instrument, and of its preset manager and undo history, over the
// site it is handed. A bridge rather than more faces of the instrument: the manager's value and
// descriptor queries share names with the instrument's other faces but answer in other forms (a
// reference instead of an optional, 0 instead of -1 for an unknown id). The plug-in object's macro
// site holds it, so it is made before the macro hosting and goes after it.
//
// Threads: the message thread, but for ReadParamFloatFromAnyThread, which the macro evaluation calls
// on the audio thread too: it reads the live set's fixed tables and the parameter's atomic copy,
// and neither locks nor allocates.
class MacroControllerBridge final : public IMappingController,
                                    public IMappingPresetManager,
                                    public IMappingUndoSystem,
                                    public IMappingBrowserController
{
public:
    // The site outlives this object.
    explicit MacroControllerBridge(IMacroBridgeSite& site) : mSite(site) {}

    // ---- IMappingController
    std::uint32_t GetSlotCount() const override;
    InstrumentId GetSlotInstrumentId(std::uint32_t slot) const override;
    const ParameterDescriptor& GetParamDescriptor(ParamId id) const override;
    const ParamValue& GetParamValue(ParamId id) const override;
    bool HasParam(ParamId id) const override;
    float GetParamFloatValue(ParamId id) const override;
    float ReadParamFloatFromAnyThread(ParamId id) const override;
    std::uint32_t GetParamValueCount(ParamId id) const override;
    bool IsParamDiscrete(ParamId id) const override;
    bool SetParamValue(std::int32_t origin, ParamId id, ParamValue& value) override;
    bool SetParamValueFromAnyThread(std::int32_t origin, ParamId id, ParamValue& value) override;
    void SetParamName(ParamId id, const std::string& name) override;
    void BeginEdit(std::int32_t origin, ParamId id) override;
    void EndEdit(std::int32_t origin, ParamId id) override;
    std::int32_t GetEditedParamId() const override;
    void AddParamListener(ParamId id, IParamListener& listener) override;
    void RemoveParamListenerById(ParamId id, IParamListener& listener) override;
    std::optional<ParamId> GetReservedInternalParamId(std::int32_t index, std::uint32_t slot) const override;
    std::optional<ParamId> GetReservedVstParamId(std::int32_t index, std::uint32_t slot) const override;
    bool HoldsAudioSample(ParamId id) const override;
    void MirrorPresetValue(ParamId id, float value) override;
    std::string GetInstrumentName(InstrumentId instrument, bool withVersion) const override;
    InstrumentId GetInstrumentIdFromName(const std::string& name) const override;
    bool IsEffectInstrument(InstrumentId instrument) const override;
    void SetMidiAssignMode(bool on) override;
    void SetMidiAssignSelectedParamId(std::int32_t id, bool notify) override;
    void OnMapAssignModeChanged(bool on) override;
    void RecordParameterUndoChange(std::int32_t origin, ParamId id, const ParamValue& oldValue, bool merge) override;
    bool HasFallbackMidiAssignment(ParamId id) const override;
    std::int32_t GetPresetGroup(ParamId id) const override;

    // ---- IMappingPresetManager: the object's preset manager, when it has one
    void MarkPresetModified(std::int32_t id, std::uint32_t slot, std::int32_t presetGroup) override;
    IMappingUndoSystem* GetUndoSystem() override { return this; }
    bool IsControllerBusy() const override;
    bool IsPartSlotAvailable(std::uint32_t part) const override;
    const MappingPresetView* GetCurrentPreset() const override;
    IMappingBrowserController* GetPresetBrowserController() override { return this; }
    void RefreshHardwareMappingPage() override {}

    // ---- IMappingUndoSystem: the object's undo history
    bool IsBusy() const override;
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override;

    // ---- IMappingBrowserController: the object has no preset browser; page changes are allowed
    // and need nothing further.
    bool AllowHardwarePageChange(std::uint32_t, std::uint32_t) override { return true; }
    bool OnMappingPageChanged(std::uint32_t) override { return true; }
    bool OnMappingsReloaded(std::uint32_t) override { return true; }

private:
    IMacroBridgeSite& mSite;
    // The current preset as the manager reads it, rebuilt on each request.
    mutable MappingPresetView mPresetView;
};

} // namespace Norvane::WrapperLib
