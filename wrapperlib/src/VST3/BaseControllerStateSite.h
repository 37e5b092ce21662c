#pragma once

#include "Hardware/HardwarePresetDisplay.h"
#include "EngineHosting/EngineHost.h"
#include "Macros/MacroHosting.h"
#include "Messages/ControllerByName.h"
#include "MidiMapping/MidiMapping.h"
#include "NorvaneProcessor/HostApplication.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Processing/AudioProcessing.h"
#include "Startup/OpeningLoad.h"
#include "State/IStateSite.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageSite.h"
#include "PresetHosting/PresetHosting.h"
#include "Preset/PresetManager.h"
#include "VST3/BaseControllerMessageListener.h"
#include "EditorHost/LinuxMessageThread.h"
#include "Params/ParamValue.h"
#include "HostLink/HostLink.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

namespace Norvane::WrapperLib {

// What the state keeper reaches of the plug-in object, answered by the parts that own each: the
// preset manager, the message listener and the opening load queued there, the MIDI mapping's
// configuration, the host's handler and the flags the audio call and the parameter road read while
// a state is applied. The host's threads and the message thread, as IStateSite says of each call.
struct BaseController::StateSite final : IStateSite
{
    explicit StateSite(BaseController& owner) : mOwner(owner) {}

    IStatePresetSteps* GetStatePresetSteps() const override { return mOwner.mPresetHosting->Manager(); }
    bool IsInitialized() const override { return mOwner.mLife.IsInitialized(); }
    bool IsMidiConfigModified() const override { return mOwner.mMidi->GetCurrentMidiConfig(false).modified; }
    std::string GetMidiConfigXml() const override { return mOwner.mMidi->GetCurrentMidiConfigAsXml(); }
    std::string GetHostName() const override { return mOwner.Host().GetHostName(); }
    std::int32_t DetectHostApplication() const override { return WrapperLib::DetectHostApplication(); }
    void RaiseToWholeUnit(ParamId id, ParamValue& value) const override { mOwner.mChanges.RaiseToWholeUnit(id, value); }

    bool IsMessageThread() const override { return mOwner.IsMessageThread(); }
    bool HasMessageQueue() const override { return mOwner.mMessageListener != nullptr; }
    bool IsHostRunLoopAttached() const override { return LinuxMessageThread::Acquire()->IsHostRunLoopAttached(); }
    PostedChanges::Pending GetPendingChanges() const override
    {
        return mOwner.mMessageListener ? mOwner.mMessageListener->GetPendingChanges() : PostedChanges::Pending{};
    }
    IOpeningSound& OpeningSound() override { return *mOwner.mOpeningLoad; }
    void PostStateRecord(JuceNorvaneLib::PresetData record) override
    {
        mOwner.mMessageListener->Post(new BaseControllerMessageListener::ApplyStateRequest(std::move(record)));
    }
    bool WaitForPosted(std::chrono::milliseconds limit) override { return mOwner.mMessageListener->WaitForPosted(limit); }

    void TellHostValuesChanged() override { mOwner.Host().TellValuesChanged(); }

    void SetApplyingState(bool on) override { mOwner.mPresetHosting->SetApplyingState(on); }
    bool SilenceEngine() override { return mOwner.mAudioCall->SilenceEngine(); }
    void EndEngineSilence() override { mOwner.mAudioCall->EndEngineSilence(); }
    void FenceEngineOutputs() override
    {
        if (ProcessDataManager* processData = mOwner.mEngineHost->ProcessData())
            processData->FenceEngineOutputs();
    }
    void RefreshHardwarePresetState() override
    {
        mOwner.mHardwarePresetDisplay->RefreshPresetState(mOwner.mPresetHosting->IsPresetModified());
    }

    bool IsStandalone() const override { return mOwner.Host().IsStandalone(); }
    const ParamValue& GetReservedInternalValue(std::int32_t index) const override
    {
        return mOwner.mParams.GetReservedInternalParamInterface(index, 0).GetValue();
    }
    void SelectMidiControllerByName(const std::string& name) override
    {
        // Over the parameter road and the preset manager the messages' site answers: the message
        // handling itself, which applies received states here, is not asked back.
        MessageSite controllerSite(mOwner);
        SelectControllerNamed(controllerSite, name);
    }
    bool SetMidiConfigFromXml(const std::string& xml) override { return mOwner.mMidi->SetCurrentMidiConfigFromXml(xml); }
    std::string GetFallbackMidiConfigName() const override { return mOwner.mMidi->GetCurrentFallbackMidiConfigName(); }
    void SelectMidiConfig(const std::string& name) override
    {
        mOwner.mMidi->SetCurrentMidiConfigName(JuceNorvaneLib::MidiConfigKey{name, false});
    }
    void ReloadMacroMappings() override { mOwner.mMacros->ReloadMappings(0); }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
