#pragma once

#include "Params/ParameterDescriptor.h"
#include "Params/ParameterDescriptors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

// What the reserved parameters depend on: the instrument being read and the root settings of its
// description.
struct ReservedParameterContext
{
    std::uint32_t mInstrumentId = 0;
    bool mMainInstrument = false;
    bool mMidiAssignableByDefault = true;
    bool mAllowAssignableInternal = false;
    bool mTimbrehallParams = true;
    std::string mMainProcessorName;
};

// Builders of the parameters every instrument carries whatever its description says. They only
// build the records; the description reader inserts them and hands out their indices.
namespace ReservedParameters {

// The sixteen program-change parameters, channel 0 first; their 128-item list is owned by `owner`.
std::vector<ParameterDescriptor> MakeProgramChangeParameters(ParameterDescriptors& owner);

// Every reserved host-visible parameter, in creation order (program change, browsing and hardware
// controls, MPE receivers, MIDI CC helpers of the main instrument), to be inserted right after the
// parameters of the `vst` node while host-visible insertion is on.
std::vector<ParameterDescriptor> MakeHostParameters(ParameterDescriptors& owner, const ReservedParameterContext& context);

// Every reserved internal parameter, in creation order, to be inserted last, after the `internal` node.
std::vector<ParameterDescriptor> MakeInternalParameters(ParameterDescriptors& owner,
                                                        const ReservedParameterContext& context);

} // namespace ReservedParameters
} // namespace Norvane::WrapperLib
