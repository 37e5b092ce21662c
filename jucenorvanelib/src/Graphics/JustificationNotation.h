#pragma once

#include <string>

namespace Norvane::JuceNorvaneLib::Graphics {

// juce::Justification flags from their description text: a number (decimal, "0x" hexadecimal or
// leading-0 octal) taken as the flags, or one or two letters l, r, j, t, b, c (any case), centred
// along each axis no letter names. Errors are Norvane::CException naming drawableName.
int GetJustificationFromAttribute(const std::string& text, const std::string& drawableName);

} // namespace Norvane::JuceNorvaneLib::Graphics
