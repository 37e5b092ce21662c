/*
 * Gives the nodes of a controller-screen tree their shared behaviour: ownership of children,
 * visibility, event routing and limited-rate display. Events travel down from parent to child
 * until one handles them, while messages travel up through SendSysex until an override takes them.
 * Display sends at once and starts the refresh timer; calls made while it runs are merged into one
 * send when it fires. Nothing is displayed, signalled as shown or hidden, or handled by a
 * component before SetBuilt.
 */
#include "MidiOut/Controllers/SysexComponent.h"

#include "Signals/SignatureTraits.h"
#include "Description/NColour.h"

#include "CLog.h"

#include <functional>

namespace Norvane::WrapperLib {

using JuceNorvaneLib::DeclarativeUI::SignatureOf;

SysexComponent::SysexComponent(std::string_view name) : mName(name)
{
    RegisterSignal("Shown", SignatureOf<void()>, &mShown);
    RegisterSignal("Hidden", SignatureOf<void()>, &mHidden);
    RegisterSignal("VisibilityChanged", SignatureOf<void(int)>, &mVisibilityChanged);

    using TextSlot = std::function<void(const std::string&)>;
    using IntSlot = std::function<void(int)>;
    RegisterSlot("SetText", SignatureOf<void(const std::string&)>, TextSlot([this](const std::string& text) {
                     mText = text;
                     Display(true);
                 }));
    RegisterSlot("SetColor", SignatureOf<void(const std::string&)>, TextSlot([this](const std::string& text) {
                     if (text.empty())
                         return ClearColour();
                     // Parsed first: a malformed text leaves the earlier colour.
                     SetColour(JuceNorvaneLib::LookAndFeel::NColour::ParseHexColour(text).getARGB());
                     Display(true);
                 }));
    RegisterSlot("ResetColor", SignatureOf<void()>, std::function<void()>([this] { ClearColour(); }));
    // Taking a number lets both slots be wired to a signal such as a button's "ToggleStatus":
    // ShowComponent(0) hides and HideComponent(0) shows.
    RegisterSlot("ShowComponent", SignatureOf<void(int)>, IntSlot([this](int show) {
                     if (SetVisibleFlag(show != 0))
                         UpdateVisibility();
                 }));
    RegisterSlot("HideComponent", SignatureOf<void(int)>, IntSlot([this](int hide) {
                     if (SetVisibleFlag(hide == 0))
                         UpdateVisibility();
                 }));
}

SysexComponent::~SysexComponent()
{
    // Nothing may call into this component once its members start going.
    DisconnectIncoming();
    stopTimer(kRefresh);
    mShown.disconnect_all_slots();
    mHidden.disconnect_all_slots();
    mVisibilityChanged.disconnect_all_slots();
    // Children are removed last to first while this object's members still exist, since each child
    // holds a plain pointer to its parent.
    while (!mChildren.empty())
        mChildren.pop_back();
}

void SysexComponent::timerCallback(int timerId)
{
    if (timerId != kRefresh)
        return;
    if (mDisplayPending)
    {
        NORVANE_LOG("controllers", CLog::Debug, mName, " DisplayImpl() in timerCallback()");
        SendPendingDisplay();
    }
    // Stopped even after a send, so the next Display goes out immediately instead of waiting for
    // another period.
    stopTimer(kRefresh);
}

void SysexComponent::SendPendingDisplay()
{
    DisplayImpl();
    mDisplayPending = false;
}

void SysexComponent::OnTreeBuilt(SysexShared&) {}

void SysexComponent::SetBuilt()
{
    mBuilt = true;
}

bool SysexComponent::HandleControllerEvent(const ControllerEvent&)
{
    return false;
}

void SysexComponent::SendSysex(const std::vector<std::uint8_t>& message)
{
    // A root that does not override this drops the message.
    if (mParent != nullptr)
        mParent->SendSysex(message);
}

void SysexComponent::Display(bool recursive)
{
    NORVANE_LOG("controllers", CLog::Info, "Display component ", mName);
    const bool displayChildren = DisplaysChildren();
    if (mBuilt && IsEffectivelyVisible())
    {
        // With three texts set in quick succession, the first is sent at once, the second only
        // marks a display as pending, and the third goes out when the timer fires, because
        // DisplayImpl runs just once then.
        if (isTimerRunning(kRefresh))
            mDisplayPending = true;
        else if (mDisplayOnRequest && !mDisplayRequested)
            return;
        else
        {
            DisplayImpl();
            mDisplayPending = false;
            // In on-request mode one request pays for one display and no timer is started; further
            // calls return early, without visiting the children, until the next request.
            if (mDisplayOnRequest)
                mDisplayRequested = false;
            else
            {
                NORVANE_LOG("controllers", CLog::Debug, "startTimer(Refresh) in ", mName);
                startTimer(kRefresh, kRefreshMs);
            }
        }
    }
    if (recursive && displayChildren)
        for (const std::unique_ptr<SysexComponent>& child : mChildren)
            child->Display(true);
}

// The signals report the effective state, not a change: when a parent is shown, a child whose own
// flag is off emits Hidden again.
void SysexComponent::UpdateVisibility()
{
    if (!mBuilt)
        return;
    if (IsEffectivelyVisible())
    {
        mVisibilityChanged(1);
        mShown();
    }
    else
    {
        mVisibilityChanged(0);
        mHidden();
        // A send still pending must not reach the controller from a hidden component; the Display
        // call made when it is shown again replaces it.
        stopTimer(kRefresh);
    }
    for (const std::unique_ptr<SysexComponent>& child : mChildren)
        child->UpdateVisibility();
    Display(true);
}

// Takes ownership; child must not be null. The returned reference stays valid as more children are
// added, because the vector moves the pointers and not the components. The order of adding is also
// the order of display and of event offers.
SysexComponent& SysexComponent::AddChild(std::unique_ptr<SysexComponent> child)
{
    child->mParent = this;
    mChildren.push_back(std::move(child));
    return *mChildren.back();
}

bool SysexComponent::OfferControllerEvent(const ControllerEvent& event)
{
    // A hidden component shuts out its whole subtree. Otherwise the component comes before its
    // children, and the first to return true ends the search.
    if (!IsEffectivelyVisible())
        return false;
    if (mBuilt && HandleControllerEvent(event))
        return true;
    for (const std::unique_ptr<SysexComponent>& child : mChildren)
        if (child->OfferControllerEvent(event))
            return true;
    return false;
}

void SysexComponent::SetColour(std::uint32_t argb)
{
    mColour = argb;
    mHasColour = true;
}

void SysexComponent::ClearColour()
{
    // mColour keeps its old value, so mHasColour has to be checked before the colour is used.
    mHasColour = false;
}

// Emits and redraws nothing itself; true tells the caller that the flag changed and
// UpdateVisibility is due.
bool SysexComponent::SetVisibleFlag(bool visible)
{
    if (mVisible == visible)
        return false;
    mVisible = visible;
    return true;
}

bool SysexComponent::IsEffectivelyVisible() const
{
    for (const SysexComponent* c = this; c != nullptr; c = c->mParent)
        if (!c->mVisible)
            return false;
    return true;
}

} // namespace Norvane::WrapperLib
