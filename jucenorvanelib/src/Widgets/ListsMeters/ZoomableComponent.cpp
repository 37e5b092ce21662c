/*
 * Shows one child, found by name, inside a viewport and lets the user scroll it, drag it and zoom
 * it around the pointer. The builder creates the area, then UpdateAfterChildrenLoading moves the
 * child into the viewport, and only after that can the default scroll and the headers be applied.
 * The child's bounds are the shared state: zooming and ScrollBy write them, and a change of the
 * visible area turns them into a scroll proportion that LayoutChildren reads back. Headers are
 * moved into the same viewport, follow its scrolling along their edge and shorten the scroll bars.
 * Two timers report the end of a scroll and drive automatic scrolling.
 */
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Flex.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/Button.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Rounds by the current floating-point mode, which by default sends halves to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4.
int Nearest(double x)
{
    return static_cast<int>(std::nearbyint(x));
}

} // namespace

// The viewport exists from here on but is neither a child nor filled yet;
// UpdateAfterChildrenLoading does both, since the attached component is known only by name at this
// point.
ZoomableComponent::ZoomableComponent(const std::string& name, const std::string& attachedName, const Options& options)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mViewport(name + "Viewport"),
      mAttachedName(attachedName), mOptions(options)
{
    SetBufferedToImage(false);
    mViewport.AddListener(this);
    mViewport.setWantsKeyboardFocus(options.mUseKeyboard);
    mIsScrollingSignal = CreateSignal<void(int)>("IsScrolling");
}

// The order matters: headers reach into the viewport and back into this object when they detach,
// so they are let go while both are still whole.
ZoomableComponent::~ZoomableComponent()
{
    ReleasePointer();
    stopTimer(kRestTimer);
    stopTimer(kAutoScrollTimer);
    // Detaching clears the header's owner, so a header that outlives this area does nothing more
    // with it in its own destructor.
    for (auto& header : mHeaders)
        if (header != nullptr)
            header->DetachFromOwner();
    // Unregistered before the content is taken out, so that the change of view this causes is not
    // reported to an object being destroyed.
    mViewport.RemoveListener(this);
    // The attached component belongs to the child table, not to the viewport.
    mViewport.setViewedComponent(nullptr, false);
}

// Checks the attributes that make the area unusable before anything is built, then passes the
// options to the constructor and leaves the other settings to ReadSettings. A missing
// attached_comp throws here; a name that matches no child throws later, in
// UpdateAfterChildrenLoading.
std::unique_ptr<ZoomableComponent> ZoomableComponent::Create(const rapidxml::xml_node<>& element,
                                                             const std::string& name, DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(element, shared);
    if (!a.Has("attached_comp"))
        throw CException(name + ": Attribute (attached_comp) required not defined", "widgets/ZoomableComponent",
                         __LINE__);
    const std::string attached = a.Text("attached_comp");
    // An empty controller_comp passes; only one with a value is refused.
    if (!a.Text("controller_comp").empty())
        throw CException("Zoomable " + name + " uses deprecated attribute controller_comp", "widgets/ZoomableComponent",
                         646);
    Options options;
    options.mZooming = a.Bool("zooming", true);
    options.mStretchWidth = a.Bool("stretch-width", false);
    // FitToReferenceChild follows a single axis and looks at the height first, so with both set
    // the width would be ignored.
    if (a.Bool("adapt-to-children-height", false) && a.Bool("adapt-to-children-width", false))
        throw CException(name + " : A zoomable comp can't adapt to children both width and height.",
                         "widgets/ZoomableComponent", 655);
    options.mButtonCombos = a.Bool("button-combos", true);
    options.mUseKeyboard = a.Bool("use-keyboard", true);
    auto zoomable = std::make_unique<ZoomableComponent>(name, attached, options);
    zoomable->ReadSettings(a);
    return zoomable;
}

// Lengths and caps are stored as written in the description, without the display scale, which is
// applied where they are used.
void ZoomableComponent::ReadSettings(const NodeAttributes& a)
{
    mScrollXOnDrag = a.Bool("scroll-x-on-drag", true);
    NorvaneViewport::ScrollBars bars;
    // The attribute is either the name of the one axis that keeps its bar or a plain boolean for
    // both, so the two names are tested before it is read as a boolean.
    const std::string shown = a.Text("show-scrollbar", "true");
    if (shown == "vertical")
        bars.showHorizontal = false;
    else if (shown == "horizontal")
        bars.showVertical = false;
    else
        bars.showVertical = bars.showHorizontal = a.Bool("show-scrollbar", true);
    // Scrolling without a visible bar is allowed on the horizontal axis only if dragging may
    // scroll it too; with scroll-x-on-drag off, scroll-without-bar affects the vertical axis
    // alone.
    const bool withoutBar = a.Bool("scroll-without-bar", true);
    bars.verticalWithoutScrollBar = withoutBar;
    bars.horizontalWithoutScrollBar = withoutBar && mScrollXOnDrag;
    mViewport.SetScrollBars(bars);
    mViewport.getVerticalScrollBar().setAutoHide(a.Bool("v-scrollbar-autohide", true));
    mViewport.getHorizontalScrollBar().setAutoHide(a.Bool("h-scrollbar-autohide", true));
    // 0 leaves the viewport's own thickness in place, because LayoutChildren sets one only when
    // this is above 0.
    mScrollBarThickness = a.Number("scrollbar-width", 0.0);
    SetAdaptToChildren(a.Bool("adapt-to-children-height", false), a.Bool("adapt-to-children-width", false),
                       a.Int("max-height", 0), a.Int("max-width", 0));
    const juce::Colour thumb = a.Colour("scrollbar-color").value_or(juce::Colour(0xff6b6b6f));
    const juce::Colour track = a.Colour("scrollbar-bg-color").value_or(juce::Colour(0x00ffffff));
    for (juce::ScrollBar* bar : {&mViewport.getVerticalScrollBar(), &mViewport.getHorizontalScrollBar()})
    {
        bar->setColour(juce::ScrollBar::thumbColourId, thumb);
        bar->setColour(juce::ScrollBar::backgroundColourId, track);
    }
    // Only remembered here: there is no content to scroll until the children are loaded, so
    // InitAfterAllGUILoaded applies it.
    mDefaultScroll = {a.Int("default-scroll-x", 0), a.Int("default-scroll-y", 0)};
    mForceScrollToEnd = a.Bool("force-scroll-to-end", false);
    mResizeOnlyOnScaleChange = a.Bool("resize-comp-only-on-scale-factor-changed", false);
}

