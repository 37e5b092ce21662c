/*
 * Chooses between gradient and plain colour for a Graphics context, with the return value telling
 * the caller whether to paint.
 */
#include "Graphics/FillSetup.h"

#include "Graphics/GradientFiller.h"

namespace Norvane::JuceNorvaneLib::Graphics {

bool FillSetup::Apply(juce::Graphics& g, const Paint& paint, juce::Rectangle<float> shapeArea,
                      juce::Rectangle<float> paintArea)
{
    if (paint.useGradient)
    {
        // Dereferences paint.gradient, so it must not be null when useGradient is set.
        GradientFiller::Apply(g, Gradient::ToColourGradient(*paint.gradient, shapeArea, paint.colour), paintArea);
        return true;
    }
    if (paint.colour.getAlpha() == 0)
        return false;
    g.setColour(paint.colour);
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Graphics
