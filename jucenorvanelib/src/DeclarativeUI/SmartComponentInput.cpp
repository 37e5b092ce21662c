// Input, visibility and looks of SmartComponent: toolkit callbacks turned into signals, listener
// calls and "gui_event" lines. Every callback runs its work through GuiBorder, so a slot's or a
// listener's exception stops here instead of unwinding into the toolkit's event loop.
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SmartComponent.h"

#include "DeclarativeUI/AccessibilityLayersManager.h"

#include <set>

#include "CLog.h"

#include <atomic>
#include <cmath>
#include <mutex>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

// Walks a copy of the set and checks the live set before each call. If A removes B during its own
// notification, B is still in the copy but is skipped; a listener added meanwhile waits for the
// next event.
template <class Call>
void SmartComponent::ForEachListener(Call&& call)
{
    // A listener may unregister (or be destroyed) from inside its notification.
    const auto listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        if (mListeners.count(listener) != 0)
            call(*listener);
}

// Runs the same walk through a std::function, so callers elsewhere do not need the body of the
// template above, which is defined in this source file.
void SmartComponent::NotifyListeners(const std::function<void(ISmartComponentListener&)>& call)
{
    ForEachListener(call);
}

// Links both sides: the listener records the widget and the widget records the listener. The
// pointer is used at once for its name, so it must not be null.
void SmartComponent::AddListener(ISmartComponentListener* listener)
{
    Log().Log("gui", CLog::Debug, "Add Listeners for widget ", GetTitle(), " : ", listener->GetListenerName());
    listener->mWatched.insert(this);
    mListeners.insert(listener);
}

void SmartComponent::RemoveListener(ISmartComponentListener* listener)
{
    if (mListeners.count(listener) != 0)
    {
        Log().Log("gui", CLog::Debug, "Remove Listeners for widget ", GetTitle(), " : ",
                  listener->GetListenerName());
        mListeners.erase(listener);
    }
    // The back link is erased even if the widget did not hold the listener. A listener that
    // reports it is being destroyed keeps its mWatched set untouched here.
    if (listener != nullptr && !listener->IsDestroying())
        listener->mWatched.erase(this);
}

bool SmartComponent::IsDisabledInTree() const
{
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (!c->isEnabled())
            return true;
    return false;
}

// The false leaves children out, so a mouse over a child does not count as hovering over this
// component. The forced flag lets keyboard activation and SetForcedHover show the hover look
// without a mouse.
bool SmartComponent::IsHovered() const
{
    return mForcedHover || isMouseOver(false);
}

// JUCE repaints by itself for real mouse activity, but it knows nothing of a forced hover, so that
// repaint has to be requested here.
void SmartComponent::RepaintOnMouseActivity()
{
    if (IsRepaintingOnMouseActivity())
        RepaintPaintingBounds();
}

void SmartComponent::SetForcedHover(bool hovered, const juce::MouseEvent* event)
{
    // The flag changes before the handlers run, so a listener that asks IsHovered() on a forced
    // enter already gets true. Without an event the look changes and no signal or listener call
    // follows.
    mForcedHover = hovered;
    RepaintOnMouseActivity();
    if (event == nullptr)
        return;
    if (hovered)
        mouseEnter(*event);
    else
        mouseExit(*event);
}

