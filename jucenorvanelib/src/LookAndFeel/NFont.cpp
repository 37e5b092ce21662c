#include "LookAndFeel/NFont.h"
#include "LookAndFeel/SharedTypefaces.h"
#include "UserFolder.h"

#include <CException.h>
#include <CLog.h>
#include <Resources.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <exception>
#include <fstream>
#include <iterator>
#include <vector>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

namespace {

// Whether FreeType makes a face of the bytes. The toolkit's typeface from memory dereferences the
// face without testing it, so bytes it cannot read must never reach it.
bool IsReadableFont(const std::vector<char>& data)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    const bool readable = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()),
                                             static_cast<FT_Long>(data.size()), 0, &face) == 0;
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return readable;
}

} // namespace

NFont::NFont() : mTypefaceNames(SharedTypefaces::SystemTypefaceNames())
{
    mTypefaceNames.add(juce::Font::getDefaultSansSerifFontName());
    mTypefaceNames.add(juce::Font::getDefaultSerifFontName());
    mTypefaceNames.add(juce::Font::getDefaultMonospacedFontName());
    mRequestedNames.max_load_factor(1.0f);
}

NFont::~NFont() = default;

juce::Font NFont::GetFont(const std::string& name)
{
    if (std::optional<juce::Font> font = FindOrMakeFont(name))
        return *std::move(font);
    // The plain font stands in, not kept: the next request tries the file again.
    NORVANE_LOG("gui", CLog::Error, "Font ", name, " could not be loaded.");
    return {};
}

std::optional<juce::Font> NFont::TryGetFont(const std::string& name)
{
    try
    {
        if (std::optional<juce::Font> font = FindOrMakeFont(name))
            return font;
        NORVANE_LOG("gui", CLog::Error, "Font ", name, " holds no font.");
    }
    // The case checker's file-system errors too: whatever keeps the file from being read.
    catch (const std::exception& error)
    {
        NORVANE_LOG("gui", CLog::Error, error.what());
    }
    return std::nullopt;
}

std::optional<juce::Font> NFont::FindOrMakeFont(const std::string& name)
{
    if (const auto cached = mFontCache.find(name); cached != mFontCache.end())
        return cached->second;

    juce::Font font;
    const juce::String typefaceName = juce::String::fromUTF8(name.c_str());
    // StringArray::contains ignores case only when asked: the comparison is exact.
    if (mTypefaceNames.contains(typefaceName))
        font.setTypefaceName(typefaceName);
    else
    {
        NORVANE_LOG("gui", CLog::Info, "Font ", name, " not available on the system");
        const juce::Typeface::Ptr typeface = LoadFont(name);
        if (!typeface)
            return std::nullopt;
        font = juce::Font(typeface);
    }
    mRequestedNames.try_emplace(font.getTypefaceName().toStdString(), name);
    return mFontCache.emplace(name, font).first->second;
}

std::string NFont::GetFontName(const std::string& typefaceName) const
{
    const auto found = mRequestedNames.find(typefaceName);
    return found != mRequestedNames.end() ? found->second : typefaceName;
}

namespace {
constexpr std::uint64_t kFontSizeCap = 32ull << 20;
}

juce::Typeface::Ptr NFont::LoadFont(const std::string& name)
{
    std::string path;
    if (!CSingleton<Resources>::GetInstance().GetFilePath("fonts/" + name, path))
        throw CException("Font " + name + " not existing on folder fonts/", "LoadFont", __LINE__);
    CheckPath(path);
    // Never a FIFO waited on nor a giant file read whole: a font is some hundred kilobytes.
    const FileText file = ReadRegularFile(path, {.maxBytes = kFontSizeCap});
    if (!file.IsRead())
        throw CException("Failed to open file " + file.Reason(path), "LoadFont", __LINE__);
    // The typeface made of these bytes before, by this registry or an earlier one, comes with the
    // glyphs it loaded since.
    if (juce::Typeface::Ptr kept = SharedTypefaces::Find(path, file.text))
        return kept;
    const std::vector<char> data(file.text.begin(), file.text.end());
    if (!IsReadableFont(data))
        return nullptr;
    juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(data.data(), data.size());
    SharedTypefaces::Keep(path, file.text, typeface);
    return typeface;
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
