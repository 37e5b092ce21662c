#pragma once

#include "EditorViews/EditorViews.h"
#include "Hardware/HardwareCommands.h"
#include "Hardware/IHardwarePresetDisplaySite.h"
#include "MidiOut/OutputHWManager.h"
#include "MidiOut/OutputMidiManager.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "Params/ParamValue.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"
#include "Messages/ControllerCallbacks.h"
#include "Messages/MessageThreadHop.h"

#include <cstdint>

namespace Norvane::WrapperLib {

// What the hardware's display of the preset and of the played values reaches of the plug-in
// object, answered by the parts that own each. The Post calls on any thread the
// preset manager or the MIDI mapping reports on; the rest on the message thread.
struct BaseController::HardwarePresetDisplaySite final : IHardwarePresetDisplaySite
{
    explicit HardwarePresetDisplaySite(BaseController& owner) : mOwner(owner) {}

    IHardwarePresetScreen* GetHardwareScreen() const override { return mOwner.OutputMidi().GetOutputHWManager(); }
    IControllerReadOut* GetControllerReadOut() const override { return mOwner.OutputMidi().GetOutputMidiManager(); }

    bool PostPresetStateToMessageThread() override
    {
        return Hop().PostIfAway([this] {
            mOwner.mMessageListener->Post(new PostMessageToMessageQueue(eShowHardwarePresetState, 0, 0, ParamValue(0.0f)));
        });
    }
    bool PostReadOutToMessageThread(ParamId id, std::int32_t controller, bool applied, float value) override
    {
        return Hop().PostIfAway([&] {
            mOwner.mMessageListener->Post(new PostMessageToMessageQueue(
                eShowHardwareReadOut, controller | (applied ? 0x100 : 0), static_cast<std::int32_t>(id), ParamValue(value)));
        });
    }

    void BindBrowseHardware() override { mOwner.Hardware().BindBrowseHardware(); }
    void HideTransientDisplays() override { mOwner.mEditorViews->HideTransientDisplays(); }

private:
    MessageThreadHop Hop() const { return {mOwner.IsMessageThread(), mOwner.mMessageListener != nullptr}; }

    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
