#include "LookAndFeel/NFont.h"

#include <CException.h>
#include <CLog.h>
#include <Resources.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

NFont::NFont() : mTypefaceNames(juce::Font::findAllTypefaceNames())
{
    mTypefaceNames.add(juce::Font::getDefaultSansSerifFontName());
    mTypefaceNames.add(juce::Font::getDefaultSerifFontName());
    mTypefaceNames.add(juce::Font::getDefaultMonospacedFontName());
    mRequestedNames.max_load_factor(1.0f);
}

NFont::~NFont() = default;

juce::Font NFont::GetFont(const std::string& name)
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
        {
            NORVANE_LOG("gui", CLog::Error, "Font ", name, " could not be loaded.");
            return font;
        }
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

juce::Typeface::Ptr NFont::LoadFont(const std::string& name)
{
    std::string path;
    if (!CSingleton<Resources>::GetInstance().GetFilePath("fonts/" + name, path))
        throw CException("Font " + name + " not existing on folder fonts/", "LoadFont", __LINE__);
    CheckPath(path);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw CException("Failed to open file " + path, "LoadFont", __LINE__);
    const std::vector<char> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        throw CException("Failed to open file " + path, "LoadFont", __LINE__);
    juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(data.data(), data.size());
    // The font engine hands back a typeface even for bytes it cannot read; such a one has no name.
    if (typeface && typeface->getName().isEmpty())
        return nullptr;
    return typeface;
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
