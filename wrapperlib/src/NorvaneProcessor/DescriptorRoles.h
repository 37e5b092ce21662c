#pragma once

#include "Params/ParamIds.h"
#include "Params/ParameterDescriptor.h"

#include <optional>

namespace Norvane::WrapperLib::DescriptorRoles {

// How the engine hosting reads the routing roles of a parameter description, in one place.

inline constexpr std::uint64_t kMacroSourceRole = 0x1;

inline bool IsMacroSource(const ParameterDescriptor& descriptor)
{
    return (descriptor.mMappingRoles & kMacroSourceRole) != 0;
}

// The minimum or the maximum of a mapping slot's range.
inline constexpr std::uint64_t kRangeEndRoles = 0x80 | 0x100;
inline bool IsMappingRangeEnd(const ParameterDescriptor& descriptor)
{
    return (descriptor.mMappingRoles & kRangeEndRoles) != 0;
}

// Values the engine reports for this parameter are echoed to the hardware controller.
inline bool AsksForHardwareFeedback(const ParameterDescriptor& descriptor)
{
    return descriptor.HasFlag(ParamFlags::RealtimeMidi);
}

// A part slot does not pass host points of this parameter to its engine: the main slot does.
inline bool KeepsPartSlotsFromForwarding(const ParameterDescriptor& descriptor)
{
    return descriptor.HasFlag(ParamFlags::ParamTransferTarget);
}

// A parameter kept from the engine whose host values are still shown on the user interface.
inline bool ShowsUnsentValues(const ParameterDescriptor& descriptor)
{
    return descriptor.enginelistener;
}

// The parameter this one passes its value on to (inverted), in the same slot and list.
inline std::optional<ParamId> LinkedParamId(const ParameterDescriptor& descriptor, ParamId id)
{
    if (descriptor.singleid < 0)
        return std::nullopt;
    const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
    return (id & kInternalParamBit) | (slot * kParamIdsPerSlot + std::uint32_t(descriptor.singleid));
}

} // namespace Norvane::WrapperLib::DescriptorRoles
