#include "stlutils/NumberUtils.h"

#include <array>
#include <charconv>
#include <random>

namespace stlutils {

std::string FormatByteSize(std::uint64_t bytes)
{
    static constexpr std::array<const char*, 7> kUnits = {"B", "kB", "MB", "GB", "TB", "PB", "EB"};
    std::size_t unit = 0;
    while (unit + 1 < kUnits.size() && bytes >= (std::uint64_t{1} << (10 * (unit + 1))))
        ++unit;
    return std::to_string(bytes >> (10 * unit)) + ' ' + kUnits[unit];
}

std::string ReplacePercentWithRandomHex(std::string_view pattern)
{
    static constexpr std::string_view kDigits = "0123456789abcdef";
    // A generator per call: concurrent callers share nothing.
    std::random_device device("/dev/urandom");
    std::mt19937 generator(device());
    std::uniform_int_distribution<int> digit(0, 15);
    std::string result(pattern);
    for (char& c : result)
        if (c == '%')
            c = kDigits[static_cast<std::size_t>(digit(generator))];
    return result;
}

std::string HexToBytes(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return {};
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2)
    {
        unsigned value = 0;
        std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        bytes += static_cast<char>(value & 0xFFu);
    }
    return bytes;
}

} // namespace stlutils
