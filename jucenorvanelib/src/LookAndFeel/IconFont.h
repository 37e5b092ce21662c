#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// The icon font the product carries, by its file name in the resources' "fonts/" folder, and the
// glyphs of it that code draws by their code point. A caller that needs a glyph asks the font
// registry for the font itself (NFont::TryGetFont): the plain stand-in lacks the icons.
struct IconFont
{
    static constexpr const char* kFile = "Norvane.ttf";
    // A cross: the close button's image and a removable chip's cross.
    static constexpr juce::juce_wchar kCloseGlyph = 0xE905;
    // The pictures of the multi-segment editors' cursors: a pen for the drawing tool, a band for
    // the right-button selection.
    static constexpr juce::juce_wchar kDrawingCursorGlyph = 0xE9FE;
    static constexpr juce::juce_wchar kSelectionCursorGlyph = 0xE9F1;
};

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
