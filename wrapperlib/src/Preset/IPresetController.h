#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPlaylistHardware;
class IUndoSystem;
class PresetData;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::WrapperLib {

// What the preset manager, its loader and its parameter bridge ask of the plug-in controller.
//
// Every slot has two parameter sets: the live one the instrument plays and the loading one a
// preset is prepared in. Value reads and writes go to the loading set when they run on the preset
// loader's thread during an asynchronous load (AsyncPresetLoader::UsesLoadingSet), to the live
// set otherwise; the controller makes that choice, the callers never name a set.
class IPresetController
{
public:
    virtual ~IPresetController() = default;

    // ---- parameter values of the set in force for the calling thread ----
    virtual std::optional<ParamValue> GetParamValue(ParamId id) const = 0;
    // False when the slot has no such parameter or refuses the value; nothing changes then.
    virtual bool TryApplyValueToParam(std::int32_t origin, ParamId id, const ParamValue& value) = 0;
    // Message thread: a write of the live set (reserved parameters of the manager).
    virtual void SetParamValue(std::int32_t origin, ParamId id, const ParamValue& value) = 0;
    // The id of a parameter of the slot by name, in the set in force for the calling thread.
    virtual std::optional<ParamId> FindParamId(std::uint32_t slot, const std::string& name) const = 0;
    // The slot's reserved multi-mode parameter, none when the slot has none.
    virtual std::optional<ParamId> GetMultiModeParamId(std::uint32_t slot) const = 0;

    // ---- instruments and the two sets of a slot ----
    virtual InstrumentId GetSlotInstrument(std::uint32_t slot) const = 0;
    // Makes the slot ready for a preset of that instrument before its values are written.
    virtual void SetSlotInstrument(std::uint32_t slot, InstrumentId instrument) = 0;
    // Message thread, second step of a load: the loading set becomes the live one.
    virtual void SwapSlotSets(std::uint32_t slot) = 0;
    // Message thread, after the swap: the loading set catches up with the new live one.
    virtual void SyncLoadingSetAfterLoad(std::uint32_t slot) = 0;
    // Message thread, after the swap: the slot's engine takes the values of its live set, and the
    // host is told to read the values again. Values put in by a load reach no engine otherwise.
    virtual void SendSlotValuesToEngine(std::uint32_t slot) = 0;
    // Loader thread, between the two steps of a load: the slots' processors are exchanged for new
    // ones that already hold the loading set's values, the playing ones faded out, so the new
    // sound starts without a jump. Controllers without engines do nothing.
    virtual void ExchangeEnginesForLoad(const std::vector<std::uint32_t>& /*slots*/) {}
    // A load given up after its first step: the loading set goes back to the live values.
    virtual void DiscardLoadingSet(std::uint32_t slot) = 0;
    // Macro mappings of the slot after its values changed (0: the whole preset), from the manager's
    // current preset: the one just loaded.
    virtual void ReloadMappings(std::uint32_t slot) = 0;
    // Remaps the destinations of one macro of a mapping page whose ranges left 0..1; true when
    // something was repaired.
    virtual bool RepairMacroRanges(std::uint32_t page, std::uint64_t macroIndex) = 0;
    // The same remapping for the destinations of every macro of the page whose range ends are
    // among rangeEnds: values a preset gave outside 0..1, which the instrument held within 0..1
    // instead. Their ranges become 0..1 with the destination's value kept; true when any was.
    virtual bool ResetMacroRanges(std::uint32_t /*page*/, const std::vector<std::uint32_t>& /*rangeEnds*/)
    {
        return false;
    }
    // Whether the parameter of that name is the minimum or maximum of a macro slot's range.
    virtual bool IsMacroRangeEnd(std::uint32_t /*slot*/, const std::string& /*name*/) const { return false; }
    // Makes one macro (single) or every macro of the slot afresh with its default name and label;
    // false for a single macro index out of range or a controller without macros.
    virtual bool GenerateSlotMacros(std::uint32_t /*slot*/, std::uint64_t /*macroIndex*/, bool /*single*/)
    {
        return false;
    }
    // Rebuilds the slot's mappings and macros from the mapping configuration and the current
    // preset; single: only that macro, which takes its default destinations, the others keep the
    // preset's.
    virtual bool ReloadSlotMappings(std::uint32_t slot, std::uint64_t /*macroIndex*/, bool /*single*/)
    {
        ReloadMappings(slot);
        return true;
    }

    // ---- controller states ----
    virtual bool IsRestoringState() const = 0;
    virtual bool IsApplyingPresetData() const = 0;
    virtual bool IsSlotLoading() const = 0;
    virtual void SetPresetLoadingFlag(bool on) = 0;
    virtual bool GetPresetLoadingFlag() const = 0;
    virtual void SetPreviewMode(bool on) = 0;
    virtual bool IsPreviewMode() const = 0;

    // ---- undo ----
    virtual JuceNorvaneLib::IUndoSystem* GetUndoSystem() = 0;
    virtual void BeginPresetChange(int kind) = 0;
    virtual void EndPresetChange() = 0;
    virtual void CancelPresetChange() = 0;
    virtual void PrepareLoadUndo(std::uint32_t slot) = 0;

    // ---- state restore from preset data ----
    virtual bool SetStateFromPresetData(const JuceNorvaneLib::PresetData& preset, bool applyModified) = 0;

    // ---- editor ----
    // Message thread: the view of part 1 or 2 of the current preset is shown in the editor (built
    // when the part's instrument changed). May throw; controllers without an editor show nothing.
    virtual void ShowPartView(std::uint32_t /*part*/) {}
    // Makes the hardware controller of that name the one the plug-in talks to.
    virtual void SelectMidiController(const std::string& /*name*/) {}
    // The hardware controller's playlist screen (not owned); null without a hardware manager.
    virtual JuceNorvaneLib::IPlaylistHardware* GetPlaylistHardware() { return nullptr; }
    // Speaks the text to a screen reader while the plug-in's accessibility mode is on.
    virtual void AnnounceForAccessibility(const std::string& /*text*/) const {}
    // Whether the host is the maker's standalone application.
    virtual bool IsStandalone() const { return false; }
    // Message thread: writes the instrument's NKS description on the user's desktop and shows it
    // in a menu; controllers without the layout show nothing.
    virtual void ShowNksDescription() {}

    // ---- per-slot settings (an ordered map key -> text per slot) ----
    virtual std::optional<std::string> GetSlotSetting(std::uint32_t slot, const std::string& key) const = 0;
    virtual void SetSlotSetting(std::uint32_t slot, const std::string& key, const std::string& value,
                                bool save) = 0;
};

} // namespace Norvane::WrapperLib
