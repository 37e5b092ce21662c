#include "Actions/ResizableTabbedGroupControlled.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SmartComponent.h"

namespace Norvane::JuceNorvaneLib {

using DeclarativeUI::SmartComponent;

std::unique_ptr<ResizableTabbedGroupControlled> ResizableTabbedGroupControlled::Create(const rapidxml::xml_node<>& node,
                                                                                       const std::string& name,
                                                                                       DeclarativeUI::SShared& shared)
{
    const auto* defaultNode = node.first_node("default");
    if (defaultNode == nullptr)
        throw CException("Tabbed group " + name + " has no default child with a parameter", __FILE__, __LINE__);
    const auto attributes = DeclarativeUI::ReadParametersAttributes(defaultNode, name, shared, "param");
    auto group = std::make_unique<ResizableTabbedGroupControlled>(name, attributes.mGenerator, attributes.mParamId);
    group->ReadAttributes(node, name, shared);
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
    if (GetEntries().size() == 1)
        ResizeFor(index >= 1 ? FirstPage(*this, 0) : GetOffComponent());
    else
        ResizeFor(FirstPage(*this, index));
}

} // namespace Norvane::JuceNorvaneLib
