/*
 * Gives the editor's views one narrow way into the plug-in object. Each call goes straight to the
 * member that holds the answer, and the site keeps no state of its own beyond a reference to its
 * owner. Questions about parameters and settings go to the parameter sets, mostly for slot 0,
 * while opening and closing slot views goes to the editor views part. A value written by a view
 * leaves through the common change call, marked as internal.
 */
#pragma once

#include "Commands/ReservedCommandRules.h"
#include "EditorViews/EditorViews.h"
#include "EditorViews/HostEditorView.h"
#include "EditorViews/IEditorViewsSite.h"
#include "ParamModel/ReservedIdTables.h"
#include "Preset/InstrumentTable.h"
#include "Slots/SlotValueAnnouncer.h"
#include "VST3/BaseController.h"
#include "PresetHosting/PresetHosting.h"
#include "EditorHost/JucedBaseView.h"
#include "EditorHost/JucedUIBuilder.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

// What the editor's part views and deferred calls reach of the plug-in object, answered by the
// parts that own each. Message thread.
struct BaseController::EditorViewsSite final : IEditorViewsSite
{
    // Only the reference is stored here. The owner's parts are reached at the time of each call,
    // so they must exist by then, and the owner must outlive this site.
    explicit EditorViewsSite(BaseController& owner) : mOwner(owner) {}

    EditorBuildServices EditorBuild() override { return mOwner.EditorBuild(); }
    JuceNorvaneLib::Performance::PerformanceManagerImpl* GetPerformanceRecorder() override
    {
        return &mOwner.mPerformance.Recorder();
    }
    void AnnounceSlotValues(std::uint32_t slot) override
    {
        mOwner.mSlotAnnouncer->AnnounceSlotValues(slot, static_cast<std::uint32_t>(kOriginInternal));
    }
    std::optional<ParamId> GetLiveSlotReservedInternalId(std::int32_t index, std::uint32_t slot) const override
    {
        return mOwner.mParams.GetLiveReservedInternalParamId(index, slot);
    }
    bool IsTerminating() const override { return mOwner.IsTerminating(); }

    const std::vector<JuceNorvaneLib::PresetDataId>* GetCurrentPresetParts() const override
    {
        return mOwner.mPresetHosting->CurrentPresetParts();
    }
    std::string GetInstrumentName(std::int32_t instrument) const override
    {
        // The namespace is needed: the bare name would find this method instead of the library's
        // function.
        return JuceNorvaneLib::GetInstrumentName(instrument, true);
    }
    std::string GetInstrumentSplashName(std::int32_t instrument) override
    {
        return mOwner.mPresetHosting->GetInstrumentSplashName(instrument);
    }
    bool IsSlotPlaying(std::uint32_t slot) const override { return mOwner.mParams.IsSlotPlaying(slot); }
    bool BuildPluginSlotView(std::uint32_t slot, const std::string& instrumentName, bool checkCase) override
    {
        return mOwner.mEditorViews->BuildSlotView(slot, instrumentName, checkCase);
    }
    void ClosePluginSlotView(std::uint32_t slot, bool notify) override
    {
        mOwner.mEditorViews->CloseSlotView(slot, notify);
    }

    JucedBaseView* GetOpenView() const override { return mOwner.mHostView->GetOpenView(); }
    ParamId GetLiveEditorSettingId(std::int32_t index) const override
    {
        // Reads slot 0's table directly, with no range check. The index must lie inside the table,
        // since the cast turns -1 into the largest size_t.
        return mOwner.mParams.Live().mReserved[0].mState[static_cast<std::size_t>(index)];
    }
    std::optional<ParamId> GetEditorSettingId(std::int32_t index) const override
    {
        // Unlike the direct table read above, this lookup can answer that there is no id.
        return mOwner.mParams.GetReservedStateParamId(index, 0);
    }
    const BaseParameter* FindParam(ParamId id) const override { return mOwner.mParams.FindParamInterface(id, 0); }
    std::optional<ParamValue> GetParamValue(ParamId id) const override { return mOwner.mParams.GetParamValue(id); }
    std::int32_t ItemIndexOf(ParamId id, float value) const override
    {
        // A parameter that is not found reaches the rules as a null pointer.
        return ReservedCommandRules::ItemIndexOf(mOwner.mParams.FindParamInterface(id, 0), value);
    }
    std::optional<float> GetSavedGuiValue(const std::string& name) const override
    {
        // The 0 is only a starting value. The returned flag decides, so a saved 0.0 comes back as
        // 0.0 and a missing name as an empty optional.
        float saved = 0.0f;
        return mOwner.mParams.Live().mSlots[0].mPreferences.GetGuiValue(name, saved) ? std::optional<float>(saved)
                                                                                      : std::nullopt;
    }
    void WriteInternal(ParamId id, float value) override
    {
        // A local value is handed over, so nothing the change call does to it reaches the view.
        ParamValue written(value);
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, written);
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
