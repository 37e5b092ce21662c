/*
 * Turns the text of numeric boxes into 32-bit values and back, clamping what is too large and
 * telling text without a number apart by its status.
 */
#include "Widgets/TextBoxNumber.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace Norvane::JuceNorvaneLib::Widgets {

TextBoxNumber TextBoxNumber::Read(std::string_view text, bool hex)
{
    const std::string copy(text);
    const char* begin = copy.c_str();
    char* end = nullptr;
    // strtoull leaves errno alone on success, so an old ERANGE would pass for an overflow.
    errno = 0;
    const unsigned long long read = std::strtoull(begin, &end, hex ? 16 : 10);
    TextBoxNumber number;
    if (end == begin)
        return number;
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    if (errno == ERANGE)
    {
        number.mStatus = Status::TooBig;
        number.mValue = kMax;
        return number;
    }
    number.mStatus = Status::Read;
    // Above 32 bits but within 64 the status stays Read: 4294967296 gives 4294967295 without
    // TooBig.
    number.mValue = read > kMax ? kMax : static_cast<std::uint32_t>(read);
    return number;
}

std::string TextBoxNumber::Format(std::uint32_t value, bool hex)
{
    if (!hex)
        return std::to_string(value);
    std::ostringstream out;
    out << "0x" << std::hex << value;
    return out.str();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
