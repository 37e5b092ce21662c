#include "Widgets/TransparentPanel.h"

namespace Norvane::JuceNorvaneLib::Widgets {

void TransparentPanel::SetDarkening(juce::Colour colour)
{
    mDarkening = colour;
    SetOpenGLOverlayColour(colour);
    repaint();
}

void TransparentPanel::paint(juce::Graphics& g)
{
    SmartComponent::paint(g);
    if (GetRenderContext() == nullptr && mDarkening.getAlpha() != 0)
        g.fillAll(mDarkening);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
