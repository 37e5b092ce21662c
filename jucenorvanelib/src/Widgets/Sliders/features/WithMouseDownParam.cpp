/*
 * Writes an on/off flag to a second bound parameter: a press sets it, a release clears it, and
 * each event is left unconsumed for the slider's own handling. Reading the attributes stores the
 * binding's index, and the parameter id is looked up from that index at each event.
 */
#include "Widgets/Sliders/features/WithMouseDownParam.h"

#include "CException.h"
#include "Widgets/Sliders/features/ParamTitles.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/features/WithMouseDownParam";

} // namespace

void WithMouseDownParam::SetAttributes(const rapidxml::xml_node<>*, const std::string& name, DeclarativeUI::SShared&,
                                       const DeclarativeUI::SParameterAttribute& parameters)
{
    mMouseDownIndex = FindParamTitle(parameters, "mouse-down-param");
    if (mMouseDownIndex == -1)
        throw CException("(" + name + ") WithMouseDownParam requires a multiple-param with title \"mouse-down-param\"",
                         kSource, __LINE__);
}

bool WithMouseDownParam::HandleMouseEvent(int kind, const juce::MouseEvent&, int&)
{
    ISlider& slider = GetSlider();
    if (slider.GetNumEntries() < 2 || (kind != kMousePress && kind != kMouseRelease))
        return false;
    int flag = ParamIdAt(slider, mMouseDownIndex);
    if (flag == -1)
        flag = slider.GetMainParamId();
    if (slider.ControllerOf(flag) == nullptr)
        return false;
    const float on = kind == kMousePress ? 1.0f : 0.0f;
    // The write below takes slider values, which run backwards on a reversed slider. Flipping
    // first cancels that: a press there passes 0, which stands for the parameter value 1.
    const float shown = slider.IsReversed() ? 1.0f - on : on;
    const DraggedValue v = slider.ComputeDraggedValue(flag, shown, 0.0f);
    // Its own host edit: a host sees no value change outside a gesture.
    slider.SetValueAsOneGesture(flag, v.mValue);
    return false;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
