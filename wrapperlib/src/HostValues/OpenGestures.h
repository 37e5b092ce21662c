#pragma once

#include "Params/ParamIds.h"

#include <mutex>
#include <vector>

namespace Norvane::WrapperLib {

// The host parameters whose gesture the musician holds open, in the order they began (a widget may
// edit two at once). Threads: the message thread opens and closes gestures; a host's value call
// asks on the host's own thread whether its parameter is held, so every step takes the lock (held
// for a few comparisons, never around a call out).
class OpenGestures
{
public:
    // False when the parameter's gesture was open already.
    bool Open(ParamId id);
    // False when no gesture of the parameter was open.
    bool Close(ParamId id);
    bool IsOpen(ParamId id) const;
    // The parameter whose gesture began last of those still open; kNoParamId when none is.
    ParamId Last() const;

private:
    mutable std::mutex mMutex;
    std::vector<ParamId> mIds;
};

} // namespace Norvane::WrapperLib
