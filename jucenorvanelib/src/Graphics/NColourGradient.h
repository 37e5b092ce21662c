#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Norvane::JuceNorvaneLib::Graphics {

// A colour gradient ready to paint: the toolkit's gradient (points and colours) with its kind,
// since the toolkit knows only linear and radial. For the angular kind, point1 is the centre and
// the ray towards point2 is position 0, positions growing clockwise on screen to a full turn.
struct NColourGradient
{
    enum Kind : int
    {
        Linear = 0,
        Radial = 1,
        Angular = 2,
    };

    juce::ColourGradient colours;
    int kind = Linear;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
