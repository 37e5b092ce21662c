#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <optional>

namespace Norvane::WrapperLib {

// Per slot: parameters whose engine value is not the parameter's own value. The controller asks
// it before pushing a value to the engine. No instrument of this product declares a conversion,
// so every value goes through unchanged.
class SlotValueConverter
{
public:
    // The float to push instead of the parameter's value; none when the id has no conversion.
    std::optional<float> Convert(ParamId /*id*/, const ParamValue& /*value*/) const { return std::nullopt; }
};

} // namespace Norvane::WrapperLib
