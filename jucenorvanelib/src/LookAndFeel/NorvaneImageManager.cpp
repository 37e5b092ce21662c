/*
 * Finds, loads and caches pictures, strip frames and drawables by the name they were asked for. A
 * name has its constants substituted, then is resolved to a path, and the pixels come through
 * SharedImages or from a strip file. Cache keys keep the constants unsubstituted, which lets a
 * change of image size load the same names again from other files. LoadImage and GetImageFromStrip
 * call each other: a name with a frame index goes to the strip, and a strip kept as separate files
 * goes back to LoadImage for one of them.
 */
#include "LookAndFeel/NorvaneImageManager.h"
#include "LookAndFeel/SharedImages.h"
#include "MachineWideFolder.h"
#include "UserFolder.h"

#include "Images/ImageDimensions.h"
#include "Images/ImageStripFile.h"
#include "Streams/DescriptorInputStream.h"

#include <CLog.h>
#include <Resources.h>
#include <XMLUtils.h>
#include <stlutils/PathUtils.h>

#include <chrono>
#include <filesystem>
#include <limits>

#include <unistd.h>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCategory = "gui";

// The text from the last "." when that dot lies after the last "/", else empty.
std::string Extension(const std::string& name)
{
    // The slash test keeps a dot in a folder name from counting: "skin.v2/knob" has no extension.
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return name.substr(dot);
}

std::string WithoutExtension(const std::string& name)
{
    return name.substr(0, name.size() - Extension(name).size());
}

// "knob.png[3]" is frame 3 of "knob.png": the file is the strip's.
std::string WithoutFrameIndex(const std::string& name)
{
    if (name.ends_with(']'))
        if (const std::size_t open = name.rfind('['); open != std::string::npos)
            return name.substr(0, open);
    return name;
}

bool IsAbsolute(const std::string& path)
{
    // A leading "~" counts as well, so such a name is used as it stands, without a search.
    return !path.empty() && (path.front() == '/' || path.front() == '~');
}

std::string WorkingDirectory()
{
    return juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString();
}

// Status as the path stands (relative to the working directory): true unless it is not found.
// Other file-system errors throw.
bool ExistsAsItStands(const std::string& path)
{
    return fs::status(fs::path(path)).type() != fs::file_type::not_found;
}

bool ExistsQuietly(const std::string& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(fs::path(path), error);
    // Any error counts as absence here, where ExistsAsItStands would throw.
    return !error && status.type() != fs::file_type::not_found;
}

// File name as a path element; a path ending with a separator names ".".
std::string FileNameOf(const std::string& path)
{
    if (!path.empty() && path.back() == '/')
        return ".";
    return fs::path(path).filename().string();
}

class Stopwatch
{
public:
    std::int64_t ElapsedMicroseconds() const
    {
        // Counted from the construction of the object and truncated to whole microseconds.
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - mStart).count()
               / 1000;
    }

private:
    std::chrono::steady_clock::time_point mStart = std::chrono::steady_clock::now();
};

// GetImageFromStrip returns a reference, so its failures need an empty image that outlives the
// call.
juce::Image& NullImage()
{
    static juce::Image null;
    return null;
}

} // namespace

std::string NorvaneImageManager::SubstituteConstants(const std::string& name) const
{
    return XMLUtils::ResolveStringConstants(name, mConstants);
}

// Gives the path to load a name from: empty for an empty name, unchanged for an absolute one. A
// relative name found nowhere comes back relative, so the load that follows is what fails.
std::string NorvaneImageManager::ResolveImagePath(const std::string& name)
{
    const std::string p = WithoutFrameIndex(SubstituteConstants(name));
    if (p.empty() || IsAbsolute(p))
        return p;
    // The resource folders come before the working directory: the host's working directory is
    // outside the product's control and must not shadow the product's own pictures.
    std::string t = p;
    if (std::string found; CSingleton<Resources>::GetInstance().GetFilePath(p, found, true))
        t = found;
    else if (!ExistsQuietly(p))
        return p;
    if (!IsAbsolute(t))
        t = WorkingDirectory() + "/" + t;
    return t;
}

