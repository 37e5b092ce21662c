#pragma once

#include "EditorViews/MainEditor.h"
#include "MidiOut/ControllerDefinitions.h"
#include "MidiOut/OutputMidiManager.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "Remote/ConsoleHosting.h"
#include "Processing/AudioProcessing.h"
#include "Standalone/IStandaloneHostSite.h"
#include "VST3/BaseController.h"
#include "EditorHost/JucedViewComp.h"

namespace Norvane::WrapperLib {

// What the channel to the standalone application reaches of the plug-in object, answered by the
// parts that own each (the parameter writes in BaseControllerStandalone.cpp). Message thread.
struct BaseController::StandaloneHostSite final : IStandaloneHostSite
{
    explicit StandaloneHostSite(BaseController& owner) : mOwner(owner) {}

    const StandaloneMidiConfig* GetStandaloneMidiConfig() const override
    {
        return mOwner.OutputMidi().GetOutputMidiManager() ? &mOwner.OutputMidi().GetOutputMidiManager()->GetDefinitions().GetStandaloneConfig()
                                         : nullptr;
    }
    std::span<const ControllerDefinition> GetControllers() const override
    {
        if (!mOwner.OutputMidi().GetOutputMidiManager())
            return {};
        return mOwner.OutputMidi().GetOutputMidiManager()->GetDefinitions().GetControllers();
    }
    std::pair<std::string, std::string> GetControllerDeviceNames() const override
    {
        return mOwner.OutputMidi().GetControllerDeviceNames();
    }
    std::pair<std::int32_t, std::int32_t> GetSupportedSampleRatesHz() const override
    {
        const SampleRateRange& rates = mOwner.mAudioCall->GetSupportedSampleRates();
        return {rates.MinimumHz(), rates.MaximumHz()};
    }

    void OfferAudioSettingsInEditor() override
    {
        if (JucedViewComp* root = mOwner.mMainEditor->GetRootView())
            root->EmitSetAudioSettingsEnabled(true);
    }
    void ChooseMidiController(const std::string& controllerName) override;
    void SetTempo(float beatsPerMinute, bool externalSync) override;
    void FocusFirstStartPopup() override;
    void StartRemoteConsole(std::optional<std::string_view> name) override
    {
        mOwner.mConsole->Start(name.value_or(ConsoleHosting::kDefaultName));
    }
    bool IsRemoteConsoleServing() const override { return mOwner.mConsole->IsServing(); }

private:
    // Sets the value with the host's origin unless the parameter holds it already.
    void SetIfChanged(ParamId id, ParamValue value);

    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
