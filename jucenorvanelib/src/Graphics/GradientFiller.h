#pragma once

#include "Graphics/NColourGradient.h"

#include <juce_graphics/juce_graphics.h>

namespace Norvane::JuceNorvaneLib::Graphics {

// Makes a gradient the fill of a graphics context, for every kind. Linear and radial go to the
// toolkit; the angular kind is rendered into an image at the device's pixel scale over the part
// of paintArea that the clip leaves, and that image becomes the fill. Kinds outside the three
// paint linear. Message thread (or whichever thread owns the context).
class GradientFiller
{
public:
    // paintArea: user-space bounds of what will be painted with this fill (a stroke's outline
    // reaches beyond the shape).
    static void Apply(juce::Graphics& g, const NColourGradient& gradient, juce::Rectangle<float> paintArea);
};

} // namespace Norvane::JuceNorvaneLib::Graphics
