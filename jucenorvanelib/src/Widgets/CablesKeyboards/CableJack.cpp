#include "Widgets/CablesKeyboards/CableJack.h"

#include "Widgets/CablesKeyboards/StackableCableIO.h"

namespace Norvane::JuceNorvaneLib::Widgets {

void CableJack::SetJackHighlighted(bool on)
{
    if (mJackHighlighted == on)
        return;
    mJackHighlighted = on;
    repaint();
}

void CableJack::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (mJackHighlighted)
        IStackableCableIO::PaintRingShape(g, getWidth(), getHeight(), mRingColour, false);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
