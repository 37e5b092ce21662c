#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// A second parameter on the same slider, bound under the title "secondary": a press with Shift,
// Ctrl or the right button edits it (the slider paints it for that gesture, or beside the main
// value with "show-both-params"); it has its own tooltip entry and the plain sensitivity.
//
// Thread: the message thread only.
class WithSecondaryParam : public SliderFeature
{
public:
    // Throws CException when no bound parameter has the title "secondary".
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);
    void Paint(juce::Graphics& g);
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId);
    float GetDragSensitivity(const juce::MouseEvent& e, int paramId);
    void AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries);
    void OnParamValueChanged(std::uint32_t paramId);

    int GetSecondaryParamId() const;
    bool IsSecondaryDragActive() const { return mSecondaryDragActive; }

protected:
    ~WithSecondaryParam() = default;

private:
    int MainParamId() const;
    float PaintedValue(int paramId) const;

    juce::Colour mSecondaryColor{0xFFFFFFFF};
    bool mShowBothParams = false;
    bool mHideSecondaryTooltip = false;
    int mSecondaryParamIndex = 0;
    bool mSecondaryDragActive = false;
    float mLastSecondaryValue = -1.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
