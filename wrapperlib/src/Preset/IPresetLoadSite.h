#pragma once

#include "Preset/PresetData.h"
#include "Preset/PresetLoadRequest.h"

namespace Norvane::WrapperLib {

// How an apply goes: staged (a worker's load: the values go into the slots' loading sets and live
// at its second step, on the message thread) or live at once; and what it came to.
struct PresetApplyState
{
    bool mStaged = false;
    // The instrument refused the preset (its version or one of its values), rather than a newer
    // load or a restored state taking its place.
    bool mRefused = false;
    // New processors took the staged values and play now.
    bool mEnginesExchanged = false;
};

// What a preset load's steps reach of the preset manager: the current preset, the apply of the
// values and the listeners. The preset manager is the plug-in's site; what the
// steps ask of the instrument itself and of the browser's database goes to IPresetApplier.
// Thread: the load's own thread (the loader's worker for an asynchronous load, the calling thread
// for a synchronous one) unless a call says otherwise; each call returns once its work is done.
// The steps hand the calls marked "message thread" over to it themselves.
class IPresetLoadSite
{
public:
    virtual ~IPresetLoadSite() = default;

    // Once per prepared part load, on the message thread for a worker's load (in the same hop as
    // its second step, right before the values go live or are given up): a part of the current
    // preset changes: the current preset is edited and the focus moves to the part.
    virtual void TellPartEdited(unsigned slot) = 0;

    // The apply, in the order the steps call it.
    // The loading flag goes on; a load applied live opens its preset change now.
    virtual void BeginApply(const PresetLoadRequest& request, const PresetApplyState& state) = 0;
    // The preset's values into the slots it fills, each slot's instrument first: into their
    // loading sets on the loader's worker, live anywhere else. False when the installed
    // instruments do not support its version or the instrument refuses a value.
    virtual bool WriteValues(const JuceNorvaneLib::PresetData& preset, const PresetLoadRequest& request) = 0;
    // Message thread for a staged apply: the written values go live, the preset becomes current,
    // its mappings are read, the listeners hear of the load and the loading flag goes off.
    virtual void CompleteApply(const JuceNorvaneLib::PresetData& preset, const PresetLoadRequest& request,
                               const PresetApplyState& state) = 0;
    // Message thread for a staged apply: the load ends without its preset, which leaves the
    // previous one in force: staged values are dropped (the engines that took them get the live
    // ones back), the preset change is closed and the loading flag goes off.
    virtual void AbandonApply(const JuceNorvaneLib::PresetData& preset, const PresetLoadRequest& request,
                              const PresetApplyState& state) = 0;

    // After a synchronous load that asked for it: the current preset is modified and the
    // listeners hear of a load.
    virtual void TellListenersLoaded() = 0;};

} // namespace Norvane::WrapperLib
