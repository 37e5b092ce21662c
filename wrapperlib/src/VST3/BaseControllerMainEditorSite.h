/*
 * Forwards each request of the main editor to the part of the controller that answers it, so the
 * editor works against IMainEditorSite instead of BaseController. The site keeps no state besides
 * a reference to its owner, so answers are fetched from the owner's parts at the time of the call.
 * Where the message listener, the mixer or the preset manager may be absent, the call does nothing
 * or gives a neutral answer. Values written from here take the parameter road with the internal
 * origin.
 */
#pragma once

#include "Params/ParamChangeOrigin.h"
#include "EditorViews/EditorViews.h"
#include "EditorViews/IMainEditorSite.h"
#include "EditorViews/MainEditor.h"
#include "EngineHosting/EngineHost.h"
#include "Macros/MacroHosting.h"
#include "Macros/ParamMappingMgr.h"
#include "NKS/NKSHostChannel.h"
#include "NorvaneProcessor/PlugInsMixer.h"
#include "Notices/UserNotices.h"
#include "ParamModel/ReservedIdTables.h"
#include "Preset/PresetManager.h"
#include "Processing/AudioProcessing.h"
#include "Slots/SlotValueAnnouncer.h"
#include "Standalone/StandaloneHost.h"
#include "VST3/BaseController.h"
#include "PresetHosting/PresetHosting.h"
#include "VST3/BaseControllerMessageListener.h"
#include "EditorHost/JucedUIBuilder.h"

#include "HostLink/HostLink.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

// What the main editor reaches of the plug-in object, answered by the parts that own each.
// Message thread.
struct BaseController::MainEditorSite final : IMainEditorSite
{
    explicit MainEditorSite(BaseController& owner) : mOwner(owner) {}

    // Turns false again as soon as termination begins, while IsInitialized below does not look at
    // termination.
    bool IsReady() const override { return mOwner.IsInitialized() && !mOwner.IsTerminating(); }
    bool IsInitialized() const override { return mOwner.IsInitialized(); }
    std::shared_ptr<JuceNorvaneLib::Performance::PerformanceManagerImpl> GetPerformanceRecorder() override
    {
        // The caller receives a shared pointer, so the recorder stays alive while the caller holds
        // it.
        return mOwner.mPerformance.Share();
    }

    // The request ends in the main editor itself: BuildInterface does the work and its result is
    // passed back unchanged.
    bool LoadGuiDescription(bool checkCase) override { return mOwner.mMainEditor->BuildInterface(checkCase); }
    EditorBuildServices EditorBuild() override { return mOwner.EditorBuild(); }
    std::uint32_t GetSlotCount() const override { return kSlotCount; }
    std::string GetGuiDescriptionPath() const override { return mOwner.mResources.GuiXml(); }
    std::string GetResourcesVersion() const override { return mOwner.mResources.ResourcesVersion(); }
    SamplesManager* GetSamplesManager(std::uint32_t slot) override
    {
        // The slot's state keeps ownership; the caller only borrows the pointer, which is null
        // when the slot's smart pointer is empty.
        return mOwner.mParams.GetSlotState(slot).mActions.mSamplesManager.get();
    }
    bool HasStandaloneHost() const override { return mOwner.mStandalone->GetHost() != nullptr; }
    void RefreshMacroSourceLabels(bool ignorePageChanges) override
    {
        mOwner.mMacros->Manager().RefreshAllSourceLabels(ignorePageChanges);
    }
    void StopIgnoringMacroPageChanges() override { mOwner.mMacros->StopIgnoringPageChanges(); }
    void CloseSlotView(std::uint32_t slot, bool notify) override { mOwner.mEditorViews->CloseSlotView(slot, notify); }
    bool IsSlotViewOpen(std::uint32_t slot) const override
    {
        // A slot view counts as open exactly while the editor views have a GUI builder for that
        // slot.
        return mOwner.mEditorViews->GetSlotGuiBuilder(slot) != nullptr;
    }

    void RestoreEditorSettings() override
    {
        mOwner.mEditorViews->RestoreGuiSize();
        mOwner.mEditorViews->RestoreRendererSettings();
    }
    void AnnounceAllValues() override
    {
        mOwner.mSlotAnnouncer->AnnounceSlotValues(0, static_cast<std::uint32_t>(kOriginInternal));
    }
    void AnnounceUnheardValues() override
    {
        mOwner.mSlotAnnouncer->AnnounceUnheardValues(static_cast<std::uint32_t>(kOriginInternal));
    }
    void RunDeferredCalls() override { mOwner.mEditorViews->RunDeferredActions(); }
    void StartColourRefresh() override { mOwner.mNksChannel->StartColourRefresh(); }
    bool IsSampleRateSupported() const override { return mOwner.mSampleRates.IsSupported(); }
    void NotifySampleRateUnsupported() override { mOwner.mNotices->NotifySampleRateUnsupported(); }

    std::optional<ParamId> GetReservedInternalId(std::int32_t index) const override
    {
        // Looks in slot 0, and the result is empty when there is no id for that index, so callers
        // must test it before writing.
        return mOwner.mParams.GetReservedInternalParamId(index, 0);
    }
    void WriteInternal(ParamId id, float value) override
    {
        ParamValue written(value);
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, written);
    }
    std::int32_t GetHostApplicationCode() const override { return mOwner.Host().GetHostApplication(); }
    // BaseControllerInternalCommands.cpp
    std::size_t CountListenersBesidesReservedCommands(ParamId id) const override;
    void SetCpuLoadWanted(bool wanted) override { mOwner.mEngineHost->SetCpuLoadWanted(wanted); }
    bool IsCpuLoadWanted() const override
    {
        // The answer comes from the mixer and not from what was last passed to SetCpuLoadWanted,
        // so it is false as long as there is no mixer.
        const PlugInsMixer* mixer = mOwner.mEngineHost->Mixer();
        return mixer != nullptr && mixer->IsCpuLoadWanted();
    }
    void StartKeyboardFocusTimer() override
    {
        // Without a listener there is nothing to carry the timer and the request is dropped. Once
        // started, it ticks in the listener's timerCallback until it is stopped; starting it again
        // restarts the period.
        if (mOwner.mMessageListener)
            mOwner.mMessageListener->startTimer(BaseControllerMessageListener::kEditorFocusTimer,
                                                BaseControllerMessageListener::kEditorFocusPeriodMs);
    }
    void StopKeyboardFocusTimer() override
    {
        // Stopping a timer that is not running does nothing, so this needs no matching start.
        if (mOwner.mMessageListener)
            mOwner.mMessageListener->stopTimer(BaseControllerMessageListener::kEditorFocusTimer);
    }
    std::int32_t GetCurrentPart() const override
    {
        // Part 0 is also the answer while there is no preset manager, so a caller cannot tell the
        // two cases apart.
        return mOwner.mPresetHosting->Manager() ? mOwner.mPresetHosting->Manager()->GetCurrentPart() : 0;
    }
    std::optional<ParamId> GetLiveSlotReservedInternalId(std::int32_t index, std::uint32_t slot) const override
    {
        // Unlike GetReservedInternalId, this takes the slot from the caller and asks the live
        // lookup.
        return mOwner.mParams.GetLiveReservedInternalParamId(index, slot);
    }

    void ShareGui(EditorGui* gui) override { mOwner.mEditorViews->UseGui(gui); }
    void ShareBuilder(JucedUIBuilder* builder) override { mOwner.mNotices->UseInterfaceBuilder(builder); }

private:
    // A reference and not a share in ownership: the controller must outlive its site.
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
