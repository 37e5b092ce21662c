#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Norvane::WrapperLib {

// The slot-0 id of a parameter name in an instrument; none for an unknown instrument or name.
std::optional<ParamId> GetParamIdFromName(InstrumentId instrument, std::string_view name);
// As GetParamIdFromName, in the slot that a "_Slot<N>_" prefix names (slot 0 without one).
std::optional<ParamId> GetParamIdFromSlotParamName(InstrumentId instrument, std::string_view name);
// The parameter bound to an engine parameter, as an id of the slot; outId becomes kNoParamId when
// the bound index lies outside its list.
bool GetParamIdFromEngineIndex(InstrumentId instrument, std::uint32_t slot, std::int32_t engineIndex, ParamId& outId);

} // namespace Norvane::WrapperLib
