#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Norvane::WrapperLib::Vst2ShortTexts {

// The short form of a list item's text or a parameter's name, for a VST2 host whose buffer is
// too small for the whole text: at most 7 bytes for an item, 31 for a name, each item distinct
// from the others of its list. None for a text the table does not know (a number, a name given
// by the musician); such a text is cut.
std::optional<std::string> For(std::string_view text);

} // namespace Norvane::WrapperLib::Vst2ShortTexts
