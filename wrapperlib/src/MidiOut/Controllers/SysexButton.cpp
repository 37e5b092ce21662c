/*
 * Turns the press and release events of one physical button into a toggle state, signals and a
 * redraw. A press only starts the long-press timer; the toggle changes on release, through
 * SetToggleState, which also serves the "Press" slot. If the timer fires first, OnLongPress sets a
 * flag that the release then consults. SetAttributes fills in the active text and colour, falling
 * back on the component's ordinary ones.
 */
#include "MidiOut/Controllers/SysexButton.h"

#include "MidiOut/Controllers/SysexShared.h"

#include "Description/AttributeUtils.h"
#include "Description/XmlElements.h"
#include "Signals/SignatureTraits.h"
#include "Description/NColour.h"

#include "CLog.h"
#include "XMLIndexReaders.h"
#include "XMLUtils.h"

#include <functional>
#include <limits>

namespace Norvane::WrapperLib {

namespace {

namespace UI = JuceNorvaneLib::DeclarativeUI;
using JuceNorvaneLib::LookAndFeel::NColour;
using UI::SignatureOf;
using UI::XmlElements::AttributeOf;
using UI::XmlElements::TagOf;

} // namespace

SysexButton::SysexButton(std::string_view name, std::optional<std::uint64_t> index)
    : SysexComponent(name), mIndex(index)
{
    // Display(true) on a button therefore stops at the button itself and does not go down to its
    // children.
    SetDisplaysChildren(false);
    RegisterSignal("ToggleOn", SignatureOf<void()>, &mToggleOn);
    RegisterSignal("ToggleOff", SignatureOf<void()>, &mToggleOff);
    RegisterSignal("ToggleStatus", SignatureOf<void(int)>, &mToggleStatus);
    RegisterSignal("ButtonPressed", SignatureOf<void(int)>, &mButtonPressed);
    RegisterSignal("ButtonLongPressed", SignatureOf<void()>, &mButtonLongPressed);

    using TextSlot = std::function<void(const std::string&)>;
    // Press(1, 0) switches the button on without emitting the toggle signals; the redraw still
    // happens.
    RegisterSlot("Press", SignatureOf<void(int, int)>,
                 std::function<void(int, int)>([this](int on, int notify) { SetToggleState(on > 0, notify > 0); }));
    RegisterSlot("SetTextActive", SignatureOf<void(const std::string&)>, TextSlot([this](const std::string& text) {
                     mActiveText = text;
                     Display(true);
                 }));
    RegisterSlot("SetColorActive", SignatureOf<void(const std::string&)>, TextSlot([this](const std::string& text) {
                     if (text.empty())
                         mActiveColour.reset();
                     else
                         mActiveColour = NColour::ParseHexColour(text).getARGB();
                 }));
}

SysexButton::~SysexButton()
{
    // Repeated from the base destructor because the slots and the timer callback use members of
    // this class, which are gone once the base destructor runs.
    DisconnectIncoming();
    stopTimer(kLongPress);
}

void SysexButton::timerCallback(int timerId)
{
    if (timerId != kLongPress)
        return SysexComponent::timerCallback(timerId);
    // The timer repeats until stopped, so this makes a long press fire once per hold. OnLongPress
    // comes before the signal, so listeners find LongPressHappened() true.
    stopTimer(kLongPress);
    OnLongPress();
    mButtonLongPressed();
}

bool SysexButton::HandleControllerEvent(const ControllerEvent& event)
{
    // A button without an index takes no event. Both sides are compared as 32-bit values.
    if (event.mKind != ControllerEvent::kButton || !mIndex ||
        static_cast<std::uint32_t>(event.mIndex) != static_cast<std::uint32_t>(*mIndex))
        return false;
    // Held for 700 ms, the flag is set at 500 ms. On release the toggle is skipped if
    // "action-on-long-press" is on; otherwise the button toggles as after a short press.
    const bool suppressed = mLongPressHappened && mActionOnLongPress;
    if (!event.mPressed && !suppressed)
    {
        if (mMonostable)
        {
            // A momentary button goes on and off within one release, so listeners get both
            // signals. If it was already on, the first call does nothing and only the off signals
            // follow.
            SetToggleState(true, true);
            SetToggleState(false, true);
        }
        else
            SetToggleState(!mState, true);
    }
    mButtonPressed(event.mPressed ? 1 : 0);
    // Cleared on press and on release alike, after the suppression test has read it, so one hold
    // cannot affect the next.
    mLongPressHappened = false;
    if (event.mPressed)
        startTimer(kLongPress, kLongPressMs);
    else if (isTimerRunning(kLongPress))
        stopTimer(kLongPress);
    return true;
}

void SysexButton::SetToggleState(bool on, bool notify)
{
    if (on == mState)
        return;
    // Stored before the signals go out: listeners read the new state, and one that sets the same
    // state again returns at the check above, which ends loops between wired buttons.
    mState = on;
    if (notify)
    {
        mToggleStatus(mState ? 1 : 0);
        if (mState)
            mToggleOn();
        else
            mToggleOff();
    }
    NORVANE_LOG("controllers", CLog::Info, "SysexButton ", GetName(), mState ? " on" : " off");
    Display(true);
}

void SysexButton::SetAttributes(const rapidxml::xml_node<>& element, SysexShared& shared)
{
    if (AttributeOf(&element, "index") != nullptr)
        mIndex = XMLUtils::GetRequiredAttributeValue<std::size_t>("index", &element, nullptr, shared.mVariables,
                                                                   std::numeric_limits<std::size_t>::max(), {});
    // The fallbacks copy the ordinary text and colour as they are now, so those must be set before
    // this call; a later "SetText" does not change the active text.
    if (const auto* text = AttributeOf(&element, "text-active"))
        mActiveText = shared.ResolveConstants(UI::XmlElements::ValueOf(*text));
    else
        mActiveText = GetText();
    if (const auto* colour = AttributeOf(&element, "color-active"))
        mActiveColour = NColour::ParseColourAttribute(colour, shared).getARGB();
    else if (HasColour())
        mActiveColour = GetColour();
    else
        mActiveColour.reset();
    if (const auto* monostable = AttributeOf(&element, "monostable"))
        mMonostable = XMLUtils::GetBoolAttributeWithConstants(monostable, TagOf(element), shared.mVariables,
                                                              shared.mConstants, false);
    if (const auto* longPress = AttributeOf(&element, "action-on-long-press"))
        mActionOnLongPress = XMLUtils::GetBoolAttributeWithConstants(longPress, TagOf(element), shared.mVariables,
                                                                     shared.mConstants, false);
}

// An override that does not call this version leaves the flag unset, and the release then toggles
// even with "action-on-long-press" on.
void SysexButton::OnLongPress()
{
    mLongPressHappened = true;
}

} // namespace Norvane::WrapperLib
