#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::Widgets {
class Slider;
}

namespace Norvane::JuceNorvaneLib {

// A stand-in of a slider that paints the real slider's picture at a position of its own, so that a
// panel transition can sweep the knob without touching the slider or its parameter. The real
// slider is not owned; once it is destroyed the fake paints nothing.
//
// Thread: the message thread only.
class FakeSlider : public DeclarativeUI::SmartComponent
{
public:
    explicit FakeSlider(Widgets::Slider& slider);
    ~FakeSlider() override;

    void PaintBackground(juce::Graphics& g) override;

    // Null once the real slider is gone.
    Widgets::Slider* GetSlider() const;

    float mTarget = 0.0f;
    float mStart = 1.0f;
    float mPosition = 1.0f;

private:
    juce::Component::SafePointer<Widgets::Slider> mSlider;
};

} // namespace Norvane::JuceNorvaneLib
