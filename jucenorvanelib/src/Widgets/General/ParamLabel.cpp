/*
 * Turns a parameter's normalised value into a whole number with a unit and shows it as text.
 * Create reads the scale and the unit, and each parameter change formats the text anew.
 */
#include "Widgets/General/ParamLabel.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"

#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

ParamLabel::ParamLabel(const std::string& name, const Attributes& attributes,
                       DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, {paramId}, this), mParamId(paramId), mAttributes(attributes)
{
    // Sets the first text without waiting for a change. The id is ignored, so kNoParam will do.
    OnParamValueChanged(kNoParam);
}

std::unique_ptr<ParamLabel> ParamLabel::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    Attributes attributes;
    attributes.unit = XMLUtils::GetStringAttribute(shared, "unit", &node, style, "");
    const auto* minimum = XMLUtils::FindAttributeOrStyle("min-val", &node, style);
    const auto* maximum = XMLUtils::FindAttributeOrStyle("max-val", &node, style);
    // Both checks must come before the values are read, since the pointers are null for missing
    // attributes.
    XMLUtils::CheckRequiredAttribute(minimum, "widgets/ParamLabel", __LINE__, "min-val");
    XMLUtils::CheckRequiredAttribute(maximum, "widgets/ParamLabel", __LINE__, "max-val");
    // Written as plain decimal numbers: "12dB" reads 12, text that is no number reads 0.
    attributes.minValue = std::atoi(minimum->value());
    attributes.maxValue = std::atoi(maximum->value());
    return std::make_unique<ParamLabel>(name, attributes, parameters.mGenerator, parameters.mParamId);
}

std::string ParamLabel::TextFor(float value, const Attributes& attributes)
{
    const float span = static_cast<float>(attributes.maxValue - attributes.minValue);
    // On a -12..12 scale 0.25 gives 0.25 * 24 - 12 = -6, and 0.48 gives -0.48, shown as 0. A
    // minimum above the maximum gives a falling scale.
    const float x = value * span + static_cast<float>(attributes.minValue);
    return std::to_string(static_cast<std::int32_t>(x)) + " " + attributes.unit;
}

void ParamLabel::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    // Without a controller the label keeps the text it had.
    if (!HasController())
        return;
    SetText(TextFor(GetParameterController(static_cast<int>(mParamId))->GetValue(), mAttributes));
    repaint();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
