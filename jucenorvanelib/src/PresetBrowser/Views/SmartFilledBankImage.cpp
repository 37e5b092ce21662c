#include "PresetBrowser/Views/SmartFilledBankImage.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include <XMLUtils.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

// Large enough for any screen; a larger side is a typo in the description.
constexpr int kLargestTileSize = 1024;

} // namespace

SmartFilledBankImage::SmartFilledBankImage(const std::string& name, IPresetManager* presetManager,
                                           std::string filter, const Look& look, int tileSize)
    : SmartFilledBank(name, presetManager, std::move(filter), look), mTileSize(std::max(tileSize, 1))
{
    // The tiles follow the page in the Tab order, one stop each, rather than an arrow walk.
    SetArrowNavigation(false);
    SetItemHint(kTileHint);
}

std::unique_ptr<SmartFilledBankImage> SmartFilledBankImage::Create(const rapidxml::xml_node<>& node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared,
                                                                   IPresetManager* presetManager)
{
    const int tileSize = XMLUtils::GetAttributeValue<int>("tile-size", &node, shared.GetStyleOf(&node),
                                                          shared.GetNumericConstants(), kDefaultTileSize,
                                                          kLargestTileSize);
    return std::make_unique<SmartFilledBankImage>(name, presetManager, ReadBankFilter(node, name, shared),
                                                  ReadLook(node, name, shared), tileSize);
}

juce::Colour SmartFilledBankImage::GeneratedColour(const std::string& bank)
{
    // FNV-1a: the same name gets the same colour in every session and on every machine.
    std::uint32_t hash = 2166136261u;
    for (const char c : bank)
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return juce::Colour::fromHSV(static_cast<float>(hash % 360u) / 360.0f, 0.45f, 0.55f, 1.0f);
}

juce::Image SmartFilledBankImage::GetTileImage(const std::string& bank)
{
    const auto images = GetImages();
    const auto path = images ? images->ImagePathOf(bank) : std::nullopt;
    return path ? mPictures.Get(*path) : juce::Image();
}

void SmartFilledBankImage::ReloadBankImage(const std::string& bank)
{
    const auto images = GetImages();
    if (const auto path = images ? images->ImagePathOf(bank) : std::nullopt)
        mPictures.Forget(*path);
    Refresh();
}

void SmartFilledBankImage::resized()
{
    const int gap = GetLook().mGap;
    const int perRow = std::max(1, (getWidth() + gap) / (mTileSize + gap));
    int index = 0;
    for (Chip& chip : GetMutableChips())
    {
        chip.mBounds = {(index % perRow) * (mTileSize + gap), (index / perRow) * (mTileSize + gap), mTileSize,
                        mTileSize};
        ++index;
    }
    UpdateItemChildren();
    FitHeightToRows((index + perRow - 1) / perRow);
}

void SmartFilledBankImage::FitHeightToRows(int rows)
{
    // In a scroll area the tiles take the height of their rows, so that every bank can be scrolled
    // to; never less than the area, whose whole room stays the page's.
    const auto* scroll = findParentComponentOfClass<Widgets::ZoomableComponent>();
    if (scroll == nullptr)
        return;
    const int height = std::max(rows * (mTileSize + GetLook().mGap), scroll->getHeight());
    if (height == getHeight())
        return;
    // The resize comes back to resized(), which places the same tiles and finds the height right.
    setSize(getWidth(), height);
    UpdateChildRelativeBounds();
}

void SmartFilledBankImage::PaintChip(juce::Graphics& g, const Chip& chip)
{
    const Look& look = GetLook();
    const float alpha = ChipAlpha(chip);
    const juce::Rectangle<float> tile = chip.mBounds.toFloat();
    const juce::String name = juce::String::fromUTF8(chip.mName.c_str());
    g.setFont(ItemFont());
    if (const juce::Image image = GetTileImage(chip.mName); image.isValid())
    {
        // A picture that is not square fills the tile and is cut at its edges.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(chip.mBounds);
        g.setOpacity(alpha);
        g.drawImage(image, tile, juce::RectanglePlacement::fillDestination);
        const juce::Rectangle<float> caption = tile.withTop(tile.getBottom() - kCaptionHeight);
        g.setColour(juce::Colours::black.withAlpha(0.55f * alpha));
        g.fillRect(caption);
        g.setColour(look.mText.withMultipliedAlpha(alpha));
        g.drawFittedText(name, caption.reduced(4.0f, 0.0f).toNearestInt(), ItemJustification(), 1);
    }
    else
    {
        g.setColour(GeneratedColour(chip.mName).withMultipliedAlpha(alpha));
        g.fillRoundedRectangle(tile, 6.0f);
        g.setColour(look.mText.withMultipliedAlpha(alpha));
        g.drawFittedText(name, chip.mBounds.reduced(6), ItemJustification(), 3);
    }
    if (chip.mSelected)
    {
        g.setColour(look.mActiveChip);
        g.drawRoundedRectangle(tile.reduced(1.5f), 6.0f, 3.0f);
    }
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
