#pragma once

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class ISharedContext;
}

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
    // The parameters of one shadow as a widget declares them: radius and offset in design pixels,
    // scaled when drawn.
    bool enabled = true;
    juce::Colour colour{0xff000000};
    float radius = 0.0f;
    juce::Point<int> offset;
    // Inside the outline rather than outside it.
    bool inner = false;

    // Reads prefix + "shadow", "shadow-color", "shadow-radius" and "shadow-offset" (node first,
    // then style). An absent "shadow" disables the shadow; absent others keep their values. An
    // offset must be "x,y" (two expressions, truncated), else CException.
    static void InitFromXML(ShadowEffect& shadow, const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style,
                            const DeclarativeUI::ISharedContext& shared, std::string_view prefix);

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
