#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <utility>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The drawn part of a combobox: the value text, and optionally a drop-down glyph (one character
// of an icon font) beside it, with the text fitted into the room the glyph leaves. Each derived
// widget paints its own MIDI-learn overlay over the glyph.
//
// Thread: the message thread only.
class ComboboxView : public DeclarativeUI::SmartComponent
{
public:
    // The colour value that stands for "no colour given".
    static constexpr juce::uint32 kUnsetColour = 0x00FFFFFF;
    // The drop-down glyph of the library's icon font, U+E908.
    static constexpr const char* kDefaultDropdownIcon = "\xEE\xA4\x88";

    explicit ComboboxView(const std::string& name);
    ~ComboboxView() override;

    // Reads the view's attributes of element (then of its style). Throws CException "Incompatible
    // attributes ('dropdown-icon-offset-x' and 'responsive-drop-down') on component <name>".
    void SetUpDropDown(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared);
    // "text-color-hover": the hover look's text colour, unless the generic hover attributes gave
    // one already.
    void ReadHoverTextColour(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared);

    // Shows a value text: cut to "nb-char-max" bytes, replaced by "default-text" when that is set;
    // "TextChanged" carries the cut value text either way.
    void SetDisplayedText(const std::string& text);
    // Fits the text beside the glyph (nothing without "display-drop-down").
    void LayoutDropDownText();

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    // Painted after the glyph: the derived widget's MIDI-learn marking.
    virtual void PaintMidiLearnOverlay(juce::Graphics& g) = 0;

    void SetDropDownColour(juce::Colour colour) { mDropDownColour = colour; }
    void SetDropDownHoverColour(juce::Colour colour);
    void SetDefaultText(std::string text) { mDefaultText = std::move(text); }
    const std::string& GetDefaultText() const { return mDefaultText; }
    bool GetDisplayDropDown() const { return mDisplayDropDown; }
    // The glyph's rectangle as the last paint placed it (empty before).
    juce::Rectangle<int> GetLastGlyphArea() const { return mLastGlyphArea; }

protected:
    // Emits the signal registered under name when it exists with signature F.
    template <class F, class... Args>
    void EmitNamed(const char* name, Args&&... args)
    {
        DeclarativeUI::SignalInfo info;
        if (!IsSignalRegistered(name) || !GetSignal(name, info))
            return;
        if (auto* const* signal = boost::any_cast<boost::signals2::signal<F>*>(&info.mValue))
            Emit(name, *signal, std::forward<Args>(args)...);
    }

private:
    int GlyphRoom() const;
    juce::Colour GlyphColour() const;

    std::string mDefaultText;
    int mNbCharMax = -1;
    bool mTextDisplayed = true;
    bool mDisplayDropDown = false;
    std::string mCustomDropdownIcon;
    int mDropdownIconOffsetX = 0;
    int mDropdownIconOffsetY = 0;
    juce::Colour mDropDownColour{kUnsetColour};
    juce::Colour mDropDownHoverColour{kUnsetColour};
    juce::Font mDropDownFont;
    bool mDropDownOnLeft = false;
    float mDropDownSize = -1.0f;
    bool mResponsiveDropDown = false;
    // The text x the description gave, so that each layout pass shifts it by the glyph room once.
    std::optional<float> mConfiguredTextX;
    juce::Rectangle<int> mLastGlyphArea;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
