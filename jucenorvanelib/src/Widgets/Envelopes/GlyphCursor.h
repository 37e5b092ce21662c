#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::Widgets {

// The envelope editors' tool cursors are glyphs of the icon font on a square picture: the glyph
// at the picture's full height from x -5 with its baseline on the bottom row, so that the pen's tip
// and the band's end fall on the bottom-left pixel, the cursor's hot spot.
struct GlyphCursor
{
    static constexpr int kSide = 30;

    static juce::Image Picture(const juce::Font& font, juce::juce_wchar glyph, juce::Colour colour);
    static juce::MouseCursor Cursor(const juce::Image& picture) { return {picture, 0, kSide - 1}; }
};

} // namespace Norvane::JuceNorvaneLib::Widgets
