#include "Params/ParameterDescriptor.h"

#include "Macros/ValueFormatting.h"

#include <algorithm>

namespace Norvane::WrapperLib {

std::string FormatParamValue(const ParameterDescriptor& descriptor, const ParamValue& value, bool withUnit)
{
    const float normalized = value.GetFloat();
    std::string text;
    const SItemList* items = descriptor.mItemList;
    if (!items || items->mTexts.empty())
    {
        const MappingTools::PotardMappingHolder& mapping = descriptor.mMapping;
        text = FormatValueWithPrecision(mapping.GetIntegerSettings()[0], mapping.NormalizedToPlain(normalized));
    }
    else
    {
        const auto count = static_cast<std::int64_t>(items->mTexts.size());
        const auto index = std::clamp(static_cast<std::int64_t>(normalized * static_cast<float>(count)),
                                      std::int64_t{0}, count - 1);
        text = items->mTexts[static_cast<std::size_t>(index)];
    }
    if (withUnit && !descriptor.unit.empty())
        text += " " + descriptor.unit;
    return text;
}

} // namespace Norvane::WrapperLib