// Takes the values as they are and does not refuse both axes, as Create does; if both are set, the
// height is the one followed. A cap of 0 means no cap.
void ZoomableComponent::SetAdaptToChildren(bool height, bool width, int maxHeight, int maxWidth)
{
    mAdaptHeight = height;
    mAdaptWidth = width;
    mMaxHeight = maxHeight;
    mMaxWidth = maxWidth;
}

// Looked up by name at each call and not cached, so the result can be null and callers have to
// test it.
DeclarativeUI::SmartComponent* ZoomableComponent::GetAttached() const
{
    return FindChild(mAttachedName, false, 1);
}

juce::Rectangle<int> ZoomableComponent::GetViewArea() const
{
    return mViewport.getViewArea();
}

// x and y are in the content's coordinates, while JUCE's autoScroll wants them relative to the
// view: with the view at y 300, a y of 350 becomes 50.
void ZoomableComponent::AutoScroll(int x, int y, int margin, int maxSpeed)
{
    const juce::Point<int> view = mViewport.getViewPosition();
    mViewport.autoScroll(x - view.x, y - view.y, margin, maxSpeed);
}

void ZoomableComponent::SetViewY(int y)
{
    mViewport.setViewPosition(mViewport.getViewPositionX(), y);
}

// Runs once the children exist. It swaps the attached component for the viewport that now holds
// it, and hooks up the two zoom buttons if the description has them.
void ZoomableComponent::UpdateAfterChildrenLoading()
{
    DeclarativeUI::SmartComponent* attached = GetAttached();
    if (attached == nullptr)
        throw CException("ZoomableComponent " + getName().toStdString() + " : undefined attached_comp " + mAttachedName,
                         "UpdateAfterChildrenLoading", 58);
    // Read before the removal, after which the child has no index; the viewport takes the same
    // place in the stacking order. The false below keeps the viewport from deleting the content.
    const int index = getIndexOfChildComponent(attached);
    removeChildComponent(attached);
    mViewport.setViewedComponent(attached, false);
    mViewport.setVisible(true);
    addAndMakeVisible(mViewport, index);
    // The buttons are optional: null is a normal result. A found one is raised above the viewport,
    // without taking the focus, and reports its clicks to onSmartComponentClicked.
    const auto findButton = [this](const char* name) -> Button* {
        auto* button = dynamic_cast<Button*>(FindChild(name, false, 1));
        if (button != nullptr)
        {
            button->toFront(false);
            button->AddListener(this);
        }
        return button;
    };
    mZoomIn = findButton("h_zoom_in");
    mZoomOut = findButton("h_zoom_out");
}

// The default scroll is given in content pixels and is not multiplied by the display scale.
void ZoomableComponent::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& /*context*/)
{
    if (mViewport.getViewedComponent() != nullptr)
        mViewport.setViewPosition(mDefaultScroll);
}

