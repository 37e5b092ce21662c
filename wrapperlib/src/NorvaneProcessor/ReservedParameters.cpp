#include "NorvaneProcessor/ReservedParameters.h"

namespace Norvane::WrapperLib::ReservedParameters {

std::vector<ParameterDescriptor> MakeProgramChangeParameters(ParameterDescriptors& /*owner*/)
{
    return {};
}

std::vector<ParameterDescriptor> MakeHostParameters(ParameterDescriptors& /*owner*/,
                                                    const ReservedParameterContext& /*context*/)
{
    return {};
}

std::vector<ParameterDescriptor> MakeInternalParameters(ParameterDescriptors& /*owner*/,
                                                        const ReservedParameterContext& /*context*/)
{
    return {};
}

} // namespace Norvane::WrapperLib::ReservedParameters
