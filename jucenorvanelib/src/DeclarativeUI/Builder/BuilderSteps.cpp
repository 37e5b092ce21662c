#include "DeclarativeUI/Builder/BuilderSteps.h"

#include "DeclarativeUI/Builder/UIBuilder.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI::BuilderSteps {

bool BuildConstantsAndMacros(UIBuilder&, const rapidxml::xml_node<>*, bool)
{
    return true;
}

void BuildPredefinedStyles(UIBuilder&, const rapidxml::xml_node<>*) {}

void CleanPredefinedStyles(UIBuilder&, const rapidxml::xml_node<>&) {}

void LoadTemplates(UIBuilder&, const rapidxml::xml_node<>&) {}

void RemoveTemplates(UIBuilder&, const rapidxml::xml_node<>&) {}

void ProcessChildren(UIBuilder&, const rapidxml::xml_node<>& node, std::string_view tagFilter, int,
                     const ChildHandler& handler)
{
    for (auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        if (!tagFilter.empty() && std::string_view(child->name(), child->name_size()) != tagFilter)
            continue;
        handler(*child);
    }
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI::BuilderSteps
