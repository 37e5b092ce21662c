#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>

namespace Norvane::WrapperLib {

// Takes a change made off the message thread there, in order with the instance's other requests.
// Threads: any; the change is applied on the message thread.
class IChangePoster
{
public:
    // False when nothing can be posted (no message queue yet or any more): the caller applies it.
    // onlyWhenDifferent: applied only if it differs from the parameter's value then.
    virtual bool PostChange(std::uint32_t origin, ParamId id, ParamValue&& value, bool onlyWhenDifferent) = 0;

protected:
    ~IChangePoster() = default;
};

} // namespace Norvane::WrapperLib
