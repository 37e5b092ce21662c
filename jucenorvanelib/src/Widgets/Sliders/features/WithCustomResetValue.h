#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// A double click resets to "custom-reset-value" (a slider value, 0.5 by default) instead of the
// parameter's default, while the slot "UseCustomReset" leaves it on; with Ctrl the slider keeps
// its value.
//
// Thread: the message thread only.
class WithCustomResetValue : public SliderFeature
{
public:
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId);

    float GetCustomResetValue() const { return mCustomResetValue; }

protected:
    ~WithCustomResetValue() = default;

private:
    float mCustomResetValue = 0.5f;
    bool mUseCustomReset = true;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