// Works from the outside in: base layout, viewport, scroll position, headers, bar spans,
// stretching, and last the fit of this area to its content. Each step reads sizes set by the ones
// before it.
void ZoomableComponent::LayoutChildren()
{
    // With mResizeOnlyOnScaleChange set, the base layout is skipped while the scale stays the
    // same, so a size the content got by zooming survives a plain resize.
    const float scale = GetScale();
    if (!mResizeOnlyOnScaleChange || scale != mLastScale)
    {
        // An area that follows its content must not stretch the content in turn, or each pass
        // would grow both again.
        DeclarativeUI::SmartComponent* attached = mAdaptHeight || mAdaptWidth ? GetAttached() : nullptr;
        const juce::Rectangle<int> kept = attached != nullptr ? attached->getBounds() : juce::Rectangle<int>();
        SmartComponent::LayoutChildren();
        if (attached != nullptr)
            attached->setBounds(kept);
    }
    // Stored after the test above, which compares with the scale of the previous pass.
    mLastScale = scale;
    mViewport.setBounds(getLocalBounds());
    if (mScrollBarThickness > 0.0)
        mViewport.setScrollBarThickness(static_cast<int>(scale * mScrollBarThickness));
    if (juce::Component* content = mViewport.getViewedComponent())
    {
        // What can be scrolled is the content's length less the view's; it is zero or negative
        // when the content fits. The stored proportion is negative for a scrolled content, hence
        // the minus sign, and max keeps a content that fits at position 0.
        const int rangeX = content->getWidth() - mViewport.getViewWidth();
        const int rangeY = content->getHeight() - mViewport.getViewHeight();
        if (mForceScrollToEnd)
            mViewport.setViewPosition(std::max(0, rangeX), std::max(0, rangeY));
        else
            mViewport.setViewPosition(std::max(0, Nearest(rangeX * -mScrollProportion.x)),
                                      std::max(0, Nearest(rangeY * -mScrollProportion.y)));
    }
    // Headers are placed after the scroll position is settled, since they offset themselves by it,
    // and before the bar spans, which are measured from the headers' sizes.
    for (auto& header : mHeaders)
        if (header != nullptr)
            header->VisibleAreaChanged(mViewport.getViewArea());
    KeepScrollBarsClearOfHeaders();
    DeclarativeUI::SmartComponent* attached = GetAttached();
    // Stretching makes the content as wide as the area and derives its height from its aspect. The
    // height test guards the division.
    if (mOptions.mStretchWidth && attached != nullptr && attached->getHeight() > 0)
    {
        // mLastAspect is the ratio this step left behind, and -1.0 counts as none yet. Only a
        // ratio changed from elsewhere becomes the new reference; otherwise the old one is kept,
        // so that cutting heights to whole pixels does not let the aspect drift from pass to pass.
        const double ratio = static_cast<double>(attached->getWidth()) / attached->getHeight();
        if (mLastAspect == -1.0 || mLastAspect != ratio)
            mReferenceAspect = mLastAspect = ratio;
        // Room for the vertical bar is taken off the width only when both bars are shown.
        const int bar = mViewport.isVerticalScrollBarShown() && mViewport.isHorizontalScrollBarShown()
                            ? mViewport.getScrollBarThickness()
                            : 0;
        const int width = getWidth() - bar;
        // A 300 by 200 content has the aspect 1.5, so at a width of 450 it becomes 300 high.
        int height = mReferenceAspect > 0.0 ? static_cast<int>(width / mReferenceAspect) : attached->getHeight();
        // A height within 2 pixels of the area's own is taken as equal to it: in an area 300 high,
        // 298 to 302 all become 300, so a rounding remainder leaves nothing to scroll.
        if (height - getHeight() + 2 >= 0 && height - getHeight() + 2 <= 4)
            height = getHeight();
        attached->setBounds(attached->getX(), attached->getY(), width, height);
        if (attached->getHeight() > 0)
            mLastAspect = static_cast<double>(attached->getWidth()) / attached->getHeight();
    }
    // Comes last because it may resize this area to the content size settled above.
    ZoomableComponent::FitToReferenceChild();
}

// Places the header at once, without waiting for the next layout, and then measures it for the
// bars: the same order as in LayoutChildren. The list does not own the header, and its entries are
// tested for null wherever they are used.
void ZoomableComponent::AddHeader(ZoomableHeader* header)
{
    mHeaders.emplace_back(header);
    header->VisibleAreaChanged(mViewport.getViewArea());
    KeepScrollBarsClearOfHeaders();
}

// Works out everything anew from the attached headers, so it can be called after any change to
// them. Headers at the top and bottom shorten the vertical bar, those at the left and right the
// horizontal one.
void ZoomableComponent::KeepScrollBarsClearOfHeaders()
{
    // Per edge, whether a header holds it and the thickest one's thickness: its height on the top
    // and bottom edges, its width on the left and right ones.
    struct Edge
    {
        // Kept apart from the thickness, because a header that still has no size holds its edge
        // all the same.
        bool held = false;
        int thickness = 0;
    };
    Edge top, bottom, left, right;
    for (const auto& header : mHeaders)
    {
        if (header == nullptr || !header->IsAttached())
            continue;
        const int edge = header->GetEdge();
        Edge* held = edge == ZoomableHeader::Top ? &top
                     : edge == ZoomableHeader::Bottom ? &bottom
                     : edge == ZoomableHeader::Left ? &left
                     : edge == ZoomableHeader::Right ? &right
                                                     : nullptr;
        if (held == nullptr)
            continue;
        held->held = true;
        const bool across = held == &top || held == &bottom;
        // Several headers on one edge count as one, as thick as the thickest of them.
        held->thickness = std::max(held->thickness, across ? header->getHeight() : header->getWidth());
    }
    const bool vertical = top.held || bottom.held;
    const bool horizontal = left.held || right.held;
    using Span = NorvaneViewport::BarSpan;
    // In a viewport 400 high with a top header of 30 and a bottom one of 20, the vertical bar
    // starts at 30 and is 350 long. With neither edge held no span is set.
    mViewport.SetBarSpan(NorvaneViewport::Bar::Vertical,
                         vertical ? std::optional<Span>(Span{top.thickness, mViewport.getHeight() - top.thickness - bottom.thickness}) : std::nullopt);
    mViewport.SetBarSpan(NorvaneViewport::Bar::Horizontal,
                         horizontal ? std::optional<Span>(Span{left.thickness, mViewport.getWidth() - left.thickness - right.thickness})
                                    : std::nullopt);
}

// The content is rescaled first, because the fit that follows reads its size.
void ZoomableComponent::UpdateDisplayScale()
{
    if (DeclarativeUI::SmartComponent* attached = GetAttached())
        attached->UpdateDisplayScale();
    ZoomableComponent::FitToReferenceChild();
}

