#include "Widgets/TransparentPanel.h"

#include "DeclarativeUI/NorvaneContext.h"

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
    const DeclarativeUI::NorvaneContext* context = GetRenderContext();
    const bool drawnByOpenGL =
        context != nullptr && context->mGLContext != nullptr && context->mGLContext->isAttached();
    if (!drawnByOpenGL && mDarkening.getAlpha() != 0)
        g.fillAll(mDarkening);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
