/*
 * Passes the descriptor's item list, mapping and unit to FormatValueText; a data value is
 * formatted as 0.
 */
#include "Params/ParameterDescriptor.h"

#include "Params/ValueText.h"

namespace Norvane::WrapperLib {

std::string FormatParamValue(const ParameterDescriptor& descriptor, const ParamValue& value, bool withUnit)
{
    return FormatValueText({descriptor.mItemList, &descriptor.mMapping, descriptor.unit}, value.GetFloat(), withUnit);
}

} // namespace Norvane::WrapperLib