// Looks for the file behind a name. With probeStrip the strip file comes first, if the name has
// the strip extension, then the first separate frame ("knob.png" looks for "knob1.png"), and last
// the plain file without its frame index. Only the last two searches may warn.
bool NorvaneImageManager::FindImageFile(const std::string& name, std::string& outputPath, bool probeStrip, bool warn)
{
    Resources& resources = CSingleton<Resources>::GetInstance();
    const std::string resourcesFolder = resources.GetResourcesFolder();
    const std::vector<std::string> searchPaths = resources.GetSearchPaths();
    const auto search = [&](const std::string& searched, std::string& folder, bool warnIfMissing) {
        return Resources::FindFileInPaths(searched, folder, warnIfMissing, resourcesFolder, searchPaths, false);
    };

    const std::string r = SubstituteConstants(name);
    std::string searched;
    std::string folder;
    bool found = false;
    if (probeStrip)
    {
        const std::string e = Extension(r);
        const std::string stripFile = GetStripFilePath(r);
        if (e == Images::kImageStripExtension && search(stripFile, folder, false))
        {
            searched = stripFile;
            found = true;
        }
        else if (const std::string firstFrame = WithoutExtension(r) + "1" + e; search(firstFrame, folder, warn))
        {
            searched = firstFrame;
            found = true;
        }
    }
    if (!found)
    {
        searched = WithoutFrameIndex(r);
        found = search(searched, folder, warn);
    }
    if (!found)
        return false;
    if (!IsAbsolute(folder + searched))
        folder = WorkingDirectory() + "/" + folder;
    // The result keeps the name as it was asked for, frame index included, while the case check
    // gets the file that was really found: for "knob.png" matched by its first frame, that is
    // "knob1.png".
    outputPath = folder + name;
    CheckPath(folder + searched);
    return true;
}

// Loads without touching mImages; storing the result is left to the callers. An empty name or an
// unusable frame index gives an empty image.
juce::Image NorvaneImageManager::LoadImage(const std::string& name)
{
    LogInfo(kCategory, "[NorvaneImageManager] Load image from file " + name);
    const std::string p = ResolveImagePath(name);
    if (p.empty())
        return {};
    if (!name.ends_with(']'))
    {
        const Stopwatch watch;
        juce::Image image = SharedImages::FromFile(Images::FileAt(p));
        AddLoadTime(watch.ElapsedMicroseconds());
        return image;
    }
    const std::size_t open = name.rfind('[');
    if (open == std::string::npos)
    {
        LogError(kCategory, "[NorvaneImageManager] Cannot load specific image from strip file defined as \"" + name
                                + "\" : missing [ ");
        return {};
    }
    try
    {
        // Parsing stops at the bracket, so "3]" gives 3. Text that is no number, or one too large,
        // throws and ends in the catch below, as do errors from the strip itself.
        const int index = std::stoi(name.substr(open + 1));
        const Stopwatch watch;
        juce::Image frame = GetImageFromStrip(name.substr(0, open), static_cast<std::uint32_t>(index));
        AddLoadTime(watch.ElapsedMicroseconds());
        return frame;
    }
    catch (const std::exception&)
    {
        LogError(kCategory, "[NorvaneImageManager] Cannot load specific image from strip file defined as " + name);
        return {};
    }
}

void NorvaneImageManager::ReloadImage(const std::string& name)
{
    if (name.empty())
        return;
    const std::string substituted = SubstituteConstants(name);
    const bool isNew = !mImages.contains(name);
    try
    {
        // Loaded before the entry is touched, so a throw neither adds an empty entry nor damages
        // the old one. A load that merely yields no picture is stored, with size 0 by 0.
        const juce::Image image = LoadImage(substituted);
        ImageCacheEntry& entry = mImages[name];
        entry.image = image;
        entry.width = image.isValid() ? image.getWidth() : 0;
        entry.height = image.isValid() ? image.getHeight() : 0;
    }
    catch (const std::exception&)
    {
        // A first load that throws is only logged; for a name already cached the caller gets the
        // exception.
        if (!isNew)
            throw;
        NORVANE_LOG(kCategory, CLog::Error, "image was not found : ", substituted, "(", name, ")");
    }
}

// Answers from the cache when it can, otherwise reads just the dimensions from the file. On
// failure width and height are left as they were.
bool NorvaneImageManager::GetImageSize(const std::string& key, int& width, int& height)
{
    if (const ImageCacheEntry* entry = FindImage(key))
    {
        width = entry->width;
        height = entry->height;
        return true;
    }
    int w = 0;
    int h = 0;
    if (!Images::ReadImageDimensions(key, w, h))
        return false;
    // The entry has a size but no picture, so finding a key in the cache does not prove that its
    // image is valid.
    mImages[key] = ImageCacheEntry{{}, w, h};
    width = w;
    height = h;
    return true;
}

// The pointer leads into the cache: it must not be kept across a call that purges or clears it.
const NorvaneImageManager::ImageCacheEntry* NorvaneImageManager::FindImage(const std::string& key) const
{
    const auto it = mImages.find(key);
    return it == mImages.end() ? nullptr : &it->second;
}

