#pragma once

#include "Preset/PresetLoadRequest.h"

namespace Norvane::WrapperLib {

// The preset loads a caller outside the presets asks for by request: queued or at once, and
// whether the loader's worker has one under way. The plug-in's preset manager answers it, so that
// such a caller needs none of the rest of the manager.
//
// Threads: the message thread; HasLoadUnderWay on any thread.
class IPresetLoadRequests
{
public:
    // Queued for the loader's worker (an asynchronous request) or loaded at once.
    virtual bool RequestLoad(const PresetLoadRequest& request) = 0;
    // Loaded at once on this thread, saying why it failed.
    virtual PresetLoadOutcome LoadNow(const PresetLoadRequest& request) = 0;
    // Whether an asynchronous request waits for the worker or is under way there, up to the end of
    // its second step; false without a loader.
    virtual bool HasLoadUnderWay() const = 0;

protected:
    ~IPresetLoadRequests() = default;
};

} // namespace Norvane::WrapperLib
