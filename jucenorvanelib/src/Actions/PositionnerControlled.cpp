/*
 * Ties a positionner to one discrete parameter. The constructor binds the parameter, then checks
 * it against the layout list; from then on a parameter change, a resize of the parent and the end
 * of GUI loading lead to OnParamValueChanged, which reads the controller's index and hands it to
 * ApplyLayout.
 */
#include "Actions/PositionnerControlled.h"

#include "CException.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/SmartComponent.h"

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

PositionnerControlled::PositionnerControlled(const std::string& name, DUI::IParameterControllerGenerator* generator,
                                             std::uint32_t paramId, std::vector<PositionnerLayout> layouts,
                                             std::vector<std::string> layoutList, DUI::SmartComponent* parent)
    : Positionner(name, std::move(layouts), std::move(layoutList), parent), IViewControlled(generator, {}, nullptr)
{
    CreateParameterControllers({paramId});
    // The controllers must be created first: index 0 is the one controller just requested.
    const DUI::IParameterController* controller = GetParameterControllerAt(0);
    if (controller == nullptr || !controller->IsDiscrete())
        throw CException("[Positionner] " + name + " : associated parameter should be discrete", "PositionnerControlled",
                         __LINE__);
    // Equal counts give each item its layout: 3 items need exactly 3 names, and a negative count
    // is refused before the cast to unsigned.
    const int count = controller->GetNbDiscreteValues();
    if (count < 0 || static_cast<std::size_t>(count) != GetLayoutList().size())
        throw CException("[Positionner] " + name + " : expected " + std::to_string(count) + " layouts children",
                         "PositionnerControlled", __LINE__);
}

bool PositionnerControlled::RegisterSlotImpl(const std::string&)
{
    return false;
}

void PositionnerControlled::OnParamValueChanged(std::uint32_t)
{
    if (const DUI::IParameterController* controller = GetParameterControllerAt(0))
        ApplyLayout(controller->GetDiscreteIndex());
}

void PositionnerControlled::onSmartComponentResized(DUI::SmartComponent* component)
{
    if (component == GetParent())
        OnParamValueChanged(0);
}

void PositionnerControlled::onAllGUILoaded()
{
    OnParamValueChanged(0);
}

} // namespace Norvane::JuceNorvaneLib::Actions
