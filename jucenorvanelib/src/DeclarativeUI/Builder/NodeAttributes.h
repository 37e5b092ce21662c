#pragma once

#include <rapidxml/rapidxml.hpp>

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// Reads the attributes of one widget element, each from the element and then from its predefined
// style (unless made with ownOnly): numbers as expressions over the GUI constants, booleans as the
// builder reads them, texts with their constants resolved, colours in the colour syntax.
class NodeAttributes
{
public:
    NodeAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared, bool ownOnly = false);

    const rapidxml::xml_attribute<>* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    double Number(std::string_view name, double fallback) const;
    int Int(std::string_view name, int fallback) const { return static_cast<int>(Number(name, fallback)); }
    bool Bool(std::string_view name, bool fallback) const;
    // A switch written as an integer: true only when the text's leading integer is exactly 1
    // ("2", "true" and "yes" are false), the way the equaliser editors read theirs.
    bool IntegerSwitch(std::string_view name, bool fallback) const;
    std::string Text(std::string_view name, std::string_view fallback = {}) const;
    std::optional<juce::Colour> Colour(std::string_view name) const;
    // Colour into `into` when the attribute is there; `into` is kept otherwise.
    void ReadColour(std::string_view name, juce::Colour& into) const;

    const rapidxml::xml_node<>& Node() const { return mNode; }
    const rapidxml::xml_node<>* Style() const { return mStyle; }
    DeclarativeUI::SShared& Shared() const { return mShared; }

private:
    const rapidxml::xml_node<>& mNode;
    const rapidxml::xml_node<>* mStyle;
    DeclarativeUI::SShared& mShared;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
