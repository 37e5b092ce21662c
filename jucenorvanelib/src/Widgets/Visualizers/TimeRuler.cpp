/*
 * Shows a zoomable, scrollable time axis by making the component itself wider than its window: its
 * width is the visible width times the zoom, and a left edge of 0 or less is the scroll position.
 * Mouse gestures and slots change the zoom or the anchor, a point of the ruler tied to a place in
 * the window, and ApplyZoom or SetZoomWindow turns that into bounds. EmitZoomChanged then
 * announces the visible part for gestures and resets. Every such resize comes back through
 * LayoutChildren, which must tell it from a resize by the parent. Painting asks Ticks for the
 * marks near the clip only.
 */
#include "Widgets/Visualizers/TimeRuler.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <regex>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/Widgets/Visualizers/TimeRuler";

// Reads a list such as "0.5, 1, 10" into its numbers. The pattern must match the whole text, so
// one bad entry drops the entire list in favour of the default steps.
std::vector<float> ParseSteps(const std::string& text)
{
    static const std::regex pattern(R"(([0-9]+(\.[0-9]+)?,\s*)*([0-9]+(\.[0-9]+)?))");
    if (text.empty() || !std::regex_match(text, pattern))
        return DefaultGraduationSteps();
    std::vector<float> steps;
    // The last piece has no comma, so its end is the text's size; the next start is then size + 1,
    // which ends the loop.
    for (std::size_t at = 0; at <= text.size();)
    {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        steps.push_back(std::stof(text.substr(at, comma - at)));
        at = comma + 1;
    }
    return steps;
}

// The display whose whole area holds a point of the screen; none when the point lies off every display.
const juce::Displays::Display* DisplayHolding(juce::Point<int> screen)
{
    // The result points into JUCE's own display list, so the callers use it at once and do not
    // keep it.
    for (const juce::Displays::Display& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.totalArea.contains(screen))
            return &display;
    return nullptr;
}

// Where the pointer stands for a drag's arithmetic. A shown pointer: its screen x and its y in the
// ruler. A hidden one moves without bounds: its x counts from the display's left edge and is held
// to the display, so that a scroll stops where the display ends; its y is the screen's.
juce::Point<int> DragPoint(const juce::Displays::Display& display, juce::Point<int> screen, int rulerY,
                           bool pointerShown)
{
    if (pointerShown)
        return {screen.x, rulerY};
    const juce::Rectangle<int> area = display.totalArea;
    // On a display from 1920 to 3840, a pointer at screen x 2000 counts as 80, and one past the
    // right edge stays at 1920.
    return {std::clamp(screen.x - area.getX(), 0, area.getWidth()), screen.y};
}

int ZoomFactor(double factor, const std::string& name)
{
    // The negated range also turns NaN away. The result is cut to a whole number, so 8.7 becomes
    // 8.
    if (!(factor >= 1.0 && factor <= TimeRuler::kZoomLimit))
        throw CException("TimeRuler '" + name + "': max-zoom-factor must lie within 1.." +
                             std::to_string(TimeRuler::kZoomLimit),
                         kSource, __LINE__);
    return static_cast<int>(factor);
}

} // namespace