// Makes this area as long as its content along the one axis it adapts to, up to the cap. It does
// nothing if neither flag is set or there is no content.
void ZoomableComponent::FitToReferenceChild()
{
    DeclarativeUI::SmartComponent* attached = GetAttached();
    if (attached == nullptr || (!mAdaptHeight && !mAdaptWidth))
        return;
    const float scale = GetScale();
    // A cap of 0 means none: a zoomable area that adapts to its content must not vanish.
    const auto capped = [scale](int length, int cap) {
        // The cap is scaled, the content's length already is: a max-height of 200 at scale 1.5
        // allows 300, so a content of 450 gives 300 and one of 250 stays 250.
        return cap > 0 ? std::min(length, static_cast<int>(static_cast<float>(cap) * scale)) : length;
    };
    const int target = mAdaptHeight ? capped(attached->getHeight(), mMaxHeight) : capped(attached->getWidth(), mMaxWidth);
    // Resizing leads back here through LayoutChildren and onSmartComponentResized; returning on an
    // unchanged length is what ends that round.
    if (target == (mAdaptHeight ? getHeight() : getWidth()))
        return;
    // The area's entry in its parent first: the parent's next layout keeps the new size.
    DeclarativeUI::UpdateChildRelativeLength(*this, mAdaptHeight, target);
    if (mAdaptHeight)
        SetHeight(target);
    else
        SetWidth(target);
}

// Keeps the scroll position as a share of the scrollable range, so that LayoutChildren can work
// out a position for another size. A content 1000 high in a view of 400, placed at y -150, gives
// -150 / 600 = -0.25; with a range of 1200 that share stands for position 300.
void ZoomableComponent::StoreScrollProportion()
{
    const DeclarativeUI::SmartComponent* attached = GetAttached();
    if (attached == nullptr)
        return;
    // The view's size is used, not this area's own, so the space taken by shown scroll bars is
    // left out of the range.
    const int rangeX = attached->getWidth() - mViewport.getViewWidth();
    const int rangeY = attached->getHeight() - mViewport.getViewHeight();
    // A content no larger than the view has no scroll position to keep.
    mScrollProportion = {rangeX != 0 ? static_cast<float>(attached->getX()) / static_cast<float>(rangeX) : 0.0f,
                         rangeY != 0 ? static_cast<float>(attached->getY()) / static_cast<float>(rangeY) : 0.0f};
}

// Called by the viewport when its visible part changes. An area exactly as large as this component
// is neither stored nor reported.
void ZoomableComponent::VisibleAreaChanged(const juce::Rectangle<int>& area)
{
    if (area.getWidth() == getWidth() && area.getHeight() == getHeight())
        return;
    // Done before the visibility test, so a scroll position set on a hidden page is still kept.
    StoreScrollProportion();
    // Laid out on a hidden page (its tree's root aside), no scroll is seen: none is reported and
    // nothing waits for its end.
    for (const juce::Component* up = getParentComponent(); up != nullptr && up->getParentComponent() != nullptr;
         up = up->getParentComponent())
        if (!up->isVisible())
            return;
    // Starting the timer again restarts its countdown, so the end is reported only after
    // kScrollRestMs without a further change. The 1 is emitted for each change, not just for the
    // first of a scroll.
    startTimer(kRestTimer, kScrollRestMs);
    Emit("ZoomableComponent::VisibleAreaChanged", mIsScrollingSignal, 1);
    mIsScrolling = true;
}

// Axis 1 is horizontal and 0 vertical; other values are ignored. The delta is added to the
// content's position, so a positive one moves back towards the start. With an area 400 high, a
// content of 1000 and y at -50, a delta of 100 stops at 0 and one of -700 at -600.
void ZoomableComponent::ScrollBy(int axis, int delta)
{
    DeclarativeUI::SmartComponent* attached = GetAttached();
    if (attached == nullptr || (axis != 0 && axis != 1))
        return;
    if (axis == 1)
    {
        const int x = std::max(std::min(attached->getX() + delta, 0), getWidth() - attached->getWidth());
        attached->setTopLeftPosition(x, attached->getY());
    }
    else
    {
        const int y = std::max(std::min(attached->getY() + delta, 0), getHeight() - attached->getHeight());
        attached->setTopLeftPosition(attached->getX(), y);
    }
    // Stored explicitly, because VisibleAreaChanged can return without storing the new position.
    StoreScrollProportion();
}

// mAutoScrollStep means something different in each mode: in mode 1 it is the number of pixels to
// move per tick, in mode 0 the dragged y in content coordinates. In other modes a drag starts
// nothing.
void ZoomableComponent::OnChildDraggedY(int y)
{
    if (mAutoScrollMode == 1)
    {
        if (y <= 9 && mAutoScrollStep == 0)
        {
            // The first tick comes after kEdgeDelayMs, so that brushing the edge does not scroll
            // at once; timerCallback then goes on at kAutoScrollMs.
            mAutoScrollStep = -10;
            startTimer(kAutoScrollTimer, kEdgeDelayMs);
        }
        else if (y > getHeight() - 10)
        {
            if (mAutoScrollStep == 0)
            {
                mAutoScrollStep = 10;
                startTimer(kAutoScrollTimer, kEdgeDelayMs);
            }
            else
            {
                mAutoScrollStep = 0;
                stopTimer(kAutoScrollTimer);
            }
        }
        else if (mAutoScrollStep != 0)
        {
            mAutoScrollStep = 0;
            stopTimer(kAutoScrollTimer);
        }
    }
    else if (mAutoScrollMode == 0)
    {
        // Each report replaces the position and restarts the countdown, so a tick works with the
        // latest y.
        stopTimer(kAutoScrollTimer);
        mAutoScrollStep = y;
        startTimer(kAutoScrollTimer, kAutoScrollMs);
    }
}

