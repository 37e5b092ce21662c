#pragma once

#include "LookAndFeel/CaseChecker.h"

#include <CSingleton.h>

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// The process-wide font registry. A font is asked for by name: the name of a typeface installed on
// the system, or the file name of a font the product carries in the "fonts/" folder of its
// resources. The system is tried first, the file otherwise; every font handed out is kept, so each
// name is resolved and its file read once per process. Fonts come at JUCE's default height of 14:
// callers set the height they need on their copy.
//
// The look and feel releases the registry when it is destroyed (CSingleton<NFont>::DestroyInstance);
// the next use builds a fresh one. The typefaces made from files outlive it (SharedTypefaces): a
// fresh registry hands out the same typeface, with its loaded glyphs, for a file whose bytes did
// not change. The case checker checks the letter case of the font files read.
//
// Thread: created on any thread under the singleton's mutex; used on the message thread (or a
// thread holding the message-manager lock) only, without a lock of its own.
class NFont : public CSingleton<NFont>, public CaseChecker
{
public:
    // Typeface names: the system's (read once in the module's life), then JUCE's placeholders
    // "<Sans-Serif>", "<Serif>" and "<Monospaced>", in that order.
    NFont();
    ~NFont() override;

    // The font registered under name, made on its first request. A name that is neither a system
    // typeface nor a font file throws LoadFont's CException (nothing is kept then); a file of which
    // no typeface can be made gives the plain default font, not kept, so the next request tries
    // again.
    juce::Font GetFont(const std::string& name);
    // The font registered under name, as GetFont makes it; nothing when the name gives no typeface
    // of its own: neither a system typeface nor a font file, a file that cannot be read or checked,
    // or one that holds no font. For a caller that needs the font's own glyphs (icons, marks),
    // which the plain stand-in lacks. The reason is logged here, once; nothing failed is kept.
    std::optional<juce::Font> TryGetFont(const std::string& name);
    // The name under which the family typefaceName was first asked for; typefaceName itself when
    // no font of that family was handed out. Font attributes read their value back through it.
    std::string GetFontName(const std::string& typefaceName) const;

    // Reads the font file "fonts/<name>" from the resources and makes a typeface of it. Throws
    // CException "Font <name> not existing on folder fonts/" when no resource folder holds it,
    // "Failed to open file <path>" when it cannot be read, and the case checker's errors.
    juce::Typeface::Ptr LoadFont(const std::string& name);

    const juce::StringArray& GetTypefaceNames() const { return mTypefaceNames; }

private:
    // GetFont's font, nothing for a file that holds no font; throws as LoadFont does. Logs no fault.
    std::optional<juce::Font> FindOrMakeFont(const std::string& name);

    std::map<std::string, juce::Font> mFontCache;
    juce::StringArray mTypefaceNames;
    std::unordered_map<std::string, std::string> mRequestedNames;
};

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
