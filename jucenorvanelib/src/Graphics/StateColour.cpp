/*
 * Reads a colour with optional hover and disabled variants from XML and picks one at each request
 * by asking the owner for its state, so no state change has to be pushed here.
 */
#include "Graphics/StateColour.h"

#include "Description/AttributeUtils.h"
#include "Description/NColour.h"
#include "Graphics/IFxOwner.h"

namespace Norvane::JuceNorvaneLib::Graphics {

void StateColour::InitFromXML(StateColour& colour, const std::string& name, const rapidxml::xml_node<>* node,
                              const rapidxml::xml_node<>* style, const DeclarativeUI::ISharedContext& shared,
                              const IFxOwner* owner)
{
    const auto read = [&](const std::string& attribute) -> std::optional<juce::Colour> {
        if (const auto* found = XMLUtils::FindAttributeOrStyle(attribute, node, style))
            return LookAndFeel::NColour::ParseColourAttribute(found, shared);
        return std::nullopt;
    };
    if (const auto normal = read(name))
        colour.normal = *normal;
    colour.hover = read("hover-" + name);
    colour.disabled = read("disable-" + name);
    // Kept as a bare pointer that Current() dereferences, so the owner must outlive this colour.
    colour.owner = owner;
}

juce::Colour StateColour::Current() const
{
    if (owner == nullptr)
        return normal;
    // Disabled wins over hover; without a disabled variant the hover test below still runs.
    if (disabled && !owner->IsFxOwnerEnabled())
        return *disabled;
    if (hover && owner->IsFxOwnerHovered())
        return *hover;
    return normal;
}

} // namespace Norvane::JuceNorvaneLib::Graphics
