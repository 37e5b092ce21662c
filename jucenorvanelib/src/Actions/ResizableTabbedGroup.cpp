/*
 * Extends the tabbed group so that a base component takes its size from the shown page. Page and
 * toggle switches first run the inherited code and then ResizeFor; later resizes of that page
 * arrive through the listener callback and FollowResize.
 */
#include "Actions/ResizableTabbedGroup.h"

#include "CException.h"
#include "DeclarativeUI/SmartComponent.h"

namespace Norvane::JuceNorvaneLib {

using DeclarativeUI::SmartComponent;

std::unique_ptr<ResizableTabbedGroup> ResizableTabbedGroup::Create(const rapidxml::xml_node<>& node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    auto group = std::make_unique<ResizableTabbedGroup>(name);
    group->ReadAttributes(node, name, shared);
    // The group listens to its own base component, which is how its deletion reaches ForgetBase.
    group->ReadResizeAttributes(node, shared, *group);
    return group;
}

void ResizableTabbedGroup::onSmartComponentResized(SmartComponent* component)
{
    FollowResize(*this, component);
}

void ResizableTabbedGroup::onSmartComponentDeleted(SmartComponent* component)
{
    if (!ForgetBase(component))
        TabbedGroup::onSmartComponentDeleted(component);
}

void ResizableTabbedGroup::onAllGUILoaded()
{
    for (const TabbedGroupEntry& entry : GetEntries())
        if (entry.pages.size() > 1)
            throw CException("ResizableTabbedGroup can only deal with 1 component per controller. Name:"
                                 + GetListenerName(),
                             "onAllGUILoaded", __LINE__);
}

void ResizableTabbedGroup::SetActivePage(int index, bool byClick)
{
    TabbedGroup::SetActivePage(index, byClick);
    // A single entry works as a toggle and is fitted in SetToggleActive.
    if (GetEntries().size() > 1)
        ResizeFor(FirstPage(*this, index));
}

void ResizableTabbedGroup::SetToggleActive(bool on)
{
    TabbedGroup::SetToggleActive(on);
    // Off falls back to the off component; if there is none, the margins alone set the size.
    ResizeFor(on ? FirstPage(*this, 0) : GetOffComponent());
}

} // namespace Norvane::JuceNorvaneLib
