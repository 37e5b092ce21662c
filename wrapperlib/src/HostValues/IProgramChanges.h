#pragma once

#include "Params/ParamIds.h"

namespace Norvane::WrapperLib {

// The MIDI side of a value that may be a program change. Threads: the message thread.
class IProgramChanges
{
public:
    // True when the value was a program change of the instrument's input channel and was handled.
    virtual bool HandleProgramChange(ParamId id, float value) = 0;

protected:
    ~IProgramChanges() = default;
};

} // namespace Norvane::WrapperLib
