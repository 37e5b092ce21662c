/*
 * Supplies the look and the column geometry that a result list and its header have in common.
 * Settings are read from an XML node, with its style as second source, into a struct returned by
 * value. The layout turns each column's ratios into pixels; it reads no earlier geometry, so it
 * can run again at every change of width. Colour text that arrives later is parsed separately, and
 * bad input there gives a fallback colour instead of an exception.
 */
#include "Widgets/ResultListInfos.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NColour.h"

#include <XMLUtils.h>
#include <xml_tools.h>

#include <cfloat>
#include <stdexcept>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

SResultListInfos ReadResultListInfos(const rapidxml::xml_node<>& node, const std::string& context,
                                     const DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto colour = [&](std::string_view name) {
        return LookAndFeel::NColour::GetColourFromAttribute(name, &node, style, shared, context);
    };
    const auto size = [&](std::string_view name) {
        return XMLUtils::GetRequiredAttributeValue<float>(name, &node, style, shared.GetNumericConstants(), FLT_MAX,
                                                          context);
    };
    SResultListInfos infos;
    infos.titleColour = colour("title-color");
    infos.headerColour = colour("header-color");
    infos.barColour = colour("bar-color");

    // The read further down passes an empty default for "font", so a missing font has to be caught
    // here, after both the node and the style were searched.
    XMLUtils::FoundAttribute font = XMLUtils::FindAttribute(&node, "font");
    if (!font)
        font = XMLUtils::FindAttribute(style, "font");
    XMLUtils::CheckRequiredAttribute(font.attribute, __FILE__, __LINE__, "font", context);
    infos.font = XMLUtils::GetStringAttribute(shared, "font", &node, style, "");
    // Falls back on the normal font, so infos.font must be set first.
    infos.titleFont = XMLUtils::GetStringAttribute(shared, "font-title", &node, style, infos.font);

    infos.titleFontSize = size("fontsize-title");
    infos.fontSize = size("fontsize");
    infos.scrollbarWidth = size("scrollbar-width");
    infos.rowHeight = size("row-height");
    // Unlike the pixel sizes above, this is a share of the width, as the layout multiplies it by
    // the width.
    infos.paddingX = XMLUtils::GetAttributeValue<float>("padding-x", &node, style, shared.GetNumericConstants(), 0.0f,
                                                        FLT_MAX);
    infos.bgHoverColour = colour("bg-hover-color");
    infos.bgActiveColour = colour("bg-active-color");
    infos.textHoverColour = colour("text-hover-color");
    infos.textActiveColour = colour("text-active-color");
    infos.secondaryTextColour = colour("text-color-grey");
    infos.nonClickableIcon = XMLUtils::GetStringAttribute(shared, "non-clickable-icon", &node, style, "");
    // Looked up on the node alone, not on the style; when absent, the struct's default of true
    // stands.
    if (const auto* title = node.first_attribute("display-title"))
        infos.displayTitle = ParseXmlBool(title->value(), node.name(), "display-title");
    return infos;
}

// With width 400 and padding 0.05, x0 is 20 and inner 360. Ratios 0.5 and 0.25 give widths 180 and
// 90 at x 20 and 200. A marginRatio of 0.125 is a share of inner, not of the column: 45 pixels, so
// the first text starts at 65 and is 135 wide. Ratios are not normalised, so a sum above 1 runs
// past the right inset.
void LayOutResultListColumns(std::vector<SResultListColumn>& columns, int width, float padding)
{
    const int x0 = static_cast<int>(static_cast<float>(width) * padding);
    const int inner = width - 2 * x0;
    int x = x0;
    for (SResultListColumn& column : columns)
    {
        column.width = static_cast<int>(column.widthRatio * static_cast<float>(inner));
        const int margin = static_cast<int>(column.marginRatio * static_cast<float>(inner));
        column.x = x;
        column.textX = x + margin;
        column.textWidth = column.width - margin;
        x += column.width;
    }
}

juce::Colour ParseHexSlotColour(const std::string& text)
{
    try
    {
        // The alpha digits matter: "FF336699" is opaque, while "336699" parses as 00336699 and is
        // fully transparent.
        return juce::Colour(static_cast<juce::uint32>(std::stoul(text, nullptr, 16)));
    }
    catch (const std::logic_error&)
    {
        // Both std::invalid_argument (no digits, empty text) and std::out_of_range derive from
        // std::logic_error, so each ends here.
        return juce::Colour(0x00FFFFFFu);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
