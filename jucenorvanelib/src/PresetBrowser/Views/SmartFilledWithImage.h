#pragma once

#include "PresetBrowser/Views/FilledListPictures.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"

#include <memory>
#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib::Browser::Views {

// A filter list whose items show a square picture above their name ("smartfilledwithimage"). The
// picture is the item's own image: for a bank filter ("banks", "soundbanks") the bank's image of
// the bank images folder (the installation's, or "image-path"), for other filters and unbound
// lists the file "<image-path>/<name>.<image-type>" ("png" by default). An item without a
// readable picture shows its name alone, as a plain item does. Items are "item-w" wide (their
// height by default) and "item-h" high; the picture is a square "image-horizontal-padding" inside
// the item's sides and "image-top-padding" below its top (15 each, before the scale), with corners
// rounded by "image-corner" (0: square), on the item's ground and border in their state's colours,
// as a plain item's. The items are stops of the editor's Tab order (no arrow walk), and a choice
// made by a click hands the keyboard to the page's result list ("PRL Body").
//
// Thread: the message thread only.
class SmartFilledWithImage : public SmartFilledComponent
{
public:
    struct PictureSource
    {
        // Empty: the installation's bank images (bank filters), or no pictures.
        std::string mFolder;
        std::string mType = "png";
        int mItemWidth = 0;
        // Before the list's scale.
        int mHorizontalPadding = 15;
        int mTopPadding = 15;
        int mCorner = 0;
    };
    static constexpr const char* kTabHint = ", use tab to navigate through.";

    SmartFilledWithImage(const std::string& name, IPresetManager* presetManager, std::string filter,
                         const Look& look, PictureSource source);
    static std::unique_ptr<SmartFilledWithImage> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                        DeclarativeUI::SShared& shared,
                                                        IPresetManager* presetManager);

    // The picture's file of an item; empty when it has none.
    std::string PicturePathOf(const std::string& item) const;
    // Null when the item falls back to its name.
    juce::Image GetPicture(const std::string& item) { return mPictures.Get(PicturePathOf(item)); }
    // Where the item's picture is drawn, in the list's coordinates.
    juce::Rectangle<int> PictureBounds(const Chip& chip) const;
    void SetImagesFolder(std::string folder) { mSource.mFolder = std::move(folder); }

protected:
    int ChipWidth(const Chip& chip) const override;
    void PaintChip(juce::Graphics& g, const Chip& chip) override;
    std::string ItemPicturePath(const std::string& name) override { return PicturePathOf(name); }
    void ToggleChip(const Chip& chip, bool addToSelection) override;

private:
    bool IsBankFilter() const { return GetFilter() == "banks" || GetFilter() == "soundbanks"; }

    PictureSource mSource;
    FilledListPictures mPictures;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
