#pragma once

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class ISharedContext;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Graphics {

class IFxOwner;

// A colour of a curve or marker that follows its widget's state: the disabled variant while the
// widget is disabled, the hover variant while it is hovered, the normal colour otherwise (a
// variant that is not declared falls back to the normal colour).
//
// Thread: the message thread (the owner's state is read when the colour is asked for).
struct StateColour
{
    juce::Colour normal;
    std::optional<juce::Colour> hover;
    std::optional<juce::Colour> disabled;
    const IFxOwner* owner = nullptr;

    // Reads attribute name (node, then style) as the normal colour, kept when absent, and
    // "hover-" + name and "disable-" + name as the variants, none when absent.
    static void InitFromXML(StateColour& colour, const std::string& name, const rapidxml::xml_node<>* node,
                            const rapidxml::xml_node<>* style, const DeclarativeUI::ISharedContext& shared,
                            const IFxOwner* owner);

    juce::Colour Current() const;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
