#include "Authoring/TutorialEditor/TELookAndFeel.h"

namespace Norvane::JuceNorvaneLib::TutoEditor {

void TELookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                         bool highlighted, bool down)
{
    const juce::Rectangle<float> bounds = button.getLocalBounds().toFloat().reduced(0.5f);
    juce::Colour base = background.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f)
                            .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
    if (down)
        base = base.contrasting(0.2f);
    else if (highlighted)
        base = base.contrasting(0.05f);
    g.setColour(base);
    const juce::Colour outline = button.findColour(juce::ComboBox::outlineColourId);
    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    if (left || right)
    {
        juce::Path path;
        path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), 6.0f, 6.0f,
                                 !left, !right, !left, !right);
        g.fillPath(path);
        g.setColour(outline);
        g.strokePath(path, juce::PathStrokeType(1.0f));
        return;
    }
    g.fillRect(bounds);
    g.setColour(outline);
    g.drawRect(bounds, 1.0f);
}

} // namespace Norvane::JuceNorvaneLib::TutoEditor
