/*
 * Fits the base component to the page that a bound parameter selects. Each parameter change first
 * runs the inherited switch, then reads ParameterIndex and passes the matching page to ResizeFor;
 * the shared helpers follow the page's later resizes and drop the base component when it is
 * destroyed.
 */
#include "Actions/ResizableTabbedGroupControlled.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SmartComponent.h"

namespace Norvane::JuceNorvaneLib {

using DeclarativeUI::SmartComponent;

std::unique_ptr<ResizableTabbedGroupControlled> ResizableTabbedGroupControlled::Create(const rapidxml::xml_node<>& node,
                                                                                       const std::string& name,
                                                                                       DeclarativeUI::SShared& shared)
{
    auto group = CreateBound<ResizableTabbedGroupControlled>(node, name, shared);
    group->ReadResizeAttributes(node, shared, *group);
    return group;
}

void ResizableTabbedGroupControlled::onSmartComponentResized(SmartComponent* component)
{
    FollowResize(*this, component);
}

void ResizableTabbedGroupControlled::onSmartComponentDeleted(SmartComponent* component)
{
    if (!ForgetBase(component))
        TabbedGroupControlled::onSmartComponentDeleted(component);
}

void ResizableTabbedGroupControlled::OnParamValueChanged(std::uint32_t paramId)
{
    TabbedGroupControlled::OnParamValueChanged(paramId);
    const int index = ParameterIndex();
    // One entry makes the parameter a switch: 0 picks the off component, 1 or more the single
    // page. With several entries the value is the entry's index.
    if (GetEntries().size() == 1)
        ResizeFor(index >= 1 ? FirstPage(*this, 0) : GetOffComponent());
    else
        ResizeFor(FirstPage(*this, index));
}

} // namespace Norvane::JuceNorvaneLib
