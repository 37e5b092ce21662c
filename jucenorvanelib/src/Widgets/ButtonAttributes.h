#pragma once

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// Transparent white marks a button colour as not given: a description cannot ask for it.
inline constexpr juce::uint32 kUnsetColourArgb = 0x00FFFFFFu;
inline bool IsUnset(juce::Colour colour)
{
    return colour.getARGB() == kUnsetColourArgb;
}
inline const juce::Colour kUnsetColour{kUnsetColourArgb};

// The state images, click options, state colours and texts of a button's element.
struct ToggleAttributes
{
    std::string mImageOn;
    std::string mImageHoverOn;
    std::string mImageOff;
    std::string mImageDisable;
    std::string mImageHoverOff;
    bool mToggleable = true;
    bool mTriggerOnMouseDown = false;
    bool mRightClickOnly = false;
    bool mLeftClickOnly = false;
    juce::Colour mTextColourActive = kUnsetColour;
    juce::Colour mTextHoverColour = kUnsetColour;
    juce::Colour mTextHoverActiveColour = kUnsetColour;
    juce::Colour mBackgroundActiveColour = kUnsetColour;
    juce::Colour mBorderActiveColour = kUnsetColour;
    juce::Colour mBorderHoverColour = kUnsetColour;
    juce::Colour mBorderHoverActiveColour = kUnsetColour;
    juce::Colour mHoverActiveColour = kUnsetColour;
    std::string mTextActive;
    std::string mIconTextActive;
    std::string mHoverText;
    bool mTextGlowActive = false;
    // Per component effect: (shown while off, shown while on).
    std::vector<std::pair<bool, bool>> mEffectVisibility;
};

// The icon glyph of an icon button and where it sits beside its label.
struct IconAttributes
{
    bool mHasIcon = true;
    std::string mIconText;
    std::string mIconFontName = "fontawesome-webfont.ttf";
    juce::Font mIconFont;
    // Pixels as read; relative to the width once the button knows its size.
    float mIconFontSize = 0.0f;
    std::array<float, 4> mIconBox{}; // x, y, w, h
    float mIconMarginBefore = -1.0f; // -1: not given
    float mIconMarginAfter = -1.0f;
    float mTextMarginAfter = 0.0f;
    bool mVerticalIcon = false;
    bool mTextBeforeIcon = false;
    bool mIconMarginsRelative = true;
    bool mAutoIconBox = true;
    float mIconRotation = 0.0f; // radians
};

// Side flags of the switch knob: top 1, bottom 2, left 4, right 8.
struct SwitchAttributes
{
    bool mEnabled = false;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    juce::Colour mColour = kUnsetColour;
    juce::Colour mInactiveColour = kUnsetColour;
    bool mHasInactiveColour = false;
    int mPositionOff = 4;
    int mPositionOn = 8;
    float mShadowRadius = 0.0f;
    juce::Colour mShadowColour{0x80000000u};
    float mShadowX = 0.0f;
    float mShadowY = 0.0f;
    float mBorderThickness = 0.0f;
    juce::Colour mBorderColour = kUnsetColour;
};

// Readers of a button element (attributes missing on it are taken from its predefined style).
// Errors are CException with the texts the description author sees.
ToggleAttributes GetToggleAttribute(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared);
IconAttributes GetIconAttribute(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared);
void ReadSwitchAttributes(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared,
                          SwitchAttributes& attributes);
// "is-icon" / "switch" with constants; false when absent.
bool ReadButtonFlag(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared, const char* name);

} // namespace Norvane::JuceNorvaneLib::Widgets
