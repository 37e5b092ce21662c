#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// What a result list needs of the scrolling container it sits in: the container names the
// component it scrolls, shows a part of it and scrolls it on request. The list keeps the container
// only when it is its parent and names it. Thread: the message thread.
class IScrollingContainer
{
public:
    virtual std::string GetAttachedComponentName() const = 0;
    // The shown part, in the scrolled component's coordinates.
    virtual juce::Rectangle<int> GetViewArea() const = 0;
    // Brings (x, y) into view with margin pixels around it, moving by at most maxSpeed pixels.
    virtual void AutoScroll(int x, int y, int margin, int maxSpeed) = 0;
    // Puts y at the top of the shown part.
    virtual void SetViewY(int y) = 0;

protected:
    ~IScrollingContainer() = default;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
