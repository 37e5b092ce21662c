/*
 * Builds the slot-prefixed names that GetParamIdFromSlotParamName takes apart again, such as
 * "_Slot2_Gain".
 */
#include "Params/ParamIds.h"

namespace Norvane::WrapperLib {

std::string MakeSlotParamName(std::uint32_t slot, std::string_view name)
{
    if (slot == 0)
        return std::string(name);
    return "_Slot" + std::to_string(slot) + "_" + std::string(name);
}

} // namespace Norvane::WrapperLib
