#pragma once

#include "Params/ParamIds.h"

#include <cstdint>

namespace Norvane::WrapperLib {

class ParamValue;

// The road of parameter changes as the macros' values see it: a value set, a value set only where
// it differs from the parameter's (a macro's destinations, driven again and again), the edit
// gestures opened and closed around them, and the parameter whose gesture is open, which a click
// in the macro-assign mode takes as its target. The road stores, records and tells each value as
// IParamChanges says; the macros never reach the host, the history or the engine themselves.
//
// Threads: the message thread. Either set called on another thread posts the change there (the
// value moved into the request) and answers true.
class IMacroValueRoad
{
public:
    // False when the identifier names no parameter. The value may be moved from or emptied.
    virtual bool SetParamValue(std::uint32_t origin, ParamId id, ParamValue& value) = 0;
    // As SetParamValue, skipping a value equal to the parameter's current one.
    virtual bool SetParamValueFromAnyThread(std::uint32_t origin, ParamId id, ParamValue& value) = 0;
    // A gesture of the parameter, for the host and the history; several may be open together.
    virtual void BeginEdit(std::int32_t origin, ParamId id) = 0;
    virtual void EndEdit(std::int32_t origin, ParamId id) = 0;
    // The host parameter whose gesture began last of those still open, kNoParamId when none is.
    virtual ParamId GetEditedParamId() const = 0;

protected:
    ~IMacroValueRoad() = default;
};

} // namespace Norvane::WrapperLib
