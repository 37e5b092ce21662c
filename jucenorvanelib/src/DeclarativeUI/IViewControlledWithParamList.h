#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/ParametersAttributes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// Parameters read from an element together with the roles a binding expects, by title.
struct ParamAttributesWithExpectedNames
{
    SParameterAttribute mAttributes;
    std::vector<std::string> mExpectedNames;
};

// A binding whose entry i holds the parameter titled like the i-th expected name (-1 when no
// parameter has that title). Parameters given without any title fill the roles in order.
//
// Thread: the message thread only.
class IViewControlledWithParamList : public IViewControlled
{
public:
    // Throws CException for a title that is not expected ("IViewControlledWithParamList : unsupported
    // parameter <title>") and for untitled parameters mixed with titled ones or more untitled
    // parameters than roles (" : param count and param name incompatible").
    IViewControlledWithParamList(IParameterControllerGenerator* generator,
                                 const ParamAttributesWithExpectedNames& parameters);

    // The id of each expected role, in role order.
    static std::vector<std::uint32_t> IdsByRole(const ParamAttributesWithExpectedNames& parameters);
    // Throws CException "<name>: Missing required parameter ." when the role has no parameter.
    static void CheckRequiredParam(const IViewControlled& list, const std::string& name, std::size_t role);
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
