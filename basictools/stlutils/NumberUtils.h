#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Number and identifier helpers.
namespace stlutils {

// "1023 B", "1 kB", "15 EB": the count in the largest unit of 1024 that it reaches, truncated.
std::string FormatByteSize(std::uint64_t bytes);

// Copy of pattern with every '%' replaced by a random lower-case hexadecimal digit
// ("%%%%-%%%%-%%%%-%%%%" gives a unique identifier).
std::string ReplacePercentWithRandomHex(std::string_view pattern);

// Bytes of a text of hexadecimal pairs; an odd length gives an empty result and an unreadable
// pair a 0 byte.
std::string HexToBytes(std::string_view hex);

} // namespace stlutils