void SmartComponent::SetUrl(const std::string& url)
{
    mUrl = url;
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

// The coordinates are the caller's; the sizes are read here. A typical result is "Component ok
// (x:3,y:4)(w:80,h:20) Parent main (w:400,h:300)", and a component without a parent ends after its
// own size.
std::string SmartComponent::DescribeForLog(int x, int y) const
{
    std::string text = "Component " + GetTitle() + " (x:" + std::to_string(x) + ",y:" + std::to_string(y) + ")"
                       + "(w:" + std::to_string(getWidth()) + ",h:" + std::to_string(getHeight()) + ")";
    if (const auto* parent = getParentComponent())
        text += " Parent " + parent->getName().toStdString() + " (w:" + std::to_string(parent->getWidth())
                + ",h:" + std::to_string(parent->getHeight()) + ")";
    return text;
}

void SmartComponent::LogGuiEvent(const char* eventName, const juce::MouseEvent& e) const
{
    // The description is built only for a line that is written: mouse moves come often.
    if (Log().IsEnabled("gui_event", CLog::Info))
        Log().Log("gui_event", CLog::Info, eventName, " ", DescribeForLog(e.x, e.y), " on component ", GetTitle());
}

// Builds the event for a click that comes from the keyboard: position (0, 0), no modifiers, no
// pressure, zero clicks and this component as both target and originator. Listeners must not read
// a real mouse position from it.
juce::MouseEvent SmartComponent::MakeSyntheticMouseEvent()
{
    const juce::Point<float> origin;
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), origin, juce::ModifierKeys(), 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, this, this, juce::Time(), origin, juce::Time(), 0, false);
}

void SmartComponent::mouseEnter(const juce::MouseEvent& e)
{
    GuiBorder::Run("mouseEnter", [&] {
        // The signal carries 1 on entering and 0 on leaving. Neither handler tests IsInputBlocked,
        // so hovering is reported for a blocked component too.
        Emit("MouseHover", mSignals.mouseHover, 1);
        LogGuiEvent("Enter", e);
        ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMouseEnter(this, e); });
    });
}

void SmartComponent::mouseExit(const juce::MouseEvent& e)
{
    GuiBorder::Run("mouseExit", [&] {
        Emit("MouseHover", mSignals.mouseHover, 0);
        LogGuiEvent("Exit", e);
        ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMouseExit(this, e); });
    });
}

void SmartComponent::mouseDown(const juce::MouseEvent& e)
{
    // The signals and the log line come before the input check, so they also go out for a blocked
    // component. The link and the listener calls come after it.
    GuiBorder::Run("mouseDown", [&] {
        Emit("MouseDown", mSignals.mouseDown, GetTitle());
        Emit("MouseDownVoid", mSignals.mouseDownVoid);
        Emit("MouseClick", mSignals.mouseClick, 1);
        // Bit 0 of mDebugEvents raises this line from Info to Notice, so it can be seen where the
        // ordinary event lines are filtered out.
        if ((mDebugEvents & 1) != 0)
        {
            if (Log().IsEnabled("gui_event", CLog::Notice))
                Log().Log("gui_event", CLog::Notice, "Down ", DescribeForLog(e.x, e.y), " on component ", GetTitle());
        }
        else
            LogGuiEvent("Down", e);
        if (IsInputBlocked())
            return;
        if (!mUrl.empty())
            juce::URL(juce::String::fromUTF8(mUrl.c_str())).launchInDefaultBrowser();
        // mClickOnMouseDown decides whether the click belongs to the press or to the release.
        // mouseUp tests the opposite condition, so a press and release give one click as long as
        // the flag does not change in between.
        if (mClickOnMouseDown)
            ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentClicked(this, e); });
        ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMouseDown(this, e); });
    });
}

void SmartComponent::mouseUp(const juce::MouseEvent& e)
{
    GuiBorder::Run("mouseUp", [&] {
        Emit("MouseUpVoid", mSignals.mouseUpVoid);
        Emit("MouseClick", mSignals.mouseClick, 0);
        LogGuiEvent("Up", e);
        // Leaves the lambda after the signals were emitted, as in mouseDown: blocking input
        // silences the listeners, not the signals.
        if (IsInputBlocked())
            return;
        if (!mClickOnMouseDown)
            ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentClicked(this, e); });
        ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMouseUp(this, e); });
    });
}

void SmartComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    GuiBorder::Run("mouseDoubleClick", [&] {
        Emit("MouseDoubleClickVoid", mSignals.mouseDoubleClickVoid);
        LogGuiEvent("Double Click", e);
        ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentDoubleClicked(this, e); });
    });
}

void SmartComponent::mouseMove(const juce::MouseEvent& e)
{
    GuiBorder::Run("mouseMove", [&] {
        LogGuiEvent("Move", e);
        if (!IsInputBlocked())
            ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMouseMove(this, e); });
        // Debugging a description: the window title names the component under the mouse.
        if ((mDebugEvents & 1) != 0)
            getTopLevelComponent()->setName(juce::String::fromUTF8(DescribeForLog(e.x, e.y).c_str()));
    });
}

