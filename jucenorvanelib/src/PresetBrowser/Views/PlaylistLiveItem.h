#pragma once

#include "Widgets/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class ISmartComponentListener;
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

// One big item of the live view: a song's button in the stage panel's song column, and the base
// of a preset's button in the live column. It is on (the song shown, the preset played) or off,
// and an item a hardware controller is browsing is highlighted: on, in the on background; off, in
// the hover colour. A click tells the item's listeners (the column or the stage panel that holds
// it), which ask the playlist for the preset or the song; the item's state then follows what
// the playlist shows, never the click itself, so that a click on the song already shown does not
// switch it off. (Small enough to live here: its column's file reads the look.)
//
// Thread: the message thread only.
class PlaylistLiveItem : public Widgets::Button
{
public:
    // scale: the owner's UI scale, for the text inset.
    PlaylistLiveItem(const std::string& name, const PlaylistLiveItemLook& look, float scale)
        : Widgets::Button(name, true), mLook(look), mScale(scale)
    {
        // The column keeps the keyboard: a click on an item gives it to the panel around it.
        setWantsKeyboardFocus(false);
        SetText(name);
    }

    // Joins the column that lists it: off, the item takes the owner's fill (the one it inherits
    // when it sets none), so that the column reads as one surface, and writes in the owner's
    // typeface; listener hears its clicks. Nothing to undo: an item that goes leaves its
    // listeners by itself. (PlaylistLiveComponent.cpp.)
    void JoinOwner(DeclarativeUI::SmartComponent& owner, DeclarativeUI::ISmartComponentListener& listener);

    bool IsHighlighted() const { return mHighlighted; }
    void SetHighlighted(bool highlighted) { Set(mHighlighted, highlighted); }
    bool IsHovered() const { return mHovered; }
    void SetHovered(bool hovered) { Set(mHovered, hovered); }
    void SetToggleState(bool on) override
    {
        const bool changes = on != GetToggleState();
        Widgets::Button::SetToggleState(on);
        if (changes)
            repaint();
    }
    // The background while off: the owner's own fill.
    void SetOffBackground(juce::Colour colour)
    {
        mOffBackground = colour;
        repaint();
    }
    // The colour the item's background shows now: the on background, also the highlight of an
    // item that is on; the hover colour for a hovered or highlighted item that is off.
    juce::Colour GetBackground() const
    {
        if (GetToggleState())
            return mLook.mBackgroundOn;
        if ((mHighlighted || mHovered) && mLook.HasHover())
            return mLook.mHover;
        return mOffBackground;
    }

    // The typeface of the owner's text (the default one when the owner sets none); its size
    // follows the item's height.
    void SetTypeface(const juce::Font& font)
    {
        mTypeface = font;
        repaint();
    }
    // What the text is drawn in: the owner's typeface at 0.44 of the item's height.
    juce::Font GetFont() const
    {
        return mTypeface.withHeight(std::clamp(static_cast<float>(getHeight()) * kFontShare, 0.1f, 10000.0f));
    }

    void paint(juce::Graphics& g) override
    {
        g.setColour(GetBackground());
        g.fillRect(getLocalBounds());
        g.setColour(GetToggleState() ? mLook.mTextOn : mLook.mTextOff);
        g.setFont(GetFont());
        const int inset = static_cast<int>(mScale * static_cast<float>(mLook.mTextInset));
        g.drawText(getName(), getLocalBounds().withTrimmedLeft(inset), juce::Justification::centredLeft, true);
    }
    void paintOverChildren(juce::Graphics&) override {}

    // The whole item takes the pointer, whatever its fill.
    bool hitTest(int x, int y) override { return juce::Component::hitTest(x, y); }
    void mouseEnter(const juce::MouseEvent& e) override
    {
        SmartComponent::mouseEnter(e);
        SetHovered(true);
    }
    void mouseExit(const juce::MouseEvent& e) override
    {
        SmartComponent::mouseExit(e);
        SetHovered(false);
    }
    void mouseDown(const juce::MouseEvent& e) override { SmartComponent::mouseDown(e); }
    // Only a plain click released over the item is a click: the listeners are not told of a
    // press dragged away or of the context-menu button.
    void mouseUp(const juce::MouseEvent& e) override
    {
        if (e.mouseWasClicked() && !IsPopupMenuClick(e) && IsReleaseOver(e))
            SmartComponent::mouseUp(e);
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
    juce::Font mTypeface;
    bool mHighlighted = false;
    bool mHovered = false;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
