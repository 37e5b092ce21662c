#pragma once

#include "LookAndFeel/BaseLookAndFeel.h"

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// The flat look of the sound-design window: square buttons in their own colours, a triangle for the
// validator's expand toggles, thin scroll bars. Each part of the window holds its own.
class SDLookAndFeel : public LookAndFeel::BaseLookAndFeel
{
public:
    SDLookAndFeel();
    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool vertical,
                       int thumbStart, int thumbSize, bool over, bool down) override;
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background, bool over,
                              bool down) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool over, bool down) override;
};

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
