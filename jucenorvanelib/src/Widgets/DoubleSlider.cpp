#include "Widgets/DoubleSlider.h"

#include "CException.h"
#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NorvaneImageManager.h"

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

bool IsPopupClick(const juce::MouseEvent& e)
{
    return e.mods.isCtrlDown() || e.mods.isRightButtonDown();
}

} // namespace

std::unique_ptr<DoubleSlider> DoubleSlider::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   IMidiAssignmentManager* /*midiManager*/,
                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const SSliderAttribute attributes = GetSliderAttribute(node, shared);
    auto slider = std::make_unique<DoubleSlider>(name, attributes, parameters.mGenerator, parameters.mParamId);
    if (!attributes.mImage.empty())
    {
        if (attributes.mImageCount > 1)
        {
            if (!slider->LoadStrip(attributes.mImage))
                throw CException("Can't find image strip " + attributes.mImage + " for double slider " + name,
                                 "jucenorvanelib/src/widgets/DoubleSlider", __LINE__);
        }
        else if (!slider->SetImagePath(
                     "image", CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().ResolveImagePath(
                                  attributes.mImage)))
            throw CException("Can't find image " + attributes.mImage + " for double slider " + name,
                             "jucenorvanelib/src/widgets/DoubleSlider", __LINE__);
    }
    slider->SetSizeFromImage("image");
    SetParamIdsFromAttributes(&node, name, shared, parameters, slider.get(), true);
    if (parameters.mTooltipPopup != 2)
        slider->SetTooltipPopup(parameters.mTooltipPopup == 1);
    return slider;
}

std::unique_ptr<DeclarativeUI::SmartComponent> DoubleSlider::CreateFromTag(
    const DeclarativeUI::ComponentRequest& request)
{
    request.buildChildren = false;
    return Create(request.node, request.name, request.builder.GetMidiAssignmentManager(),
                  request.builder.GetContext());
}

void DoubleSlider::SelectParameter(int index)
{
    SwitchParam(index);
    // Bound to one parameter only: that one keeps being edited.
    if (index >= static_cast<int>(GetNumEntries()))
        SetParamNotified(0, 1);
    if (!HasController())
        return;
    DeclarativeUI::IParameterController* controller = GetParameterController(kCurrent);
    SetStepCount(controller->IsDiscrete() ? controller->GetNbDiscreteValues() : 0);
}

void DoubleSlider::SelectByModifiers(const juce::MouseEvent& e)
{
    if (!HasController())
        return;
    const bool popup = IsPopupClick(e);
    if (popup)
    {
        GetParameterController(kCurrent)->SelectForAssignment(true, false);
        SelectParameter(1);
    }
    if (e.mods.isShiftDown())
    {
        SelectParameter(1);
        GetParameterController(kCurrent)->SelectForAssignment(popup, false);
    }
}

void DoubleSlider::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DoubleSlider::mouseDown", [&] { SelectByModifiers(e); });
    Slider::mouseDown(e);
}

void DoubleSlider::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DoubleSlider::mouseUp", [&] { SelectByModifiers(e); });
    Slider::mouseUp(e);
    DeclarativeUI::GuiBorder::Run("DoubleSlider::mouseUp", [&] { SelectParameter(0); });
}

void DoubleSlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DoubleSlider::mouseDoubleClick", [&] {
        // A disabled slider keeps its values.
        if (!IsEnabledForMouse())
            return;
        ResetAllParamsToDefault(true);
        SmartComponent::mouseDoubleClick(e);
    });
}

float DoubleSlider::GetDragSensitivity(const juce::MouseEvent& e)
{
    if (!e.mods.isCtrlDown())
    {
        SetFineMode(false);
        return 250.0f;
    }
    return Slider::GetDragSensitivity(e);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
