#pragma once

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib::Graphics {

// Sides and corners as flags: 1 top, 2 bottom, 4 left, 8 right; 15 all four.
using Sides = std::uint32_t;

// Sides from their description text: a number (1 all, other non-zero none, a leading zero
// none), or up to maxLetters letters t, b, l, r, a (any case). Errors are Norvane::CException
// naming drawableName.
Sides GetSidesFromAttribute(const std::string& text, const std::string& drawableName, std::size_t maxLetters);

} // namespace Norvane::JuceNorvaneLib::Graphics