// The manager owns the drawable and lends a plain pointer. ClearCaches and Clear leave the
// drawables alone.
juce::Drawable* NorvaneImageManager::GetDrawable(const std::string& name)
{
    if (const auto it = mDrawables.find(name); it != mDrawables.end())
        return it->second.get();
    try
    {
        const std::string p = ResolveImagePath(name);
        if (p.empty())
            return nullptr;
        // The slot exists before the file is read, so a file that gives no drawable leaves a null
        // there, and later requests get that null without another read.
        std::unique_ptr<juce::Drawable>& slot = mDrawables[name];
        slot = juce::Drawable::createFromSVGFile(Images::FileAt(p));
        return slot.get();
    }
    catch (const std::exception&)
    {
        NORVANE_LOG(kCategory, CLog::Error, "drawable image was not found : ", name);
        return nullptr;
    }
}

void NorvaneImageManager::SetImageSize(const std::string& size)
{
    // Set before the reload, which resolves every name through the constants.
    mConstants[kImageSizeConstant] = size;
    if (size == mSize)
        return;
    mSize = size;
    ReloadAll();
}

void NorvaneImageManager::ReloadAll()
{
    // Loading may add strip records but never entries to mImages, so this loop's iterators stay
    // valid. Entries without a picture, such as those GetImageSize adds, are passed over.
    for (auto& [key, entry] : mImages)
    {
        if (!entry.image.isValid())
            continue;
        entry.image = LoadImage(SubstituteConstants(key));
        entry.width = entry.image.isValid() ? entry.image.getWidth() : 0;
        entry.height = entry.image.isValid() ? entry.image.getHeight() : 0;
    }
    for (auto& [name, record] : mStrips)
    {
        // Only the path is renewed here; frames are read again when next asked for.
        record.mPath = SubstituteConstants(name);
        record.mFrames.clear();
    }
    // Last, once the caches have let go of the old pictures, since those still in use would not be
    // released.
    SharedImages::ReleaseUnused();
}

// Tries the Shared folder beside the resources, then the machine-wide one. If that is refused, the
// one in the resource folder's parent is taken without checking that it exists.
void NorvaneImageManager::InitSharedPath()
{
    Resources& resources = CSingleton<Resources>::GetInstance();
    const std::string resourcesFolder = resources.GetResourcesFolder();
    std::string chosen = resourcesFolder + "../Shared";
    if (!ExistsQuietly(chosen))
    {
        // The machine-wide one only where no other user could have put pictures in it.
        const MachineWideFolder machine(resources.GetProgramDataFolder());
        chosen = machine.PathOf("Shared");
        if (machine.CheckFolder("Shared") != FileRefusal::None)
            chosen = stlutils::GetParentFolder(resourcesFolder) + "/Shared";
    }
    if (chosen == mSharedPath)
        return;
    mSharedPath = chosen;
    mConstants[kSharedImagesConstant] = chosen;
}

void NorvaneImageManager::ClearCaches()
{
    mImages.clear();
    mStrips.clear();
    // The maps are emptied first: pictures they still held would count as used.
    SharedImages::ReleaseUnused();
}

// Counts entries, not pictures: those with only a size are included, and each loaded strip frame
// adds one.
std::size_t NorvaneImageManager::GetCachedImageCount() const
{
    std::size_t count = mImages.size();
    for (const auto& [name, record] : mStrips)
        count += record.mFrames.size();
    return count;
}

// Goes further than ClearCaches in resetting the load time and the case checker, but does not ask
// SharedImages to release anything.
void NorvaneImageManager::Clear()
{
    mTotalLoadTime = 0;
    mImages.clear();
    mStrips.clear();
    CaseChecker::Clear();
}

// Compares last path elements only, because keys may be relative or contain constants. For
// "/a/knob.png" the key "skin/knob.png" goes as well.
void NorvaneImageManager::PurgeImagesUnderFolder(const std::string& path)
{
    const std::string fileName = FileNameOf(path);
    std::erase_if(mImages, [&](const auto& item) { return FileNameOf(item.first) == fileName; });
}

