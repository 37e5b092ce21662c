#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// The check of a name typed into the text-input dialog: true when the name may be used; otherwise
// false with the text to show in message. In this order: longer than maxLength bytes, empty,
// holding a byte outside AllowedNameCharacters. Never throws.
bool ValidateConfigName(std::string_view name, std::int32_t maxLength, std::string& message);

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
