#include "Widgets/Sliders/features/WithDiscretization.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/IParameterController.h"
#include "Widgets/SliderValues.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

void WithDiscretization::SetAttributes(const rapidxml::xml_node<>* node, const std::string&,
                                       DeclarativeUI::SShared& shared, const DeclarativeUI::SParameterAttribute&)
{
    const SliderAttributeReader reader(node, shared);
    mSteps = reader.Int("steps", mSteps);
    const std::string modifiers = reader.Text("apply-discretization-only-on", "");
    if (!modifiers.empty())
        mRequiredModifiers = ParseMouseModifiers(modifiers);
    GetSlider().CreateSlot<void(int)>("SetNbDiscretizationSteps", [this](int steps) { mSteps = steps; });
}

void WithDiscretization::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    map.Def<ISlider>(
        "steps", [](const ISlider& s) { return dynamic_cast<const WithDiscretization&>(s).mSteps; },
        [](ISlider& s, int steps) { dynamic_cast<WithDiscretization&>(s).mSteps = steps; }, -1);
    map.Def<ISlider>(
        "apply-discretization-only-on",
        [](const ISlider& s) { return dynamic_cast<const WithDiscretization&>(s).mRequiredModifiers; },
        [](ISlider& s, int flags) { dynamic_cast<WithDiscretization&>(s).mRequiredModifiers = flags; }, 0);
    map.WithParser("apply-discretization-only-on", [](const std::string& text, const std::string&) {
        return DeclarativeUI::AttributeValue(static_cast<int>(ParseMouseModifiers(text)));
    });
}

DraggedValue WithDiscretization::ComputeDraggedValue(int, float start, float delta)
{
    if (mRequiredModifiers != 0
        && (juce::ModifierKeys::currentModifiers.getRawFlags() & mRequiredModifiers) == 0)
        return {ISlider::kNotHandled, false};
    if (delta == 0.0f || std::isnan(delta))
        return {start, false};
    ISlider& slider = GetSlider();
    const auto* controller = slider.ControllerOf(-1);
    if (mSteps < 2 || controller == nullptr)
        return {ISlider::kNotHandled, false};
    const MappingTools::PotardMappingHolder& mapping = controller->GetValueMapping();
    const float bottom = SliderValues::MappedValue(mapping, 0.0f);
    const float top = SliderValues::MappedValue(mapping, 1.0f);
    // A range of no extent has no steps to divide it into.
    if (top == bottom)
        return {ISlider::kNotHandled, false};
    const float v = SliderValues::MappedValue(mapping, std::clamp(start + delta, 0.0f, 1.0f));
    // The grid starts at the range's bottom, so its ends are both reachable (a grid counted from 0
    // misses the top of a range such as 20..20000).
    const float k = static_cast<float>(mSteps - 1) / (top - bottom);
    const float q = bottom + std::round((v - bottom) * k) / k;
    const float result = std::clamp(SliderValues::PositionOfValue(mapping, q), 0.0f, 1.0f);
    return {result, result != start};
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
