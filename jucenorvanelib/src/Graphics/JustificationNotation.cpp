/*
 * Converts a justification attribute into an int of flag bits. Text that starts with a nonzero
 * number, or with a written 0, is taken as the bits themselves. Otherwise one or two letters are
 * looked up in kLetters and summed, and an axis that no letter names is centred. Anything else
 * throws a CException quoting the drawable and the text.
 */
#include "Graphics/JustificationNotation.h"

#include <CException.h>

#include <cctype>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Graphics {

namespace {

constexpr const char* kFunction = "GetJustificationFromAttribute";

enum class Axis
{
    None,
    Horizontal,
    Vertical,
};

struct Letter
{
    char letter;
    int flags;
    Axis axis;
};

constexpr Letter kLetters[] = {
    {'l', 1, Axis::Horizontal}, {'r', 2, Axis::Horizontal}, {'j', 64, Axis::Horizontal},
    {'t', 8, Axis::Vertical},   {'b', 16, Axis::Vertical},  {'c', 0, Axis::None},
};

std::string Quoted(const std::string& drawableName, const std::string& text)
{
    return drawableName + ": \"" + text + "\".";
}

} // namespace

int GetJustificationFromAttribute(const std::string& text, const std::string& drawableName)
{
    char* end = nullptr;
    // Base 0 also accepts hexadecimal and octal, so "36" and "0x24" give the same flags.
    const long number = std::strtol(text.c_str(), &end, 0);
    if (number != 0)
        return static_cast<int>(number);
    // end moves only when digits were read, which tells a written 0 from letters.
    if (end != text.c_str())
        return 0;
    if (text.empty() || text.size() > 2)
        throw CException("Bad justification type for drawable " + Quoted(drawableName, text), kFunction, 892);

    int flags = 0;
    int horizontal = 0;
    int vertical = 0;
    for (const char written : text)
    {
        // tolower is undefined for a negative char, hence the cast.
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(written)));
        const Letter* found = nullptr;
        for (const Letter& letter : kLetters)
            if (letter.letter == lower)
                found = &letter;
        if (!found)
            throw CException(std::string("Unknown justification flag '") + written + "' for drawable " +
                                 Quoted(drawableName, text),
                             kFunction, 923);
        // A plain sum is enough, as a second letter of the same axis is rejected below.
        flags += found->flags;
        horizontal += found->axis == Axis::Horizontal;
        vertical += found->axis == Axis::Vertical;
    }
    if (horizontal > 1)
        throw CException("2 horizontal flags in justification type for drawable " + Quoted(drawableName, text),
                         kFunction, 928);
    if (vertical > 1)
        throw CException("2 vertical flags in justification type for drawable " + Quoted(drawableName, text),
                         kFunction, 933);
    // The letter c adds nothing itself and works through these defaults: "c" gives 4 + 32 = 36,
    // "l" gives 1 + 32 = 33.
    if (horizontal == 0)
        flags += 4;
    if (vertical == 0)
        flags += 32;
    return flags;
}

} // namespace Norvane::JuceNorvaneLib::Graphics