// A default zoom below 1 is raised to 1, since a ruler narrower than its window has no place in
// the scroll arithmetic. The slots capture this and call the same methods as the gestures.
TimeRuler::TimeRuler(const std::string& name, float maxTime, int rulerHeight, float defaultZoom)
    : SmartComponent(name), mMaxTime(maxTime), mRulerHeight(rulerHeight), mDefaultZoom(std::max(defaultZoom, 1.0f))
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    using DeclarativeUI::SignatureOf;
    RegisterSignal("AutoZoomReset", SignatureOf<void()>, &mAutoZoomReset);
    RegisterSignal("ZoomChanged", SignatureOf<void(double, double)>, &mZoomChanged);
    RegisterSlot("AutoZoom", SignatureOf<void(double)>, std::function<void(double)>([this](double d) { AutoZoom(d); }));
    // 0 asks ResetZoomTo for the default zoom.
    RegisterSlot("ResetZoom", SignatureOf<void()>, std::function<void()>([this] { ResetZoomTo(0.0f); }));
    RegisterSlot("NewZoom", SignatureOf<void(double, double)>,
                 std::function<void(double, double)>([this](double l, double s) { SetZoomWindow(l, s); }));
    RegisterSlot("SetMaxValue", SignatureOf<void(double)>,
                 std::function<void(double)>([this](double v) { SetMaxTime(static_cast<float>(v)); }));
    RegisterSlot("SetMaxValueInt", SignatureOf<void(int)>,
                 std::function<void(int)>([this](int v) { SetMaxTime(static_cast<float>(v)); }));
}

// Only reads and checks the attributes; the zoom is first applied in UpdateAfterChildrenLoading,
// once the width is known.
std::unique_ptr<TimeRuler> TimeRuler::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    if (!a.Has("max_time"))
        throw CException("Time Ruler - undefined max time value", kSource, __LINE__);
    if (!a.Has("ruler_height"))
        throw CException("Time Ruler - undefined ruler height", kSource, __LINE__);
    const double maxTime = a.Number("max_time", 0.0);
    // The scale divides by it and the tick loop walks up to it.
    if (!(maxTime >= 0.0 && maxTime <= 1e30))
        throw CException("TimeRuler '" + name + "': max_time must be a finite time of 0 or more", kSource, __LINE__);
    auto ruler = std::make_unique<TimeRuler>(name, static_cast<float>(maxTime), a.Int("ruler_height", 0),
                                             static_cast<float>(a.Number("default_zoom", 1.0)));
    if (a.Has("max-zoom-factor") && a.Has("min-time-interval"))
        throw CException("TimeRuler '" + name + "': max-zoom-factor and min-time-interval are mutually exclusive.",
                         kSource, __LINE__);
    if (a.Has("max-zoom-factor"))
        ruler->mMaxZoom = ZoomFactor(a.Number("max-zoom-factor", 256.0), name);
    // Needs the maximum time, which the constructor has already stored, to derive the zoom limit.
    if (a.Has("min-time-interval"))
        ruler->SetMinimumTimeInterval(static_cast<float>(a.Number("min-time-interval", -1.0)));
    ruler->mDisplayMouse = a.Bool("display-mouse", true);
    ruler->ReadCommonAttributes(a);
    ruler->mSteps = ParseSteps(a.Text("specific-zoom-levels"));
    return ruler;
}

void TimeRuler::ReadCommonAttributes(const NodeAttributes& a)
{
    mZoomReset = a.Bool("zoom_reset", false);
    // "auto_zoom_reset" is read only beside "zoom_reset", as DoubleClick does nothing without the
    // latter.
    if (a.Has("zoom_reset"))
        mAutoZoomResetOn = a.Bool("auto_zoom_reset", false);
    mTrackpadScroll = a.Bool("trackpad-scroll", false);
    mTrackpadZoom = a.Bool("trackpad-zoom", false);
    mTextColour = a.Colour("marker-text-color");
    mLineColour = a.Colour("marker-line-color");
}

juce::Colour TimeRuler::TextColour()
{
    // Without a colour of its own the text follows the current drawable, so it is looked up at
    // each call and not stored.
    return mTextColour.value_or(GetCurrentDrawable().GetForeground().GetColour());
}

juce::Colour TimeRuler::LineColour()
{
    return mLineColour.value_or(GetCurrentDrawable().GetForeground().GetColour());
}

int TimeRuler::PaintBand(juce::Graphics& g)
{
    const int band = BandHeight();
    g.setColour(GetCurrentDrawable().GetBackground().GetColour());
    g.fillRect(0, 0, getWidth(), band);
    return band;
}