void NorvaneImageManager::AddLoadTime(std::int64_t microseconds)
{
    // Added in 64 bits and then capped, so the total stops at 2147483647 microseconds, about 36
    // minutes, instead of wrapping. Negative times count as 0.
    const std::int64_t sum = std::int64_t{mTotalLoadTime} + std::max<std::int64_t>(microseconds, 0);
    mTotalLoadTime = static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

// Strips

std::string NorvaneImageManager::GetStripFilePath(const std::string& name) const
{
    if (Extension(name) == Images::kImageStripExtension)
        return SubstituteConstants(name);
    std::string stem = WithoutExtension(name);
    // Frames may be named by number alone in a folder: "knobs/.png" stands for "knobs/1.png",
    // "knobs/2.png" and so on, and its strip file is "knobs" plus the strip extension.
    while (!stem.empty() && (stem.back() == '/' || stem.back() == '\\'))
        stem.pop_back();
    return SubstituteConstants(stem + Images::kImageStripExtension);
}

// Reads no file: it notes the path and drops the frames, which GetImageFromStrip then loads one by
// one.
void NorvaneImageManager::ReloadImageStrip(const std::string& stripName)
{
    const std::string path = SubstituteConstants(stripName);
    try
    {
        ImageStripRecord& record = mStrips[stripName];
        record.mPath = path;
        record.mFrames.clear();
    }
    catch (const std::exception&)
    {
        NORVANE_LOG(kCategory, CLog::Error, "image was not found : ", path, "(", stripName, ")");
    }
}

// Returns the frame from the record, from SharedImages or from disk, in that order. The reference
// leads into the record and ends when its frames are cleared, so a caller that keeps the picture
// must copy the image.
const juce::Image& NorvaneImageManager::GetImageFromStrip(const std::string& stripName, std::uint32_t k)
{
    if (!mStrips.contains(stripName))
        ReloadImageStrip(stripName);
    const auto recordIt = mStrips.find(stripName);
    if (recordIt == mStrips.end())
        return NullImage();
    ImageStripRecord& record = recordIt->second;
    if (const auto it = record.mFrames.find(k); it != record.mFrames.end())
        return it->second;

    const std::string e = Extension(record.mPath);
    const std::string s = GetStripFilePath(record.mPath);
    juce::Image frame;
    std::string source;
    // An existing strip file wins over separate frames, and there is no falling back to them if
    // its frame cannot be read.
    if (e == Images::kImageStripExtension || ExistsAsItStands(s))
    {
        source = s;
        LogInfo(kCategory, "[NorvaneImageManager] Load image from strip file " + s);
        if (const std::string r = ResolveImagePath(s); !r.empty())
        {
            const Stopwatch watch;
            // The key joins path and index, so each frame is shared on its own: k = 3 of "/a/knob"
            // hashes "/a/knob:2".
            const juce::int64 key = juce::String::fromUTF8((r + ":" + std::to_string(k - 1)).c_str()).hashCode64();
            frame = SharedImages::Find(key);
            if (!frame.isValid())
            {
                frame = ReadStripFrame(r, k);
                if (frame.isValid())
                    SharedImages::Add(frame, key);
            }
            AddLoadTime(watch.ElapsedMicroseconds());
        }
    }
    else
    {
        // Separate files carry k itself: "knob.png" with k = 3 loads "knob3.png".
        source = WithoutExtension(record.mPath) + std::to_string(k) + e;
        frame = LoadImage(source);
    }
    if (!frame.isValid())
    {
        NORVANE_LOG(kCategory, CLog::Error, "image was not found : ", source, "(", stripName, ")");
        // Nothing is stored for a failed frame, so the next request tries again.
        return NullImage();
    }
    return record.mFrames[k] = frame;
}

juce::Image NorvaneImageManager::ReadStripFrame(const std::string& resolvedPath, std::uint32_t k)
{
    // Opened once, without waiting, and read from that descriptor (frames are read from the file
    // one at a time): a FIFO or device in place of a strip, even one swapped in after a look at
    // the name, would hold the editor on its open.
    RegularFileHandle file = RegularFileHandle::Open(resolvedPath, {.maxBytes = std::numeric_limits<std::uint64_t>::max()});
    if (!file.IsOpen())
    {
        // The reason in the words every resource reader refuses a file with, the path first.
        LogError(kCategory, "Failed to read image strip file '" + resolvedPath + "': " + file.Reason(resolvedPath));
        return {};
    }
    // Taken before Release hands the descriptor on to the stream.
    const std::uint64_t size = file.GetSize();
    DescriptorInputStream stream(file.Release(), size);
    return Images::ReadImageStripFrame(stream, k, resolvedPath);
}

// Chooses between strip and separate files as GetImageFromStrip does, but reads dimensions only
// and caches nothing. The index k matters just for separate files.
bool NorvaneImageManager::GetStripImageSize(const std::string& stripName, std::uint32_t k, int& width, int& height)
{
    const std::string e = Extension(stripName);
    const std::string s = GetStripFilePath(stripName);
    if (e == Images::kImageStripExtension || ExistsAsItStands(s))
        return Images::ReadImageDimensions(s, width, height);
    return Images::ReadImageDimensions(ResolveImagePath(WithoutExtension(stripName) + std::to_string(k) + e), width,
                                       height);
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
