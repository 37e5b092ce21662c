/*
 * Answers typed questions about one element's attributes by looking the name up on the element
 * first and on its style second, then converting the raw text. The lookups share one path through
 * Find, except Bool, which hands the same node and style to its helper. The object holds
 * references to the node and the shared context, so both must outlive it, and the style is picked
 * once, at construction.
 */
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NColour.h"

#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

std::string_view ValueOf(const rapidxml::xml_attribute<>* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

} // namespace

NodeAttributes::NodeAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared, bool ownOnly)
    : mNode(node), mStyle(ownOnly ? nullptr : shared.GetStyleOf(&node)), mShared(shared)
{
}

const rapidxml::xml_attribute<>* NodeAttributes::Find(std::string_view name) const
{
    return XMLUtils::FindAttributeOrStyle(name, &mNode, mStyle);
}

double NodeAttributes::Number(std::string_view name, double fallback) const
{
    const auto* attribute = Find(name);
    // The fallback comes back as given; just the attribute's text is evaluated as an expression.
    return attribute == nullptr ? fallback : XMLUtils::EvaluateExpression(mShared, ValueOf(attribute));
}

bool NodeAttributes::Bool(std::string_view name, bool fallback) const
{
    return XMLUtils::GetBoolAttributeValue(name, &mNode, mStyle, fallback, mShared.mVariables);
}

bool NodeAttributes::IntegerSwitch(std::string_view name, bool fallback) const
{
    const auto* attribute = Find(name);
    // Constants are replaced but no arithmetic is done: "2-1" reads as 2, hence false.
    return attribute == nullptr ? fallback : std::atoi(mShared.ResolveConstants(ValueOf(attribute)).c_str()) == 1;
}

std::string NodeAttributes::Text(std::string_view name, std::string_view fallback) const
{
    const auto* attribute = Find(name);
    // Constants inside the fallback stay unresolved.
    return attribute == nullptr ? std::string(fallback) : mShared.ResolveConstants(ValueOf(attribute));
}

std::optional<juce::Colour> NodeAttributes::Colour(std::string_view name) const
{
    const auto* attribute = Find(name);
    if (attribute == nullptr)
        return std::nullopt;
    return LookAndFeel::NColour::ParseColour(mShared, std::string(ValueOf(attribute)));
}

void NodeAttributes::ReadColour(std::string_view name, juce::Colour& into) const
{
    if (const auto read = Colour(name))
        into = *read;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
