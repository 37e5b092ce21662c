#include "stlutils/StringUtils.h"

#include "CLog.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>

namespace stlutils {

bool ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return false;
    bool replaced = false;
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos)
    {
        text.replace(pos, from.size(), to);
        pos += to.size();
        replaced = true;
    }
    return replaced;
}

std::string ReplaceAllCopy(std::string text, std::string_view from, std::string_view to, bool& replaced)
{
    replaced = ReplaceAll(text, from, to);
    return text;
}

namespace {

template <class Token>
void SplitInto(std::string_view text, std::vector<Token>& tokens, std::string_view delimiters, bool wholeDelimiter,
               std::size_t maxCount)
{
    std::size_t count = 0;
    auto add = [&](std::string_view token) {
        tokens.emplace_back(token);
        return ++count < maxCount;
    };
    if (maxCount == 0)
        return;

    if (wholeDelimiter)
    {
        if (delimiters.empty())
        {
            add(text);
            return;
        }
        std::size_t start = text.starts_with(delimiters) ? delimiters.size() : 0;
        for (;;)
        {
            const std::size_t next = text.find(delimiters, start);
            if (next == std::string_view::npos)
            {
                add(text.substr(start));
                return;
            }
            if (!add(text.substr(start, next - start)))
                return;
            start = next + delimiters.size();
        }
    }

    std::size_t start = text.find_first_not_of(delimiters);
    while (start != std::string_view::npos)
    {
        const std::size_t end = text.find_first_of(delimiters, start);
        if (!add(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)))
            return;
        if (end == std::string_view::npos)
            return;
        start = text.find_first_not_of(delimiters, end);
    }
}

unsigned char LowerByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::int64_t DigitRunValue(std::string_view run)
{
    std::int64_t value = 0;
    for (char c : run)
    {
        const int digit = c - '0';
        if (value > (INT64_MAX - digit) / 10)
        {
            CSingleton<CLog>::GetInstance().Log("common", CLog::Error,
                                                "Conversion from string to Long Long Int reached out of range.");
            return INT64_MAX;
        }
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

void SplitString(std::string_view text, std::vector<std::string>& tokens, std::string_view delimiters,
                 bool wholeDelimiter, std::size_t maxCount)
{
    SplitInto(text, tokens, delimiters, wholeDelimiter, maxCount);
}

void SplitStringView(std::string_view text, std::vector<std::string_view>& tokens, std::string_view delimiters,
                     bool wholeDelimiter, std::size_t maxCount)
{
    SplitInto(text, tokens, delimiters, wholeDelimiter, maxCount);
}

std::vector<std::string> SplitAtCommas(std::string_view text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        items.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

std::string TrimChars(std::string_view text, std::string_view chars)
{
    const std::size_t first = text.find_first_not_of(chars);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(chars);
    return std::string(text.substr(first, last - first + 1));
}

// Both names are read as a sequence of items: a whole run of digits is one item holding its
// value, any other byte is one item holding its lower-cased value. Runs sort between the bytes
// below '0' and those above '9', as their digits would. The sequences are compared item by item,
// a proper prefix first; names that are still equal then put the one whose first differing run
// has more leading zeros first ("a01" before "a1"). Comparing whole runs from their first digit
// keeps this a strict weak ordering: comparing only the digits after a shared prefix would order
// "11" < "90" < "100" < "11".
namespace {

// The length of the well-formed UTF-8 sequence at text[i], or 0 when the byte there starts none.
std::size_t WellFormedSequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80; // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogate
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    }
    else
        return 0;
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    // The byte at the cut is the first one left out: while it continues a sequence, that sequence goes whole.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string WithValidUtf8(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        const std::size_t length = WellFormedSequenceLength(text, i);
        if (length == 0)
        {
            result += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        result.append(text.substr(i, length));
        i += length;
    }
    return result;
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        const std::size_t length = WellFormedSequenceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Whole digit runs are compared, not only the digits after the ones the two names share: read
// that way ("a19" against "a100" as 9 against 00) the order is no strict weak ordering, and
// std::sort over it may run past the range it sorts. Equal numbers written with more leading zeros
// come first ("a01" before "a1"), decided only once the rest of both names is equal.
bool NaturalLessNoCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    int zerosTieBreak = 0; // < 0: a first, > 0: b first
    while (i < a.size() && j < b.size())
    {
        if (IsDigit(a[i]) && IsDigit(b[j]))
        {
            const std::size_t aEnd = std::find_if_not(a.begin() + i, a.end(), IsDigit) - a.begin();
            const std::size_t bEnd = std::find_if_not(b.begin() + j, b.end(), IsDigit) - b.begin();
            const std::int64_t aValue = DigitRunValue(a.substr(i, aEnd - i));
            const std::int64_t bValue = DigitRunValue(b.substr(j, bEnd - j));
            if (aValue != bValue)
                return aValue < bValue;
            const std::size_t aLength = aEnd - i;
            const std::size_t bLength = bEnd - j;
            if (zerosTieBreak == 0 && aLength != bLength)
                zerosTieBreak = aLength > bLength ? -1 : 1;
            i = aEnd;
            j = bEnd;
            continue;
        }
        const unsigned char ca = LowerByte(a[i]);
        const unsigned char cb = LowerByte(b[j]);
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    const bool aDone = i == a.size();
    const bool bDone = j == b.size();
    if (aDone != bDone)
        return aDone;
    return zerosTieBreak < 0;
}

std::string SubstituteValues(std::string_view text, const std::map<std::string, double>& values,
                             const std::vector<std::string>& excluded)
{
    std::string result(text);
    std::ostringstream formatted;
    for (const auto& [name, value] : values)
    {
        if (std::find(excluded.begin(), excluded.end(), name) != excluded.end())
            continue;
        formatted.str({});
        formatted << value;
        ReplaceAll(result, name, formatted.str());
    }
    return result;
}

bool IsFloatNumber(std::string_view text)
{
    std::istringstream stream{std::string(text)};
    float value = 0.0f;
    stream >> std::noskipws >> value;
    return stream.rdstate() == std::ios_base::eofbit;
}

} // namespace stlutils
