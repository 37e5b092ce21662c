#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <string>

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The pictures the filter lists draw for their items (bank tiles, icons, item pictures), read from
// files: each decoded once, and again only after its file changed on disk. Pictures come from
// names in the preset database or files someone put into a folder, so only regular files are read
// (a FIFO would block the editor), and a picture whose header says it is larger than
// BankImages::kMaxPictureSide a side is not decoded.
//
// Thread: the message thread only.
class FilledListPictures
{
public:
    // Null for no such regular file, a picture too large or one that cannot be decoded.
    juce::Image Get(const std::string& path);
    void Forget(const std::string& path) { mImages.erase(path); }

private:
    struct CachedPicture
    {
        juce::Time mModified;
        juce::Image mImage;
    };
    std::map<std::string, CachedPicture> mImages;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
