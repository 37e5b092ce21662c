#include "NorvaneProcessor/ReservedParameters.h"

namespace Norvane::WrapperLib::ReservedParameters {

std::size_t HostParameterCount(const ReservedParameterContext& context)
{
    return context.mMainInstrument ? kMainHostCount : kHostCount;
}

void AddHostMidiChannelParams(ParameterDescriptors& /*owner*/) {}

std::vector<ParameterDescriptor> MakeProgramChangeParameters(ParameterDescriptors& /*owner*/)
{
    return {};
}

std::vector<ParameterDescriptor> MakeBrowsingParameters(const ReservedParameterContext& /*context*/)
{
    return {};
}

std::vector<ParameterDescriptor> MakeMpeParameters(const ReservedParameterContext& /*context*/)
{
    return {};
}

std::vector<ParameterDescriptor> MakeMidiCcHelpers()
{
    return {};
}

std::vector<ParameterDescriptor> MakeHostParameters(ParameterDescriptors& /*owner*/,
                                                    const ReservedParameterContext& /*context*/)
{
    return {};
}

void CompleteHostParameters(ParameterDescriptors& /*owner*/, const ReservedParameterContext& /*context*/) {}

std::vector<ParameterDescriptor> MakeInternalParameters(ParameterDescriptors& /*owner*/,
                                                        const ReservedParameterContext& /*context*/)
{
    return {};
}

} // namespace Norvane::WrapperLib::ReservedParameters