// Serves both timers. The rest timer ends a reported scroll; the other one moves the view and
// stops itself once the view can move no further.
void ZoomableComponent::timerCallback(int timerId)
{
    DeclarativeUI::GuiBorder::Run("ZoomableComponent::timerCallback", [&] {
        if (timerId == kRestTimer)
        {
            // The flag makes each scroll end with a single 0, however often the timer fires.
            if (mIsScrolling)
            {
                Emit("ZoomableComponent::timerCallback", mIsScrollingSignal, 0);
                mIsScrolling = false;
                stopTimer(kRestTimer);
            }
            return;
        }
        const juce::Point<int> before = mViewport.getViewPosition();
        // Stopped and started again only if the view has really moved, which ends the scrolling at
        // the end of the content and changes the interval from the edge delay to the tick length.
        if (mAutoScrollMode == 1)
        {
            stopTimer(kAutoScrollTimer);
            mViewport.setViewPosition(before.x, before.y + mAutoScrollStep);
            if (mViewport.getViewPosition() != before)
                startTimer(kAutoScrollTimer, kAutoScrollMs);
        }
        else if (mAutoScrollMode == 0)
        {
            // The middle of the width keeps autoScroll from moving sideways. The y is made
            // relative to the view, and scrolling sets in within 10 pixels of an edge, by at most
            // 100 pixels a tick.
            mViewport.autoScroll(getWidth() / 2, mAutoScrollStep - before.y, 10, 100);
            const juce::Point<int> after = mViewport.getViewPosition();
            if (after == before)
                stopTimer(kAutoScrollTimer);
            else
                mAutoScrollStep += after.y - before.y;
        }
    });
}

// The longest the content may become by zooming. Measuring from at least 1 pixel keeps the cap
// from being 0 in an area that has no size yet.
int ZoomableComponent::ZoomCap(bool vertical) const
{
    const int own = vertical ? getHeight() : getWidth();
    return std::max(own, 1) * kMaxZoom;
}

// Position and size go in together: moving the viewed component is what scrolls a JUCE viewport,
// so setting them one after the other would show a state in between.
void ZoomableComponent::ApplyZoomedBounds(juce::Rectangle<int> bounds)
{
    if (DeclarativeUI::SmartComponent* attached = GetAttached())
        attached->setBounds(bounds);
}

// Scales the content's width while the content point under anchorX, given in this area's
// coordinates, stays put. Content at x -100 and 800 wide, zoomed by 1.1 around 300, becomes 880
// wide; the anchor lies 400 into it and moves 40, so x becomes -140. The width never falls below
// the area's own.
void ZoomableComponent::ZoomHorizontally(float factor, int anchorX)
{
    DeclarativeUI::SmartComponent* attached = GetAttached();
    if (attached == nullptr)
        return;
    const float k = factor - 1.0f;
    const int anchor = anchorX - attached->getX();
    const int width = std::clamp(static_cast<int>(static_cast<float>(attached->getWidth()) * factor), getWidth(),
                                 ZoomCap(false));
    // At the cap the content stays where it is.
    const int x = width == attached->getWidth() ? attached->getX()
                                                : attached->getX() - static_cast<int>(static_cast<float>(anchor) * k);
    ApplyZoomedBounds({x, attached->getY(), width, attached->getHeight()});
}

// The null test comes first because a missing zoom button is null as well and would otherwise
// match. The steps are not inverses: 1000 goes to 1100 and then back to about 990.
void ZoomableComponent::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e)
{
    if (component == nullptr || (component != mZoomIn && component != mZoomOut))
        return;
    const int anchorX = Nearest(e.getEventRelativeTo(this).getMouseDownPosition().x);
    ZoomHorizontally(component == mZoomIn ? 1.1f : 0.9f, anchorX);
}

void ZoomableComponent::onSmartComponentResized(DeclarativeUI::SmartComponent* /*component*/)
{
    ZoomableComponent::FitToReferenceChild();
}

// Both positions are recorded before the early return, since a drag that only scrolls needs the
// last one too. With button combos a zoom drag needs the command key; without them any press
// starts one.
void ZoomableComponent::mouseDown(const juce::MouseEvent& e)
{
    mMouseDownScreen = e.source.getScreenPosition();
    mLastMouseScreen = e.getScreenPosition();
    if (mOptions.mButtonCombos && !e.mods.isCommandDown())
        return;
    if (mOptions.mZooming)
    {
        juce::MouseInputSource source = e.source;
        // Lets the drag go on past the edge of the screen; mouseUp, or ReleasePointer if that does
        // not come, has to undo it.
        source.enableUnboundedMouseMovement(true, false);
        mZoomDragInProgress = true;
    }
}