void SmartComponent::mouseDrag(const juce::MouseEvent& e)
{
    GuiBorder::Run("mouseDrag", [&] {
        LogGuiEvent("Drag", e);
        if (!IsInputBlocked())
            ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMouseDrag(this, e); });
        // Sent after the listeners and also while input is blocked. The value is relative to this
        // component, so a drag above its top edge gives a negative number.
        Emit("ComponentDraggedY", mSignals.componentDraggedY, e.y);
    });
}

namespace {

// A component below a disabled ancestor is reachable only when it reacts while disabled. The
// toolkit tells a component's own disabled flag apart only while its ancestors are enabled, so a
// component disabled itself inside a disabled ancestor counts as below that ancestor.
bool IsFocusCandidate(juce::Component& c)
{
    // isShowing() also needs visible ancestors, so a visible component inside a hidden panel is
    // turned down here.
    if (!c.isShowing() || !c.getWantsKeyboardFocus())
        return false;
    const juce::AccessibilityHandler* handler = c.getAccessibilityHandler();
    if (handler == nullptr || handler->getRole() == juce::AccessibilityRole::ignored
        || handler->getCurrentState().isIgnored())
        return false;
    if (c.isEnabled())
        return true;
    const auto* smart = dynamic_cast<const SmartComponent*>(&c);
    // With an enabled parent, a component that got this far is disabled by its own flag and is
    // refused. With a disabled parent it is accepted if it is a SmartComponent that reacts while
    // disabled.
    const bool parentEnabled = c.getParentComponent() == nullptr || c.getParentComponent()->isEnabled();
    return smart != nullptr && !parentEnabled && smart->GetReactToMouseWhenDisabled();
}

} // namespace

juce::Component* SmartComponent::FindFocusCandidate(bool forwards) const
{
    // Used without a null check: keyPressed enters the Tab path only when the component has a
    // layer.
    AccessibilityLayer* layer = mAccessibilityLayer;
    juce::Component* candidate = layer->GetNextFocusCandidate(this, forwards);
    // A keep-focus layer goes round: a round that finds no candidate ends the search.
    std::set<const juce::Component*> passed;
    // Ends with a usable component, with null when the layers have no further candidate, or with
    // null when a candidate comes up twice. If A and B go round and neither can take the focus,
    // the visits are A, B, A, and the second A ends the search.
    while (candidate != nullptr && !IsFocusCandidate(*candidate))
    {
        if (!passed.insert(candidate).second)
            return nullptr;
        // Each next try starts from the passed-over candidate's own layer.
        if (const auto* smart = dynamic_cast<const SmartComponent*>(candidate);
            smart != nullptr && smart->mAccessibilityLayer != nullptr)
            layer = smart->mAccessibilityLayer;
        // The layer is moved on to the rejected candidate before it is asked for the one after it.
        layer->AdvanceCurrentCandidate(candidate);
        candidate = layer->GetNextFocusCandidate(candidate, forwards);
    }
    return candidate;
}

// Tab searches forwards and Shift+Tab backwards. False means there was nothing to focus, and
// keyPressed then reports the key as unused.
bool SmartComponent::HandleTabKey(const juce::KeyPress& key)
{
    juce::Component* target = FindFocusCandidate(!key.getModifiers().isShiftDown());
    // Past either end the focus goes round to the very first component, whichever the direction.
    if (target == nullptr)
        target = AccessibilityLayersManager::FindEdgeComponent(mAccessibilityLayer->GetRoot(), true);
    if (target == nullptr)
        return false;
    target->grabKeyboardFocus();
    return true;
}

bool SmartComponent::HandleShortcutKey(const juce::KeyPress& key)
{
    juce::Component* target = mAccessibilityLayer->GetManager().FindShortcut(key);
    if (target == nullptr)
        return false;
    // A shortcut moves the focus to its target; it does not click it.
    target->grabKeyboardFocus();
    return true;
}

