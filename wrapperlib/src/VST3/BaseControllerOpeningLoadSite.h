#pragma once

#include "Commands/ReservedParamCommands.h"
#include "EngineHosting/EngineHost.h"
#include "NorvaneProcessor/HostApplication.h"
#include "Macros/MacroHosting.h"
#include "Messages/MessageThreadHop.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Preset/DefaultPresetPath.h"
#include "Preset/PresetFile.h"
#include "Preset/PresetFileChecks.h"
#include "PresetHosting/PresetHosting.h"
#include "Startup/IOpeningLoadSite.h"
#include "State/StateKeeper.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"
#include "EditorHost/LinuxMessageThread.h"
#include "Services/ProductInfo.h"
#include "Slots/SlotParamSetter.h"

#include "Resources.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace Norvane::WrapperLib {

// What the opening load reaches of the plug-in object, answered by the parts that own each: the
// product's preset folders, the state keeper, the macros, the slots' switches, the host kind, the
// process data's MIDI output, the accessibility switch and its file, the preset manager, the edit
// history, the host's own value setter and the message thread. The threads IOpeningLoadSite says of
// each call.
struct BaseController::OpeningLoadSite final : IOpeningLoadSite
{
    explicit OpeningLoadSite(BaseController& owner) : mOwner(owner) {}

    std::string GetPresetsRootFolder() const override { return JuceNorvaneLib::GetPresetsRootFolder(); }
    std::string FindChosenPresetPath(const std::string& bankName, const std::string& presetsRoot) const override
    {
        return FindDefaultPresetPath(ProductInfo::kName, bankName, JuceNorvaneLib::GetDefaultPresetPath(bankName),
                                     presetsRoot);
    }
    std::string GetResourcesFolder() const override
    {
        return CSingleton<Resources>::GetInstance().GetResourcesFolder();
    }

    void CompleteSetUp() override
    {
        mOwner.mMacros->EnableMappings();
        mOwner.mState->ApplyPendingState();
    }
    std::uint32_t GetPartSlotCount() const override { return kSlotCount; }
    std::int32_t GetSlotInstrument(std::uint32_t slot) const override
    {
        return static_cast<std::int32_t>(mOwner.mParams.Live().mSlots[slot - 1].mInstrumentId);
    }
    void SetSlotActive(std::uint32_t slot, std::int32_t instrument) override { mOwner.mSlotParams->SetSlotActive(slot, instrument); }
    // The process's host, as the link to the host found it earlier in the same initialize.
    std::int32_t GetHostApplication() const override { return WrapperLib::DetectHostApplication(); }
    bool HasProcessData() const override { return mOwner.mEngineHost->ProcessData() != nullptr; }
    void SetMidiOutputEnabled(bool on) override
    {
        if (auto* data = mOwner.mEngineHost->ProcessData())
            data->SetMidiOutputEnabled(on);
    }
    std::optional<bool> GetAccessibilitySwitch() const override { return mOwner.mReservedCommands->GetAccessibilitySwitch(); }
    void SetAccessibilitySwitch(bool on) override
    {
        if (const std::optional<ParamId> id = AccessibilityParamId())
        {
            ParamValue value(on ? 1.0f : 0.0f);
            mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, value);
        }
    }
    std::string GetAccessibilityStatePath() const override { return mOwner.mResources.AccessibilityStatePath(); }
    bool HasPresetManager() const override { return mOwner.mPresetHosting->Manager() != nullptr; }
    bool LoadPreset(const JuceNorvaneLib::PresetData& preset, const std::string& listedPath) override
    {
        return mOwner.mPresetHosting->LoadPreset(preset, listedPath);
    }
    void RememberLoadedSound() override { mOwner.mPresetHosting->RememberLoadedSound(); }
    bool IsRecordingHistory() const override { return mOwner.mHistory.IsRecording(); }
    void SetRecordingHistory(bool on) override { mOwner.mHistory.SetRecording(on, false); }
    void SetHostValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        mOwner.setParamNormalized(id, value);
    }

    bool IsMessageThread() const override { return mOwner.IsMessageThread(); }
    bool IsHostRunLoopAttached() const override { return LinuxMessageThread::Acquire()->IsHostRunLoopAttached(); }
    void RunOnMessageThreadAndWait(const std::function<void()>& work) override
    {
        mOwner.mPresetHosting->RunOnMessageThreadAndWait(work);
    }
    void PostToMessageThread(std::function<void()> work) override
    {
        // The listener's queue, in order with the other requests; at once on the message thread or
        // with no queue to post to.
        MessageThreadHop{mOwner.IsMessageThread(), mOwner.mMessageListener != nullptr}.RunHereOrPost(
            [&work] { work(); },
            [&] { mOwner.mMessageListener->Post(new BaseControllerMessageListener::WorkRequest(std::move(work))); });
    }

private:
    std::optional<ParamId> AccessibilityParamId() const
    {
        return mOwner.mParams.GetReservedInternalParamId(ReservedInternal::EnableAccessibility, 0);
    }

    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
