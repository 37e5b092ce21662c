#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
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

    // Where a scroll bar lies along its own axis (y and height of the vertical bar, x and width of
    // the horizontal one), when something pinned over the view must stay clear of part of it.
    struct BarSpan
    {
        int start = 0;
        int length = 0;
        bool operator==(const BarSpan&) const = default;
    };

    enum class Bar
    {
        Vertical,
        Horizontal,
    };

    explicit NorvaneViewport(const juce::String& name = {});
    ~NorvaneViewport() override;

    // Listeners are not owned; they remove themselves before they go.
    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }

    // juce::Viewport::setScrollBarsShown, remembered for the wheel (the toolkit keeps it private).
    void SetScrollBars(const ScrollBars& bars);

    // Places the bar on the span from now on (the toolkit's own placement along the other axis
    // stays); no span gives the toolkit's placement back. The toolkit re-places its bars at every
    // layout and scroll, the viewport puts them back on their spans each time.
    void SetBarSpan(Bar bar, std::optional<BarSpan> span);

    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void visibleAreaChanged(const juce::Rectangle<int>& newVisibleArea) override;

private:
    // Hears the bars move: the toolkit's placement is then corrected to the span.
    struct BarWatcher final : juce::ComponentListener
    {
        explicit BarWatcher(NorvaneViewport& owner) : mOwner(owner) {}
        void componentMovedOrResized(juce::Component& bar, bool moved, bool resized) override;
        NorvaneViewport& mOwner;
    };

    void PlaceOnSpan(juce::ScrollBar& bar);
    bool CanScrollVertically();
    bool CanScrollHorizontally();

    std::set<IListener*> mListeners;
    ScrollBars mScrollBars;
    std::optional<BarSpan> mVerticalSpan;
    std::optional<BarSpan> mHorizontalSpan;
    BarWatcher mBarWatcher{*this};
};

} // namespace Norvane::JuceNorvaneLib::Widgets
