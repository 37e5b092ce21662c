#pragma once

#include "MidiOut/HardwarePreset.h"
#include "MidiOut/IHardwareBrowser.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

class IParamListener;
struct ParameterDescriptor;

// What the hardware state manager asks of the controller core. Message thread.
class IOutputHWHost
{
public:
    virtual ~IOutputHWHost() = default;

    // Slot 0's reserved parameters by their index: the framework's own ("Hardware Display", the
    // soft-connect pair) and those the instrument's description declares (LEDs, parts).
    virtual std::optional<ParamId> GetFrameworkParamId(std::int32_t index) const = 0;
    virtual std::optional<ParamId> GetDescribedParamId(std::int32_t index) const = 0;
    virtual const ParameterDescriptor* GetDescriptor(ParamId id) const = 0;
    virtual std::optional<ParamValue> GetParamValue(std::uint32_t id) const = 0;
    // Written as the hardware state manager's own change (its origin), so that the output actions
    // carry it to the controller.
    virtual void SetHardwareParam(ParamId id, const ParamValue& value) = 0;
    // The slot (0-2) the parameter belongs to.
    virtual std::uint32_t GetParamSlot(ParamId id) const = 0;

    // For the screen buttons bound to a parameter. A host without parameters of its own resolves
    // no name (kNoParamId) and registers no listener.
    virtual ParamId GetParamIdFromName(const std::string& /*name*/) const { return kNoParamId; }
    virtual void AddParamListener(ParamId /*id*/, IParamListener& /*listener*/) {}
    // The browse encoder's turn applied to a parameter (a step is 1/127, at least one list item).
    virtual void StepParamByEncoder(ParamId /*id*/, std::int32_t /*steps*/, float /*fraction*/) {}

    // The controller currently selected for output, and its definition's flags.
    virtual std::string GetCurrentControllerName() const = 0;
    virtual std::uint32_t GetCurrentControllerFlags() const = 0;

    // The macro manager's page selection as the hardware's part button makes it.
    virtual void SelectSlotFromHardware(int currentPage, int slot) = 0;
    // Until then the macro pages the part buttons select are not there.
    virtual bool IsInitialized() const { return true; }

    // ---- what a read-out shows
    // A macro or a hardware-mapped control: the name its mapping goes by, and the parameter it
    // drives with the value the mapping gives that parameter at the control's value.
    struct MappedControl
    {
        std::string mName;
        // None: the control drives nothing.
        std::optional<ParamId> mDestination;
        float mDestinationValue = 0.0f;
    };
    // Nothing for a parameter that drives no other.
    virtual std::optional<MappedControl> ResolveMappedControl(ParamId /*id*/, float /*value*/) { return std::nullopt; }
    // The number that asks the engine for its own wording of the parameter's value (written to
    // "TOOLTIP_UPDATE"; the answer comes back in "TOOLTIP_TEXT"); -1 when the engine is not asked.
    virtual std::int32_t GetTooltipNumber(ParamId /*id*/) const { return -1; }

    // ---- the parts of a two-part preset, changed as the controller's own edits that show on the
    // hardware. A host without parts changes nothing.
    // The key-range field the manager's range editor has selected, by steps.
    virtual void StepPartRange(int /*steps*/) {}
    virtual void StepPartOctave(int /*part*/, int /*steps*/) {}
    virtual void StepPartMidiChannel(int /*part*/, int /*steps*/) {}

    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;

    // The loaded preset; nothing without a preset manager.
    virtual std::optional<HardwarePreset> GetCurrentPreset() const = 0;
    virtual bool IsCurrentPresetModified() const = 0;
    virtual bool CanSaveCurrentPreset() const = 0;
    // Null while the preset manager has no browser.
    virtual IHardwareBrowser* GetHardwareBrowser() = 0;
    // The like toggle of the current result; the hardware shows the new state.
    virtual void ToggleCurrentPresetLiked() = 0;
    // The controller's own handling of the filter encoder and its push (the "Browse Filter" and
    // "Validate Filter" commands), which the full-size controller's browsing states fall back on.
    virtual void BrowseFilterFromHardware(int step, float value) = 0;
    virtual void ValidateFilterFromHardware(bool pressed) = 0;

    // Read to the user by the system's screen reader, when the user switched that on.
    virtual void Announce(const std::string& text) = 0;
    // The editor's copy of what the hardware screen shows.
    virtual void SetHardwareDisplayText(const std::string& text) = 0;
    // The maker's standalone shell: only there a soft disconnect goes out to an unlocked port.
    virtual bool IsMakerStandalone() const = 0;
    virtual void SendSoftDisconnectIfUnlocked() = 0;
};

} // namespace Norvane::WrapperLib