bool SmartComponent::keyPressed(const juce::KeyPress& key)
{
    // Lives outside the lambda so that a value set before an exception is still returned. JUCE
    // offers a key to the parent component when the answer is false.
    bool used = false;
    GuiBorder::Run("keyPressed", [&] {
        const int code = key.getKeyCode();
        if (mAccessibilityLayer != nullptr)
        {
            // The order sets the priority: Tab never reaches the shortcut lookup, while a shortcut
            // found for Return, an arrow or Escape takes the key before the branches below.
            if (code == juce::KeyPress::tabKey)
            {
                used = HandleTabKey(key);
                return;
            }
            if (HandleShortcutKey(key))
            {
                used = true;
                return;
            }
        }
        if (code == juce::KeyPress::returnKey)
        {
            if (!mReturnKeyClicks)
            {
                // The listeners are told, but the key stays unused, so a parent may still act on
                // it.
                ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentReturnKey(this); });
                return;
            }
            const juce::MouseEvent event = MakeSyntheticMouseEvent();
            // A full click: press, hover look on, release, hover look off. Both handlers run in a
            // GuiBorder of their own, so an exception from a slot or listener ends there and the
            // forced hover is still cleared.
            mouseDown(event);
            mForcedHover = true;
            RepaintOnMouseActivity();
            mouseUp(event);
            mForcedHover = false;
            RepaintOnMouseActivity();
            used = true;
        }
        else if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
        {
            const bool isUp = code == juce::KeyPress::upKey;
            // The call stands left of the ||, so every listener is asked even after one has used
            // the key. With the operands swapped, the first true would silence the rest.
            ForEachListener([&](ISmartComponentListener& l) { used = l.onSmartComponentArrowKey(this, isUp) || used; });
        }
        else if (code == juce::KeyPress::escapeKey)
            ForEachListener([&](ISmartComponentListener& l) { used = l.onSmartComponentEscapeKey(this) || used; });
    });
    return used;
}

void SmartComponent::focusGained(FocusChangeType)
{
    GuiBorder::Run("focusGained",
                   [&] { ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentFocusGained(this); }); });
}

void SmartComponent::focusLost(FocusChangeType)
{
    GuiBorder::Run("focusLost",
                   [&] { ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentFocusLost(this); }); });
}

void SmartComponent::resized()
{
    GuiBorder::Run("resized", [&] {
        // Children are laid out first, so listeners find them in their new places.
        LayoutChildren();
        ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentResized(this); });
    });
}

void SmartComponent::moved()
{
    GuiBorder::Run("moved",
                   [&] { ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMoved(this); }); });
}

// ---------------------------------------------------------------- looks

Graphics::NDrawable& SmartComponent::GetCurrentDrawable()
{
    // Disabled wins over hovered, so a disabled component under the mouse keeps its disabled look.
    // The normal look is the component itself, which is a drawable too.
    if (IsDisabledInTree())
        return mDisableDrawable;
    if (IsHovered())
        return mHoverDrawable;
    return *this;
}

void SmartComponent::SetHoverColour(juce::Colour colour)
{
    // Just this exact value means "no colour". Another fully transparent one, such as 0x00000000,
    // counts as a colour and is written.
    const bool set = colour.getARGB() != 0x00FFFFFFu;
    if (set)
        mHoverDrawable.GetBackground().WriteColour(colour);
    else
        mHoverDrawable.GetBackground().ClearColour();
    // Overrides any earlier choice about repainting on mouse activity, in both directions.
    SetRepaintsOnMouseActivity(set);
}

void SmartComponent::SetRepaintsOnMouseActivity(bool on)
{
    mRepaintOnMouseActivity = on;
    setRepaintsOnMouseActivity(on);
}

void SmartComponent::DrawableChanged(Graphics::IDrawable&)
{
    // The whole painting area, whichever look or part changed: a part's own area is not worth
    // finding for widgets this small, and a change of a look not shown costs one repaint.
    RepaintPaintingBounds();
}

// ---------------------------------------------------------------- hidden-cursor drags

