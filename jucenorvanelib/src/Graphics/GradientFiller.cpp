/*
 * Sets the fill of a graphics context from a gradient and paints nothing itself, so the drawing
 * call has to follow. Apply hands linear and radial gradients to the toolkit. The angular kind
 * goes to ApplyAngular, which has RenderAngular build an image of the visible area, looking up a
 * table colour for each pixel by its TurnFraction.
 */
#include "Graphics/GradientFiller.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::Graphics {

namespace {

constexpr double kTurn = 2.0 * juce::MathConstants<double>::pi;

// Position 0 to 1 of a point around the centre, clockwise on screen (y grows downwards) from
// the ray towards the reference point.
double TurnFraction(juce::Point<double> centre, juce::Point<double> reference, juce::Point<double> point)
{
    const double start = std::atan2(reference.y - centre.y, reference.x - centre.x);
    // Both angles come from atan2, so their difference can be negative and then gets a turn added
    // below. With the reference straight up (-pi/2) and the point to the left (pi), it is 3pi/2,
    // which gives 0.75.
    double angle = std::atan2(point.y - centre.y, point.x - centre.x) - start;
    angle = std::fmod(angle, kTurn);
    if (angle < 0)
        angle += kTurn;
    return angle / kTurn;
}

juce::Image RenderAngular(const juce::ColourGradient& colours, juce::Rectangle<int> pixels, float scale)
{
    constexpr int kTableSize = 1024;
    juce::HeapBlock<juce::PixelARGB> table(kTableSize);
    colours.createLookupTable(table, kTableSize);

    // Left uncleared because the loops below write every pixel.
    juce::Image image(juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), false);
    juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    const juce::Point<double> centre(colours.point1.x * scale, colours.point1.y * scale);
    const juce::Point<double> reference(colours.point2.x * scale, colours.point2.y * scale);
    for (int row = 0; row < pixels.getHeight(); ++row)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*>(data.getLinePointer(row));
        for (int column = 0; column < pixels.getWidth(); ++column)
        {
            // Pixel centres, in device pixels.
            const juce::Point<double> point(pixels.getX() + column + 0.5, pixels.getY() + row + 0.5);
            const double fraction = TurnFraction(centre, reference, point);
            // A tiny negative angle plus a full turn can round to exactly 1, which is index 1024;
            // the clamp keeps it at 1023.
            line[column] = table[juce::jlimit(0, kTableSize - 1, static_cast<int>(fraction * kTableSize))];
        }
    }
    return image;
}

void ApplyAngular(juce::Graphics& g, const juce::ColourGradient& colours, juce::Rectangle<float> paintArea)
{
    const juce::Rectangle<float> visible = paintArea.getIntersection(g.getClipBounds().toFloat());
    if (visible.isEmpty())
    {
        // Nothing is visible, so a transparent fill replaces whatever the context had.
        g.setColour(juce::Colours::transparentBlack);
        return;
    }
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Rectangle<int> pixels = (visible * scale).getSmallestIntegerContainer();
    const juce::Image image = RenderAngular(colours, pixels, scale);
    // Offset first, then scale: at scale 2, an image starting at device pixel 30 lands at user x
    // 15.
    const auto placement = juce::AffineTransform::translation(static_cast<float>(pixels.getX()),
                                                              static_cast<float>(pixels.getY()))
                               .scaled(1.0f / scale);
    g.setFillType(juce::FillType(image, placement));
}

} // namespace

void GradientFiller::Apply(juce::Graphics& g, const NColourGradient& gradient, juce::Rectangle<float> paintArea)
{
    if (gradient.kind == NColourGradient::Angular)
    {
        ApplyAngular(g, gradient.colours, paintArea);
        return;
    }
    // Copied because kind decides, whatever isRadial says.
    juce::ColourGradient colours = gradient.colours;
    colours.isRadial = gradient.kind == NColourGradient::Radial;
    g.setGradientFill(colours);
}

} // namespace Norvane::JuceNorvaneLib::Graphics
