#pragma once

#include "Params/ParamIds.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/vsttypes.h>

#include <functional>

namespace Norvane::WrapperLib {

// What the intake of the host's values reaches of the instrument besides its parameters and the road
// of changes: the opening load, the preset being applied, the MIDI mapping's controller helpers and
// program changes, and the message thread. The plug-in object answers it for the intake it holds.
//
// Threads: those the host sets values on (any of its threads), except the calls handed to
// RunOnMessageThreadLater, which run on the message thread.
class IHostValueSite
{
public:
    // The value set again once the opening load has run, so that the host's value wins over the
    // loaded one; nothing once no load is to come.
    virtual void KeepForOpeningLoad(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) = 0;
    // A preset's values are being applied: the host's values would be lost among them.
    virtual bool IsPresetBeingApplied() const = 0;
    virtual bool IsMessageThread() const = 0;
    // False before initialize has made the message thread's queue.
    virtual bool HasMessageQueue() const = 0;
    // Runs work on the message thread: at once when called there or without a queue, else later, in
    // order with the other requests posted there.
    virtual void RunOnMessageThreadLater(std::function<void()> work) = 0;
    // A MIDI CC helper's value handed to the MIDI mapping (learning, assignments, takeover); message
    // thread, or any thread before the queue exists.
    virtual Steinberg::tresult HandleCcHelperValue(ParamId id, double value) = 0;
    // True when the value was a program change of the MIDI input channel and was handled.
    virtual bool HandleProgramChange(ParamId id, float value) = 0;
    // The helper of every MIDI controller assigned to the parameter set to -1: the host drives it now
    // (firstHelper: slot 0's first helper); message thread.
    virtual void ReleaseControllersOf(ParamId id, ParamId firstHelper) = 0;

protected:
    ~IHostValueSite() = default;
};

} // namespace Norvane::WrapperLib
