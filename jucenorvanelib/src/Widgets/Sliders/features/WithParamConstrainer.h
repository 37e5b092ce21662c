#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// Keeps a dragged value between two other bound parameters, titled "constrain-lower" and
// "constrain-upper" (either may be missing), each with its margin: the low end of a range never
// passes its high end. Only drags (and the wheel steps made into drags) are limited; resets,
// automation and presets write freely. When the limits cross, the lower one wins. Values are
// slider values (reversed with the slider).
//
// Thread: the message thread only.
class WithParamConstrainer : public SliderFeature
{
public:
    // Throws CException when neither title is bound.
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);
    void OnParamValueChanged(std::uint32_t paramId);
    DraggedValue ComputeDraggedValue(int paramId, float base, float delta);
    // The value kept between the limits (the bounding parameters themselves are not limited). An
    // earlier feature that answers a drag (a magnet) is not narrowed: the constraint is asked only
    // for what no earlier feature took.
    float LimitFeatureValue(int paramId, float value) const;

    float GetUpperLimit() const { return mUpperLimit; }
    float GetLowerLimit() const { return mLowerLimit; }

protected:
    ~WithParamConstrainer() = default;

private:
    float mUpperMargin = 0.0f;
    float mLowerMargin = 0.0f;
    int mUpperIndex = -1;
    int mLowerIndex = -1;
    float mUpperLimit = 1.0f;
    float mLowerLimit = 0.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