// Works in steps from one event to the next. Moving down enlarges and moving up shrinks; with
// button combos, shift switches from the width to the height.
void ZoomableComponent::mouseDrag(const juce::MouseEvent& e)
{
    const juce::Point<int> screen = e.getScreenPosition();
    const int dy = screen.y - mLastMouseScreen.y;
    DeclarativeUI::SmartComponent* attached = GetAttached();
    if (mZoomDragInProgress && attached != nullptr)
    {
        // The anchor is where the button went down, not where the pointer is now, so it stays the
        // same for the whole drag.
        const juce::Point<int> down = e.getEventRelativeTo(this).getMouseDownPosition();
        if (mOptions.mButtonCombos && e.mods.isShiftDown() && attached->getHeight() > 0)
        {
            // A step of 20 on a content 640 high is 0.03125, giving 660. With the press at 270 and
            // the content at y -50, the anchor lies 320 into it and moves 10, so y becomes -60.
            const float k = static_cast<float>(dy) / static_cast<float>(attached->getHeight());
            const int height = std::clamp(static_cast<int>((1.0f + k) * static_cast<float>(attached->getHeight())),
                                          getHeight(), ZoomCap(true));
            const int y = attached->getY() - static_cast<int>(k * static_cast<float>(down.y - attached->getY()));
            ApplyZoomedBounds({attached->getX(), y, attached->getWidth(), height});
        }
        else if (getHeight() > 0)
            ZoomHorizontally(1.0f + static_cast<float>(dy) / static_cast<float>(getHeight()), down.x);
    }
    // The view moves against the pointer, so the content follows the hand. With button combos a
    // drag either zooms or scrolls; without them it can do both at once.
    if (mScrollXOnDrag && !e.mods.isShiftDown() && (!mOptions.mButtonCombos || !mZoomDragInProgress))
        mViewport.setViewPosition(mViewport.getViewPositionX() + mLastMouseScreen.x - screen.x,
                                  mViewport.getViewPositionY());
    mLastMouseScreen = screen;
}

// Ends a zoom drag when no mouse event is at hand, as on hiding or destruction, hence the
// desktop's main pointer. Without a zoom drag in progress it leaves the pointer alone.
void ZoomableComponent::ReleasePointer()
{
    if (!mZoomDragInProgress)
        return;
    mZoomDragInProgress = false;
    juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement(false, false);
}

// An area hidden in the middle of a drag may get no mouseUp, and the pointer would stay unbounded.
void ZoomableComponent::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (!isVisible())
        ReleasePointer();
}

void ZoomableComponent::mouseUp(const juce::MouseEvent& e)
{
    if (mZoomDragInProgress)
    {
        // Bounded movement is restored first, then the pointer goes back to where the drag began,
        // because it has travelled freely since.
        juce::MouseInputSource source = e.source;
        source.enableUnboundedMouseMovement(false, false);
        source.setScreenPosition(mMouseDownScreen);
        mZoomDragInProgress = false;
    }
    stopTimer(kAutoScrollTimer);
}

// Undoes the zoom by giving the content exactly the area's size. The command key is needed here
// even when button combos are off.
void ZoomableComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (e.mods.isCommandDown() && mOptions.mZooming)
        ApplyZoomedBounds({0, 0, getWidth(), getHeight()});
}

// Creates a slot only when its name is asked for; names not handled here go to the base class.
bool ZoomableComponent::RegisterSlotImpl(const std::string& name)
{
    // A function rather than a pointer, so that a slot uses the content present when it is called,
    // not the one at registration.
    const auto content = [this] { return mViewport.getViewedComponent(); };
    if (name == "ChildDraggedY")
        CreateSlot<void(int)>(name, [this](int y) { OnChildDraggedY(y); });
    else if (name == "ScrollToTopLeft")
        CreateSlot<void()>(name, [this, content] {
            if (content() != nullptr)
                mViewport.setViewPosition(0, 0);
        });
    else if (name == "ScrollToBottomRight")
        CreateSlot<void()>(name, [this, content] {
            if (juce::Component* c = content())
                mViewport.setViewPosition(std::max(0, c->getWidth() - mViewport.getViewWidth()),
                                          std::max(0, c->getHeight() - mViewport.getViewHeight()));
        });
    else if (name == "ScrollToProportion")
        CreateSlot<void(double, double)>(name, [this, content](double px, double py) {
            // Proportions outside 0 to 1 are clamped. With a content of 1000 in a view of 400, 0.5
            // leads to position 300; a content smaller than the view stays at 0.
            if (juce::Component* c = content())
                mViewport.setViewPosition(
                    std::max(0, Nearest((c->getWidth() - mViewport.getViewWidth()) * std::clamp(px, 0.0, 1.0))),
                    std::max(0, Nearest((c->getHeight() - mViewport.getViewHeight()) * std::clamp(py, 0.0, 1.0))));
        });
    else
        return SmartComponent::RegisterSlotImpl(name);
    return true;
}

// ---- header ----

ZoomableHeader::ZoomableHeader(const std::string& name, int edge) : SmartComponent(name), mEdge(edge)
{
}

// Takes the header off the viewport's listeners before it is gone; if the owner went first, this
// does nothing.
ZoomableHeader::~ZoomableHeader()
{
    DetachFromOwner();
}

// Can be called from either side, by the owner's destructor or the header's, and a second call
// returns at once.
void ZoomableHeader::DetachFromOwner()
{
    if (mOwner == nullptr)
        return;
    // Kept in a local because mOwner is cleared before the owner is used for the last time.
    ZoomableComponent* owner = mOwner;
    owner->GetViewport().RemoveListener(this);
    if (getParentComponent() == &owner->GetViewport())
        owner->GetViewport().removeChildComponent(this);
    mOwner = nullptr;
    // Gone, the header no longer keeps part of a bar clear.
    owner->KeepScrollBarsClearOfHeaders();
}

