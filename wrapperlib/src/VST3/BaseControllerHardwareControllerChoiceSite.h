/*
 * Lets the code that picks a hardware controller work through an interface: each call forwards to
 * a part of the owning BaseController, and nothing is cached, so an answer reflects the owner's
 * state at that moment. The reference to the owner is the sole data here, so the owner must
 * outlive this object.
 */
#pragma once

#include "MidiMapping/MidiMapping.h"
#include "OutputMidi/IHardwareControllerChoiceSite.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "ParamModel/ParameterModel.h"
#include "Standalone/StandaloneHost.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"
#include "Messages/ControllerCallbacks.h"
#include "Messages/MessageThreadHop.h"

#include <string>

namespace Norvane::WrapperLib {

// What the choice of the hardware controller reaches of the plug-in object, answered by the parts
// that own each. Message thread, and the host's thread during initialize.
struct BaseController::HardwareControllerChoiceSite final : IHardwareControllerChoiceSite
{
    explicit HardwareControllerChoiceSite(BaseController& owner) : mOwner(owner) {}

    const IParamReads& Params() const override { return mOwner.mParams; }
    IParamChanges& Changes() override { return mOwner.mChanges; }
    IControllerPortHosting& Ports() override { return mOwner.OutputMidi(); }
    const std::string& GetInstrumentControllersFile() const override { return mOwner.mResources.ControllersFile(); }
    JuceNorvaneLib::MidiConfigManager& MidiConfigs() override { return *mOwner.mMidi; }

    bool PostChoiceToMessageThread() override
    {
        // The hop is given two facts, whether this is the message thread and whether a listener
        // exists, and its answer is returned unchanged. The lambda dereferences the listener, so
        // it relies on the second fact being true.
        return MessageThreadHop{mOwner.IsMessageThread(), mOwner.mMessageListener != nullptr}.PostIfAway([this] {
            mOwner.mMessageListener->Post(new PostMessageToMessageQueue(eChooseHardwareController, 0, 0, ParamValue(0.0f)));
        });
    }
    void OpenStandaloneMidiInput(const std::string& device) override { mOwner.mStandalone->SendMidiInputPort(device); }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
