#pragma once

// Pictures of the multi-column browser's rows: state images found by the entry's name in an image
// folder, an SVG icon per entry in an icon folder, and the optional conversion file that maps entry
// names to the base names of both.
//
// Thread: the message thread only.

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::Widgets {
class NodeAttributes;
}

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

// The conversion file's two maps, keyed by the lower-case entry name.
struct MCBItemNameMaps
{
    std::unordered_map<std::string, std::string> mImages;
    std::unordered_map<std::string, std::string> mIcons;

    // "key;image;icon" lines: empty fields count, a trailing ";" adds none, lines with fewer than
    // three fields or an empty key are skipped, the first line of a key wins.
    static MCBItemNameMaps Parse(std::istream& lines);
};

// The entry key: the entry's text in lower case.
std::string MCBItemKey(const std::string& entryText);
// The stem of a "/"-separated path: the file name without its last extension ("." and ".." whole,
// ".hidden" empty, a trailing "/" gives ".").
std::string MCBItemStem(const std::string& text);
// The conversion file's path: "IMG_SHARED_PATH_QUILLSET8" and "__SHARED__" name the shared data
// folder's images and the folder itself; any other name is looked up in the resources, and kept as
// written when it is not found there.
std::string ResolveConversionFile(const std::string& attribute, const std::string& sharedFolder,
                                  const std::function<std::optional<std::string>(const std::string&)>& findResource);

// The look of an icon child declared inside the item ("<item>_ItemIcon", "<item>_SelectedIcon"):
// its place in the row and the colours for the row's states.
struct MCBIconLook
{
    juce::Rectangle<int> mBounds;
    juce::Colour mNormal = juce::Colours::white;
    juce::Colour mHover = juce::Colours::white;
    juce::Colour mDisabled = juce::Colours::grey;
    // The child's own picture ("bg-image"): what the selected icon shows.
    std::string mFile;
};

// One state image per row look; null images are not set.
struct MCBStateImages
{
    juce::Image mOff, mHoverOff, mOn, mHoverOn, mPreSelected;
    bool Any() const { return mOff.isValid() || mHoverOff.isValid() || mOn.isValid() || mHoverOn.isValid() || mPreSelected.isValid(); }
};

// What the declared item tells its clones about pictures, shared by all of them.
struct MCBItemPictures
{
    std::string mImageFolder;
    std::string mImageExtension;
    bool mImageIsBackground = false;
    std::string mIconFolder;
    std::string mConversionFile;
    bool mUseDefaultFactoryIcon = true;
    std::optional<MCBIconLook> mItemIcon;
    std::optional<MCBIconLook> mSelectedIcon;
    std::shared_ptr<const MCBItemNameMaps> mMaps = std::make_shared<MCBItemNameMaps>();

    // The six attributes and the two icon children of the declared item; reads the conversion file.
    static MCBItemPictures Read(const Widgets::NodeAttributes& attributes, const std::string& itemName);

    // The state images of an entry; `load` turns a file name into an image (null when it does not
    // resolve). Nothing unless image-is-background is on and there is an image folder.
    MCBStateImages StateImagesFor(const std::string& key,
                                  const std::function<juce::Image(const std::string&)>& load) const;
    // The icon file of an entry, empty when there is no icon child or no icon for the entry.
    std::string IconFileFor(const std::string& key, bool isFactory) const;
};

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
