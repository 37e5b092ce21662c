/*
 * Turns the text of a sides attribute into a bit mask, trying it as a number first and as a run of
 * letters second. Letters are looked up in one small table and their bits joined, so order and
 * repeats do not matter.
 */
#include "Graphics/SidesNotation.h"

#include <CException.h>

#include <cctype>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Graphics {

namespace {

constexpr const char* kFunction = "GetSidesFromAttribute";
constexpr Sides kAll = 15;

struct SideLetter
{
    char letter;
    Sides sides;
};

constexpr SideLetter kLetters[] = {{'t', 1}, {'b', 2}, {'l', 4}, {'r', 8}, {'a', kAll}};

} // namespace

Sides GetSidesFromAttribute(const std::string& text, const std::string& drawableName, std::size_t maxLetters)
{
    char* end = nullptr;
    // Base 0 also takes hex and octal forms; no letter starts a number, so "tb" goes on to the
    // letters.
    const long number = std::strtol(text.c_str(), &end, 0);
    if (number != 0)
        return number == 1 ? kAll : 0;
    // A moved end means a zero was really parsed, as in "0".
    if (end != text.c_str())
        return 0;
    const std::string where = drawableName + ": \"" + text + "\".";
    if (text.empty() || text.size() > maxLetters)
        throw CException("Bad corner flag for drawable " + where, kFunction, __LINE__);
    Sides sides = 0;
    for (const char written : text)
    {
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(written)));
        const SideLetter* found = nullptr;
        for (const SideLetter& letter : kLetters)
            if (letter.letter == lower)
                found = &letter;
        if (!found)
            throw CException(std::string("Unknown Corner flag '") + written + "' for drawable " + where, kFunction,
                             __LINE__);
        // "tl" gives 1 | 4 = 5.
        sides |= found->sides;
    }
    return sides;
}

} // namespace Norvane::JuceNorvaneLib::Graphics
