#pragma once

#include <rapidxml/rapidxml.hpp>

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// 0x00FFFFFF, the colour attributes' "not given".
inline constexpr juce::uint32 kUnsetColour = 0x00FFFFFF;
inline bool IsSetColour(juce::Colour c)
{
    return c.getARGB() != kUnsetColour;
}
// A colour slot's text, hexadecimal 0xAARRGGBB with or without "0x"; text that is no such number
// gives the unset colour, as a description error must not leave a slot.
juce::Colour SlotColour(const std::string& text);
// The font registry's font of that file; a missing file logs and gives the toolkit's default
// font, so a knob or a value box still builds and shows its text.
juce::Font SliderFont(const std::string& fileName);

// Reads a slider element's attributes with the style fallback: the element's own attribute wins,
// else its "predefined-style" has it, else the caller's fallback applies. Numbers are expressions
// over the description's constants; errors of the shared readers pass through.
class SliderAttributeReader
{
public:
    SliderAttributeReader(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared);

    const rapidxml::xml_attribute<>* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    bool Bool(std::string_view name, bool fallback) const;
    float Float(std::string_view name, float fallback) const;
    int Int(std::string_view name, int fallback) const;
    // The text with its constants resolved.
    std::string Text(std::string_view name, std::string_view fallback) const;
    juce::Colour Colour(std::string_view name, juce::Colour fallback) const;
    // The element's tag, for error texts.
    std::string Tag() const;

    const rapidxml::xml_node<>* Node() const { return mNode; }
    const rapidxml::xml_node<>* Style() const { return mStyle; }
    DeclarativeUI::SShared& Shared() const { return mShared; }

private:
    const rapidxml::xml_node<>* mNode;
    const rapidxml::xml_node<>* mStyle;
    DeclarativeUI::SShared& mShared;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
