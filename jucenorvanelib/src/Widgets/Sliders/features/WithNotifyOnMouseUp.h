#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// Passes the slider's value on to the bound parameter titled "secondary" once per gesture, at the
// release (as one host edit of its own); a double click gives it the default as well, before the
// slider resets its own parameter.
//
// Thread: the message thread only.
class WithNotifyOnMouseUp : public SliderFeature
{
public:
    // Throws CException when no bound parameter has the title "secondary".
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId);

protected:
    ~WithNotifyOnMouseUp() = default;

private:
    int mSecondaryIndex = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
