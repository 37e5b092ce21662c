#pragma once

#include "Widgets/Slider.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// A slider on two parameters: it shows and edits the first (entry 0 of its binding); a press with
// Shift, Ctrl or the right button edits the second (entry 1) until the release. A double click
// resets every bound parameter.
//
// Thread: the message thread only.
class DoubleSlider : public Slider
{
public:
    using Slider::Slider;

    // The slider of a "double_knob" or "double_fader" element. Throws CException as the slider's
    // creation and for an image that cannot be found.
    static std::unique_ptr<DoubleSlider> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                IMidiAssignmentManager* midiManager, DeclarativeUI::SShared& shared);
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateFromTag(const DeclarativeUI::ComponentRequest& request);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    float GetDragSensitivity(const juce::MouseEvent& e) override;

    // Makes entry index the one the slider shows, edits and reports, with its steps.
    void SelectParameter(int index);

private:
    // The second parameter's selection by the press's modifiers, as press and release both make it.
    void SelectByModifiers(const juce::MouseEvent& e);
};

} // namespace Norvane::JuceNorvaneLib::Widgets