// Derives the zoom limit at which the window shows no less than this interval: 60 units of time
// with an interval of 0.5 allow a zoom of 120. The interval is kept so that SetMaxTime can repeat
// the sum. Zero or less leaves the present limit alone.
void TimeRuler::SetMinimumTimeInterval(float interval)
{
    mMinimumTimeInterval = interval;
    if (interval <= 0.0f)
        return;
    // A tiny interval over a long time would ask for a ruler millions of screens wide.
    const float most = std::min(mMaxTime / interval, static_cast<float>(kZoomLimit));
    mMaxZoom = std::max(1, static_cast<int>(most));
}

int TimeRuler::BandHeight() const
{
    // The band is a share of the height, so it grows with the ruler: 20 of 200 pixels becomes 30
    // of 300.
    return static_cast<int>(static_cast<float>(getHeight()) * mBandRatio);
}

// Resizes for mZoom and places the ruler so that the point at mAnchorRatio lies at mAnchorPosition
// in the window. With a visible width of 400, zoom 2, ratio 0.5 and position 100, the width is 800
// and x is -(400 - 100) = -300.
void TimeRuler::ApplyZoom()
{
    const int width = static_cast<int>(static_cast<float>(mVisibleWidth) * mZoom);
    int x = -static_cast<int>(static_cast<float>(width) * mAnchorRatio - static_cast<float>(mAnchorPosition));
    // Holds x between visible width minus width and 0, so that neither end of the ruler leaves a
    // gap in the window.
    x = std::max(std::min(x, 0), mVisibleWidth - width);
    // Marks the layout that setBounds sets off as the ruler's own; otherwise LayoutChildren would
    // take the zoomed width for a new window width.
    mInLayout = true;
    setBounds(x, getY(), width, getHeight());
    mInLayout = false;
}

void TimeRuler::ScrollBy(int shift)
{
    setTopLeftPosition(std::clamp(getX() + shift, std::min(mVisibleWidth - getWidth(), 0), 0), getY());
    // The anchor takes the whole shift, even where an end of the ruler stops the movement.
    mAnchorPosition += shift;
}

// Sends the visible length and start as fractions of the ruler: zoom 4, width 1600 and x -400 give
// 0.25 and 0.25. The flag stops a listener that resets the zoom in reply from starting another
// round.
void TimeRuler::EmitZoomChanged()
{
    if (mEmitting)
        return;
    mEmitting = true;
    const double width = std::max(getWidth(), 1);
    mZoomChanged(1.0 / static_cast<double>(mZoom), -static_cast<double>(getX()) / width);
    mEmitting = false;
}

// A value of 0 or less means the default zoom. ApplyZoom still works with the old anchor here, so
// the ruler is moved to its start and the anchor cleared afterwards.
void TimeRuler::ResetZoomTo(float z)
{
    mZoom = std::clamp(z <= 0.0f ? mDefaultZoom : z, 1.0f, static_cast<float>(mMaxZoom));
    ApplyZoom();
    setTopLeftPosition(0, getY());
    mAnchorRatio = 0.0f;
    mAnchorPosition = 0;
    EmitZoomChanged();
}

// Shows the first part of the ruler, up to the fraction d plus a margin of 5%: 0.5 gives a zoom of
// 1 / 0.525, about 1.9. 0 gives the default zoom.
void TimeRuler::AutoZoom(double d)
{
    ResetZoomTo(d == 0.0 ? 0.0f : static_cast<float>(1.0 / (d * static_cast<double>(1.05f))));
}

