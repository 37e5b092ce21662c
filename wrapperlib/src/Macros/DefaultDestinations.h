#pragma once

#include "Macros/ParamMappingInstrumentData.h"

#include <functional>
#include <map>
#include <string>

namespace Norvane::WrapperLib {

// A default destination once its conditions are decided: the parameter and its range and curve.
struct ResolvedDestination
{
    std::string mName;
    MacroEnvelopeSpec mShape;
};

// Named values a range or curve formula may use ("_CUR_": the destination's current value).
using FormulaVariables = std::map<std::string, double, std::less<>>;

} // namespace Norvane::WrapperLib
