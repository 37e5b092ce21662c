#pragma once

#include "HostValues/IHostValueSite.h"
#include "Messages/MessageHandling.h"
#include "MidiMapping/MidiInputState.h"
#include "MidiMapping/MidiMapping.h"
#include "PresetHosting/PresetHosting.h"
#include "Startup/OpeningLoad.h"
#include "VST3/BaseController.h"

#include <functional>
#include <utility>

namespace Norvane::WrapperLib {

// What the intake of the host's values reaches of the plug-in object: the opening load, the preset
// manager, the MIDI mapping and input channel, and the message handling. The host's threads, and the
// message thread for the work posted there.
struct BaseController::HostValueSite final : IHostValueSite
{
    explicit HostValueSite(BaseController& owner) : mOwner(owner) {}

    void KeepForOpeningLoad(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        mOwner.mOpeningLoad->KeepHostValue(id, value);
    }
    bool IsPresetBeingApplied() const override { return mOwner.mPresetHosting->IsPresetBeingApplied(); }
    bool IsMessageThread() const override { return mOwner.IsMessageThread(); }
    bool HasMessageQueue() const override { return mOwner.mMessageListener != nullptr; }
    void RunOnMessageThreadLater(std::function<void()> work) override
    {
        mOwner.mMessages->RunOnMessageThreadLater(std::move(work));
    }
    Steinberg::tresult HandleCcHelperValue(ParamId id, double value) override
    {
        return mOwner.mMidi->HandleCcHelperValue(id, value);
    }
    // Through the object's own virtual call, so that an override hears the host's program changes too.
    bool HandleProgramChange(ParamId id, float value) override
    {
        return mOwner.HandleProgramChange(id, mOwner.mMidiInput->Channel(), value);
    }
    void ReleaseControllersOf(ParamId id, ParamId firstHelper) override
    {
        mOwner.mMidi->ReleaseControllersOf(id, firstHelper);
    }

    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
