#include "LookAndFeel/SharedTypefaces.h"
#include "Streams/BytesReading.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <mutex>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

namespace {

struct Kept
{
    BytesReading mReading;
    juce::Typeface::Ptr mTypeface;
};

struct Store
{
    std::mutex mMutex;
    std::map<std::string, Kept> mByPath;
    // By "family/style" as asked for.
    std::map<std::string, juce::Typeface::Ptr> mSystem;
};

// A static of the module: its destructor, which lets go of the typefaces, runs when the module
// unloads.
Store& TheStore()
{
    static Store store;
    return store;
}

// The toolkit's default look and feel, but for the typefaces of the system, which it takes from
// the store. The toolkit asks it from any thread that lays out text (under its cache's lock).
class StoreLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override
    {
        const std::string key = (font.getTypefaceName() + "/" + font.getTypefaceStyle()).toStdString();
        Store& store = TheStore();
        {
            const std::lock_guard lock(store.mMutex);
            if (const auto kept = store.mSystem.find(key); kept != store.mSystem.end())
                return kept->second;
        }
        juce::Typeface::Ptr made = juce::LookAndFeel_V4::getTypefaceForFont(font);
        if (made == nullptr)
            return made;
        const std::lock_guard lock(store.mMutex);
        return store.mSystem.try_emplace(key, made).first->second;
    }
};

// Made after the store, so it goes before the store at the module's unloading.
StoreLookAndFeel& TheLookAndFeel()
{
    TheStore();
    static StoreLookAndFeel lookAndFeel;
    return lookAndFeel;
}

} // namespace

void SharedTypefaces::ServeSystemFonts()
{
    StoreLookAndFeel& lookAndFeel = TheLookAndFeel();
    if (&juce::LookAndFeel::getDefaultLookAndFeel() != &lookAndFeel)
    {
        // Typefaces the toolkit made before are not the store's: they are made again through it.
        juce::Typeface::clearTypefaceCache();
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    }
}

const juce::StringArray& SharedTypefaces::SystemTypefaceNames()
{
    static const juce::StringArray names = juce::Font::findAllTypefaceNames();
    return names;
}

juce::Typeface::Ptr SharedTypefaces::Find(const std::string& path, std::string_view bytes)
{
    Store& store = TheStore();
    const std::lock_guard lock(store.mMutex);
    const auto kept = store.mByPath.find(path);
    if (kept == store.mByPath.end() || !(kept->second.mReading == BytesReading::Of(bytes)))
        return nullptr;
    return kept->second.mTypeface;
}

void SharedTypefaces::Keep(const std::string& path, std::string_view bytes, juce::Typeface::Ptr typeface)
{
    if (typeface == nullptr)
        return;
    Store& store = TheStore();
    const std::lock_guard lock(store.mMutex);
    store.mByPath.insert_or_assign(path, Kept{BytesReading::Of(bytes), std::move(typeface)});
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
