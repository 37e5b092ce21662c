#pragma once

#include "Params/ParamIds.h"

#include <cstdint>

namespace Norvane::WrapperLib {

class ParamValue;

// A value already stored told to the listeners of the parameter in the live set or the loading
// one, with the origin of the change. The parameter model answers it.
//
// Threads: the message thread, and the preset loader's thread for the loading set.
class IParamNotices
{
public:
    virtual void NotifyParamListeners(bool loadingSet, ParamId id, const ParamValue& value, std::int32_t origin) = 0;

protected:
    ~IParamNotices() = default;
};

} // namespace Norvane::WrapperLib
