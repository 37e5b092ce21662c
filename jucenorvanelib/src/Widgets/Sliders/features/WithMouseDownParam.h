#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// Tells the bound parameter titled "mouse-down-param" that the slider is touched: 1 while the
// button is held on it, 0 once released, in parameter values (a reversed slider writes the same
// on/off values: it is a flag, not a position). The slider's own drag goes on as usual. A slider
// bound to one parameter writes nothing.
//
// Thread: the message thread only.
class WithMouseDownParam : public SliderFeature
{
public:
    // Throws CException when no bound parameter has the title "mouse-down-param".
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId);

protected:
    ~WithMouseDownParam() = default;

private:
    int mMouseDownIndex = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
