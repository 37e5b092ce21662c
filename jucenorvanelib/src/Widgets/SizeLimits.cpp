/*
 * Fits a requested rectangle into width and height ranges and, when one is set, a fixed
 * width-to-height ratio, then gives it to the component; the position passes through untouched.
 * Two helpers measure a component's present ratio and the screen space below its top edge.
 */
#include "Widgets/SizeLimits.h"

#include <algorithm>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Truncates toward zero; a product of a huge size and ratio stays inside int.
int TruncToInt(double value)
{
    constexpr double kMax = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, -kMax, kMax));
}

} // namespace

juce::Rectangle<int> SizeLimits::Constrain(juce::Rectangle<int> requested, const juce::Component& parent) const
{
    // The minimum is applied last, so it wins if it exceeds the maximum.
    int w = std::max(std::min(requested.getWidth(), mMaxWidth), mMinWidth);
    int h = std::max(std::min(requested.getHeight(), mMaxHeight), mMinHeight);
    const double r = mAspectRatio;
    if (w > 0 && h > 0 && r > 0.0)
    {
        const int ph = parent.getHeight();
        // A parent proportionally wider than the request keeps the height and derives the width.
        // With ratio 2, a 200 by 100 parent asked for 150 by 100 gets 200 by 100; asked for 300 by
        // 100, it gets 300 by 150.
        const bool widerNow = ph > 0 && static_cast<double>(parent.getWidth()) / ph > static_cast<double>(w) / h;
        if (widerNow)
        {
            w = TruncToInt(h * r);
            if (w < mMinWidth || w > mMaxWidth)
            {
                // With a maximum width of 180, a derived 200 is cut to 180 and the height follows
                // as 90.
                w = std::clamp(w, mMinWidth, mMaxWidth);
                h = TruncToInt(w / r + 0.5);
            }
        }
        else
        {
            h = TruncToInt(w / r);
            if (h < mMinHeight || h > mMaxHeight)
            {
                h = std::clamp(h, mMinHeight, mMaxHeight);
                w = TruncToInt(r * h + 0.5);
            }
        }
    }
    return {requested.getX(), requested.getY(), w, h};
}

void SizeLimits::Apply(juce::Component& parent, juce::Rectangle<int> requested) const
{
    parent.setBounds(Constrain(requested, parent));
}

double SizeLimits::RatioOf(const juce::Component& component)
{
    if (component.getHeight() <= 0)
        return 0.0;
    return std::max(0.0, static_cast<double>(component.getWidth()) / component.getHeight());
}

int ScreenLimitOf(const juce::Component& component)
{
    juce::Rectangle<int> screens;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        screens = screens.getUnion(display.userArea);
    if (screens.isEmpty())
        return std::numeric_limits<int>::max();
    // Zero or negative once the component's top is at or below that bottom edge.
    return screens.getBottom() - component.getScreenY();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