// The reverse of EmitZoomChanged: with a visible width of 400, length 0.25 and start 0.25 give
// zoom 4, width 1600 and x -400. It sends no signal, so rulers wired to each other do not answer
// back and forth. A length that is not positive or a start that is not finite changes nothing.
void TimeRuler::SetZoomWindow(double length, double start)
{
    if (!(length > 0.0) || !std::isfinite(start))
        return;
    mZoom = std::clamp(static_cast<float>(1.0 / static_cast<double>(static_cast<float>(length))), 1.0f,
                       static_cast<float>(mMaxZoom));
    const int width = static_cast<int>(static_cast<float>(mVisibleWidth) * mZoom);
    mAnchorRatio = 0.0f;
    mAnchorPosition = 0;
    const int shift = static_cast<int>(static_cast<float>(width) * -static_cast<float>(start));
    mInLayout = true;
    setBounds(std::clamp(shift, std::min(mVisibleWidth - width, 0), 0), getY(), width, getHeight());
    mInLayout = false;
    // With the ratio at 0 the anchor is the ruler's left edge, so a later ApplyZoom starts from
    // this same shift.
    mAnchorPosition += shift;
    repaint();
}

void TimeRuler::SetMaxTime(float t)
{
    mMaxTime = t;
    if (mMinimumTimeInterval > 0.0f)
    {
        SetMinimumTimeInterval(mMinimumTimeInterval);
        // A shorter time lowers the limit, and the bounds change only if the present zoom now lies
        // above it.
        if (static_cast<float>(mMaxZoom) < mZoom)
        {
            mZoom = std::clamp(mZoom, 1.0f, static_cast<float>(mMaxZoom));
            ApplyZoom();
        }
    }
    repaint();
}

void TimeRuler::UpdateAfterChildrenLoading()
{
    // A ruler laid out with no height yet keeps its whole height as the band.
    mBandRatio = getHeight() > 0 ? static_cast<float>(mRulerHeight) / static_cast<float>(getHeight()) : 1.0f;
    // The unzoomed width must be recorded before ResetZoomTo, which multiplies it.
    mVisibleWidth = mLastWidth = getWidth();
    mLastHeight = getHeight();
    mLoaded = true;
    ResetZoomTo(0.0f);
}

void TimeRuler::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& /*context*/)
{
    EmitZoomChanged();
}

void TimeRuler::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Until its children have loaded the parent's layout is still placing it: nothing to keep.
    if (!mLoaded)
        return;
    // An unchanged height with either the ruler's own resize or the same width is no change of the
    // window; only the last width is noted.
    if (getHeight() == mLastHeight && (mInLayout || getWidth() == mLastWidth))
    {
        mLastWidth = getWidth();
        return;
    }
    // The parent resized the window: the anchor keeps its place in proportion.
    mAnchorPosition = mVisibleWidth > 0 ? mAnchorPosition * getWidth() / mVisibleWidth : 0;
    // Stored before ApplyZoom, because its resize enters this method again and must find the
    // height unchanged. By then the new width counts as the window's: going from 400 to 600 has
    // moved an anchor at 100 to 150.
    mLastHeight = getHeight();
    mLastWidth = mVisibleWidth = getWidth();
    mZoom = std::clamp(mZoom, 1.0f, static_cast<float>(mMaxZoom));
    ApplyZoom();
}

// The handlers announce the window to whatever the description wired, so each is a UI entry.
void TimeRuler::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("TimeRuler::mouseDown", [&] { Press(e); });
}

void TimeRuler::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("TimeRuler::mouseDrag", [&] { Drag(e); });
}

void TimeRuler::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("TimeRuler::mouseUp", [&] { Release(e); });
}

void TimeRuler::mouseDoubleClick(const juce::MouseEvent& /*e*/)
{
    DeclarativeUI::GuiBorder::Run("TimeRuler::mouseDoubleClick", [&] { DoubleClick(); });
}

void TimeRuler::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    DeclarativeUI::GuiBorder::Run("TimeRuler::mouseWheelMove", [&] { Wheel(e, wheel); });
}

void TimeRuler::mouseMagnify(const juce::MouseEvent& e, float scale)
{
    DeclarativeUI::GuiBorder::Run("TimeRuler::mouseMagnify", [&] { Magnify(e, scale); });
}

