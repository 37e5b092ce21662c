#pragma once

#include "Preset/PresetLoadRequest.h"

namespace Norvane::WrapperLib {

// The loader's side of the load its steps run: the request under way, and whether a state restored
// meanwhile took the load's place.
// Thread: the load's own thread; the loader keeps its flags atomic or under its lock, since the
// message thread reads them and a state restore resets them while the worker loads.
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
    // The values have been applied, or not: conversions and name updates no longer wait.
    virtual void EndApply() = 0;
};

} // namespace Norvane::WrapperLib
