#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Norvane::JuceNorvaneLib::Graphics {

// Soft shadows of shapes. The outer (drop) variant shows only outside the shape, the inner variant
// only inside it. The colour's alpha is the shadow's full strength; the radius is in the target's
// coordinates (already scaled by the caller); nothing is kept between calls, and each operation
// leaves the graphics state as it found it.
//
// Thread: whoever owns g (the message thread for component painting).
class ShadowEffect
{
public:
    // Renders the shape into a one-channel image and blurs it (StackBlur, radius clamped to 2..254):
    // exact for any shape, costs one image of the shadow's area per call (callers cache the result).
    static void DrawForPath(const juce::DropShadow& shadow, juce::Graphics& g, const juce::Path& path, bool inner);
    // Cheap approximations built from gradients, without an image.
    static void DrawForRectangle(const juce::DropShadow& shadow, juce::Graphics& g, const juce::Rectangle<float>& area,
                                 bool inner);
    // The ellipse is the one inscribed in area.
    static void DrawForEllipse(const juce::DropShadow& shadow, juce::Graphics& g, const juce::Rectangle<float>& area,
                               bool inner);

    // Blurs a one-channel image in place: one horizontal and one vertical pass, edge pixels
    // repeated; radius clamped to 2..254.
    static void StackBlur(juce::Image& singleChannel, int radius);
};

} // namespace Norvane::JuceNorvaneLib::Graphics
