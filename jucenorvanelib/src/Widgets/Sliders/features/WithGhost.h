#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// Shows a second value set from outside (SetGhostValue, e.g. where a preset or a comparison
// would put the slider) as a translucent span from the current value to it; a negative ghost
// value shows none.
//
// Thread: the message thread only.
class WithGhost : public SliderFeature
{
public:
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);
    void Paint(juce::Graphics& g);
    void OnGhostValueChanged();

    juce::Colour GetGhostColor() const { return mGhostColor; }

protected:
    ~WithGhost() = default;

private:
    juce::Colour mGhostColor{0x3FFFFFFF};
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
