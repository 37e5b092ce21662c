/*
 * Shows a filter's items, or a fixed list from the layout, as pictures. An item's name becomes a
 * path kept within the folder, and measuring and painting both ask mPictures for that same path,
 * so width and picture agree; where no valid image comes back, both fall back to the text chip.
 */
#include "PresetBrowser/Views/SmartFilledIcon.h"

#include "DeclarativeUI/Builder/SShared.h"

#include <XMLUtils.h>

#include <algorithm>
#include <filesystem>

namespace Norvane::JuceNorvaneLib::Browser::Views {

std::string ReadOptionalFilter(const rapidxml::xml_node<>& node, const std::string& name,
                               DeclarativeUI::SShared& shared)
{
    // Settled here because ReadFilter would take a filter from the view's name, or throw when that
    // gives none.
    if (XMLUtils::GetStringAttribute(shared, "filter", &node, shared.GetStyleOf(&node), "").empty())
        return {};
    return SmartFilledComponent::ReadFilter(node, name, shared);
}

std::string ContainedPicturePath(const std::string& folder, const std::string& name)
{
    namespace fs = std::filesystem;
    if (name.empty() || name.find('\0') != std::string::npos)
        return {};
    const fs::path file = fs::path(name);
    if (folder.empty())
        return file.is_absolute() ? file.lexically_normal().string() : std::string();
    // Names come from the preset database: one that climbs out of the folder names no picture.
    const fs::path base = fs::path(folder).lexically_normal();
    // Works on the text of the path alone: in "/img", "a/../b.png" gives "/img/b.png", while
    // "../x.png" gives "/x.png" and is refused below.
    const fs::path joined = (base / file).lexically_normal();
    const fs::path relative = joined.lexically_relative(base);
    // Joining an absolute name would replace the folder, so it is refused. The empty test must
    // precede the dereference of begin(). Whole path elements are compared, so "..a.png" passes.
    if (file.is_absolute() || relative.empty() || *relative.begin() == "..")
        return {};
    return joined.string();
}

SmartFilledIcon::SmartFilledIcon(const std::string& name, IPresetManager* presetManager, std::string filter,
                                 const Look& look, std::string folder)
    : SmartFilledComponent(name, presetManager, std::move(filter), look), mFolder(std::move(folder))
{
}

std::unique_ptr<SmartFilledIcon> SmartFilledIcon::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared,
                                                         IPresetManager* presetManager)
{
    auto icons = std::make_unique<SmartFilledIcon>(
        name, presetManager, ReadOptionalFilter(node, name, shared), ReadLook(node, name, shared),
        XMLUtils::GetStringAttribute(shared, "image-path", &node, shared.GetStyleOf(&node), ""));
    // A bound list takes its items from the filter instead.
    if (!icons->IsBound())
        icons->FillItems(ReadItems(node, shared));
    return icons;
}

std::string SmartFilledIcon::PicturePathOf(const std::string& item) const
{
    return ContainedPicturePath(mFolder, item);
}

int SmartFilledIcon::ChipWidth(const Chip& chip) const
{
    const juce::Image picture = mPictures.Get(PicturePathOf(chip.mName));
    if (!picture.isValid())
        return SmartFilledComponent::ChipWidth(chip);
    // The picture's proportions at the item's height, which grows with the UI scale.
    const int height = static_cast<int>(static_cast<float>(GetLook().mChipHeight) * GetScale());
    // A 200 by 100 picture at height 24 is 48 wide. The product is 64-bit so that it cannot
    // overflow, and a very narrow picture keeps one pixel.
    return std::max(1, static_cast<int>(static_cast<long long>(picture.getWidth()) * height / picture.getHeight()));
}

void SmartFilledIcon::PaintChip(juce::Graphics& g, const Chip& chip)
{
    const juce::Image picture = mPictures.Get(PicturePathOf(chip.mName));
    if (!picture.isValid())
    {
        PaintPlainChip(g, chip, chip.mBounds);
        return;
    }
    const float alpha = ChipAlpha(chip);
    if (chip.mSelected)
    {
        g.setColour(GetLook().mActiveChip.withMultipliedAlpha(alpha));
        g.fillRoundedRectangle(chip.mBounds.toFloat(), 4.0f);
    }
    // Set after the fill, as setColour would replace the opacity the picture is drawn with.
    g.setOpacity(alpha);
    // A selected picture is drawn 2 pixels smaller on each side, so the active colour shows around
    // it.
    g.drawImage(picture, chip.mBounds.reduced(chip.mSelected ? 2 : 0).toFloat(), juce::RectanglePlacement::centred);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
