#pragma once

#include "Params/SItemList.h"
#include "math/mapping/PotardMappingHolder.h"

#include <optional>
#include <string>
#include <string_view>

namespace Norvane::WrapperLib {

// What a value looks like to the user and how typed text comes back: the item text of a
// parameter with a value list, otherwise the knob mapping's value in the parameter's unit.
struct ValueTextRule
{
    // Null or empty: a continuous parameter.
    const SItemList* mItemList = nullptr;
    const MappingTools::PotardMappingHolder* mMapping = nullptr;
    std::string_view mUnit;
};

// The item text, or the mapped number with the mapping's display precision; " " + unit when
// asked for and present. A number in a unit of two scales ("ms-s", "s-ms", "Hz-kHz", each
// optionally with "-prec-" and two digits) is shown in the scale that fits it: 1500 in "ms-s"
// reads "1.50 s", 440 in "Hz-kHz" "440.0 Hz".
std::string FormatValueText(const ValueTextRule& rule, float normalized, bool withUnit);

// The normalized value of typed text: an item text (any letter case) of a list, or a number,
// optionally followed by the unit, mapped back through the knob mapping and kept within 0 … 1.
// Empty for text that is neither, and for numbers that are not finite.
std::optional<float> ParseValueText(const ValueTextRule& rule, std::string_view text);

} // namespace Norvane::WrapperLib