// The edge must be one of the four lower-case words exactly; both a missing attribute and another
// word throw.
std::unique_ptr<ZoomableHeader> ZoomableHeader::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(element, shared, true);
    if (!a.Has("fixed-edge"))
        throw CException(name + " : A zoomable header must have fixed-edge attribute.", "widgets/ZoomableComponent",
                         744);
    const std::string edge = a.Text("fixed-edge");
    const int value = edge == "top" ? Top : edge == "bottom" ? Bottom : edge == "left" ? Left : edge == "right" ? Right : None;
    if (value == None)
        throw CException(name + " : zoomable header fixed-edge attribute should be one of \"top\", \"bottom\", "
                                "\"left\", \"right\".",
                         "widgets/ZoomableComponent", 762);
    return std::make_unique<ZoomableHeader>(name, value);
}

// Moves the header from the zoomable component into its viewport. The owner is read from the
// parent, so this has to happen before the move.
void ZoomableHeader::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& /*context*/)
{
    // Thrown as the builder's own error type: it reports it with the description's other mistakes.
    auto* owner = dynamic_cast<ZoomableComponent*>(getParentComponent());
    if (owner == nullptr)
        throw CException("Parent of ZoomableHeader should be a ZoomableComponent", "InitAfterAllGUILoaded", __LINE__);
    // Set before AddHeader, which places the header at once through VisibleAreaChanged; without an
    // owner that call would do nothing.
    mOwner = owner;
    mDesignPosition = GetInitialBounds().getPosition();
    setVisible(true);
    owner->GetViewport().addAndMakeVisible(this);
    owner->GetViewport().AddListener(this);
    owner->AddHeader(this);
}

// Works out the bounds from the design position each time, not from the current bounds. The header
// moves with the content along its edge and stays fixed across it: a top header at design x 20, at
// scale 2 and scrolled by 100, lands at x -60.
void ZoomableHeader::VisibleAreaChanged(const juce::Rectangle<int>& /*area*/)
{
    if (mOwner == nullptr)
        return;
    NorvaneViewport& viewport = mOwner->GetViewport();
    const float s = GetScale();
    int x = static_cast<int>(static_cast<float>(mDesignPosition.x) * s);
    int y = static_cast<int>(static_cast<float>(mDesignPosition.y) * s);
    const int thickness = viewport.getScrollBarThickness();
    const int scrollX = static_cast<int>(viewport.getHorizontalScrollBar().getCurrentRangeStart());
    const int scrollY = static_cast<int>(viewport.getVerticalScrollBar().getCurrentRangeStart());
    // A bar on the header's own edge comes first: the header sits just inside it.
    const bool horizontalBar = viewport.isHorizontalScrollBarShown();
    const bool verticalBar = viewport.isVerticalScrollBarShown();
    const bool barAtBottom = viewport.isHorizontalScrollbarAtBottom();
    const bool barOnRight = viewport.isVerticalScrollbarOnTheRight();
    // At the top and left a shown bar's thickness replaces the design coordinate; at the bottom
    // and right it is subtracted, so a bottom header at y 380 with a bar of 8 goes to 372.
    switch (mEdge)
    {
    case Top:
        x -= scrollX;
        if (horizontalBar && !barAtBottom)
            y = thickness;
        break;
    case Bottom:
        x -= scrollX;
        if (horizontalBar && barAtBottom)
            y -= thickness;
        break;
    case Left:
        y -= scrollY;
        if (verticalBar && !barOnRight)
            x = thickness;
        break;
    case Right:
        y -= scrollY;
        if (verticalBar && barOnRight)
            x -= thickness;
        break;
    default: x = y = 0; break;
    }
    // Scaled from the initial size, so that rounding does not add up over repeated calls.
    const juce::Rectangle<int> design = GetInitialBounds();
    setBounds(x, y, static_cast<int>(static_cast<float>(design.getWidth()) * s),
              static_cast<int>(static_cast<float>(design.getHeight()) * s));
}

// ---------------------------------------------------------------- showing, schema, OpenGL

void ZoomableComponent::OnShowingChanged(bool showing)
{
    SmartComponent::OnShowingChanged(showing);
    if (showing)
        FitToReferenceChild();
    else
    {
        // Hidden (its page left, the editor closed): a scroll in progress ends now, so that
        // nothing ticks while it is not seen.
        stopTimer(kAutoScrollTimer);
        // Calling the callback directly sends the 0 that listeners of IsScrolling are still
        // waiting for.
        if (isTimerRunning(kRestTimer))
            timerCallback(kRestTimer);
        // The callback stops the timer only if a scroll was in progress, so it is stopped here in
        // any case.
        stopTimer(kRestTimer);
    }
}

