#pragma once

#include "Params/ParamIds.h"

namespace Norvane::WrapperLib {

// What the format's face tells its host of a change the host is to record: the edit gestures and
// values of its parameters.
// Threads: the message thread.
class IHostEdits
{
public:
    virtual void BeginHostGesture(ParamId id) = 0;
    // False when the host refused the value (or has no handler).
    virtual bool PerformHostEdit(ParamId id, float normalized) = 0;
    virtual void EndHostGesture(ParamId id) = 0;

protected:
    ~IHostEdits() = default;
};

} // namespace Norvane::WrapperLib
