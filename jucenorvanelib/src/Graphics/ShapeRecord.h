#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Norvane::JuceNorvaneLib::Graphics {

// The shape fills and strokes paint: a rectangle or the ellipse inscribed in area, or a path whose
// gradients are spread over area. The default record is the empty shape.
struct ShapeRecord
{
    enum Kind : int
    {
        Rectangle = 0,
        Ellipse = 1,
        Path = 2,
    };

    int kind = Rectangle;
    juce::Path path;
    juce::Rectangle<float> area;

    // Rectangles and ellipses compare their areas; paths their winding rule and stored values.
    bool operator==(const ShapeRecord& other) const;

    static ShapeRecord ForRectangle(juce::Rectangle<float> area);
};

} // namespace Norvane::JuceNorvaneLib::Graphics
