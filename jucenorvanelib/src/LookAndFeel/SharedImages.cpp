/*
 * Serves pictures from one locked map, so a file already decoded is handed out again as another
 * reference to the same pixels. FromFile looks the key up, reads and decodes on a miss, then adds
 * the result. The lock is taken separately for lookup and insertion, so two threads missing
 * together may both decode, and the later Add wins.
 */
#include "LookAndFeel/SharedImages.h"

#include "Images/ImageDecoder.h"
#include "UserFolder.h"

#include <CLog.h>

#include <mutex>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::LookAndFeel::SharedImages {

namespace {

struct Store
{
    std::mutex mutex;
    std::unordered_map<std::int64_t, juce::Image> images;
};

Store& TheStore()
{
    // Never destroyed: pictures may still be released by the toolkit's last objects at the module's exit.
    static Store* store = new Store;
    return *store;
}

} // namespace

juce::Image Find(std::int64_t key)
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto it = store.images.find(key);
    // The copy is made under the lock and raises the reference count, say from 1 to 2, which keeps
    // ReleaseUnused from dropping the entry.
    return it == store.images.end() ? juce::Image() : it->second;
}

void Add(const juce::Image& image, std::int64_t key)
{
    if (!image.isValid())
        return;
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.images.insert_or_assign(key, image);
}

juce::Image FromFile(const juce::File& file)
{
    const std::int64_t key = file.hashCode64();
    if (juce::Image image = Find(key); image.isValid())
        return image;
    const std::string path = file.getFullPathName().toStdString();
    const FileText bytes = ReadRegularFile(path);
    if (!bytes.IsRead())
    {
        if (bytes.refusal != FileRefusal::Missing)
            LogError("gui", "Failed to read image file " + bytes.Reason(path));
        return {};
    }
    // The stream refers to the bytes without copying them, so they must outlive it.
    juce::MemoryInputStream stream(bytes.text.data(), bytes.text.size(), false);
    juce::Image image = Images::DecodeImage(stream);
    // An invalid result is not stored, so the next call reads the file again.
    Add(image, key);
    return image;
}

void ReleaseUnused()
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // The store's own reference is the one left on a picture no widget holds.
    std::erase_if(store.images, [](const auto& entry) { return entry.second.getReferenceCount() <= 1; });
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel::SharedImages
