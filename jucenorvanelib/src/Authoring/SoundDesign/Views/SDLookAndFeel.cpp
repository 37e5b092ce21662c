#include "Authoring/SoundDesign/Views/SDLookAndFeel.h"

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

SDLookAndFeel::SDLookAndFeel() : BaseLookAndFeel("SDLookAndFeel") {}

void SDLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                  bool vertical, int thumbStart, int thumbSize, bool over, bool down)
{
    g.setColour(juce::Colour(0xff1b1b20));
    g.fillRect(x, y, width, height);
    g.setColour(juce::Colours::grey.brighter(over || down ? 0.4f : 0.0f));
    if (vertical)
        g.fillRect(x + 2, thumbStart, width - 4, thumbSize);
    else
        g.fillRect(thumbStart, y + 2, thumbSize, height - 4);
}

void SDLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                         bool over, bool down)
{
    g.setColour(down ? background.darker(0.3f) : over ? background.brighter(0.2f) : background);
    g.fillRect(button.getLocalBounds());
}

void SDLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // Right while collapsed, down while expanded.
    const auto area = button.getLocalBounds().toFloat().reduced(2.0f);
    juce::Path triangle;
    if (button.getToggleState())
        triangle.addTriangle(area.getTopLeft(), area.getTopRight(), {area.getCentreX(), area.getBottom()});
    else
        triangle.addTriangle(area.getTopLeft(), area.getBottomLeft(), {area.getRight(), area.getCentreY()});
    g.setColour(juce::Colours::white);
    g.fillPath(triangle);
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
