/*
 * Turns the preset side's requests into calls on the parts of the plug-in object that do the work,
 * with no state beyond a reference to the owner. Values are read from the parameter sets and
 * written through the road of changes; instrument set-up and engine exchange go to the slots,
 * ranges and mappings to the macros, loading flags and undo brackets to the preset hosting.
 * Nothing here locks or changes thread, so during an asynchronous load the part behind a call has
 * to cope with the loader's thread.
 */
#pragma once

#include "EditorViews/EditorViews.h"
#include "Hardware/HardwareCommands.h"
#include "Macros/MacroHosting.h"
#include "Messages/MessageHandling.h"
#include "MidiOut/OutputHWManager.h"
#include "NKS/NKSHostChannel.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Preset/IPresetController.h"
#include "PresetHosting/PresetHosting.h"
#include "Slots/SlotHosting.h"
#include "State/StateKeeper.h"
#include "VST3/BaseController.h"
#include "HostLink/HostLink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
// Names are enough for the signatures below, which use these three only by pointer or reference.
class IPlaylistHardware;
class IUndoSystem;
class PresetData;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::WrapperLib {

// What the preset manager, its loader and its parameter bridge reach of the plug-in object,
// answered by its parameter sets, its slots, its macros, its history and its editor. Message
// thread, and the preset loader's thread during an asynchronous load (the value reads and writes,
// the instrument set-up and the engine exchange), as the interface says of each.
struct BaseController::PresetSite final : IPresetController
{
    explicit PresetSite(BaseController& owner) : mOwner(owner) {}

    std::optional<ParamValue> GetParamValue(ParamId id) const override { return mOwner.mParams.GetParamValue(id); }
    // Answered in BaseControllerPresets.cpp.
    bool TryApplyValueToParam(std::int32_t origin, ParamId id, const ParamValue& value) override;
    void SetParamValue(std::int32_t origin, ParamId id, const ParamValue& value) override
    {
        // The change takes its value by non-const reference, so it works on a copy and the
        // caller's const value stays as it was. The cast only turns the signed origin into the
        // unsigned one the change expects; -1 would arrive as 4294967295.
        ParamValue copy(value);
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(origin), id, copy);
    }
    std::optional<ParamId> FindParamId(std::uint32_t slot, const std::string& name) const override
    {
        return mOwner.mParams.FindParamId(slot, name);
    }
    std::optional<ParamId> GetMultiModeParamId(std::uint32_t slot) const override
    {
        // Found by its literal name, so renaming the parameter would make this come back empty
        // without any compile error.
        return mOwner.mParams.FindParamId(slot, "MultiMode");
    }

    InstrumentId GetSlotInstrument(std::uint32_t slot) const override
    {
        return mOwner.mParams.GetSlotInstrument(slot);
    }
    void SetSlotInstrument(std::uint32_t slot, InstrumentId instrument) override
    {
        mOwner.mSlots->SetSlotInstrument(slot, instrument);
    }
    // The second argument is fixed to true here; the preset side has no way to ask for false.
    void SwapSlotSets(std::uint32_t slot) override { mOwner.mSlots->SwapSlotSets(slot, true); }
    void SyncLoadingSetAfterLoad(std::uint32_t slot) override { mOwner.mSlots->SyncLoadingSetAfterLoad(slot); }
    void SendSlotValuesToEngine(std::uint32_t slot) override { mOwner.mSlots->SendSlotValuesToEngine(slot); }
    // The slots go on as one list and not one by one, so a load of several slots reaches the slot
    // hosting as a single exchange.
    void ExchangeEnginesForLoad(const std::vector<std::uint32_t>& slots) override
    {
        mOwner.mSlots->ExchangeEnginesForLoad(slots);
    }
    void DiscardLoadingSet(std::uint32_t slot) override { mOwner.mSlots->DiscardLoadingSet(slot); }
    void ReloadMappings(std::uint32_t slot) override { mOwner.mMacros->ReloadMappings(slot); }
    // The first number is a page here but a slot in the calls around it. Both are plain 32-bit
    // numbers, so the compiler does not notice when one is passed for the other.
    bool RepairMacroRanges(std::uint32_t page, std::uint64_t macroIndex) override
    {
        return mOwner.mMacros->RepairMacroRanges(page, macroIndex);
    }
    bool ResetMacroRanges(std::uint32_t page, const std::vector<std::uint32_t>& rangeEnds) override
    {
        return mOwner.mMacros->ResetMacroRanges(page, rangeEnds);
    }
    bool IsMacroRangeEnd(std::uint32_t slot, const std::string& name) const override
    {
        return mOwner.mMacros->IsMacroRangeEnd(slot, name);
    }
    bool GenerateSlotMacros(std::uint32_t slot, std::uint64_t macroIndex, bool single) override
    {
        return mOwner.mMacros->GenerateSlotMacros(slot, macroIndex, single);
    }
    bool ReloadSlotMappings(std::uint32_t slot, std::uint64_t macroIndex, bool single) override
    {
        return mOwner.mMacros->ReloadSlotMappings(slot, macroIndex, single);
    }

