#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// The authoring tools' coloured button: the button's colour, more saturated while it has the
// keyboard focus, half transparent when disabled, darker or lighter while pressed or hovered, with
// square corners on a connected side and a thin outline in the combo box outline colour.
// Message thread (it paints).
void DrawColouredButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                  bool highlighted, bool down);

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
