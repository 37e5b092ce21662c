#pragma once

#include "DeclarativeUI/ParametersAttributes.h"

#include <cstdint>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The ids a widget of the family binds: its "multiple_params" children in order, led by its
// "param" attribute when that one is given and is not already the first.
inline std::vector<std::uint32_t> BoundParamIds(const DeclarativeUI::SParameterAttribute& parameters)
{
    std::vector<std::uint32_t> ids = parameters.mParamIds;
    if (parameters.mParamId != DeclarativeUI::SParameterAttribute::kNoParam
        && (ids.empty() || ids.front() != parameters.mParamId))
        ids.insert(ids.begin(), parameters.mParamId);
    return ids;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
