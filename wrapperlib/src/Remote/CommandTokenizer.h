#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Norvane::WrapperLib {

// Splits one console request into tokens: blanks separate (two in a row give an empty token
// between them), double quotes toggle quoting and are dropped, a backslash takes the next
// character ("n" is a line break; a quote, a blank or a backslash stand for themselves). Throws
// std::runtime_error "unknown escape sequence" or "cannot end with escape". No token for an empty
// text.
std::vector<std::string> SplitCommand(std::string_view text);

// Blanks (0x20 only) removed from both ends; a text of blanks only is returned unchanged.
std::string_view TrimBlanks(std::string_view text);

// The first characters of text equal prefix, both compared in lower case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

} // namespace Norvane::WrapperLib
