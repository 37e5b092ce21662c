/*
 * Switches the controller's screen from one state object to the next and keeps the content of its
 * four buttons. The Enter methods build a state and hand it to SetState, which runs the old
 * state's exit, the new state's entry and then its Refresh. Refresh comes back through
 * WriteButton, which stores the button and decides whether its LED is sent to the host.
 */
#include "MidiOut/TDE3Browser.h"

#include "MidiOut/TDE3BrowserStates.h"

#include <utility>

namespace Norvane::WrapperLib {

// The first Refresh already queries the host, so the host must be able to answer before this
// constructor returns.
TDE3Browser::TDE3Browser(ITDE3BrowserHost& host) : mHost(host)
{
    // Current without entering: its buttons are filled, no LED is written before the first
    // transition.
    SetState(TDE3BrowserStates::MakeBrowsingPresets(*this));
}

TDE3Browser::~TDE3Browser() = default;

bool TDE3Browser::SetState(std::unique_ptr<State> state)
{
    if (!mActive)
    {
        mCurrent = std::move(state);
        mCurrent->Refresh();
        // Set only after Refresh, because WriteButton sends no LED while this is false.
        mActive = true;
        return true;
    }
    // A state's exit or entry may move on again; a state whose exit or entry is still running is
    // kept alive until the outermost transition ends.
    ++mTransitionDepth;
    if (mPrevious)
        mRetired.push_back(std::move(mPrevious));
    mPrevious = std::move(mCurrent);
    mCurrent = std::move(state);
    State* const left = mPrevious.get();
    State* const entered = mCurrent.get();
    left->OnExit(entered);
    // If A leaves for B and A's OnExit moves on to C, B is no longer current here, so this outer
    // call neither enters nor refreshes it.
    if (entered == mCurrent.get())
        entered->OnEnter(left);
    if (entered == mCurrent.get())
        mCurrent->Refresh();
    if (--mTransitionDepth == 0)
        mRetired.clear();
    return true;
}

void TDE3Browser::EnterBrowsingPresets()
{
    if (!IsCurrent(kBrowsingPresets))
        SetState(TDE3BrowserStates::MakeBrowsingPresets(*this));
}

void TDE3Browser::EnterBrowsingFilters()
{
    if (!IsCurrent(kBrowsingFilters))
        SetState(TDE3BrowserStates::MakeBrowsingFilters(*this));
}

void TDE3Browser::EnterControllingPart()
{
    if (!IsCurrent(kControllingPart))
        SetState(TDE3BrowserStates::MakeControllingPart(*this));
}

void TDE3Browser::EnterAddingOrReplacingPart()
{
    if (!IsCurrent(kAddingOrReplacingPart))
        SetState(TDE3BrowserStates::MakeAddingOrReplacingPart(*this));
}

void TDE3Browser::EnterEditingParts()
{
    if (!IsCurrent(kEditingParts))
        SetState(TDE3BrowserStates::MakeEditingParts(*this));
}

// A call for the part already being edited is ignored together with its setting; a part other than
// 2 is checked as part 1.
void TDE3Browser::EnterEditingPart(int part, PartSetting setting)
{
    if (!IsCurrent(part == 2 ? kEditingPart2 : kEditingPart1))
        SetState(TDE3BrowserStates::MakeEditingPart(*this, part, setting));
}

void TDE3Browser::EnterRemovePart2()
{
    if (!IsCurrent(kRemovePart2))
        SetState(TDE3BrowserStates::MakeRemovePart2(*this));
}

void TDE3Browser::EnterBrowsingForCurrentTarget()
{
    if (mHost.GetBrowsedPart() != 0)
        EnterAddingOrReplacingPart();
    else
        EnterBrowsingPresets();
}

void TDE3Browser::WriteButton(int index, std::string label, std::uint16_t icon, std::int32_t style, std::int32_t led,
                              LedWrite write)
{
    // The index is not checked: it must be 0 to 3.
    ScreenButton& button = mButtons[static_cast<std::size_t>(index)];
    button.mLabel = std::move(label);
    button.mIcon = icon;
    button.mStyle = style;
    // Compared with the last stored value, which is updated even when nothing is sent. With 1
    // stored, IfChanged sends a 2 but not another 1.
    const bool changed = button.mLedState != led;
    if (mActive && (write == LedWrite::Always || (write == LedWrite::IfChanged && changed)))
        mHost.SetHardwareScreenButtonLEDState(index, led);
    button.mLedState = led;
}

void TDE3Browser::RefreshBrowseButtons(bool changedOnly)
{
    const int part = mHost.GetBrowsedPart();
    const bool playlist = mHost.IsPlaylistMode();
    const LedWrite rule = changedOnly ? LedWrite::IfChanged : LedWrite::Always;

    // Button 1 shows the first case that applies: the part browsed for, the selected part of a
    // two-part preset, playlist mode, then liked or not. Browsing for part 2 with both parts
    // present gives "P2" with icon 61.
    if (part != 0)
    {
        if (mHost.HasBothParts())
            WriteButton(1, "P" + std::to_string(part), 61, 0, 1, rule);
        else
            WriteButton(1, "", 10, 0, 1, rule);
    }
    else if (const int selector = mHost.GetPartSelector(); mHost.HasBothParts() && (selector == 1 || selector == 2))
        WriteButton(1, "P" + std::to_string(selector), 42, 0, 1, rule);
    else if (playlist)
        WriteButton(1, "", 0, 0, 0, rule);
    else if (mHost.IsCurrentResultLiked())
        WriteButton(1, "", 28, 0, 2, rule);
    else
        WriteButton(1, "", 29, 0, 1, rule);

    if (playlist)
        WriteButton(0, "", 0, 0, 0, rule);
    else
        WriteButton(0, "Types", 0, 0, 1, rule);
    WriteButton(2, "", 58, 0, 1, LedWrite::Always);
    WriteButton(3, "", 57, 0, 1, LedWrite::Always);
}

} // namespace Norvane::WrapperLib
