#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// Hides the slider while its parameter sits at its default: a cover of "hidding-color" over its
// inside (gone while the mouse is pressed on it or a child has the focus), or with
// "hide-component-mode" the whole component made transparent.
//
// Thread: the message thread only.
class WithHideOnDefaultValue : public SliderFeature
{
public:
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);
    void OnParamValueChanged(std::uint32_t paramId);
    void Paint(juce::Graphics& g);
    // The painted parameter's own value equals its default (whatever way round the slider shows it).
    bool IsAtDefault() const;

protected:
    ~WithHideOnDefaultValue() = default;

private:
    juce::Colour mHiddingColor{0xFF555555};
    bool mHideComponentMode = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
