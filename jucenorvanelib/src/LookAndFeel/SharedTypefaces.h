#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// The typefaces made from font files and those of the system that fonts naming no file are drawn
// with, kept for the life of the module and shared by every instance in the process. A typeface keeps the glyphs it has loaded (each new glyph costs a
// kerning table against every other glyph of its face); the font registry goes with the last
// editor's look and feel and the toolkit with the last instance, so without this store every
// first instance would load its glyphs again. A typeface of a file is handed out again only for
// the same file with the same bytes: a file changed on disk gives a new one. A system typeface is
// kept by the family and style asked for.
//
// The toolkit keeps the system typefaces it made only while it runs, and makes them through its
// default look and feel: ServeSystemFonts makes a look and feel of the store the default one (the
// toolkit's own in all else), which answers from the store.
//
// Released when the module unloads; a typeface still held elsewhere lives on until its last
// holder goes.
//
// Thread: any (the store takes its own lock); the typefaces themselves belong to the message
// thread, as the toolkit's do.
class SharedTypefaces
{
public:
    // The typeface kept for the file at path read as bytes; null when none is.
    static juce::Typeface::Ptr Find(const std::string& path, std::string_view bytes);
    // Keeps typeface as the one of the file at path read as bytes (it replaces one kept for an
    // earlier reading of that path). A null typeface is not kept.
    static void Keep(const std::string& path, std::string_view bytes, juce::Typeface::Ptr typeface);
    // The names of the system's typefaces (the toolkit's list, which it reads by opening every font
    // file of the system's font folders), read once in the module's life.
    static const juce::StringArray& SystemTypefaceNames();
    // The toolkit's system typefaces come from the store from now on, until the toolkit stops (call
    // it again once it runs again; a call while it already does changes nothing). Message thread.
    static void ServeSystemFonts();
};

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
