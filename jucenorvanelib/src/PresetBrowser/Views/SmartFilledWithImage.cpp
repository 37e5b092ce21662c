/*
 * Draws a filter list's items as a square picture with the name under it or across its foot.
 * Create reads the picture settings from the node or its style and hands them to the list, which
 * keeps them for every later lookup and paint. Painting goes from the item's name to a file path,
 * from there to a cached image, and then to a square measured from the item's laid out bounds. An
 * item whose image does not load is painted as a plain one. Choosing an item runs the base's
 * selection first and only then moves the keyboard.
 */
#include "PresetBrowser/Views/SmartFilledWithImage.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PresetBrowser.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "PresetBrowser/Views/SmartFilledIcon.h"
#include "Widgets/BankImages.h"

#include <XMLUtils.h>

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

// Below this the name goes on a band over the picture's foot instead of under it.
constexpr int kPictureCaptionHeight = 16;
constexpr int kLargestPictureItemWidth = 2048;

} // namespace

SmartFilledWithImage::SmartFilledWithImage(const std::string& name, IPresetManager* presetManager,
                                           std::string filter, const Look& look, PictureSource source)
    : SmartFilledComponent(name, presetManager, std::move(filter), look), mSource(std::move(source))
{
    // The pictures are walked with Tab, one stop each, as the page's other tiles.
    SetArrowNavigation(false);
    SetItemHint(kTabHint);
}

// The defaults of PictureSource serve as fallbacks, so an attribute missing from both node and
// style leaves its member as it was.
std::unique_ptr<SmartFilledWithImage> SmartFilledWithImage::Create(const rapidxml::xml_node<>& node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared,
                                                                   IPresetManager* presetManager)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    PictureSource source;
    source.mFolder = XMLUtils::GetStringAttribute(shared, "image-path", &node, style, "");
    source.mType = XMLUtils::GetStringAttribute(shared, "image-type", &node, style, source.mType);
    // Negative sizes become 0, which for "item-w" means "as wide as high" and for "image-corner"
    // means no rounding.
    const auto size = [&](const char* attribute, int fallback) {
        return std::max(0, XMLUtils::GetAttributeValue<int>(attribute, &node, style, shared.GetNumericConstants(),
                                                            fallback, kLargestPictureItemWidth));
    };
    source.mItemWidth = size("item-w", 0);
    source.mHorizontalPadding = size("image-horizontal-padding", source.mHorizontalPadding);
    source.mTopPadding = size("image-top-padding", source.mTopPadding);
    source.mCorner = size("image-corner", source.mCorner);
    auto list = std::make_unique<SmartFilledWithImage>(name, presetManager, ReadOptionalFilter(node, name, shared),
                                                       ReadLook(node, name, shared), source);
    // Items written in the description are used only when no filter is bound; a bound list takes
    // its items from the filter.
    if (!list->IsBound())
        list->FillItems(ReadItems(node, shared));
    return list;
}

// Bank filters look the name up among the bank images, while other lists build a file name: folder
// "pics", item "Bass" and type "png" ask for "Bass.png" within "pics". An empty result means no
// picture.
std::string SmartFilledWithImage::PicturePathOf(const std::string& item) const
{
    if (IsBankFilter())
    {
        try
        {
            const Widgets::BankImages images =
                mSource.mFolder.empty() ? Widgets::BankImages::OfInstallation() : Widgets::BankImages(mSource.mFolder);
            return images.ImagePathOf(item).value_or("");
        }
        catch (const std::exception&)
        {
            // No shared data folder: the banks go without pictures.
            return {};
        }
    }
    if (mSource.mFolder.empty())
        return {};
    return ContainedPicturePath(mSource.mFolder, item + "." + mSource.mType);
}

// With no "item-w", a look whose items are 120 high gives items 120 wide, whatever the length of
// the name.
int SmartFilledWithImage::ChipWidth(const Chip& /*chip*/) const
{
    return mSource.mItemWidth > 0 ? mSource.mItemWidth : GetLook().mChipHeight;
}

