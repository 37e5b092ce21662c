#pragma once

#include "math/mapping/PotardMappingHolder.h"
#include "math/mapping/PotardMappingKind.h"

#include <cstdint>
#include <string_view>

namespace Norvane::MappingTools {

// The mapping of a kind (0 to 16), built from the order and centre the kind reads. Kind 0 is the
// linear mapping here: its range rule belongs to CreatePotardMapping. Throws CException
// "Potard Mapping not found." above 16, and whatever InversePotardMapping throws.
PotardMappingHolder::Storage MakePotardMappingOfKind(std::uint32_t kind, float order, float centre);

// Rebuilds the holder from a kind. On failure the holder is left as it was.
void CreatePotardMapping(PotardMappingHolder& holder, std::uint32_t kind, std::int32_t integerSetting, float min,
                         float max, float order, float centre);
void CreatePotardMapping(PotardMappingHolder& holder, PotardMappingKind kind, std::int32_t integerSetting, float min,
                         float max, float order, float centre);

// Rebuilds the holder from a mapping tag such as "Exp(3)" or "BipolarVariableCenterInvPow(2,0.3)".
// Throws CException on a malformed or unknown tag; on failure the holder is left as it was.
void CreatePotardMappingByName(PotardMappingHolder& holder, std::string_view tag, std::int32_t integerSetting,
                               float min, float max);

// Reads "(order[,centre])" at the end of a tag: order 1 and centre 0.5 without parentheses,
// centre 0.5 without a comma. Throws CException when a number cannot be read; an order read
// before the centre failed stays stored.
void ParsePotardMappingTag(std::string_view tag, float& order, float& centre);

} // namespace Norvane::MappingTools