// Starts a gesture only inside the band. The pressed point becomes the anchor, so a zoom by
// dragging keeps it under the place where it was pressed.
void TimeRuler::Press(const juce::MouseEvent& e)
{
    const juce::Point<int> at = e.getMouseDownPosition();
    if (at.y >= BandHeight())
        return;
    mPressInBand = true;
    mAnchorRatio = getWidth() > 0 ? static_cast<float>(at.x) / static_cast<float>(getWidth()) : 0.0f;
    mAnchorPosition = at.x + getX();
    const juce::Point<int> screen = e.getMouseDownScreenPosition();
    const juce::Displays::Display* display = DisplayHolding(screen);
    if (display == nullptr)
        return;
    const juce::Point<int> pointer = DragPoint(*display, screen, at.y, mDisplayMouse);
    mLastMouseX = pointer.x;
    mLastMouseY = pointer.y;
    // JUCE hides the pointer while its movement is unbounded; false makes it vanish at once and
    // not only at the screen's edge. Release ends this state.
    if (!mDisplayMouse)
        e.source.enableUnboundedMouseMovement(true, false);
}

// Scrolls when the move is mostly sideways and zooms when it is mostly vertical, judged anew at
// each event. The display is that of the press, so the origin of x stays the same when the pointer
// crosses to another display.
void TimeRuler::Drag(const juce::MouseEvent& e)
{
    if (!mPressInBand)
        return;
    // A press off every display has nothing to measure the drag against.
    const juce::Displays::Display* display = DisplayHolding(e.getMouseDownScreenPosition());
    if (display == nullptr)
        return;
    // x from the screen: the ruler moves under the pointer while it scrolls.
    const juce::Point<int> now = DragPoint(*display, e.getScreenPosition(), e.getPosition().y, mDisplayMouse);
    const int dx = now.x - mLastMouseX;
    const int dy = now.y - mLastMouseY;
    // x is stored at every event, but y only when a branch below acts, so small vertical moves add
    // up until they reach half the band's height.
    mLastMouseX = now.x;
    if (std::abs(dx) > std::abs(dy))
    {
        ScrollBy(dx);
        mLastMouseY = now.y;
        mDragLatched = true;
    }
    else if (mDragLatched || std::abs(dy) >= BandHeight() / 2)
    {
        // The event that passes the threshold only latches the drag, with a step of 0, so the zoom
        // does not jump by the distance gathered so far. After that each pixel counts 1%: 10
        // pixels down at zoom 2 give 2.2.
        const float step = mDragLatched ? static_cast<float>(dy) : 0.0f;
        mZoom = std::clamp(mZoom * (1.0f + step * 0.01f), 1.0f, static_cast<float>(mMaxZoom));
        ApplyZoom();
        mLastMouseY = now.y;
        mDragLatched = true;
    }
    EmitZoomChanged();
}

void TimeRuler::Release(const juce::MouseEvent& e)
{
    // Both flags are cleared, so the next press has to pass the vertical threshold again.
    mPressInBand = false;
    mDragLatched = false;
    if (!mDisplayMouse)
        SmartComponent::EndHiddenCursorDrag(e, {}, false);
}

void TimeRuler::DoubleClick()
{
    if (!mZoomReset)
        return;
    // With the automatic reset on, the zoom is left to whoever listens to the signal; the call
    // after this branch then announces the window as it stands.
    if (mAutoZoomResetOn)
        mAutoZoomReset();
    else
        ResetZoomTo(0.0f);
    EmitZoomChanged();
}

void TimeRuler::Wheel(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (mTrackpadScroll)
    {
        // A deltaX of 0.1 scrolls 30 pixels; the fraction of a pixel is dropped.
        ScrollBy(static_cast<int>(wheel.deltaX * 300.0f));
        EmitZoomChanged();
    }
    // The parent gets the event whether or not the ruler scrolled, so an outer view can still
    // react to it.
    if (juce::Component* parent = getParentComponent())
        parent->mouseWheelMove(e.getEventRelativeTo(parent), wheel);
}

