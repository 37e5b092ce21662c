/*
 * Builds the list of parameter ids in which a role is identified by its position.
 */
#include "Widgets/Envelopes/EnvelopeRoles.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/ParametersAttributes.h"

namespace Norvane::JuceNorvaneLib::Widgets {

std::vector<std::uint32_t> ReadEnvelopeRoles(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    std::vector<std::uint32_t> ids;
    // Each child adds exactly one entry, even when unbound, so later roles keep their index:
    // children A, "-1", B give the id of A, kNoParam and the id of B.
    for (const rapidxml::xml_node<>* child = node.first_node("multiple_params"); child != nullptr;
         child = child->next_sibling("multiple_params"))
    {
        // "-1" is a name a strict build would refuse.
        const std::string param = XMLUtils::GetStringAttribute(shared, "param", child, nullptr, "");
        bool internal = false;
        ids.push_back(param == "-1" ? DeclarativeUI::IViewControlled::kNoParam
                                    : DeclarativeUI::ResolveParamId(name, shared, param, internal));
    }
    // Reached only when the element has no such children; one unbound child is enough to keep this
    // fallback from running.
    if (ids.empty())
        ids = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param").mParamIds;
    return ids;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
