#pragma once

#include "MidiMapping/MidiMapping.h"
#include "MidiOut/OutputMidiManager.h"
#include "OutputMidi/IHardwareControllerChoiceSite.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "Standalone/StandaloneHost.h"
#include "VST3/BaseController.h"
#include "PresetHosting/PresetHosting.h"
#include "VST3/BaseControllerMessageListener.h"
#include "Messages/ControllerCallbacks.h"
#include "Messages/MessageThreadHop.h"

#include <string>
#include <utility>

namespace Norvane::WrapperLib {

// What the choice of the hardware controller reaches of the plug-in object, answered by the parts
// that own each. Message thread, and the host's thread during initialize.
struct BaseController::HardwareControllerChoiceSite final : IHardwareControllerChoiceSite
{
    explicit HardwareControllerChoiceSite(BaseController& owner) : mOwner(owner) {}

    ParameterModel& Params() override { return mOwner.mParams; }
    IParamChanges& Changes() override { return mOwner.mChanges; }
    IControllersCatalog* GetControllersCatalog() const override { return mOwner.OutputMidi().GetOutputMidiManager(); }
    const std::string& GetOverriddenControllersFile() const override
    {
        return mOwner.mOutputMidi->GetOverrides().mControllersFile;
    }
    const std::string& GetInstrumentControllersFile() const override { return mOwner.mResources.ControllersFile(); }
    JuceNorvaneLib::MidiConfigManager& MidiConfigs() override { return *mOwner.mMidi; }

    bool PostChoiceToMessageThread() override
    {
        return MessageThreadHop{mOwner.IsMessageThread(), mOwner.mMessageListener != nullptr}.PostIfAway([this] {
            mOwner.mMessageListener->Post(new PostMessageToMessageQueue(eChooseHardwareController, 0, 0, ParamValue(0.0f)));
        });
    }
    void TryOpenMidiPort(const std::string& controllerName) override { mOwner.OutputMidi().TryOpenMidiPort(controllerName); }
    std::pair<std::string, std::string> GetControllerDeviceNames() const override
    {
        return mOwner.OutputMidi().GetControllerDeviceNames();
    }
    void OpenStandaloneMidiInput(const std::string& device) override { mOwner.mStandalone->SendMidiInputPort(device); }
    void ForgetBrowsedPreset() override
    {
        if (auto* browser = dynamic_cast<JuceNorvaneLib::Browser::PresetBrowserController*>(
                mOwner.mPresetHosting->Manager() ? mOwner.mPresetHosting->Manager()->mPresetBrowserController.get() : nullptr);
            browser != nullptr && browser->GetPendingRow() >= 0)
        {
            browser->GetModel().mPendingRow = -1;
            browser->ShowCurrentPresetInList();
        }
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
