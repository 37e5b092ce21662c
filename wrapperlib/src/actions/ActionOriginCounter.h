#pragma once

#include "Params/ParamChangeOrigin.h"

#include <cstdint>

namespace Norvane::WrapperLib {

// Hands out the origin numbers of parameter actions. Origins below kOriginFirstAction name the
// controller's own kinds of change (host, silent, internal, engine, MIDI, macros, ...), so actions
// start above them.
class ActionOriginCounter
{
public:
    static constexpr std::int32_t kFirstActionOrigin = kOriginFirstAction;

    std::int32_t TakeNext() { return mNext++; }
    std::int32_t PeekNext() const { return mNext; }

private:
    std::int32_t mNext = kFirstActionOrigin;
};

} // namespace Norvane::WrapperLib
