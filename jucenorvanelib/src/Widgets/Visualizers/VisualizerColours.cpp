/*
 * Reads slot text as hexadecimal with one strtoull call, giving the fallback where the checks
 * around that call refuse it.
 */
#include "Widgets/Visualizers/VisualizerColours.h"

#include <cerrno>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

juce::Colour ColourFromSlotText(const std::string& text, std::uint32_t fallback)
{
    const char* begin = text.c_str();
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        begin += 2;
    // strtoull itself skips leading spaces and accepts a sign, so those are refused before it
    // runs.
    if (*begin == '\0' || *begin == '-' || *begin == '+' || *begin == ' ')
        return juce::Colour(fallback);
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(begin, &end, 16);
    if (errno != 0 || *end != '\0')
        return juce::Colour(fallback);
    return juce::Colour(static_cast<std::uint32_t>(value & 0xFFFFFFFFull));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
