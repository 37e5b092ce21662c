#pragma once

#include "Preset/PresetLoadRequest.h"

namespace Norvane::WrapperLib {

// The lane a load's steps run in: the request under way, whether a newer request, a synchronous
// load or a state restored meanwhile took the load's place, and the second step a worker's load
// waits to run on the message thread. The plug-in's is PresetLoadLane, which the loader holds
// beside the steps; it calls nothing back.
// Thread: the load's own thread; TakeSecondStep on the message thread. The lane keeps its flags
// atomic or under its lock, since the message thread reads them and a state restore resets them
// while the worker loads.
class IPresetLoadLane
{
public:
    virtual ~IPresetLoadLane() = default;

    // The load of this request begins: it is the current request and a load is in progress.
    virtual void BeginLoad(const PresetLoadRequest& request) = 0;
    // Right before the preset's file is read.
    virtual void BeforeRead() = 0;
    // Whether a state restore dropped the current request since the load began.
    virtual bool WasDroppedByStateRestore() const = 0;
    // Whether the load gives way: the loader stops, or (a worker's load) a newer request waits, a
    // synchronous load takes over or a state was restored since the request was queued.
    virtual bool IsSuperseded() const = 0;
    // A worker's load begins to write its values: its second step is pending from now on.
    virtual void MarkSecondStepPending() = 0;
    // Message thread: whether the second step is still this load's to run (false after a state
    // restore, also one made before the values were written); the step is no longer pending.
    virtual bool TakeSecondStep() = 0;
    // The values have been applied, or not: conversions and name updates no longer wait.
    virtual void EndApply() = 0;
};

} // namespace Norvane::WrapperLib
