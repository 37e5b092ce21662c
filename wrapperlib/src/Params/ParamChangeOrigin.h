#pragma once

#include <cstdint>

namespace Norvane::WrapperLib {

// Who made a parameter change. Every change carries one; listeners, the undo history and the
// macros decide by it what to do with the change. The numbers are kept with parameter values and
// compared across the framework: they never change. Parameter actions take the numbers from
// kOriginFirstAction up, one each.
enum ParamChangeOrigin : std::int32_t
{
    kOriginHost = 0,
    kOriginSilent = 1,
    kOriginInternal = 2,
    kOriginEngine = 3,
    kOriginSilentAction = 4,
    kOriginMidiController = 5,
    kOriginMidiTakeover = 6,
    kOriginPlain = 7,
    kOriginMacroSilent = 8,
    kOriginMacro = 9,
    kOriginSingleGesture = 10,
    kOriginMacroRecorded = 11,
    kOriginRpn = 12,
    kOriginFirstAction = 13,
};

} // namespace Norvane::WrapperLib
