#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Norvane::WrapperLib {

class IControllerCore;

using ParamNameToId = std::function<ParamId(const std::string&)>;

// The name-to-id function of one slot (0 to 2) that the MIDI and parameter-action code are given:
// a name of the slot's instrument gives its id in the slot, any other name kNoParamId. The
// instrument is read at each call from the slot record in force on the calling thread, so one
// function serves the message thread and the preset loader's worker thread alike.
ParamNameToId GetFunParamNameToId(const IControllerCore& controller, std::uint32_t slot);

} // namespace Norvane::WrapperLib
