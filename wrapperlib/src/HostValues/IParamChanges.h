#pragma once

#include "Params/ParamIds.h"

#include <cstdint>

namespace Norvane::WrapperLib {

class ParamValue;

// The road of parameter changes as a part that only writes values sees it: a value set with the
// origin that says who makes it (kOrigin... in Params/ParamChangeOrigin.h). The road stores it,
// records it in the history, and tells the listeners, the host and the engine as the origin asks;
// the writer never reaches any of them itself.
//
// Threads: the message thread. Called on another thread, the change is posted to the message
// thread (the value moved into the request) and the call answers true.
class IParamChanges
{
public:
    // False when the identifier names no parameter. The value may be moved from or emptied.
    virtual bool SetParamValue(std::uint32_t origin, ParamId id, ParamValue& value) = 0;

protected:
    ~IParamChanges() = default;
};

} // namespace Norvane::WrapperLib
