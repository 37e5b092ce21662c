/*
 * Renders a single glyph onto a transparent square picture, the form in which Cursor takes it to
 * make a mouse cursor.
 */
#include "Widgets/Envelopes/GlyphCursor.h"

namespace Norvane::JuceNorvaneLib::Widgets {

juce::Image GlyphCursor::Picture(const juce::Font& font, juce::juce_wchar glyph, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, kSide, kSide, true);
    juce::Graphics g(image);
    g.setColour(colour);
    g.setFont(font.withHeight(static_cast<float>(kSide)));
    g.drawSingleLineText(juce::String::charToString(glyph), -5, kSide, juce::Justification::left);
    return image;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
