#pragma once

#include "Widgets/Tutorials/TutorialModel.h"

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include <array>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

// How one kind of tour text looks, in design units (the widgets multiply by the GUI scale).
struct TutoTextStyle
{
    juce::Font font;
    float fontSize = 26.0f;
    juce::Colour colour{0xFFFFFFFF};
    float textY = 8.0f;
    float textX = 0.0f;
    bool uppercase = false;
};

using TutoTextStyles = std::array<TutoTextStyle, kTextStyleCount>;

// The styles a widget's element gives, one child element per style name ("title", "body", ...)
// with "font", "fontsize", "text-color", "text-y" (and with withTextX "text-x") required and
// "uppercase" optional; a style without its element keeps the defaults.
TutoTextStyles ReadTextStyles(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared, bool withTextX);

// The height of text laid out in width with the style's font at the given height.
float TextHeight(const juce::String& text, const juce::Font& font, float width,
                 juce::Justification justification = juce::Justification::left);

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
