#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::TutoEditor {

// The tour editor's coloured buttons: the button's colour, more saturated while it has the
// keyboard focus, half transparent when disabled, darker or lighter while pressed or hovered, with
// square corners on a connected side and a thin outline. Each view with such buttons owns one.
// It stands alone: the editor's shared look and feel resets the editor's colours when one of its
// kind is destroyed.
//
// Thread: the message thread only.
class TELookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                              bool highlighted, bool down) override;
};

} // namespace Norvane::JuceNorvaneLib::TutoEditor
