/*
 * Turns four key pictures into the two template buttons the base keyboard builds its keys from.
 * ReadImages collects the picture paths and margin, and the constructor measures the released
 * pictures and refuses sizes it cannot scale by. UpdateAfterChildrenLoading then works out the key
 * sizes, adds the templates, hands over their looks and lets the base class make the keys. The
 * measured sizes and the count of white keys are fixed at construction, while the widget's own
 * size is read only when the templates are made.
 */
#include "Widgets/CablesKeyboards/SoftKeyboardWithImages.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "XMLUtils.h"

#include <CException.h>

#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kImagesSource = "widgets/SoftKeyboardWithImages";

// Loads the whole picture to measure it; one that cannot be read gives 0 x 0, which the
// constructor turns into an exception.
juce::Point<int> PictureSize(const std::string& path)
{
    const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(path));
    return image.isValid() ? juce::Point<int>(image.getWidth(), image.getHeight()) : juce::Point<int>();
}

} // namespace

SoftKeyboardWithImages::SoftKeyboardWithImages(const std::string& name,
                                               DeclarativeUI::IParameterControllerGenerator* generator,
                                               const std::vector<std::uint32_t>& paramIds, const Settings& settings,
                                               const Images& images)
    : SoftKeyboard(name, generator, paramIds, settings)
    , mImages(images)
    , mWhiteSize(PictureSize(images.mWhiteReleased))
    , mBlackSize(PictureSize(images.mBlackReleased))
{
    for (int k = 0; k < settings.mNbKeys; ++k)
        mWhiteCount += IsBlackNote(settings.mFirstNote + k) ? 0 : 1;
    // The white size is a divisor when the black template is scaled, so zero must not get past
    // here.
    if (mWhiteSize.x <= 0 || mWhiteSize.y <= 0 || mBlackSize.x <= 0 || mBlackSize.y <= 0)
        throw CException(name + ": the released key pictures cannot be read", kImagesSource, __LINE__);
    // A keyboard of no keys is allowed and simply has no white key to share the width among.
    if (settings.mNbKeys > 0 && mWhiteCount == 0)
        throw CException(name + ": a keyboard drawn from pictures needs a white key", kImagesSource, __LINE__);
}

SoftKeyboardWithImages::Images SoftKeyboardWithImages::ReadImages(const rapidxml::xml_node<>& node,
                                                                  const std::string& name,
                                                                  DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto required = [&](const char* attribute) {
        // Looked up on the element first or its style; the default below is therefore never needed
        // for a missing attribute.
        if (XMLUtils::FindAttributeOrStyle(attribute, &node, style) == nullptr)
            throw CException(name + ": Attribute (" + attribute + ") required not defined", kImagesSource, __LINE__);
        return XMLUtils::GetStringAttribute(shared, attribute, &node, style, "");
    };
    Images images;
    images.mWhitePressed = required("white-pressed");
    images.mWhiteReleased = required("white-released");
    images.mBlackPressed = required("black-pressed");
    images.mBlackReleased = required("black-released");
    images.mWhiteMargin =
        XMLUtils::GetAttributeValue<int>("white-margin", &node, style, shared.GetNumericConstants(), 0, 10000);
    return images;
}

void SoftKeyboardWithImages::AddTemplate(const char* suffix, const std::string& released, const std::string& pressed,
                                         int width, int height)
{
    // A child that already has this title is kept, so running the loading step again adds no
    // second template.
    if (FindChild(GetTitle() + suffix, false, 0) != nullptr)
        return;
    auto key = std::make_unique<Button>(GetTitle() + suffix, false);
    ToggleAttributes look;
    look.mImageOff = look.mImageHoverOff = released;
    look.mImageOn = look.mImageHoverOn = pressed;
    key->SetToggleAttributes(look);
    // A margin wider than a key's share makes the width negative; the template stays at least 1 x
    // 1.
    key->setBounds(0, 0, std::max(1, width), std::max(1, height));
    // Must come before the move below, which leaves key null.
    addAndMakeVisible(*key);
    AddChild(std::move(key));
}

void SoftKeyboardWithImages::UpdateAfterChildrenLoading()
{
    // Rounded down so that the white keys together never exceed the width: 500 pixels for 7 white
    // keys give 71 each, and a margin of 2 leaves 69.
    const float whiteWidth = mWhiteCount > 0 ? std::trunc(static_cast<float>(getWidth()) / static_cast<float>(mWhiteCount))
                                             : 0.0f;
    const int white = static_cast<int>(whiteWidth) - mImages.mWhiteMargin;
    AddTemplate(" White Key Template", mImages.mWhiteReleased, mImages.mWhitePressed, white, getHeight());
    // With pictures 50 wide for white and 30 for black, a white key of 69 gives 30 * 69 / 50 = 41.
    AddTemplate(" Black Key Template", mImages.mBlackReleased, mImages.mBlackPressed,
                static_cast<int>(static_cast<float>(mBlackSize.x) * static_cast<float>(white) / static_cast<float>(mWhiteSize.x)),
                static_cast<int>(static_cast<float>(mBlackSize.y) * static_cast<float>(getHeight())
                                 / static_cast<float>(mWhiteSize.y)));
    ToggleAttributes whiteLook, blackLook;
    whiteLook.mImageOff = whiteLook.mImageHoverOff = mImages.mWhiteReleased;
    whiteLook.mImageOn = whiteLook.mImageHoverOn = mImages.mWhitePressed;
    blackLook.mImageOff = blackLook.mImageHoverOff = mImages.mBlackReleased;
    blackLook.mImageOn = blackLook.mImageHoverOn = mImages.mBlackPressed;
    for (ToggleAttributes* look : {&whiteLook, &blackLook})
    {
        look->mToggleable = false;
        look->mTriggerOnMouseDown = false;
    }
    SetTemplateLooks(whiteLook, blackLook);
    // Last, because the base class looks for the templates and throws when one is missing.
    SoftKeyboard::UpdateAfterChildrenLoading();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
