#pragma once

#include "OutputMidi/IBindableOutputHWHost.h"
#include "Hardware/HardwareBrowserAdaptor.h"

#include "Preset/IUndoSystem.h"

#include <memory>

namespace Norvane::WrapperLib {

class IControllerCore;
class IOutputHWCommands;
class OutputHWManager;
class ParameterModel;
class ParamMappingMgr;
class UndoSystem;
struct InstanceLife;

// What the hardware's host adaptor is handed: the parameters, the road of edits (the hardware's own
// are internal ones), the undo system whose moves the LEDs follow, the macros, the instance's life
// and the plug-in's commands. All outlive the adaptor.
struct OutputHWHostServices
{
    ParameterModel& mParams;
    IControllerCore& mCore;
    UndoSystem& mUndo;
    ParamMappingMgr& mMacros;
    const InstanceLife& mLife;
    IOutputHWCommands& mCommands;
};

// The plug-in as the hardware state manager sees it, and the undo system's listener that keeps the
// undo and redo LEDs current. Message thread.
class OutputHWHostAdaptor final : public IBindableOutputHWHost, public JuceNorvaneLib::IUndoSystem::Listener
{
public:
    explicit OutputHWHostAdaptor(OutputHWHostServices services);
    ~OutputHWHostAdaptor();
    OutputHWHostAdaptor(const OutputHWHostAdaptor&) = delete;
    OutputHWHostAdaptor& operator=(const OutputHWHostAdaptor&) = delete;

    void SetManager(OutputHWManager* manager) override { mManager = manager; }

    std::optional<ParamId> GetFrameworkParamId(std::int32_t index) const override;
    std::optional<ParamId> GetDescribedParamId(std::int32_t index) const override;
    const ParameterDescriptor* GetDescriptor(ParamId id) const override;
    std::optional<ParamValue> GetParamValue(std::uint32_t id) const override;
    void SetHardwareParam(ParamId id, const ParamValue& value) override;
    std::uint32_t GetParamSlot(ParamId id) const override;
    ParamId GetParamIdFromName(const std::string& name) const override;
    void AddParamListener(ParamId id, IParamListener& listener) override;
    void StepParamByEncoder(ParamId id, std::int32_t steps, float fraction) override;
    std::string GetCurrentControllerName() const override;
    std::uint32_t GetCurrentControllerFlags() const override;
    void SelectSlotFromHardware(int currentPage, int slot) override;
    bool IsInitialized() const override;
    std::optional<MappedControl> ResolveMappedControl(ParamId id, float value) override;
    std::int32_t GetTooltipNumber(ParamId id) const override;
    void StepPartRange(int steps) override;
    void StepPartOctave(int part, int steps) override;
    void StepPartMidiChannel(int part, int steps) override;
    bool CanUndo() const override;
    bool CanRedo() const override;
    std::optional<HardwarePreset> GetCurrentPreset() const override;
    bool IsCurrentPresetModified() const override;
    bool CanSaveCurrentPreset() const override;
    IHardwareBrowser* GetHardwareBrowser() override;
    void ToggleCurrentPresetLiked() override;
    void BrowseFilterFromHardware(int step, float value) override;
    void ValidateFilterFromHardware(bool pressed) override;
    void Announce(const std::string& text) override;
    void SetHardwareDisplayText(const std::string& text) override;
    bool IsMakerStandalone() const override;
    void SendSoftDisconnectIfUnlocked() override;

    void OnUndoSystemChanged() override;

private:
    OutputHWHostServices mServices;
    OutputHWManager* mManager = nullptr;
    std::unique_ptr<HardwareBrowserAdaptor> mBrowser;
};

} // namespace Norvane::WrapperLib
