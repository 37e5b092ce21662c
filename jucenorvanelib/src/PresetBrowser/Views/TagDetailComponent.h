#pragma once

#include "Widgets/Button.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Browser::Views {

// One tag's row of the tags list: its display name, its colour dot (filled while the tag is the
// current one) and, in edit mode, the switch that shows whether the tag is listed in menus. The
// name is the button's own text, between the dot and the switch, so that it takes the list's look
// (justification, size, colours by state); a tag hidden from the menus is drawn faded but for its
// switch. The list owns the rows, lays them out and hands them their state at each layout; the
// list takes the mouse for them, and a row that the keys walked to hands its keys to the list.
//
// Thread: the message thread only.
class TagDetailComponent : public Widgets::Button
{
public:
    // What the list's layout hands each row; all sizes already scaled.
    struct State
    {
        bool mSelected = false;
        bool mEditMode = false;
        bool mShownInMenu = true;
        bool mDimmed = false;
        int mDotX = 0;
        float mSwitchMargin = 5.0f;
        juce::Colour mSwitchColour{0x00000000};
        // The dot's colour when the tag's colour is none.
        juce::Colour mText{0xFFCFD8DC};
    };
    static constexpr juce::uint32 kSwitchOffColour = 0xffc4c4c4;
    // The name's colour until the list gives its own.
    static constexpr juce::uint32 kTextColour = 0xFFCFD8DC;
    static constexpr float kDimmedAlpha = 0.4f;

    TagDetailComponent(const std::string& componentName, const std::string& tagName, const std::string& displayName,
                       const std::string& colourText);

    const std::string& GetTagName() const { return mTagName; }
    const std::string& GetDisplayName() const { return mDisplayName; }
    const std::string& GetColourText() const { return mColourText; }
    const State& GetState() const { return mState; }
    void SetState(const State& state);
    // The same without a repaint: for the list while it paints, just before its rows paint.
    void SetStateQuietly(const State& state);

    // The switch's track and knob in the row (empty outside edit mode).
    juce::Rectangle<float> GetSwitchTrack() const;
    juce::Rectangle<float> GetSwitchKnob() const;
    // The dot's square: r = height / 3, at (dot x, r), r x r.
    juce::Rectangle<float> GetDot() const;

    // Where the name is written: from twice the dot's size past the dot's x to the switch (the
    // row's right edge outside edit mode).
    juce::Rectangle<float> GetTextArea() const;

    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;

private:
    void PlaceText();

    std::string mTagName;
    std::string mDisplayName;
    std::string mColourText;
    juce::Colour mColour;
    State mState;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
