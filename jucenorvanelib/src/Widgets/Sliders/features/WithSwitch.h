#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// An on/off parameter past one end of a continuous slider (the bound parameter titled "Switch"):
// pushing the slider on past its engaging end ("switch-on-min", the default, or "switch-on-max")
// by more than "switch-sensitivity" turns it on, pulling back by as much turns it off, a click
// turns it off. While on the slider shows "switch-img" instead of itself and stays at its end;
// switched on from elsewhere it moves there. The switch parameter is written in parameter values
// ("switch-on-state" means on, whatever the slider's "reverse"), each write inside the press's
// host gesture.
//
// Thread: the message thread only.
class WithSwitch : public SliderFeature
{
public:
    // Throws CException for an image that cannot be found, both end attributes, or no "Switch".
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId);
    void OnParamValueChanged(std::uint32_t paramId);
    void AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries);
    void Paint(juce::Graphics& g);

    bool IsSwitchedOn() const { return mSwitchedOn; }
    int GetSwitchParamId() const;

protected:
    ~WithSwitch() = default;

private:
    // The engaging end, in slider values.
    float EngagingEnd() const { return mOnAtMinimum ? 0.0f : 1.0f; }
    void Switch(bool on, float pos);
    // The state from the switch parameter; switched on from elsewhere, the slider goes to its end
    // when moveToEnd.
    void Refresh(bool moveToEnd);
    bool HandleDrag(const juce::MouseEvent& e, int target);
    bool HandleWheelStep(const juce::MouseEvent& e, int target);

    bool mSwitchedOn = false;
    bool mOnAtMinimum = true;
    float mOnValue = 1.0f;
    float mOffValue = 0.0f;
    std::string mTooltipOn;
    std::string mTooltipOff;
    float mSwitchSensitivity = 0.0f;
    int mSwitchIndex = -1;
    float mDragReference = 0.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
