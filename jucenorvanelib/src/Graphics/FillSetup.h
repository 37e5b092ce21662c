#pragma once

#include "Graphics/Gradient.h"

#include <juce_graphics/juce_graphics.h>

namespace Norvane::JuceNorvaneLib::Graphics {

// The fill that fills and strokes paint with: their gradient spread over the shape's area, or
// their plain colour. Message thread.
class FillSetup
{
public:
    struct Paint
    {
        bool useGradient = false;
        juce::Colour colour;
        const Gradient* gradient = nullptr; // read only when useGradient
    };

    // Sets the fill on g and returns true, or returns false when there is nothing to paint (a
    // transparent colour without gradient). paintArea bounds what will be painted (for the
    // angular kind, which is rendered over it).
    static bool Apply(juce::Graphics& g, const Paint& paint, juce::Rectangle<float> shapeArea,
                      juce::Rectangle<float> paintArea);
};

} // namespace Norvane::JuceNorvaneLib::Graphics
