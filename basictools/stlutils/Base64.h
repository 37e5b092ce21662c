#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stlutils {

// Base64 with the standard alphabet, padded with "=" to whole groups of four, no line breaks.
std::string EncodeBase64(std::span<const std::uint8_t> bytes);

// Decodes whole groups of four characters. A character outside the alphabet, misplaced padding
// or a cut last group fails (false); `bytes` then holds the groups decoded before the fault.
bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes);

} // namespace stlutils
