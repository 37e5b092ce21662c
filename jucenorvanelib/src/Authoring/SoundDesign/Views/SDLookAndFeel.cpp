/*
 * Paints scroll bars, button backgrounds and toggle triangles for the components that use this
 * look. A scroll bar is built in layers, each over the last: white ground, rounded track with its
 * shading, then the thumb with its own shading and outline. AcrossBar supplies the gradients for
 * both orientations, and button backgrounds go to a shared drawing function.
 */
#include "Authoring/SoundDesign/Views/SDLookAndFeel.h"

#include "LookAndFeel/ColouredButtonBackground.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

SDLookAndFeel::SDLookAndFeel() : BaseLookAndFeel("SDLookAndFeel") {}

namespace {

// A gradient across the bar (along x for a vertical bar, along y for a horizontal one) between two
// fractions of its breadth.
juce::ColourGradient AcrossBar(juce::Colour from, float fromFraction, juce::Colour to, float toFraction, float x,
                               float y, float breadth, bool vertical)
{
    // With x 10, breadth 20 and fractions 0.6 and 1, the gradient runs from 22 to 30; outside that
    // span the end colours continue.
    if (vertical)
        return {from, x + fromFraction * breadth, 0.0f, to, x + toFraction * breadth, 0.0f, false};
    return {from, 0.0f, y + fromFraction * breadth, to, 0.0f, y + toFraction * breadth, false};
}

} // namespace

void SDLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                  bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    g.setColour(juce::Colours::white);
    g.fillRect(x, y, width, height);

    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float breadth = static_cast<float>(vertical ? width : height);
    // Bars thicker than 15 pixels get a one-pixel margin: 16 leaves a track of 14 with radius 7,
    // while 15 keeps its full breadth.
    const int e = std::min(width, height) > 15 ? 1 : 0;
    const float trackBreadth = static_cast<float>(vertical ? width - 2 * e : height - 2 * e);
    juce::Path track;
    track.addRoundedRectangle(static_cast<float>(x + e), static_cast<float>(y + e), static_cast<float>(width - 2 * e),
                              static_cast<float>(height - 2 * e), trackBreadth * 0.5f);
    juce::Path thumb;
    // Without a thumb the path stays empty, and the fills and the stroke below draw nothing.
    if (thumbSize > 0)
    {
        // The thumb lies one pixel inside the track. In a vertical bar 16 wide, a thumb at 40 of
        // size 60 is drawn 12 wide, from 42 and 56 long.
        const int i = 1 + e;
        const juce::Rectangle<int> area = vertical
                                              ? juce::Rectangle<int>(x + i, thumbStart + i, width - 2 * i, thumbSize - 2 * i)
                                              : juce::Rectangle<int>(thumbStart + i, y + i, thumbSize - 2 * i, height - 2 * i);
        const float thumbBreadth = static_cast<float>(vertical ? area.getWidth() : area.getHeight());
        thumb.addRoundedRectangle(area.toFloat(), thumbBreadth * 0.5f);
    }

    g.setGradientFill(AcrossBar(juce::Colours::white, 0.0f, juce::Colours::white, 0.7f, fx, fy, breadth, vertical));
    g.fillPath(track);
    // Clear up to 60% of the breadth, then darkening towards the far edge.
    g.setGradientFill(AcrossBar(juce::Colours::transparentBlack, 0.6f, juce::Colour(0x19000000), 1.0f, fx, fy, breadth,
                                vertical));
    g.fillPath(track);

    g.setColour(juce::Colours::white);
    g.fillPath(thumb);
    {
        juce::Graphics::ScopedSaveState state(g);
        // Only the far half is shaded. The gradient holds its first colour before the 0.6 mark, so
        // without the clip the near half would be tinted too. The saved state lifts the clip
        // before the outline is stroked.
        if (vertical)
            g.reduceClipRegion(x + width / 2, y, width, height);
        else
            g.reduceClipRegion(x, y + height / 2, width, height);
        g.setGradientFill(AcrossBar(juce::Colour(0x10000000), 0.6f, juce::Colours::transparentBlack, 1.0f, fx, fy,
                                    breadth, vertical));
        g.fillPath(thumb);
    }
    g.setColour(juce::Colour(0x4c000000));
    g.strokePath(thumb, juce::PathStrokeType(0.4f));
}

void SDLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                         bool highlighted, bool down)
{
    Norvane::JuceNorvaneLib::LookAndFeel::DrawColouredButtonBackground(g, button, background, highlighted, down);
}

void SDLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // The group's fold arrow: a triangle as wide as the button, turned half a radian while open.
    const auto s = static_cast<float>(button.getWidth());
    juce::Path triangle;
    // Equal sides, pointing down: a button 10 wide has its tip at (5, 8.66).
    triangle.addTriangle(0.0f, 0.0f, s, 0.0f, s / 2.0f, 0.8660254f * s);
    // The turn is about the top left corner, not the centre, so that corner stays in place.
    if (button.getToggleState())
        triangle.applyTransform(juce::AffineTransform::rotation(0.5f));
    g.setColour(juce::Colours::white);
    g.fillPath(triangle);
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