// Built once, by the first instance that asks, and shared by all. The accessors therefore take the
// component as an argument; capturing this in them would tie the map to that first instance.
const DeclarativeUI::AttributesMap& ZoomableComponent::GetAttributesMap() const
{
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built("zoomablecomponent", SmartComponent::GetAttributesMap());
        built.Def<ZoomableComponent>(
            "scrollbar-width",
            [](const ZoomableComponent& z) {
                // Reads and writes in scaled pixels while the field is unscaled: at scale 2,
                // setting 10 stores 5, and the next layout gets 10 again. A scale of 0 stores the
                // width undivided.
                return static_cast<std::int64_t>(z.mScrollBarThickness * static_cast<double>(z.GetScale()));
            },
            [](ZoomableComponent& z, std::int64_t width) {
                z.mViewport.setScrollBarThickness(static_cast<int>(width));
                const double scale = static_cast<double>(z.GetScale());
                z.mScrollBarThickness = scale > 0.0 ? static_cast<double>(width) / scale : static_cast<double>(width);
            },
            std::int64_t{5});
        built.Def<ZoomableComponent>(
            "scrollbar-color",
            [](const ZoomableComponent& z) {
                // One bar can answer for both, as ReadSettings and the setter give them the same
                // colour. The cast is needed because the viewport's accessor is not const.
                return const_cast<NorvaneViewport&>(z.mViewport).getVerticalScrollBar().findColour(
                    juce::ScrollBar::thumbColourId);
            },
            [](ZoomableComponent& z, juce::Colour c) {
                for (juce::ScrollBar* bar : {&z.mViewport.getVerticalScrollBar(), &z.mViewport.getHorizontalScrollBar()})
                    bar->setColour(juce::ScrollBar::thumbColourId, c);
            },
            juce::Colour(0xff6b6b6f));
        built.Def<ZoomableComponent>(
            "scrollbar-bg-color",
            [](const ZoomableComponent& z) {
                return const_cast<NorvaneViewport&>(z.mViewport).getVerticalScrollBar().findColour(
                    juce::ScrollBar::backgroundColourId);
            },
            [](ZoomableComponent& z, juce::Colour c) {
                for (juce::ScrollBar* bar : {&z.mViewport.getVerticalScrollBar(), &z.mViewport.getHorizontalScrollBar()})
                    bar->setColour(juce::ScrollBar::backgroundColourId, c);
            },
            juce::Colour(0x00ffffff));
        // For flags that are direct members. The member pointer is captured by value because the
        // accessors outlive this function; the setter only stores the flag and starts no layout.
        const auto flag = [&built](const char* name, bool ZoomableComponent::*field, bool fallback) {
            built.Def<ZoomableComponent>(
                name, [field](const ZoomableComponent& z) { return z.*field; },
                [field](ZoomableComponent& z, bool on) { z.*field = on; }, fallback);
        };
        // Written out, as is zooming below, because a pointer to a member of this class cannot
        // reach a field inside mOptions.
        built.Def<ZoomableComponent>(
            "stretch-width", [](const ZoomableComponent& z) { return z.mOptions.mStretchWidth; },
            [](ZoomableComponent& z, bool on) { z.mOptions.mStretchWidth = on; }, false);
        flag("adapt-to-children-height", &ZoomableComponent::mAdaptHeight, false);
        flag("adapt-to-children-width", &ZoomableComponent::mAdaptWidth, false);
        flag("scroll-x-on-drag", &ZoomableComponent::mScrollXOnDrag, true);
        built.Def<ZoomableComponent>(
            "zooming", [](const ZoomableComponent& z) { return z.mOptions.mZooming; },
            [](ZoomableComponent& z, bool on) { z.mOptions.mZooming = on; }, true);
        return built;
    }();
    return map;
}

void ZoomableComponent::RenderOpenGL(juce::Point<int> offset)
{
    SmartComponent::RenderOpenGL(offset);
    DeclarativeUI::SmartComponent* attached = GetAttached();
    const DeclarativeUI::NorvaneContext* context = GetRenderContext();
    // The parent is tested because getLocalPoint takes a null source to mean screen coordinates.
    if (attached == nullptr || !attached->isVisible() || context == nullptr || attached->getParentComponent() == nullptr)
        return;
    // The content's place in the area, scrolled: clipped to the area by the clip its own parent set.
    const juce::Point<int> at = getLocalPoint(attached->getParentComponent(), attached->getPosition());
    // Without a GL context the content is drawn directly at its summed offset; with one it goes
    // through RenderChildOpenGL, which is given its bounds as well.
    if (context->mGLContext == nullptr)
        attached->RenderOpenGL(offset + at);
    else
        RenderChildOpenGL(*attached, offset, attached->getLocalBounds().withPosition(at));
}

// The content sits below the viewport, so its need is asked for separately; the same goes for the
// context and cache calls that follow.
bool ZoomableComponent::NeedsOpenGLRendering() const
{
    const DeclarativeUI::SmartComponent* attached = GetAttached();
    return SmartComponent::NeedsOpenGLRendering() || (attached != nullptr && attached->NeedsOpenGLRendering());
}

void ZoomableComponent::NewOpenGLContextCreated()
{
    SmartComponent::NewOpenGLContextCreated();
    if (DeclarativeUI::SmartComponent* attached = GetAttached())
        attached->NewOpenGLContextCreated();
}

void ZoomableComponent::OpenGLContextClosing()
{
    SmartComponent::OpenGLContextClosing();
    if (DeclarativeUI::SmartComponent* attached = GetAttached())
        attached->OpenGLContextClosing();
}

// Hidden content is passed over, unlike in the two context calls above, which reach it whether
// visible or not.
void ZoomableComponent::RefreshCachedImages()
{
    SmartComponent::RefreshCachedImages();
    if (DeclarativeUI::SmartComponent* attached = GetAttached(); attached != nullptr && attached->isVisible())
        attached->RefreshCachedImages();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
