/*
 * Copies the value of the parameter being edited to a second bound parameter when the gesture
 * ends, so the second one sees no intermediate drag values. A release copies the current value and
 * consumes the event, while a double click copies the default and lets the event go on. Other
 * mouse events pass through untouched.
 */
#include "Widgets/Sliders/features/WithNotifyOnMouseUp.h"

#include "CException.h"
#include "DeclarativeUI/IParameterController.h"
#include "Widgets/Sliders/features/ParamTitles.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/features/WithNotifyOnMouseUp";

} // namespace

void WithNotifyOnMouseUp::SetAttributes(const rapidxml::xml_node<>*, const std::string& name, DeclarativeUI::SShared&,
                                        const DeclarativeUI::SParameterAttribute& parameters)
{
    mSecondaryIndex = FindParamTitle(parameters, "secondary");
    if (mSecondaryIndex == -1)
        throw CException("(" + name + ") WithNotifyOnMouseUp requires a multiple-param with title \"secondary\" ",
                         kSource, __LINE__);
}

bool WithNotifyOnMouseUp::HandleMouseEvent(int kind, const juce::MouseEvent&, int& paramId)
{
    if (kind != kMouseRelease && kind != kMouseDoubleClick)
        return false;
    ISlider& slider = GetSlider();
    const int secondary = ParamIdAt(slider, mSecondaryIndex);
    const auto* target = slider.ControllerOf(paramId);
    // Both parameters need a controller: without either one there is no value to take or no place
    // to put it.
    if (target == nullptr || slider.ControllerOf(secondary) == nullptr)
        return false;
    if (kind == kMouseRelease)
    {
        // The slider ends the press's gesture on the target itself; a release it does not see
        // through (no reset animation) is all the feature asks.
        slider.SetValueAsOneGesture(secondary, slider.GetSliderValue(paramId));
        return true;
    }
    const float d = target->GetDefaultValue();
    // The default is a parameter value but the write takes a slider value, so a default of 0.25
    // goes out as 0.75 on a reversed slider.
    slider.SetValueAsOneGesture(secondary, slider.IsReversed() ? 1.0f - d : d);
    return false;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
