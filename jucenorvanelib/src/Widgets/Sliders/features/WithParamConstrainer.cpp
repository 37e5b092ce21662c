/*
 * Limits dragged values by the current values of up to two other bound parameters. Change
 * notifications of those two turn their values and margins into stored limits, and a drag is then
 * cut to these limits without reading the bounds again. The limits are therefore only as fresh as
 * the last notification, which is why reading the attributes ends by notifying itself for both
 * bounds.
 */
#include "Widgets/Sliders/features/WithParamConstrainer.h"

#include "CException.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/Sliders/SliderAttributeReader.h"
#include "Widgets/Sliders/features/ParamTitles.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/features/WithParamConstrainer";

} // namespace

void WithParamConstrainer::SetAttributes(const rapidxml::xml_node<>* node, const std::string& name,
                                         DeclarativeUI::SShared& shared,
                                         const DeclarativeUI::SParameterAttribute& parameters)
{
    mUpperIndex = FindParamTitle(parameters, "constrain-upper");
    mLowerIndex = FindParamTitle(parameters, "constrain-lower");
    if (mUpperIndex == -1 && mLowerIndex == -1)
        throw CException("(" + name
                             + ") WithParamConstrainer requires at least a multiple-param with title "
                               "\"constrain-upper\" or \"constrain-lower\"",
                         kSource, __LINE__);
    const SliderAttributeReader reader(node, shared);
    // The margins come before the limits because each stored limit has its margin already worked
    // in.
    mUpperMargin = reader.Float("constrain-upper-margin", mUpperMargin);
    mLowerMargin = reader.Float("constrain-lower-margin", mLowerMargin);
    // The limits follow change notifications, and the editor notifies only a slider's first
    // parameter when it opens: read both bounds now, or the low end of a pair could be dragged past
    // the high end until the high end next moves.
    OnParamValueChanged(static_cast<std::uint32_t>(ParamIdAt(GetSlider(), mUpperIndex)));
    OnParamValueChanged(static_cast<std::uint32_t>(ParamIdAt(GetSlider(), mLowerIndex)));
}

void WithParamConstrainer::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    // The casts are to references, so using this attribute on a slider without the feature throws
    // std::bad_cast.
    map.Def<ISlider>(
        "constrain-upper-margin",
        [](const ISlider& s) { return dynamic_cast<const WithParamConstrainer&>(s).mUpperMargin; },
        [](ISlider& s, float v) { dynamic_cast<WithParamConstrainer&>(s).mUpperMargin = v; }, 0.0f);
    map.Def<ISlider>(
        "constrain-lower-margin",
        [](const ISlider& s) { return dynamic_cast<const WithParamConstrainer&>(s).mLowerMargin; },
        [](ISlider& s, float v) { dynamic_cast<WithParamConstrainer&>(s).mLowerMargin = v; }, 0.0f);
}

void WithParamConstrainer::OnParamValueChanged(std::uint32_t paramId)
{
    const ISlider& slider = GetSlider();
    const int id = static_cast<int>(paramId);
    // An id of -1 names no parameter, so a missing bound keeps its starting limit, 1 for the upper
    // and 0 for the lower, and does not restrict the normalised range.
    if (id == -1 || slider.ControllerOf(id) == nullptr)
        return;
    // The margin narrows the allowed range: an upper bound at 0.8 with a margin of 0.05 stops
    // drags at 0.75, and a lower bound at 0.2 with the same margin stops them at 0.25.
    if (mUpperIndex != -1 && id == ParamIdAt(slider, mUpperIndex))
        mUpperLimit = slider.GetSliderValue(id) - mUpperMargin;
    else if (mLowerIndex != -1 && id == ParamIdAt(slider, mLowerIndex))
        mLowerLimit = slider.GetSliderValue(id) + mLowerMargin;
}

DraggedValue WithParamConstrainer::ComputeDraggedValue(int paramId, float base, float delta)
{
    const ISlider& slider = GetSlider();
    // Drags of the bounds themselves are declined here, since a bound held to a limit made from
    // its own value could not move outwards.
    if ((mUpperIndex != -1 && paramId == ParamIdAt(slider, mUpperIndex))
        || (mLowerIndex != -1 && paramId == ParamIdAt(slider, mLowerIndex)))
        return {ISlider::kNotHandled, false};
    return {LimitFeatureValue(paramId, base + delta), false};
}

float WithParamConstrainer::LimitFeatureValue(int paramId, float value) const
{
    const ISlider& slider = GetSlider();
    if ((mUpperIndex != -1 && paramId == ParamIdAt(slider, mUpperIndex))
        || (mLowerIndex != -1 && paramId == ParamIdAt(slider, mLowerIndex)))
        return value;
    // The order of min and max settles crossed limits: with upper 0.3 and lower 0.6, a value of
    // 0.5 becomes 0.3 and then 0.6. std::clamp would be undefined in that case.
    return std::max(std::min(value, mUpperLimit), mLowerLimit);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
