#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace stlutils {

// String constants of the descriptions: name to text, in byte-wise name order.
using StringConstants = std::map<std::string, std::string, std::less<>>;

// A copy of text in which every "${name}" is replaced by the constant's text. A reference whose
// name holds further references has those resolved first (innermost first); a value inserted at
// the top level is not scanned again. Throws Norvane::CException for an unknown name
// ("In string \"<text>\", constant not found: <name>") and for a "${" without its "}"
// ("Brackets mismatch in string: <text>").
std::string ExpandConstants(std::string_view text, const StringConstants& constants);

} // namespace stlutils
