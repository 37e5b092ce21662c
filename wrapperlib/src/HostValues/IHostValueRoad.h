#pragma once

#include "HostValues/IParamChanges.h"
#include "Params/ParamIds.h"

namespace Norvane::WrapperLib {

// The road of parameter changes as the host's values see it: a value set, and whether the
// parameter's gesture is open, when a value the host sets at the same time would fight the edit.
//
// Threads: SetParamValue as IParamChanges says; IsUnderEdit any thread.
class IHostValueRoad : public IParamChanges
{
public:
    // Whether the host parameter's gesture is open.
    virtual bool IsUnderEdit(ParamId id) const = 0;

protected:
    ~IHostValueRoad() = default;
};

} // namespace Norvane::WrapperLib
