/*
 * Hands the button background to the shared drawing function and leaves the other drawing to
 * LookAndFeel_V4.
 */
#include "Authoring/TutorialEditor/TELookAndFeel.h"

#include "LookAndFeel/ColouredButtonBackground.h"

namespace Norvane::JuceNorvaneLib::TutoEditor {

void TELookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                         bool highlighted, bool down)
{
    Norvane::JuceNorvaneLib::LookAndFeel::DrawColouredButtonBackground(g, button, background, highlighted, down);
}

} // namespace Norvane::JuceNorvaneLib::TutoEditor