// The paddings are scaled here and cut to whole pixels, so 15 at scale 1.5 becomes 22. At scale 1
// an item 120 wide gets a square of 120 - 2 * 15 = 90. Only the width decides the side, so the
// square can reach below a low item; paddings wider than the item give an empty square, not a
// negative one.
juce::Rectangle<int> SmartFilledWithImage::PictureBounds(const Chip& chip) const
{
    const float scale = GetScale();
    const int side = static_cast<int>(static_cast<float>(mSource.mHorizontalPadding) * scale);
    const int top = static_cast<int>(static_cast<float>(mSource.mTopPadding) * scale);
    const int width = std::max(0, chip.mBounds.getWidth() - 2 * side);
    return {chip.mBounds.getX() + side, chip.mBounds.getY() + top, width, width};
}

void SmartFilledWithImage::ToggleChip(const Chip& chip, bool addToSelection)
{
    SmartFilledComponent::ToggleChip(chip, addToSelection);
    // A preview list only tells of its item: the keyboard stays where the user is.
    if (!IsBound() || GetLook().mColours.mPreviewPanel)
        return;
    // Each link may be absent: no browser, no attached page, a page of another kind or one without
    // a result list. The choice stands then and the keyboard stays put.
    PresetBrowserController* browser = FindBrowser(GetPresetManager());
    const auto* page = browser != nullptr ? dynamic_cast<PresetBrowser*>(browser->GetAttachedPage()) : nullptr;
    if (PresetBrowserResultList* results = page != nullptr ? page->GetResultList() : nullptr)
        results->grabKeyboardFocus();
}

void SmartFilledWithImage::PaintChip(juce::Graphics& g, const Chip& chip)
{
    const juce::Image picture = mPictures.Get(PicturePathOf(chip.mName));
    // Without a picture the name gets the whole item, not just the caption strip.
    if (!picture.isValid())
    {
        PaintPlainChip(g, chip, chip.mBounds);
        return;
    }
    const float alpha = ChipAlpha(chip);
    PaintChipFrame(g, chip);
    const juce::Rectangle<int> square = PictureBounds(chip);
    {
        // A picture that is not square fills the square and is cut at its edges.
        juce::Graphics::ScopedSaveState state(g);
        if (mSource.mCorner > 0)
        {
            juce::Path rounded;
            rounded.addRoundedRectangle(square.toFloat(), static_cast<float>(mSource.mCorner) * GetScale());
            g.reduceClipRegion(rounded);
        }
        else
            g.reduceClipRegion(square);
        g.setOpacity(alpha);
        // The picture keeps its proportions: one of 200 x 100 in a square of 90 is drawn 180 x 90,
        // losing 45 at either side. The saved state ends with this block, so the clip does not cut
        // the caption.
        g.drawImage(picture, square.toFloat(), juce::RectanglePlacement::fillDestination);
    }
    // What remains below the square. With the square ending 105 below the item's top, an item 130
    // high leaves 25 and the name goes there; one 120 high leaves 15, under the limit of 16, so
    // the name moves onto a dark band over the last 16 pixels of the picture. A square reaching
    // past the item leaves 0 and takes the same way.
    juce::Rectangle<int> caption = chip.mBounds.withTop(square.getBottom());
    if (caption.getHeight() < kPictureCaptionHeight)
    {
        caption = square.withTop(square.getBottom() - kPictureCaptionHeight);
        g.setColour(juce::Colours::black.withAlpha(0.55f * alpha));
        g.fillRect(caption);
    }
    g.setColour(ChipTextColourOf(chip));
    g.setFont(ItemFont());
    g.drawFittedText(juce::String::fromUTF8(chip.mName.c_str()), caption.reduced(2, 0), ItemJustification(),
                     1);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
