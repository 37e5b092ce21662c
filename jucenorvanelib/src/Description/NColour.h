#pragma once

#include "Description/ISharedContext.h"

#include <CSingleton.h>

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// The colour notation of the user-interface descriptions, and the process-wide table of the
// built-in colours the look and feel draws with. The two name spaces are apart: the notation looks
// names up among the description's colour constants, never in the built-in table.
//
// Parsing runs on the thread that builds the interface and touches only the context. The table is
// created under the singleton's mutex; GetColour and SetColour run on the message thread.
class NColour : public CSingleton<NColour>
{
public:
    ~NColour() override = default;

    // The whole notation, tried in order: "mix(a,b,amount)", "CONSTANT/percent", a colour constant
    // ("NAME", "${NAME}", "{NAME}"), a toolkit colour name or hexadecimal form ("#RRGGBB",
    // "#AARRGGBB", "0x..", bare digits), and last the text with its string constants resolved, as
    // hexadecimal. Errors are Norvane::CException (a bad number inside a mix amount or a percentage
    // is std::stof's exception).
    static juce::Colour ParseColour(const DeclarativeUI::ISharedContext& context, const std::string& text);
    // ParseColour of the attribute's text. A null attribute throws: callers look it up first.
    static juce::Colour ParseColourAttribute(const rapidxml::xml_attribute<char>* attribute,
                                             const DeclarativeUI::ISharedContext& context);
    // Toolkit colour names and the hexadecimal forms, without a context; no exception.
    static std::optional<juce::Colour> TryParseColour(const std::string& text);
    // TryParseColour, or "Attribute color malformed <text>".
    static juce::Colour ParseHexColour(const std::string& text);
    static std::optional<juce::Colour> FindColourConstant(const DeclarativeUI::ISharedContext& context,
                                                          std::string_view name);
    // The attribute on the node or else on its style node (either may be null); nothing when absent.
    static std::optional<juce::Colour> FindColourFromAttribute(std::string_view name, const rapidxml::xml_node<>* node,
                                                               const rapidxml::xml_node<>* styleNode,
                                                               const DeclarativeUI::ISharedContext& context);
    // As FindColourFromAttribute, but an absent attribute throws the required-attribute error,
    // preceded by "<contextText>: " when contextText is not empty.
    static juce::Colour GetColourFromAttribute(std::string_view name, const rapidxml::xml_node<>* node,
                                               const rapidxml::xml_node<>* styleNode,
                                               const DeclarativeUI::ISharedContext& context,
                                               std::string_view contextText = {});

    // A built-in colour; an unknown name is logged ("gui") and gives opaque red. Never throws.
    juce::Colour GetColour(const std::string& name) const;
    // Replaces a built-in colour; the table never gains names ("Colour <name> not defined.").
    void SetColour(const std::string& name, juce::Colour colour);

private:
    friend class CSingleton<NColour>;
    NColour();

    std::map<std::string, juce::Colour> mColours;
};

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
