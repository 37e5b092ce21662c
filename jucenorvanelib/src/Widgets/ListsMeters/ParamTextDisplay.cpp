/*
 * Shows one parameter's text and refreshes it on each change notice. Create reads the binding from
 * the element, builds the display and pushes the first value through OnParamValueChanged, the one
 * place here that sets the text.
 */
#include "Widgets/ListsMeters/ParamTextDisplay.h"

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"

namespace Norvane::JuceNorvaneLib::Widgets {

ParamTextDisplay::ParamTextDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, {paramId}, this)
{
}

ParamTextDisplay::~ParamTextDisplay() = default;

std::unique_ptr<ParamTextDisplay> ParamTextDisplay::Create(const rapidxml::xml_node<>& element,
                                                           const std::string& name, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute attributes =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    auto display = std::make_unique<ParamTextDisplay>(name, attributes.mGenerator, attributes.mParamId);
    display->OnParamValueChanged(attributes.mParamId);
    return display;
}

// The id is ignored because a single parameter is bound, which lets SetWidgetAttributes pass
// kNoParam. Without a controller the present text stays.
void ParamTextDisplay::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    if (!HasController())
        return;
    const DeclarativeUI::IParameterController* controller = GetParameterController(kCurrent);
    // A data parameter's text comes from its data, not from its value.
    SetText(controller->IsDataParameter() ? controller->GetDataText() : controller->GetValueText());
    repaint();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
