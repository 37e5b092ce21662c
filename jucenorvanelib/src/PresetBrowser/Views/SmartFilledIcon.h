#pragma once

#include "PresetBrowser/Views/FilledListPictures.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Browser::Views {

// A filter list whose items are pictures ("smartfilledicon"): an item's name is its picture's
// path (inside "image-path" when the description gives that folder, else a full path), and the
// item is as wide as the picture at the item's height. An item whose picture is missing, not a
// regular file, too large or unreadable shows its name instead. Bound to a "filter" when it names
// one, else the unbound list of SimpleFilledComponent. Selected items sit on the active colour.
//
// Thread: the message thread only.
class SmartFilledIcon : public SmartFilledComponent
{
public:
    SmartFilledIcon(const std::string& name, IPresetManager* presetManager, std::string filter, const Look& look,
                    std::string folder);
    static std::unique_ptr<SmartFilledIcon> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    // The file an item's name names; empty for a relative name without a folder, or one that
    // leaves the folder.
    std::string PicturePathOf(const std::string& item) const;
    // Null when the item falls back to its name.
    juce::Image GetPicture(const std::string& item) { return mPictures.Get(PicturePathOf(item)); }

protected:
    int ChipWidth(const Chip& chip) const override;
    void PaintChip(juce::Graphics& g, const Chip& chip) override;

private:
    std::string mFolder;
    // Filled while the chips are measured, which a const layout step does.
    mutable FilledListPictures mPictures;
};

// The "filter" of a picture kind: none (unbound) or one SmartFilledComponent knows; throws
// CException for any other.
std::string ReadOptionalFilter(const rapidxml::xml_node<>& node, const std::string& name,
                               DeclarativeUI::SShared& shared);
// A picture's file inside folder (or name itself, when absolute and no folder is given); empty when
// it would leave the folder.
std::string ContainedPicturePath(const std::string& folder, const std::string& name);

} // namespace Norvane::JuceNorvaneLib::Browser::Views