void TimeRuler::Magnify(const juce::MouseEvent& e, float scale)
{
    // A scale of zero, NaN or infinity is kept out of mZoom, which later zooms multiply further.
    if (mTrackpadZoom && std::isfinite(scale) && scale > 0.0f)
    {
        const int x = e.getPosition().x;
        mAnchorRatio = getWidth() > 0 ? static_cast<float>(x) / static_cast<float>(getWidth()) : 0.0f;
        // Anchors the point under the pointer, so it stays in place while the ruler grows around
        // it.
        mAnchorPosition = x + getX();
        mZoom = std::clamp(mZoom * scale, 1.0f, static_cast<float>(mMaxZoom));
        ApplyZoom();
        EmitZoomChanged();
    }
    if (juce::Component* parent = getParentComponent())
        parent->mouseMagnify(e.getEventRelativeTo(parent), scale);
}

// Lists the marks for the clip, widened by a label on both sides. With 10 pixels a unit, clipX
// 500, clipWidth 200, labels 40 wide and a label step of 5, a is 46 and start 45, while b is 74
// and end 75.
std::vector<RulerTick> TimeRuler::Ticks(int labelWidth, int clipX, int clipWidth) const
{
    std::vector<RulerTick> ticks;
    if (mMaxTime <= 0.0f || getWidth() <= 0)
        return ticks;
    const float px = static_cast<float>(getWidth()) / mMaxTime;
    const auto [step, labelStep] = ChooseGraduationSteps(mSteps, px, labelWidth);
    const float w = static_cast<float>(labelWidth);
    const float a = (static_cast<float>(clipX) - w) / px;
    // Starting on a multiple of the label step keeps marks and labels in the same places whichever
    // part is repainted. Left of the ruler's beginning, start is 0.
    const float start = std::max(0.0f, a - std::fmod(a, labelStep));
    const float b = (static_cast<float>(clipX) - w + std::max(0.0f, static_cast<float>(clipWidth) + 2.0f * w)) / px;
    const float end = std::min(mMaxTime, b + labelStep - std::fmod(b, labelStep));
    // With no step wide enough (a long time on a narrow ruler) one tick a unit would be millions:
    // one a pixel of the painted columns at most.
    const std::size_t most = static_cast<std::size_t>(std::max(clipWidth, 0) + 2 * std::max(labelWidth, 0)) + 1;
    for (std::size_t k = 0; ticks.size() < most; ++k)
    {
        // Multiplying by k, not adding step each time, keeps rounding errors from piling up.
        const float t = start + static_cast<float>(k) * step;
        if (t > end)
            break;
        // When the marks are at least a label apart, each gets a text; otherwise only the
        // multiples of the label step do.
        const bool labelled = step * px >= w || std::fmod(t, labelStep) == 0.0f;
        ticks.push_back({static_cast<int>(t * px), labelled, labelled ? GraduationText(t) : std::string()});
    }
    return ticks;
}

void TimeRuler::PaintBackground(juce::Graphics& g)
{
    const int band = PaintBand(g);
    if (mMaxTime == 0.0f)
        return;
    const juce::Font font = GetTextPart().GetFont();
    g.setFont(font);
    // std::to_string writes six decimals, so a maximum time of 60 is measured as "60.250000". This
    // width also decides how far apart Ticks sets the labels.
    const int labelWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(std::to_string(mMaxTime + 0.25f))));
    const juce::Rectangle<int> clip = g.getClipBounds();
    DrawGraduation(g, Ticks(labelWidth, clip.getX(), clip.getWidth()), labelWidth, band, TextColour(), LineColour());
}

} // namespace Norvane::JuceNorvaneLib::Widgets
