/*
 * Scrolls a viewed component by wheel and holds its scroll bars on spans set by the owner. The
 * toolkit re-places the bars at its own layouts; the watcher registered on both bars then calls
 * PlaceOnSpan, which reads the stored span and corrects the bar. Wheel movement is turned into
 * pixels per axis, and the deltas of an axis that was used are zeroed before the rest goes on to
 * the parent. SetScrollBars keeps a copy of the flags because the wheel code has to know which
 * axes may scroll without a bar.
 */
#include "Widgets/NorvaneViewport.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Wheel movement in pixels: at least one pixel whichever way it goes.
int WheelPixels(float delta, double singleStep)
{
    if (delta == 0.0f)
        return 0;
    // With a single step of 1, a delta of 0.05 gives 0.7 and is raised to 1; the cast below would
    // otherwise truncate it to 0 and a slow wheel would not scroll.
    float pixels = delta * 14.0f * static_cast<float>(singleStep);
    if (pixels > 0.0f && pixels < 1.0f)
        pixels = 1.0f;
    else if (pixels < 0.0f && pixels > -1.0f)
        pixels = -1.0f;
    return static_cast<int>(pixels);
}

} // namespace

NorvaneViewport::NorvaneViewport(const juce::String& name) : juce::Viewport(name)
{
    getVerticalScrollBar().addComponentListener(&mBarWatcher);
    getHorizontalScrollBar().addComponentListener(&mBarWatcher);
}

NorvaneViewport::~NorvaneViewport()
{
    // The bars belong to the base class and outlive mBarWatcher, so they must forget it before the
    // members are destroyed.
    getVerticalScrollBar().removeComponentListener(&mBarWatcher);
    getHorizontalScrollBar().removeComponentListener(&mBarWatcher);
}

void NorvaneViewport::SetBarSpan(Bar bar, std::optional<BarSpan> span)
{
    // Clamped before the comparison, so a length of -5 counts as equal to a stored 0.
    if (span.has_value())
        span->length = std::max(0, span->length);
    // Asked at every layout of the area: an unchanged span places nothing again.
    if (span == (bar == Bar::Vertical ? mVerticalSpan : mHorizontalSpan))
        return;
    if (bar == Bar::Vertical)
    {
        // Stored first, since PlaceOnSpan reads the member; with an empty span it returns at once
        // and the layout below does the work.
        mVerticalSpan = span;
        PlaceOnSpan(getVerticalScrollBar());
    }
    else
    {
        mHorizontalSpan = span;
        PlaceOnSpan(getHorizontalScrollBar());
    }
    // Taken off its span, the bar goes back where the toolkit lays it out.
    if (!span.has_value())
        resized();
}

void NorvaneViewport::PlaceOnSpan(juce::ScrollBar& bar)
{
    const bool vertical = &bar == &getVerticalScrollBar();
    const std::optional<BarSpan>& span = vertical ? mVerticalSpan : mHorizontalSpan;
    if (!span.has_value())
        return;
    // Only the bar's own axis is replaced: span {20, 100} turns vertical bounds (190, 0, 10, 200)
    // into (190, 20, 10, 100).
    const juce::Rectangle<int> placed = bar.getBounds();
    const juce::Rectangle<int> wanted = vertical ? placed.withY(span->start).withHeight(span->length)
                                                 : placed.withX(span->start).withWidth(span->length);
    // Equal bounds move nothing, so the correction does not call back into itself.
    if (wanted != placed)
        bar.setBounds(wanted);
}

void NorvaneViewport::BarWatcher::componentMovedOrResized(juce::Component& bar, bool /*moved*/, bool /*resized*/)
{
    if (auto* scrollBar = dynamic_cast<juce::ScrollBar*>(&bar))
        mOwner.PlaceOnSpan(*scrollBar);
}

void NorvaneViewport::SetScrollBars(const ScrollBars& bars)
{
    mScrollBars = bars;
    setScrollBarsShown(bars.showVertical, bars.showHorizontal, bars.verticalWithoutScrollBar,
                       bars.horizontalWithoutScrollBar);
}

bool NorvaneViewport::CanScrollVertically()
{
    // A bar the toolkit has hidden means this axis does not scroll, so its wheel movement is left
    // for the parent.
    return mScrollBars.verticalWithoutScrollBar || getVerticalScrollBar().isVisible();
}

bool NorvaneViewport::CanScrollHorizontally()
{
    return mScrollBars.horizontalWithoutScrollBar || getHorizontalScrollBar().isVisible();
}

void NorvaneViewport::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Starts as the whole movement; with Alt, Ctrl or Command held it is passed on untouched.
    juce::MouseWheelDetails rest = wheel;
    const juce::ModifierKeys mods = event.mods;
    const bool vertical = CanScrollVertically();
    const bool horizontal = CanScrollHorizontally();
    if (!(mods.isAltDown() || mods.isCtrlDown() || mods.isCommandDown()) && (vertical || horizontal))
    {
        const int dx = WheelPixels(wheel.deltaX, getHorizontalScrollBar().getSingleStepSize());
        const int dy = WheelPixels(wheel.deltaY, getVerticalScrollBar().getSingleStepSize());
        juce::Point<int> position = getViewPosition();
        const juce::Point<int> before = position;
        if (dx != 0 && dy != 0 && vertical && horizontal)
        {
            position -= {dx, dy};
            rest.deltaX = 0.0f;
            rest.deltaY = 0.0f;
        }
        else if (horizontal && (dx != 0 || mods.isShiftDown()))
        {
            // Shift turns the vertical wheel into horizontal scrolling, so both deltas count as
            // used.
            position.x -= mods.isShiftDown() ? dy : dx;
            rest.deltaX = 0.0f;
            if (mods.isShiftDown())
                rest.deltaY = 0.0f;
        }
        else if (vertical && dy != 0)
        {
            // In an area that scrolls only vertically, deltas (0.2, 0.1) move y here and leave
            // (0.2, 0) for the parent. The axis counts as used even when the view is already at
            // its end.
            position.y -= dy;
            rest.deltaY = 0.0f;
        }
        if (position != before && getViewedComponent() != nullptr)
            setViewPosition(position);
    }
    // Calls Component's version, which forwards to the parent; Viewport's own would scroll this
    // view a second time.
    if (rest.deltaX != 0.0f || rest.deltaY != 0.0f)
        juce::Component::mouseWheelMove(event, rest);
}

void NorvaneViewport::visibleAreaChanged(const juce::Rectangle<int>& newVisibleArea)
{
    // The set is ordered by pointer, so listeners cannot rely on being told in the order they were
    // added.
    for (IListener* listener : mListeners)
        listener->VisibleAreaChanged(newVisibleArea);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
