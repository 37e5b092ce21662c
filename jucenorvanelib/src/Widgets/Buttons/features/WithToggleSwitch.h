#pragma once

#include "Graphics/NDrawable.h"
#include "Graphics/ShadowEffect.h"
#include "Widgets/Buttons/ButtonFeature.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class AttributesMap;
class SShared;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Widgets::Buttons {

// The button drawn as a switch ("toggle-switch"): a thumb ("switch-" drawable, with its "hover-",
// "disable-", "active-", "hover-active-" and "disable-active-" variants) sits at "switch-pos"
// (default left) while off and at "switch-active-pos" (default right) while on, inset from the
// button's edge by the smaller half of the room left around it; "switch-drop-shadow" casts a
// shadow under it.
//
// Thread: the message thread only.
class WithToggleSwitch : public ButtonFeature
{
public:
    using Thumb = Look;

    WithToggleSwitch();
    // Reads the thumbs, the shadow and the sides, and places the two thumbs. A side with more than
    // one letter, an unknown letter or a malformed shadow offset throws CException.
    void SetAttributes(const rapidxml::xml_node<>& element, const std::string& name, DeclarativeUI::SShared& shared);
    void PaintFeature(juce::Graphics& g);
    // The thumbs follow the button's size through their relative areas.
    void LayoutFeature();
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);

    // The thumb the button's state and look choose.
    Graphics::NDrawable& GetCurrentThumb();
    Graphics::NDrawable& GetThumb(Thumb which) { return this->*kThumbMembers[which]; }
    Graphics::Sides GetSwitchPos() const { return mSwitchPos; }
    Graphics::Sides GetSwitchActivePos() const { return mSwitchActivePos; }
    const Graphics::ShadowEffect& GetShadow() const { return mShadow; }

private:
    void PlaceThumb(Graphics::NDrawable& thumb, Graphics::Sides side);

    Graphics::NDrawable mSwitch;
    Graphics::NDrawable mSwitchHover;
    Graphics::NDrawable mSwitchDisable;
    Graphics::NDrawable mSwitchActive;
    Graphics::NDrawable mSwitchHoverActive;
    Graphics::NDrawable mSwitchDisableActive;
    Graphics::Sides mSwitchPos = 4;
    Graphics::Sides mSwitchActivePos = 8;
    Graphics::ShadowEffect mShadow;

    static constexpr std::array<Graphics::NDrawable WithToggleSwitch::*, kLooks> kThumbMembers{
        &WithToggleSwitch::mSwitch,       &WithToggleSwitch::mSwitchHover,       &WithToggleSwitch::mSwitchDisable,
        &WithToggleSwitch::mSwitchActive, &WithToggleSwitch::mSwitchHoverActive, &WithToggleSwitch::mSwitchDisableActive};
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Buttons
