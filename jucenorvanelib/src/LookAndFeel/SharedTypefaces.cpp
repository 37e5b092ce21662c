#include "LookAndFeel/SharedTypefaces.h"

#include <functional>
#include <map>
#include <mutex>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

namespace {

// What a reading of a file is known by: its size and a hash of its bytes.
struct Reading
{
    std::size_t mSize = 0;
    std::size_t mHash = 0;

    static Reading Of(std::string_view bytes) { return {bytes.size(), std::hash<std::string_view>{}(bytes)}; }
    bool operator==(const Reading&) const = default;
};

struct Kept
{
    Reading mReading;
    juce::Typeface::Ptr mTypeface;
};

struct Store
{
    std::mutex mMutex;
    std::map<std::string, Kept> mByPath;
};

// A static of the module: its destructor, which lets go of the typefaces, runs when the module
// unloads.
Store& TheStore()
{
    static Store store;
    return store;
}

} // namespace

juce::Typeface::Ptr SharedTypefaces::Find(const std::string& path, std::string_view bytes)
{
    Store& store = TheStore();
    const std::lock_guard lock(store.mMutex);
    const auto kept = store.mByPath.find(path);
    if (kept == store.mByPath.end() || !(kept->second.mReading == Reading::Of(bytes)))
        return nullptr;
    return kept->second.mTypeface;
}

void SharedTypefaces::Keep(const std::string& path, std::string_view bytes, juce::Typeface::Ptr typeface)
{
    if (typeface == nullptr)
        return;
    Store& store = TheStore();
    const std::lock_guard lock(store.mMutex);
    store.mByPath.insert_or_assign(path, Kept{Reading::Of(bytes), std::move(typeface)});
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
