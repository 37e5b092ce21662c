/*
 * Turns the style elements of a tour widget into an array of text looks and measures laid-out
 * text. ReadTextStyles walks the style names in order, reads each attribute from the child element
 * or its referenced style, and writes the result at the same index, so the name list and the array
 * must agree in order and length. Sizes stay in design units here; callers apply the scale before
 * they call TextHeight.
 */
#include "Widgets/Tutorials/TutoTextStyle.h"

#include "CLog.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NFont.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

namespace {

// Looks on the element first and falls back to its style, if it has one. A null result goes on to
// CheckRequiredAttribute along with the name and context for its report.
void Require(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style, std::string_view name,
             std::string_view context)
{
    const rapidxml::xml_attribute<>* attribute = FindXmlAttribute(element, name);
    if (attribute == nullptr && style != nullptr)
        attribute = FindXmlAttribute(style, name);
    XMLUtils::CheckRequiredAttribute(attribute, __FILE__, __LINE__, name, context);
}

} // namespace

TutoTextStyles ReadTextStyles(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared, bool withTextX)
{
    TutoTextStyles styles;
    constexpr int kMax = std::numeric_limits<int>::max();
    const auto& names = TextStyleNames();
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const rapidxml::xml_node<>* element = FindXmlChildElement(&node, names[i]);
        if (element == nullptr)
            continue;
        const rapidxml::xml_node<>* style = shared.GetStyleOf(element);
        TutoTextStyle& s = styles[i];
        // Checked separately because the read below falls back to an empty string, which would
        // hide a missing attribute.
        Require(element, style, "font", names[i]);
        const std::string fontName = XMLUtils::GetStringAttribute(shared, "font", element, style, "");
        try
        {
            // If the lookup throws, s.font keeps its default and the remaining attributes are
            // still read.
            s.font = LookAndFeel::NFont::GetInstance().GetFont(fontName);
        }
        catch (const std::exception& e)
        {
            // A missing font costs the tour its typeface, never the editor.
            CSingleton<CLog>::GetInstance().Log("gui", CLog::Warning, "Tutorials - " + names[i] + ": " + e.what());
        }
        s.fontSize = static_cast<float>(
            XMLUtils::GetRequiredAttributeValue<int>("fontsize", element, style, shared.mVariables, kMax, names[i]));
        const std::string colour = XMLUtils::GetStringAttribute(shared, "text-color", element, style, "");
        // Runs before the colour is parsed, so a missing attribute is reported as missing rather
        // than as a malformed colour.
        Require(element, style, "text-color", names[i]);
        s.colour = LookAndFeel::NColour::ParseColour(shared, colour);
        s.textY = static_cast<float>(
            XMLUtils::GetRequiredAttributeValue<int>("text-y", element, style, shared.mVariables, kMax, names[i]));
        // When text-x isn't asked for, the field stays at 0 and the attribute may be absent.
        if (withTextX)
            s.textX = static_cast<float>(
                XMLUtils::GetRequiredAttributeValue<int>("text-x", element, style, shared.mVariables, kMax, names[i]));
        const std::string upper = XMLUtils::GetStringAttribute(shared, "uppercase", element, style, "0");
        s.uppercase = ParseXmlBool(upper, names[i], "uppercase");
    }
    return styles;
}

// Lays the text out at the origin and takes the height of the box around all glyphs, whitespace
// included. Only the height is used, so the offset of the first line doesn't matter. The font must
// already have its scaled height.
float TextHeight(const juce::String& text, const juce::Font& font, float width, juce::Justification justification)
{
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(font, text, 0.0f, 0.0f, width, justification);
    return glyphs.getBoundingBox(0, -1, true).getHeight();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
