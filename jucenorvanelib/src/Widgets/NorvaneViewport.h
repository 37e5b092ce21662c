#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

namespace Norvane::JuceNorvaneLib::Widgets {

// The widget library's viewport: tells its listeners when the visible area changes, and scrolls by
// the part of a wheel movement it can use, handing the rest to its parent, so that nested scroll
// areas each receive the axis they handle.
//
// Thread: the message thread only.
class NorvaneViewport : public juce::Viewport
{
public:
    class IListener
    {
    public:
        virtual void VisibleAreaChanged(const juce::Rectangle<int>& newVisibleArea) = 0;

    protected:
        ~IListener() = default;
    };

    struct ScrollBars
    {
        bool showVertical = true;
        bool showHorizontal = true;
        bool verticalWithoutScrollBar = false;
        bool horizontalWithoutScrollBar = false;
    };

    using juce::Viewport::Viewport;

    // Listeners are not owned; they remove themselves before they go.
    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }

    // juce::Viewport::setScrollBarsShown, remembered for the wheel (the toolkit keeps it private).
    void SetScrollBars(const ScrollBars& bars);

    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void visibleAreaChanged(const juce::Rectangle<int>& newVisibleArea) override;

private:
    bool CanScrollVertically();
    bool CanScrollHorizontally();

    std::set<IListener*> mListeners;
    ScrollBars mScrollBars;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
