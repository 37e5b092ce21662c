/*
 * Turns the slider's current value into a drag sensitivity through a configurable curve.
 * SetAttributes builds that curve into mMapping from the XML node, so it has to run before
 * GetDragSensitivity samples it. GetDragSensitivity reads the live value on each call, so the
 * speed can change as the value moves.
 */
#include "Widgets/Sliders/features/WithMappedSensitivity.h"

#include "CException.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/IParameterController.h"
#include "Widgets/SliderValues.h"
#include "Widgets/Sliders/SliderAttributeReader.h"
#include "math/mapping/PotardMappingUtils.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/features/WithMappedSensitivity";
constexpr float kFineFactor = 0.0625f;

} // namespace

void WithMappedSensitivity::SetAttributes(const rapidxml::xml_node<>* node, const std::string& name,
                                          DeclarativeUI::SShared& shared, const DeclarativeUI::SParameterAttribute&)
{
    const SliderAttributeReader reader(node, shared);
    const float min = reader.Float("min-sensitivity", 0.004f);
    // Written as a negated test so that NaN is refused along with zero and negative values.
    if (!(min > 0.0f))
        throw CException("(" + name + ") WithMappedSensitivity: Invalid min sensitivity", kSource, __LINE__);
    const float max = reader.Float("max-sensitivity", 0.004f);
    if (!(max > 0.0f))
        throw CException("(" + name + ") WithMappedSensitivity: Invalid max sensitivity", kSource, __LINE__);
    MappingTools::CreatePotardMappingByName(mMapping, reader.Text("sensitivity-mapping", "linear"), -1, min, max);
    mBipolar = reader.Bool("bipolar-sensitivity", mBipolar);
}

void WithMappedSensitivity::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    map.Def<ISlider>(
        "bipolar-sensitivity", [](const ISlider& s) { return dynamic_cast<const WithMappedSensitivity&>(s).mBipolar; },
        [](ISlider& s, bool on) { dynamic_cast<WithMappedSensitivity&>(s).mBipolar = on; }, false);
}

float WithMappedSensitivity::GetDragSensitivity(const juce::MouseEvent& e, int paramId)
{
    ISlider& slider = GetSlider();
    const auto* controller = slider.ControllerOf(paramId);
    float p = slider.GetSliderValue(paramId);
    // Bipolar mode replaces the position by the distance from the default, scaled to 0..1 on each
    // side separately: with a default of 0.25, the values 0.625 and 0.125 both give 0.5. Without a
    // default value the plain position is used.
    if (mBipolar && controller != nullptr && controller->HasDefaultValue())
    {
        // A reversed slider mirrors the default too. The tests on c below avoid a division by zero
        // when the default sits on a range end.
        const float c = slider.mReverse ? 1.0f - controller->GetDefaultValue() : controller->GetDefaultValue();
        if (p >= c)
            p = c < 1.0f ? (p - c) / (1.0f - c) : 0.0f;
        else
            p = c > 0.0f ? (c - p) / c : 0.0f;
    }
    // MappedValue applies the holder's own reversal and the range.
    float s = SliderValues::MappedValue(mMapping, std::clamp(p, 0.0f, 1.0f));
    if (e.mods.isCtrlDown() || e.mods.isRightButtonDown())
        s *= kFineFactor;
    return s;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
