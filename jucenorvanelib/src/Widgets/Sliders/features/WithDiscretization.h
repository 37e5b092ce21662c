#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// Dragged values on "steps" equal divisions of the parameter's shown range, counted from its
// bottom; with "apply-discretization-only-on" only while one of those keys or buttons is held.
//
// Thread: the message thread only.
class WithDiscretization : public SliderFeature
{
public:
    // Throws CException for an unknown modifier word.
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);
    DraggedValue ComputeDraggedValue(int paramId, float start, float delta);

    int GetSteps() const { return mSteps; }
    // The modifiers the quantisation needs (0: none); the toolkit's current state is read.
    int GetRequiredModifiers() const { return mRequiredModifiers; }

protected:
    ~WithDiscretization() = default;

private:
    int mSteps = -1;
    int mRequiredModifiers = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
