#pragma once

#include "DeclarativeUI/SmartComponent.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// A widget whose own look is drawn above its children instead of below them.
class SmartComponentOver : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void PaintBackground(juce::Graphics&) override {}
    void PaintDebugOverlay(juce::Graphics& g) override
    {
        SmartComponent::PaintBackground(g);
        SmartComponent::PaintDebugOverlay(g);
    }
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
