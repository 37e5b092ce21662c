#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// Where the look and feel gets the product's fonts from: the process-wide font registry, reached
// through this seam so that the look and feel does not build the registry itself.
//
// Thread: the message thread (or a thread holding the message-manager lock).
class ILookAndFeelFonts
{
public:
    virtual ~ILookAndFeelFonts() = default;

    // The font of that file name (for example "Inter-Regular.ttf"). Throws Norvane::CException
    // when the font cannot be had; the look and feel logs it and falls back to a plain font.
    virtual juce::Font GetFont(const std::string& fileName) = 0;
    // Drops the registry and everything it caches; the next GetFont starts afresh.
    virtual void Release() = 0;
};

// The fonts in use: the one installed last, or the process-wide registry when none is installed.
ILookAndFeelFonts& GetLookAndFeelFonts();
// Installs fonts (not owned; null goes back to the process-wide registry). For programs that
// carry their own fonts.
void InstallLookAndFeelFonts(ILookAndFeelFonts* fonts);

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
