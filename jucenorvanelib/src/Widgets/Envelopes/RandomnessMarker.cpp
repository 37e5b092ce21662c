/*
 * Paints up to four fading wedges around a central dot, in mirrored pairs, one pair for each
 * amount that reaches beyond the dot.
 */
#include "Widgets/Envelopes/RandomnessMarker.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr float kPi = juce::MathConstants<float>::pi;

// The wedge from start to the central circle of radius r about c, between the arc's two angles
// (0 at twelve o'clock, clockwise).
juce::Path Wedge(juce::Point<float> start, juce::Point<float> c, float r, float from, float to)
{
    juce::Path p;
    p.startNewSubPath(start);
    p.addCentredArc(c.x, c.y, r, r, 0.0f, from, to, false);
    p.closeSubPath();
    return p;
}

} // namespace

RandomnessMarker::RandomnessMarker(const std::string& name, int index)
    : SmartComponent(name)
    , mIndex(index)
{
    // Neither the marker nor its children take the mouse, so what lies beneath still gets the
    // clicks.
    setInterceptsMouseClicks(false, false);
}

void RandomnessMarker::PaintBackground(juce::Graphics& g)
{
    if (mHorizontal == 0.0f && mVertical == 0.0f)
        return;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const float s = static_cast<float>(mDotSize);
    const juce::Point<float> c(w / 2.0f, h / 2.0f);
    const juce::Colour inner = mColour.withAlpha(static_cast<juce::uint8>(std::round(255.0f * (mHighlighted ? 0.5f : 0.3f))));
    // The gradient is radial about the centre, so the same fill suits the wedge and its mirror
    // image.
    const auto fillTwice = [&](const juce::Path& wedge, juce::Point<float> edge, const juce::AffineTransform& mirror) {
        g.setGradientFill(juce::ColourGradient(inner, c, inner.withAlpha(juce::uint8(0)), edge, true));
        g.fillPath(wedge);
        g.fillPath(wedge, mirror);
    };
    // A reach within the dot draws nothing. With h 100, an amount of 0.6 and a dot of 20, e is 60:
    // the tips lie at y 20 and 80, and the arcs at radius 10 about y 50.
    if (const float e = mVertical * h; e > s)
    {
        const juce::Point<float> top(w / 2.0f, (h - e) / 2.0f);
        fillTwice(Wedge(top, c, s / 2.0f, -kPi / 4.0f, kPi / 4.0f), top,
                  juce::AffineTransform::verticalFlip(h));
    }
    if (const float e = mHorizontal * w; e > s)
    {
        const juce::Point<float> left((w - e) / 2.0f, h / 2.0f);
        fillTwice(Wedge(left, c, s / 2.0f, -3.0f * kPi / 4.0f, -kPi / 4.0f), left,
                  juce::AffineTransform::rotation(kPi, c.x, c.y));
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
