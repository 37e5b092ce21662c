#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IViewControlled;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// What a slider offers to gestures that run across several sliders (drawing values over a bank of
// faders): its orientation and direction, the switches that let another party steer its mouse
// handling, the component that takes the forwarded mouse events and its parameter binding.
//
// Thread: the message thread only.
class ISlider
{
public:
    virtual ~ISlider() = default;

    // "horizontal": the value follows the pointer's x (else its y).
    virtual bool IsHorizontal() const = 0;
    // "reverse": the displayed position runs against the value.
    virtual bool IsReversed() const = 0;
    // On (after construction): a press with the first mouse source hides the cursor and frees it
    // from the screen edges.
    virtual void SetUnboundedDrag(bool on) = 0;
    virtual bool IsUnboundedDrag() const = 0;
    // On: the slider's own drag handling does nothing (off after construction).
    virtual void SetDragIgnored(bool on) = 0;
    virtual bool IsDragIgnored() const = 0;

    virtual juce::Component& GetSliderComponent() = 0;
    virtual DeclarativeUI::IViewControlled& GetSliderBinding() = 0;

protected:
    ISlider() = default;
    ISlider(const ISlider&) = default;
    ISlider& operator=(const ISlider&) = default;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
