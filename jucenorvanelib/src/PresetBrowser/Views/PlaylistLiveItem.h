#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The look of the live view's big items, read from the element: text colours on and off, the
// background of the item that is on, the hover colour (transparent white: none), the item height
// and the text inset, both before the view's scale.
struct PlaylistLiveItemLook
{
    juce::Colour mTextOn = juce::Colour(0x00000000);
    juce::Colour mTextOff = juce::Colour(0x00000000);
    juce::Colour mBackgroundOn = juce::Colour(0x00000000);
    juce::Colour mHover = juce::Colour(0x00000000);
    int mItemHeight = 60;
    int mTextInset = 0;

    // "item-text-color-active", "item-text-color-inactive", "item-bg-color-active",
    // "item-hover-color", "item-height" and "item-text-x-pos" of the element or its style; what is
    // absent keeps its default. (PlaylistLiveComponent.cpp.)
    static PlaylistLiveItemLook Read(DeclarativeUI::SShared& shared, const rapidxml::xml_node<>& node);
    bool HasHover() const { return mHover != juce::Colour(0x00FFFFFF); }
};

// One big item of the live view: a song of the stage panel's song column, and the base of a
// preset's item in the live column. It is on (the song shown, the preset played) or off, and an
// item a hardware controller is browsing is highlighted: on, in the on background; off, in the
// hover colour. Its column takes the clicks (the item lets them through), so that one click path
// serves the mouse and the keyboard alike. (Small enough to live here: its column's file reads
// the look.)
//
// Thread: the message thread only.
class PlaylistLiveItem : public juce::Component
{
public:
    // scale: the owner's UI scale, for the text inset.
    PlaylistLiveItem(const std::string& name, const PlaylistLiveItemLook& look, float scale)
        : juce::Component(juce::String::fromUTF8(name.c_str())), mLook(look), mScale(scale)
    {
        setInterceptsMouseClicks(false, false);
    }

    bool GetToggleState() const { return mOn; }
    void SetToggleState(bool on) { Set(mOn, on); }
    bool IsHighlighted() const { return mHighlighted; }
    void SetHighlighted(bool highlighted) { Set(mHighlighted, highlighted); }
    void SetHovered(bool hovered) { Set(mHovered, hovered); }
    // The background while off: the owner's own fill.
    void SetOffBackground(juce::Colour colour)
    {
        mOffBackground = colour;
        repaint();
    }
    // The colour the item's background shows now.
    juce::Colour GetBackground() const
    {
        if (mOn)
            return mLook.mBackgroundOn;
        if ((mHighlighted || mHovered) && mLook.HasHover())
            return mLook.mHover;
        return mOffBackground;
    }

    void paint(juce::Graphics& g) override
    {
        g.setColour(GetBackground());
        g.fillRect(getLocalBounds());
        g.setColour(mOn ? mLook.mTextOn : mLook.mTextOff);
        g.setFont(juce::Font(static_cast<float>(getHeight()) * kFontShare));
        const int inset = static_cast<int>(mScale * static_cast<float>(mLook.mTextInset));
        g.drawText(getName(), getLocalBounds().withTrimmedLeft(inset), juce::Justification::centredLeft, true);
    }

private:
    static constexpr float kFontShare = 0.44f;

    void Set(bool& flag, bool value)
    {
        if (flag != value)
        {
            flag = value;
            repaint();
        }
    }

    PlaylistLiveItemLook mLook;
    float mScale;
    juce::Colour mOffBackground = juce::Colour(0x00000000);
    bool mOn = false;
    bool mHighlighted = false;
    bool mHovered = false;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