namespace {

std::once_flag gCursorWarpDecided;
// Atomic because readers do not pass through the once_flag; until the decision is made they see
// false.
std::atomic<bool> gCursorWarp{false};

} // namespace

// The first call decides for the whole process. After SetCursorWarpOnce(false), a later call with
// true changes nothing.
void SmartComponent::SetCursorWarpOnce(bool on)
{
    std::call_once(gCursorWarpDecided, [on] { gCursorWarp = on; });
}

bool SmartComponent::IsCursorWarpOn()
{
    return gCursorWarp;
}

void SmartComponent::EndHiddenCursorDrag(const juce::MouseEvent& e, juce::Point<int> point, bool usePoint)
{
    // Unbounded movement ends before the cursor is placed, so that the final position is set in
    // normal mouse mode.
    e.source.enableUnboundedMouseMovement(false);
    auto& desktop = juce::Desktop::getInstance();
    const float s = desktop.getGlobalScaleFactor();
    // Detaching the mouse from the cursor has no X11 counterpart: the cursor is only moved.
    if (IsCursorWarpOn())
        desktop.setMousePosition(juce::Point<float>(-s, -s).roundToInt());
    // The cursor goes to the given point or, without one, back to where the drag began. That
    // position is relative to the event's component and is converted to global coordinates when
    // there is one.
    juce::Point<int> target = point;
    if (!usePoint)
        target = e.eventComponent != nullptr ? e.eventComponent->localPointToGlobal(e.mouseDownPosition).roundToInt()
                                             : e.mouseDownPosition.roundToInt();
    // The target is multiplied by the global scale: at 1.5, (100, 40) becomes (150, 60).
    desktop.setMousePosition((target.toFloat() * s).roundToInt());
}

// ---------------------------------------------------------------- visibility and text

void SmartComponent::setVisible(bool shouldBeVisible)
{
    GuiBorder::Run("setVisible", [&] {
        // Read before anything changes, since the Switch signals below need the old state.
        const bool wasVisible = isVisible();
        // The wish is kept even if a listener refuses it.
        mWantedVisible = shouldBeVisible;
        // Every listener is asked, even after one refused.
        bool allowed = true;
        ForEachListener([&](ISmartComponentListener& l) {
            allowed = l.onSmartComponentVisibilityChanging(this, shouldBeVisible) && allowed;
        });
        if (allowed)
        {
            juce::Component::setVisible(shouldBeVisible);
            // isShowing() and not the requested value: a component made visible inside a hidden
            // parent is still not on screen.
            OnShowingChanged(isShowing());
            for (const ChildEntry& entry : mChildren)
                entry.child->visibilityChanged();
        }
        // From here on the signals follow the requested value, not the listeners' answers. Calling
        // setVisible(true) on a visible component emits IsVisible but not SwitchToVisible.
        Emit("VisibilityChanged", mSignals.visibilityChanged, shouldBeVisible ? 1 : 0);
        if (shouldBeVisible)
        {
            Emit("IsVisible", mSignals.isVisible);
            if (!wasVisible)
                Emit("SwitchToVisible", mSignals.switchToVisible);
        }
        else
        {
            Emit("IsNotVisible", mSignals.isNotVisible);
            if (wasVisible)
                Emit("SwitchToNotVisible", mSignals.switchToNotVisible);
        }
    });
}

// Goes down the tree: own listeners first, then the children, then the own signal, so IsShown of a
// parent comes after those of its children. A hidden child is passed over with its whole subtree,
// as its showing state does not change.
void SmartComponent::OnShowingChanged(bool showing)
{
    ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentShowingChanged(this, showing); });
    for (const ChildEntry& entry : mChildren)
        if (entry.child->isVisible())
            entry.child->OnShowingChanged(showing);
    Emit("IsShown", mSignals.isShown, showing ? 1 : 0);
}

// Any value from 1 up opens, while 0 and negative values close; CloseOrOpen is the mirror image.
void SmartComponent::OpenOrClose(int value)
{
    if (value >= 1)
        OpenComponent();
    else
        CloseComponent();
}

