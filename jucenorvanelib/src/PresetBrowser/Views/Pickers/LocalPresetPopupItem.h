#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

// What the rows of one opening of a panel-preset menu share.
struct LocalPresetRowLook
{
    juce::Font mFont;
    juce::Colour mTextColour;
    juce::Colour mHighlightedTextColour;
    // Fully transparent white: no highlight background.
    juce::Colour mHoverColour;
    int mRowHeight = 20;
    // Set by a row pressed in its remove zone, read when the menu answers.
    std::shared_ptr<bool> mRemoveRequested = std::make_shared<bool>(false);
};

// One preset row of the panel-preset menu: its text, and on removable rows a remove glyph at the
// right whose zone (the right 15 %) asks for removal instead of a load.
//
// Thread: the message thread only.
class LocalPresetPopupItem : public juce::PopupMenu::CustomComponent
{
public:
    struct Flags
    {
        bool mRemovable = false;
        bool mCurrent = false;
    };

    LocalPresetPopupItem(const std::string& text, const LocalPresetRowLook& look, const Flags& flags, float scale);

    // The part of the row's width from which a press asks for removal.
    static constexpr double kRemoveZone = 0.85;
    // The current row's background: the hover colour, lightened.
    static juce::Colour CurrentRowColour(juce::Colour hover);

    void getIdealSize(int& idealWidth, int& idealHeight) override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;

    bool IsRemovable() const { return mFlags.mRemovable; }
    bool IsCurrent() const { return mFlags.mCurrent; }
    const std::string& GetText() const { return mText; }

private:
    std::string mText;
    LocalPresetRowLook mLook;
    Flags mFlags;
    float mScale;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
