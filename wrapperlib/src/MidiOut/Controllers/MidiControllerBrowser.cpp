/*
 * Joins a controller-screen tree to the output manager in both directions. Named slots turn calls
 * from the tree's controls into manager calls or state changes, and messages climbing the tree
 * through SendSysex leave as text that the manager writes. MoveToState carries out a state change:
 * it records the state left, runs the leave and enter hooks and then emits mStateChanged.
 * UndoState hands the last recorded state back to the derived SetState, with mRestoringFromHistory
 * set so that the step back is not itself recorded.
 */
#include "MidiOut/Controllers/MidiControllerBrowser.h"

#include "MidiOut/OutputHWManager.h"

#include "Signals/SignatureTraits.h"

#include "CLog.h"

#include <functional>
#include <sstream>

namespace Norvane::WrapperLib {

namespace {

using JuceNorvaneLib::DeclarativeUI::SignatureOf;

} // namespace

MidiControllerBrowser::MidiControllerBrowser(std::string_view name, OutputHWManager& manager)
    : SysexComponent(name), mManager(manager)
{
    std::ostringstream address;
    address << static_cast<const void*>(this);
    NORVANE_LOG("controllers", CLog::Info, "[OutputHWManager] inBrowser ", address.str());
    // Only the base part of the object exists at this moment: a virtual call through this pointer
    // would not reach a derived override, and the named signals and slots are not registered yet.
    mManager.SetScreenComponent(this);
    RegisterNamedSignals();
    RegisterNamedSlots();
    // The string is built from the byte range, so it keeps the message's length and any bytes of
    // value zero.
    mSysexOut.connect([this](const std::vector<std::uint8_t>& message) {
        mManager.WriteScreenText(std::string(message.begin(), message.end()), false);
    });
}

MidiControllerBrowser::~MidiControllerBrowser()
{
    // The base destructor disconnects too, but by then mManager and the history, which the slots
    // registered here use, no longer exist.
    DisconnectIncoming();
}

void MidiControllerBrowser::RegisterNamedSignals()
{
    using Int = void(int);
    using Text = void(const std::string&);
    RegisterSignal("StateChanged", SignatureOf<Int>, &mStateChanged);
    RegisterSignal("LikeChanged", SignatureOf<Int>, &mLikeChanged);
    RegisterSignal("ShowSlotControls", SignatureOf<Int>, &mShowSlotControls);
    RegisterSignal("ControlledSlotChanged", SignatureOf<Int>, &mControlledSlotChanged);
    RegisterSignal("ControlledSlotColorChanged", SignatureOf<Text>, &mControlledSlotColorChanged);
    RegisterSignal("HotswappedSlotChanged", SignatureOf<Int>, &mHotswappedSlotChanged);
    RegisterSignal("LoadedPresetName", SignatureOf<Text>, &mLoadedPresetName);
    RegisterSignal("IsCurrentPresetHighlighted", SignatureOf<Int>, &mIsCurrentPresetHighlighted);
    RegisterSignal("PresetMultiChanged", SignatureOf<Int>, &mPresetMultiChanged);
    RegisterSignal("LikedModeChanged", SignatureOf<Int>, &mLikedModeChanged);
    RegisterSignal("RefreshFilters", SignatureOf<void()>, &mRefreshFilters);
    RegisterSignal("SetTextForAddOrReplaceSlot", SignatureOf<Text>, &mSetTextForAddOrReplaceSlot);
    RegisterSignal("SetTextAddPartButton", SignatureOf<Text>, &mSetTextAddPartButton);
}

void MidiControllerBrowser::RegisterNamedSlots()
{
    using Void = std::function<void()>;
    using Int = std::function<void(int)>;
    const auto voidSlot = [this](std::string_view name, Void body) { RegisterSlot(name, SignatureOf<void()>, body); };
    const auto intSlot = [this](std::string_view name, Int body) { RegisterSlot(name, SignatureOf<void(int)>, body); };
    voidSlot("UndoState", [this] { UndoState(); });
    // State is unsigned, so -1 reaches the derived SetState as the largest value; comparing it
    // with the state count is left to that override.
    intSlot("ChangeState", [this](int state) { SetState(static_cast<State>(static_cast<std::int64_t>(state)), false); });
    voidSlot("SelectNextPreset", [this] { mManager.StepPreset(+1, true); });
    voidSlot("SelectPreviousPreset", [this] { mManager.StepPreset(-1, true); });
    // The category numbers do not follow the order of these slots: types 0, genres 1, banks 2,
    // instruments 3.
    voidSlot("OpenTypesFilter", [this] { mManager.SetFilterCategory(0); });
    voidSlot("OpenInstrumentsFilter", [this] { mManager.SetFilterCategory(3); });
    voidSlot("OpenGenresFilter", [this] { mManager.SetFilterCategory(1); });
    voidSlot("OpenBanksFilter", [this] { mManager.SetFilterCategory(2); });
    intSlot("SetLikedFilter", [this](int liked) { mManager.SetLikedFilter(liked >= 1); });
    voidSlot("LikeHighlightedPreset", [this] { mManager.ToggleCurrentPresetLiked(); });
    // The preset browser keeps nothing per part (it never browses for one): only the screens hear of it.
    intSlot("SetControlledSlot", [this](int slot) { SetControlledSlot(slot); });
    intSlot("SetHotswappedSlot", [this](int slot) { SetHotswappedSlot(slot); });
    intSlot("RemoveInstrumentFromSlot", [this](int slot) { RemoveInstrumentFromSlot(slot); });
    voidSlot("ValidateHighlightedPreset", [this] { mManager.DefaultValidatePreset(false); });
}

bool MidiControllerBrowser::HandleControllerEvent(const ControllerEvent& event)
{
    // Other kinds return false, which lets OfferControllerEvent go on to the children. A soft
    // connect stops here instead, and the children are redrawn through Display(true).
    if (event.mKind != ControllerEvent::kSoftConnect)
        return false;
    RefreshButtons(true);
    Display(true);
    return true;
}

void MidiControllerBrowser::SendSysex(const std::vector<std::uint8_t>& message)
{
    // Ends the climb from parent to parent that the base version makes; the connection made in the
    // constructor takes over.
    mSysexOut(message);
}

std::uint32_t MidiControllerBrowser::GetSlotColour(int) const
{
    return 0x00FFFFFFu;
}

void MidiControllerBrowser::SetHotswappedSlot(int slot)
{
    mManager.SelectHotswappedSlot(slot);
}

void MidiControllerBrowser::RemoveInstrumentFromSlot(int slot)
{
    mManager.RemoveSlotOnCurrentPreset(slot);
}

// Going from 0 to 2 and then to 5 leaves the history as 0, 2. Arriving at 0 empties it, as there
// is nothing above the top state to return to.
void MidiControllerBrowser::MoveToState(State from, State to, bool fromHistory)
{
    if (from == to)
        return;
    if (!mRestoringFromHistory)
    {
        if (to == 0)
            std::deque<State>().swap(mStateHistory);
        else
            mStateHistory.push_back(from);
    }
    // The flag covers just the two hooks. It is cleared before mStateChanged, so listeners already
    // see the change as finished.
    mChangingState = true;
    OnLeaveState(from, to, fromHistory);
    OnEnterState(to);
    mChangingState = false;
    mStateChanged(static_cast<int>(to));
}

bool MidiControllerBrowser::UndoState()
{
    if (GetState() == 0)
    {
        if (mManager.IsShownPresetDifferentFromLoaded())
            mManager.RefreshPresetScreen(false);
        else
            mManager.SendSoftConnect(false);
        return true;
    }
    if (mStateHistory.empty())
        return false;
    // Copied and popped before SetState runs: with the history at 0, 2 the browser returns to 2
    // and 0 remains for the next step back.
    const State previous = mStateHistory.back();
    mStateHistory.pop_back();
    mRestoringFromHistory = true;
    SetState(previous, true);
    mRestoringFromHistory = false;
    return true;
}

} // namespace Norvane::WrapperLib
