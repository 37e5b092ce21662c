#pragma once

#include "Graphics/SidesNotation.h"
#include "Graphics/TextDrawable.h"
#include "Widgets/Buttons/ButtonFeature.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class AttributesMap;
class SShared;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Widgets::Buttons {

// The button with an icon drawn as text ("icon"): "icon-" (a glyph of an icon font, say) with its
// "hover-", "disable-", "active-", "hover-active-" and "disable-active-" variants, taking what it
// leaves unset from the button's text. With "icon-linked-text-colors" (the default) the icon wears
// the colour of the button's current text; "icon-auto-position" (t, b, l or r; default l, 0 off)
// places the icon on that side of the text, the two centred together with
// "icon-auto-position-padding" between them.
//
// Thread: the message thread only.
class WithIcon : public ButtonFeature
{
public:
    using Icon = Look;

    // Throws CException for "icon-auto-position" "1" or "a", and the side reader's errors.
    void SetAttributes(const rapidxml::xml_node<>& element, const std::string& name, DeclarativeUI::SShared& shared);
    // Before each paint: the colour link and the layout of the icon and the text.
    void PrePaintFeature();
    void PaintFeature(juce::Graphics& g);
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);

    Graphics::TextDrawable& GetIcon(Icon which) { return this->*kIconMembers[which]; }
    // The icon the button's state and look choose.
    Graphics::TextDrawable& GetCurrentIcon();
    Graphics::Sides GetAutoPosition() const { return mAutoPosition; }

private:
    void LayOut(Graphics::TextDrawable& text, Graphics::TextDrawable& icon);

    bool mLinkedTextColors = true;
    Graphics::Sides mAutoPosition = 4;
    float mAutoPositionPadding = 10.0f;
    Graphics::TextDrawable mIcon;
    Graphics::TextDrawable mIconHover;
    Graphics::TextDrawable mIconDisable;
    Graphics::TextDrawable mIconActive;
    Graphics::TextDrawable mIconHoverActive;
    Graphics::TextDrawable mIconDisableActive;

    static constexpr std::array<Graphics::TextDrawable WithIcon::*, kLooks> kIconMembers{
        &WithIcon::mIcon,       &WithIcon::mIconHover,       &WithIcon::mIconDisable,
        &WithIcon::mIconActive, &WithIcon::mIconHoverActive, &WithIcon::mIconDisableActive};
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Buttons
