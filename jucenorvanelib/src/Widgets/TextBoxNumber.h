#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets {

// The numbers that "dec" and "hex" text boxes hold: read as strtoull reads them (white space, a
// sign, "0x" in base 16, digits up to the first other character), kept to 32 bits.
struct TextBoxNumber
{
    enum class Status
    {
        Read,
        NoDigit,
        // Beyond the 64-bit range; the value is then the 32-bit maximum.
        TooBig,
    };

    Status mStatus = Status::NoDigit;
    std::uint32_t mValue = 0;

    // A number above 4294967295 (a negative one wraps around 64 bits, so it is one) becomes
    // 4294967295.
    static TextBoxNumber Read(std::string_view text, bool hex);
    // Decimal, or "0x" and lower-case digits without leading zeros.
    static std::string Format(std::uint32_t value, bool hex);
};

} // namespace Norvane::JuceNorvaneLib::Widgets
