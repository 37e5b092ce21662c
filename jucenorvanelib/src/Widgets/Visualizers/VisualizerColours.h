#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// A colour a slot receives as text: an unsigned hexadecimal ARGB number, "0x" allowed in front.
// Text that does not read as one gives the fallback (a transparent colour), never an error: a
// slot is called from connections, where nothing could report it.
juce::Colour ColourFromSlotText(const std::string& text, std::uint32_t fallback);

} // namespace Norvane::JuceNorvaneLib::Widgets
