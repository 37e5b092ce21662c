#pragma once

#include "LookAndFeel/CaseChecker.h"

#include <CSingleton.h>
#include <stlutils/ExpandConstants.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// Name constants substituted into image names: the display resolution's folder name, and the
// shared image folder (a name beginning with it becomes an absolute path).
inline constexpr const char* kImageSizeConstant = "__SIZE__";
inline constexpr const char* kSharedImagesConstant = "__SHARED__";

// The process-wide registry of the widgets' pictures: turns image names of the GUI description into
// files (name constants, the resource folders, the working directory), loads PNG, JPEG and GIF
// through the toolkit's image cache, SVG files as drawables, frames of image strips (one ".nstr" strip
// file, or one file per frame "knob1.png", "knob2.png"... for the strip "knob.png"), reads sizes
// from file headers without decoding, and reloads what it holds when the display resolution changes.
// Every file it finds has its letter case checked (when the check is on).
//
// Thread: user-interface code only (the message thread, or the render thread holding the
// message-manager lock); no lock of its own. The caches are never evicted by size or age: the
// plug-in empties them when the process's last open editor closes (ClearCaches).
class NorvaneImageManager : public CSingleton<NorvaneImageManager>, public CaseChecker
{
public:
    struct ImageCacheEntry
    {
        juce::Image image; // null when the load failed or only the size is known
        int width = 0;
        int height = 0;
    };

    struct ImageStripRecord
    {
        std::string mPath; // the strip name after constant substitution
        std::map<std::uint32_t, juce::Image> mFrames; // by the index asked for, from 1
    };

    NorvaneImageManager() = default;
    ~NorvaneImageManager() override = default;

    // The file path of a name: absolute names as they are; relative ones found in the resource
    // folders, else in the working directory. A relative name found nowhere comes back unchanged;
    // a trailing "[k]" frame index is dropped.
    std::string ResolveImagePath(const std::string& name);
    // Finds the file of name in the resource folders; outputPath becomes the found folder followed
    // by the name as given. With probeStrip, a strip file or the first frame file of the strip
    // counts as the name's file. Throws the CException of the case check.
    bool FindImageFile(const std::string& name, std::string& outputPath, bool probeStrip, bool warn);
    // One image, or one strip frame for a name "strip[k]"; a null image when it cannot be loaded.
    juce::Image LoadImage(const std::string& name);
    // (Re)loads name into the image cache.
    void ReloadImage(const std::string& name);
    // The size of the cached image under key, else read from the file header (key is then a
    // resolved path) and kept as a size-only entry.
    bool GetImageSize(const std::string& key, int& width, int& height);
    // The entry under key exactly as given, or null.
    const ImageCacheEntry* FindImage(const std::string& key) const;
    // An SVG file as a drawable owned by the manager; null (and remembered) when it is none.
    juce::Drawable* GetDrawable(const std::string& name);

    // Sets "__SIZE__"; a changed value reloads every image and empties every strip record.
    void SetImageSize(const std::string& size);
    // Chooses the shared image folder and sets "__SHARED__".
    void InitSharedPath();
    const std::string& GetSharedPath() const { return mSharedPath; }
    // Drops images and strip records and releases the toolkit cache's unused images: the decoded
    // pictures no widget holds go; the next use decodes again.
    void ClearCaches();
    // The images, sizes and strip frames held: a measure of what ClearCaches lets go.
    std::size_t GetCachedImageCount() const;
    // Resets the load time and drops images, strip records and checked paths.
    void Clear() override;
    // Drops every cached image whose file name equals the file name of path.
    void PurgeImagesUnderFolder(const std::string& path);

    // Frame k (from 1) of a strip; the reference stays valid until the record is reset or the
    // caches cleared (callers copy the image at once). Throws std::filesystem::filesystem_error
    // when the strip file's folder cannot be searched.
    const juce::Image& GetImageFromStrip(const std::string& stripName, std::uint32_t k);
    void ReloadImageStrip(const std::string& stripName);
    std::string GetStripFilePath(const std::string& name) const;
    bool GetStripImageSize(const std::string& stripName, std::uint32_t k, int& width, int& height);

    // Microseconds spent loading since creation or the last Clear (saturates rather than wraps).
    std::int32_t GetTotalLoadTime() const { return mTotalLoadTime; }
    std::string SubstituteConstants(const std::string& name) const;

private:
    void ReloadAll();
    void AddLoadTime(std::int64_t microseconds);
    juce::Image ReadStripFrame(const std::string& resolvedPath, std::uint32_t k);

    std::int32_t mTotalLoadTime = 0;
    std::map<std::string, std::unique_ptr<juce::Drawable>> mDrawables;
    std::unordered_map<std::string, ImageCacheEntry> mImages;
    std::unordered_map<std::string, ImageStripRecord> mStrips;
    std::string mSize;
    std::string mSharedPath;
    stlutils::StringConstants mConstants;
};

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
