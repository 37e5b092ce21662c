#pragma once

#include "Commands/ReservedParamCommands.h"
#include "EditorViews/EditorViews.h"
#include "EditorViews/HostEditorView.h"
#include "EditorViews/IMainEditorSite.h"
#include "EditorViews/MainEditor.h"
#include "EngineHosting/EngineHost.h"
#include "Macros/MacroHosting.h"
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
#include "EditorHost/JucedBaseView.h"
#include "EditorHost/JucedUIBuilder.h"

#include "CLog.h"
#include "CSingleton.h"
#include "HostLink/HostLink.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

// What the main editor reaches of the plug-in object, answered by the parts that own each.
// Message thread.
struct BaseController::MainEditorSite final : IMainEditorSite
{
    explicit MainEditorSite(BaseController& owner) : mOwner(owner) {}

    bool IsReady() const override { return mOwner.IsInitialized() && !mOwner.IsTerminating(); }
    bool IsInitialized() const override { return mOwner.IsInitialized(); }
    JucedBaseView* GetOpenView() const override { return mOwner.mHostView->GetOpenView(); }
    std::shared_ptr<JuceNorvaneLib::Performance::PerformanceManagerImpl> GetPerformanceRecorder() override
    {
        return mOwner.mPerformance.Share();
    }

    bool LoadGuiDescription(bool checkCase) override { return mOwner.mMainEditor->BuildInterface(checkCase); }
    EditorBuildServices EditorBuild() override { return mOwner.EditorBuild(); }
    std::uint32_t GetSlotCount() const override { return kSlotCount; }
    std::string GetGuiDescriptionPath() const override { return mOwner.mResources.GuiXml(); }
    std::string GetResourcesVersion() const override { return mOwner.mResources.ResourcesVersion(); }
    SamplesManager* GetSamplesManager(std::uint32_t slot) override
    {
        return mOwner.mParams.GetSlotState(slot).mActions.mSamplesManager.get();
    }
    bool HasStandaloneHost() const override { return mOwner.mStandalone->GetHost() != nullptr; }
    ParamMappingMgr& GetMacroMappings() override { return mOwner.mMacros->Manager(); }
    void CloseSlotView(std::uint32_t slot, bool notify) override { mOwner.mEditorViews->CloseSlotView(slot, notify); }
    bool IsSlotViewOpen(std::uint32_t slot) const override
    {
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
    void FinishOpening() override
    {
        mOwner.mNksChannel->StartColourRefresh();
        // The notice of an unsupported rate is shown by the editor; a failure to show it must not
        // cost the host its editor.
        try
        {
            if (!mOwner.mAudioCall->IsSampleRateSupported())
                mOwner.mNotices->NotifySampleRateUnsupported();
        }
        catch (const std::exception& e)
        {
            CSingleton<CLog>::GetInstance().Log("gui", CLog::Error,
                                                "The unsupported sample rate notice could not be shown: ", e.what());
        }
        if (const std::optional<ParamId> id = mOwner.mParams.GetReservedInternalParamId(kPluginHostTypeIndex, 0))
        {
            ParamValue hostCode(static_cast<float>(mOwner.Host().GetHostApplication()) / kHostCodeScale);
            mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, hostCode);
        }
    }

    bool IsCpuLoadShownByControls() const override
    {
        // The controller listens to every internal parameter itself; a control of the interface is
        // another.
        const std::optional<ParamId> cpu = mOwner.mParams.GetReservedInternalParamId(ReservedInternal::Cpu, 0);
        if (!cpu)
            return false;
        const std::size_t own = mOwner.mReservedCommands->IsListenedTo(*cpu) ? 1 : 0;
        return mOwner.mParams.Live().mListeners.CountListeners(*cpu) +
                   mOwner.mParams.Loading().mListeners.CountListeners(*cpu) >
               own;
    }
    void SetCpuLoadWanted(bool wanted) override
    {
        if (PlugInsMixer* mixer = mOwner.mEngineHost->Mixer())
            mixer->SetCpuLoadWanted(wanted);
    }
    bool IsCpuLoadWanted() const override
    {
        const PlugInsMixer* mixer = mOwner.mEngineHost->Mixer();
        return mixer != nullptr && mixer->IsCpuLoadWanted();
    }
    void RequestKeyboardFocus(bool on) override
    {
        if (mOwner.mMessageListener && on)
            mOwner.mMessageListener->startTimer(BaseControllerMessageListener::kEditorFocusTimer,
                                                BaseControllerMessageListener::kEditorFocusPeriodMs);
        else if (mOwner.mMessageListener)
            mOwner.mMessageListener->stopTimer(BaseControllerMessageListener::kEditorFocusTimer);
    }
    void WriteGuiVisible(bool shown) override
    {
        ParamValue value(shown ? 1.0f : 0.0f);
        if (const std::optional<ParamId> id = mOwner.mParams.GetReservedInternalParamId(ReservedInternal::GuiVisible, 0))
            mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, value);
    }
    std::int32_t GetCurrentPart() const override
    {
        return mOwner.mPresetHosting->Manager() ? mOwner.mPresetHosting->Manager()->GetCurrentPart() : 0;
    }
    void WriteSlotGuiVisible(std::uint32_t slot, bool shown) override
    {
        const std::optional<ParamId> id = mOwner.mParams.GetReservedInternalParamId(ReservedInternal::GuiVisible, slot);
        if (!id || mOwner.mParams.FindParamInterface(*id, 0) == nullptr)
            return;
        ParamValue value(shown ? 1.0f : 0.0f);
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, value);
    }

    void LetGoOfKeptView() override { mOwner.mHostView->LetGoOfKept(); }

private:
    // "PluginHostType" among the reserved internal parameters (ReservedIdTables::kInternalNames):
    // the host code the GUI description may show, divided by this.
    static constexpr std::int32_t kPluginHostTypeIndex = ReservedInternal::GuiVisible + 1;
    static constexpr float kHostCodeScale = 47.0f;

    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
