#pragma once

#include "Params/ParamIds.h"

#include <string>

namespace Norvane::WrapperLib {

// A parameter named anew, in the calling thread's set: its own name and, for a host parameter, the
// titles the host shows. The parameter model answers it.
//
// Threads: the message thread.
class IParamNaming
{
public:
    // An empty name gives back the description's. True when a parameter the host sees was renamed
    // (the host is then to be told); false for an unknown id, a name it already has or an internal
    // parameter.
    virtual bool SetParamName(ParamId id, const std::string& name) = 0;

protected:
    ~IParamNaming() = default;
};

} // namespace Norvane::WrapperLib
