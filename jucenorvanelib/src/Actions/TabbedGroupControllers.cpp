// The controllers and the default of a tabbed group's element, for the tabbed-group actions.
#include "Actions/TabbedGroupControllers.h"

#include "Actions/TabbedGroup.h"
#include "CException.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/ButtonBase.h"
#include "stlutils/StringUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib {

namespace {

std::string_view NameOf(const rapidxml::xml_node<>& node)
{
    return {node.name(), node.name_size()};
}

std::string_view ValueOf(const rapidxml::xml_attribute<>& attribute)
{
    return {attribute.value(), attribute.value_size()};
}

} // namespace

void BuildTabbedGroupControllers(DeclarativeUI::UIBuilder& builder, const rapidxml::xml_node<>& node, TabbedGroup& group)
{
    DeclarativeUI::SShared& context = builder.GetContext();
    // A name that no component has is reported with the group it was written in.
    const std::string& title = group.GetListenerName();
    const auto required = [&context, &title](std::string_view name) {
        return DeclarativeUI::GetRequiredComponent(context, name, title, {});
    };
    // The builder's own resolution of a name written in the description.
    const auto resolve = [&context](std::string_view text) { return context.BasicShared::ResolveConstants(text); };
    const rapidxml::xml_node<>* defaultNode = nullptr;
    DeclarativeUI::ProcessChildNodes(node, context, {}, [&](const rapidxml::xml_node<>& child) {
        const std::string_view tag = NameOf(child);
        if (tag == "default" && defaultNode == nullptr)
            defaultNode = &child;
        if (tag != "controller")
            return;
        Widgets::ButtonBase* button = nullptr;
        if (const auto* control = FindXmlAttribute(&child, "control"))
        {
            DeclarativeUI::SmartComponent* widget = builder.GetWidget(control, "control", title, false);
            button = dynamic_cast<Widgets::ButtonBase*>(widget);
            if (button == nullptr)
                throw CException("Controller (" + resolve(ValueOf(*control)) + ") on group " + title
                                     + " should be a ButtonBase object (button, ibutton)",
                                 __FILE__, __LINE__);
        }
        std::vector<DeclarativeUI::SmartComponent*> pages;
        for (const auto* a = child.first_attribute("component"); a != nullptr; a = a->next_attribute("component"))
        {
            // The pieces as written: a trailing comma (or an empty list) adds nothing, while an empty
            // piece before another names no component and is refused.
            std::vector<std::string> names = stlutils::SplitAtCommas(resolve(ValueOf(*a)));
            if (names.back().empty())
                names.pop_back();
            for (const std::string& page : names)
                pages.push_back(required(page));
        }
        DeclarativeUI::SmartComponent* off = nullptr;
        if (const auto* offAttribute = FindXmlAttribute(&child, "component_off"))
            off = required(resolve(ValueOf(*offAttribute)));
        group.AddConnection(button, pages, off);
    });
    // A group bound to a parameter is not set to the parameter's page here: it shows that page when
    // the whole interface is loaded (its onAllGUILoaded), before anything is drawn.
    if (defaultNode == nullptr)
        return;
    const bool setActive = group.GetOptions().setActiveOnShow;
    if (const auto* component = FindXmlAttribute(defaultNode, "component"))
    {
        DeclarativeUI::SmartComponent* shown = builder.GetWidget(component, "component", title, true);
        const auto& entries = group.GetEntries();
        if (entries.size() == 1)
            group.SetToggleActive(shown != group.GetOffComponent());
        else if (setActive)
            for (std::size_t j = 0; j < entries.size(); ++j)
                if (std::find(entries[j].pages.begin(), entries[j].pages.end(), shown) != entries[j].pages.end())
                    group.TabbedGroup::SetActivePage(static_cast<int>(j), false);
        return;
    }
    const auto* idx = FindXmlAttribute(defaultNode, "idx");
    if (setActive)
        group.SetActivePage(idx != nullptr ? std::atoi(idx->value()) : -1, false);
}

} // namespace Norvane::JuceNorvaneLib
