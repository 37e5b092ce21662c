/*
 * Draws one row of a panel-preset menu and records whether a press on it asked for removal. The
 * row keeps its own copy of the look, but the removal flag inside it is a shared pointer, so a
 * press reaches whoever reads the flag once the menu has answered.
 */
#include "PresetBrowser/Views/Pickers/LocalPresetPopupItem.h"

#include "LookAndFeel/NFont.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

namespace {

// U+E905 of the library's icon font.
constexpr const char* kRemoveGlyph = "\xEE\xA4\x85";

juce::Font IconFont(float height)
{
    try
    {
        return LookAndFeel::NFont::GetInstance().GetFont("Norvane.ttf").withHeight(height);
    }
    catch (const std::exception&)
    {
        // A description without the icon font still shows its rows.
        return juce::Font(height);
    }
}

} // namespace

// The true passed to the base lets a click on the row trigger its menu item without further code
// here.
LocalPresetPopupItem::LocalPresetPopupItem(const std::string& text, const LocalPresetRowLook& look,
                                           const Flags& flags, float scale)
    : juce::PopupMenu::CustomComponent(true), mText(text), mLook(look), mFlags(flags), mScale(scale)
{
    setName(juce::String::fromUTF8(text.c_str()));
}

// Moves each channel a sixth of the way to white and keeps the alpha: 0 becomes 42, 255 stays 255.
// A fully transparent hover colour therefore stays invisible here too.
juce::Colour LocalPresetPopupItem::CurrentRowColour(juce::Colour hover)
{
    auto lighten = [](juce::uint8 c) { return static_cast<juce::uint8>(255.0 - (255.0 - c) * 0.8333333); };
    return juce::Colour(lighten(hover.getRed()), lighten(hover.getGreen()), lighten(hover.getBlue()), hover.getAlpha());
}

void LocalPresetPopupItem::getIdealSize(int& idealWidth, int& idealHeight)
{
    const float textWidth = mLook.mFont.getStringWidthFloat(juce::String::fromUTF8(mText.c_str()));
    idealWidth = static_cast<int>(std::ceil(textWidth) + 50.0f * mScale);
    idealHeight = mLook.mRowHeight;
}

void LocalPresetPopupItem::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const bool highlighted = isItemHighlighted();
    if (highlighted)
        g.fillAll(mLook.mHoverColour);
    else if (mFlags.mCurrent)
        g.fillAll(CurrentRowColour(mLook.mHoverColour));
    g.setColour(highlighted || mFlags.mCurrent ? mLook.mHighlightedTextColour : mLook.mTextColour);
    g.setFont(mLook.mFont);
    const int innerW = std::max(w - 2, 0);
    const int innerH = std::max(h - 2, 0);
    // The caps keep the text width from going negative on tiny rows. For a removable row of 202 by
    // 22, left is 25 and right is 27, so the text gets 148 pixels and the glyph starts at x 174,
    // inside the zone that begins at 171.7.
    const int left = std::min(innerW, static_cast<int>(std::floor(5.0 * innerH / 4.0)));
    const int right = std::min(mFlags.mRemovable ? static_cast<int>(std::floor(0.12 * w)) + 3 : 3, innerW - left);
    g.drawFittedText(juce::String::fromUTF8(mText.c_str()), left + 1, 1, innerW - left - right, innerH,
                     juce::Justification::centredLeft, 1);
    if (!mFlags.mRemovable)
        return;
    g.setFont(IconFont(0.75f * static_cast<float>(h)));
    g.drawText(juce::String::fromUTF8(kRemoveGlyph), innerW - right + 1, 1, right, innerH, juce::Justification::centred);
}

void LocalPresetPopupItem::mouseDown(const juce::MouseEvent& e)
{
    // The flag must be set before the base class handles the press, since that may lead to the
    // menu's answer. It is only ever raised here, never cleared.
    if (mFlags.mRemovable && e.position.x > kRemoveZone * getWidth())
        *mLook.mRemoveRequested = true;
    juce::PopupMenu::CustomComponent::mouseDown(e);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
