#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The slider's fill ("bg-color") follows its value: with "positive-color", "neutral-color" or
// "negative-color" it blends from the neutral colour at the middle to the positive one at the top
// and the negative one at the bottom; otherwise its opacity grows from "min-alpha" to "max-alpha"
// with the distance from "alpha-origin".
//
// Thread: the message thread only.
class WithVaryingColor : public SliderFeature
{
public:
    // Throws CException "(<name>) WithVaryingColor: Invalid min alpha" (max alpha, alpha origin).
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);
    void OnParamValueChanged(std::uint32_t paramId);

protected:
    ~WithVaryingColor() = default;

private:
    juce::Colour ColourFor(float v) const;

    float mAlphaOrigin = 0.5f;
    float mMinAlpha = 0.5f;
    float mMaxAlpha = 1.0f;
    float mAlphaRange = 1.0f;
    juce::Colour mPositiveColor{0x00FFFFFF};
    juce::Colour mNeutralColor{0x00FFFFFF};
    juce::Colour mNegativeColor{0x00FFFFFF};
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
