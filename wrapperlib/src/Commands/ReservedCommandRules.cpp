/*
 * Turns a parameter's value into an index among its items, kept inside the list.
 */
#include "Commands/ReservedCommandRules.h"

#include "ParamModel/BaseParameter.h"

#include <algorithm>
#include <cstdint>

namespace Norvane::WrapperLib::ReservedCommandRules {

std::int32_t ItemIndexOf(const BaseParameter* parameter, float value)
{
    const auto n = static_cast<std::int32_t>(parameter ? parameter->GetValueCount() : 0);
    if (n < 1)
        return 0;
    // With 4 items, 0.5 gives 2; 1.0 gives 4, clamped to 3.
    return std::clamp(static_cast<std::int32_t>(value * static_cast<float>(n)), 0, n - 1);
}

} // namespace Norvane::WrapperLib::ReservedCommandRules
