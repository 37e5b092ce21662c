#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include "math/mapping/PotardMappingHolder.h"

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The drag sensitivity follows where the value stands (or, "bipolar-sensitivity", how far it is
// from the default) through a knob mapping from "min-sensitivity" to "max-sensitivity"; Ctrl or the
// right button drags at a sixteenth of it.
//
// Thread: the message thread only.
class WithMappedSensitivity : public SliderFeature
{
public:
    // Throws CException "(<name>) WithMappedSensitivity: Invalid min sensitivity" (or max) for a
    // bound that is not above 0, and the mapping's own error for an unknown mapping name.
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);
    float GetDragSensitivity(const juce::MouseEvent& e, int paramId);

protected:
    ~WithMappedSensitivity() = default;

private:
    bool mBipolar = false;
    MappingTools::PotardMappingHolder mMapping;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
