#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Norvane::WrapperLib {

// A parameter id: bit 31 marks an internal parameter (never shown to the host); the other bits
// hold slot × 1,000,000 + the index in the slot instrument's host-visible or internal list.
using ParamId = std::uint32_t;
using InstrumentId = std::uint32_t;

inline constexpr ParamId kInternalParamBit = 0x80000000u;
inline constexpr ParamId kNoParamId = 0xFFFFFFFFu;
inline constexpr std::uint32_t kParamIdsPerSlot = 1'000'000u;
// The instrument this plug-in is: its main slot's (parts may hold other instruments).
inline constexpr InstrumentId kMainInstrument = 2;

constexpr bool IsInternalParamId(ParamId id)
{
    return (id & kInternalParamBit) != 0;
}

// The index within its list, without bit 31 and without the slot.
constexpr std::uint32_t ParamIndexOf(ParamId id)
{
    return (id & ~kInternalParamBit) % kParamIdsPerSlot;
}

// The id of a slot-0 id (index, bit 31 for internal) in another slot; bit 31 is kept.
constexpr ParamId MakeSlotParamId(ParamId slotZeroId, std::uint32_t slot)
{
    return slotZeroId + slot * kParamIdsPerSlot;
}

// "_Slot" N "_" before the name for slot N ≥ 1; slot 0 names stay as they are.
std::string MakeSlotParamName(std::uint32_t slot, std::string_view name);

} // namespace Norvane::WrapperLib
