#include "Widgets/Sliders/features/WithCustomResetValue.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/IParameterController.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

void WithCustomResetValue::SetAttributes(const rapidxml::xml_node<>* node, const std::string&,
                                         DeclarativeUI::SShared& shared, const DeclarativeUI::SParameterAttribute&)
{
    const SliderAttributeReader reader(node, shared);
    mCustomResetValue = reader.Float("custom-reset-value", mCustomResetValue);
    GetSlider().CreateSlot<void(int)>("UseCustomReset", [this](int on) { mUseCustomReset = on > 0; });
}

void WithCustomResetValue::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    map.Def<ISlider>(
        "custom-reset-value", [](const ISlider& s) { return dynamic_cast<const WithCustomResetValue&>(s).mCustomResetValue; },
        [](ISlider& s, float v) { dynamic_cast<WithCustomResetValue&>(s).mCustomResetValue = v; }, 0.5f);
}

bool WithCustomResetValue::HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId)
{
    if (kind != kMouseDoubleClick || !mUseCustomReset)
        return false;
    ISlider& slider = GetSlider();
    const auto* controller = slider.ControllerOf(paramId);
    if (controller == nullptr || !controller->HasDefaultValue() || e.mods.isCtrlDown())
        return false;
    slider.SetValueThroughMapping(paramId, true, false, mCustomResetValue);
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