    bool IsRestoringState() const override { return mOwner.mPresetHosting->IsRestoringState(); }
    // Shares its answer with IsRestoringState: applying preset data counts as restoring state, so
    // a change to that flag's meaning reaches the callers of both.
    bool IsApplyingPresetData() const override { return mOwner.mPresetHosting->IsRestoringState(); }
    // Takes no slot, so the answer cannot tell the caller which slot is meant.
    bool IsSlotLoading() const override { return mOwner.mParams.IsSlotLoading(); }
    void SetPresetLoadingFlag(bool on) override { mOwner.mPresetHosting->SetPresetLoadingFlag(on); }
    bool GetPresetLoadingFlag() const override { return mOwner.mPresetHosting->GetPresetLoadingFlag(); }
    void SetPreviewMode(bool on) override { mOwner.mPresetHosting->SetPreviewMode(on); }
    bool IsPreviewMode() const override { return mOwner.mPresetHosting->IsPreviewMode(); }

    // The address of a reference, hence never null; the undo system stays the history's and
    // callers must not delete it.
    JuceNorvaneLib::IUndoSystem* GetUndoSystem() override { return &mOwner.mHistory.GetUndo(); }
    // A load is recorded as one undoable change from its beginning to its end.
    void BeginPresetChange(int kind) override { mOwner.mPresetHosting->BeginPresetChange(kind); }
    void EndPresetChange() override { mOwner.mPresetHosting->EndPresetChange(); }
    void CancelPresetChange() override { mOwner.mPresetHosting->CancelPresetChange(); }
    // Left empty because BeginPresetChange and EndPresetChange bracket the load as a whole, which
    // leaves nothing to prepare for a single slot.
    void PrepareLoadUndo(std::uint32_t /*slot*/) override {}

    bool SetStateFromPresetData(const JuceNorvaneLib::PresetData& preset, bool applyModified) override
    {
        return mOwner.mState->SetStateFromPresetData(preset, applyModified);
    }

    void ShowPartView(std::uint32_t part) override { mOwner.mEditorViews->ShowPartView(part); }
    void SelectMidiController(const std::string& name) override { mOwner.mMessages->SelectMidiControllerByName(name); }
    // The conversion to the interface pointer needs the full type of the hardware manager, which
    // is why its header is included above. A null manager would reach the caller as null.
    JuceNorvaneLib::IPlaylistHardware* GetPlaylistHardware() override { return mOwner.OutputMidi().GetOutputHWManager(); }
    void AnnounceForAccessibility(const std::string& text) const override { mOwner.mHardware->AnnounceForAccessibility(text); }
    bool IsStandalone() const override { return mOwner.Host().IsStandalone(); }
    void ShowNksDescription() override { mOwner.mNksChannel->ShowDescription(); }

    // An empty optional means there is no such setting, which differs from a setting that holds an
    // empty string.
    std::optional<std::string> GetSlotSetting(std::uint32_t slot, const std::string& key) const override
    {
        return mOwner.mParams.GetSlotSetting(slot, key);
    }
    void SetSlotSetting(std::uint32_t slot, const std::string& key, const std::string& value, bool save) override
    {
        mOwner.mParams.SetSlotSetting(slot, key, value, save);
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