void SmartComponent::CloseOrOpen(int value)
{
    if (value >= 1)
        CloseComponent();
    else
        OpenComponent();
}

void SmartComponent::enablementChanged()
{
    GuiBorder::Run("enablementChanged", [&] {
        // The state includes the ancestors: enabling a component inside a disabled parent still
        // sends 0.
        Emit("EnablementChanged", mSignals.enablementChanged, IsDisabledInTree() ? 0 : 1);
        RepaintPaintingBounds();
    });
}

void SmartComponent::SetText(std::string_view text)
{
    if (GetText() == text)
        return;
    NDrawable::SetText(text);
    // The text is read back from the drawable, so the signal and the fitting use what was stored.
    // Being a copy, it does not change if a slot sets another text.
    const std::string now = GetText();
    Emit("TextChanged", mSignals.textChanged, now);
    Emit("TextChangedVoid", mSignals.textChangedVoid);
    // Fitting the height also needs layout mode 1. In another mode the width branch is tried, and
    // since the two fit flags exclude each other, the size then stays as it is.
    if (GetTextPart().GetLayoutMode() == 1 && mFitHeightToText)
        FitHeightToText(now, 0);
    else if (mFitWidthToText)
        FitWidthToText();
    RepaintPaintingBounds();
}

// Switching one fit on clears the other; switching it off leaves the other alone, so both can be
// off but not both on through these setters.
void SmartComponent::SetFitHeightToText(bool on)
{
    mFitHeightToText = on;
    if (on)
        mFitWidthToText = false;
}

void SmartComponent::SetFitWidthToText(bool on)
{
    mFitWidthToText = on;
    if (on)
        mFitHeightToText = false;
}

void SmartComponent::SetAlpha(bool recursive, float alpha)
{
    setAlpha(juce::jlimit(0.0f, 1.0f, alpha));
    if (!recursive)
        return;
    // Children receive the unclamped value and each limits it itself: 1.4 becomes 1.0 at every
    // level.
    for (const ChildEntry& entry : mChildren)
        entry.child->SetAlpha(true, alpha);
}

void SmartComponent::FitWidthToText()
{
    const juce::Font font = GetTextPart().GetFont();
    // A space on either side of the text is measured as well, which leaves a small margin even
    // with no padding.
    const float measured = font.getStringWidthFloat(juce::String::fromUTF8((" " + GetText() + " ").c_str()));
    // Rounded up so that the last pixel is not cut off: a measured 52.3 with padding 4 gives 53 +
    // 8 = 61.
    const int width = static_cast<int>(std::ceil(measured)) + 2 * mPaddingForFitToText;
    setSize(width, getHeight());
    UpdateChildRelativeBounds();
}

void SmartComponent::FitHeightToText(std::string_view text, int extra)
{
    const juce::Font font = GetTextPart().GetFont();
    // One line of the font is the height for empty text.
    float height = font.getHeight();
    if (!text.empty())
    {
        juce::AttributedString attributed(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
        attributed.setFont(font);
        juce::TextLayout layout;
        // Wraps at the current width, so the width must be set before the height is fitted. The
        // lower limit of 1 covers a component that has no width yet.
        layout.createLayout(attributed, static_cast<float>(juce::jmax(1, getWidth())));
        height = layout.getHeight();
    }
    // A layout height of 33.2 with extra 0 and padding 4 gives 34 + 8 = 42.
    const int fitted = static_cast<int>(std::ceil(height)) + extra + 2 * mPaddingForFitToText;
    setSize(getWidth(), fitted);
    UpdateChildRelativeBounds();
}

void SmartComponent::SetSizeFromImage(const std::string& key)
{
    int width = 0, height = 0;
    if (!GetImageSize(key, width, height))
        return;
    // A size already set is kept, and the image fills in what is missing: a component of 0 by 20
    // with an image of 64 by 32 becomes 64 by 20. If the image size is not available, the bounds
    // stay untouched.
    setBounds(getX(), getY(), getWidth() > 0 ? getWidth() : width, getHeight() > 0 ? getHeight() : height);
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
