#include "MidiOut/Controllers/Tonedeck3/TD3Browser.h"

#include "MidiOut/Controllers/Tonedeck3/TD3Format.h"
#include "MidiOut/OutputHWManager.h"

#include "Signals/SignatureTraits.h"

#include "CLog.h"
#include "CSingleton.h"

#include <cstdio>
#include <functional>

namespace Norvane::WrapperLib {

namespace {

using JuceNorvaneLib::DeclarativeUI::SignatureOf;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

std::string LowerHex(std::uint32_t argb)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", argb);
    return text;
}

// Exit and entry actions that reach the preset browser.
bool ExitNeedsBrowser(std::uint32_t from, std::uint32_t to)
{
    return from == TD3Browser::BrowsingFilters || from == TD3Browser::KeyboardSettings ||
           from == TD3Browser::EditPreset || (from == TD3Browser::HotswappingSlot && to == TD3Browser::RemovingPart2);
}

bool EntryNeedsBrowser(std::uint32_t to)
{
    return to == TD3Browser::HotswappingSlot || to == TD3Browser::KeyboardSettings || to == TD3Browser::EditPreset ||
           to == TD3Browser::BrowsingFilters;
}

} // namespace

TD3Browser::TD3Browser(std::string_view name, OutputHWManager& manager) : MidiControllerBrowser(name, manager)
{
    using Int = std::function<void(int)>;
    using Void = std::function<void()>;
    RegisterSlot("SetKeyboardSettingsSlot", SignatureOf<void(int)>, Int([this](int part) {
                     if (GetManager().IsMultiPreset())
                         mKeyboardSettingsColour = part == 0 ? kTD3Orange : kTD3Green;
                     else
                         mKeyboardSettingsColour = kTD3Blue;
                     UpdateGlobalColor();
                 }));
    RegisterSlot("SetEditPresetControl", SignatureOf<void(int)>, Int([this](int control) {
                     mEditPresetColour = control == 0 ? kTD3Orange : control == 1 ? kTD3Green : kTD3Blue;
                     UpdateGlobalColor();
                 }));
    RegisterSlot("SetCurrentFilterCategory", SignatureOf<void(int)>, Int([this](int category) {
                     if (static_cast<std::uint32_t>(category) <= 5)
                         mFilterCategory = static_cast<std::uint32_t>(category);
                     else
                         Log().Log("controllers ", CLog::Error,
                                   "[TD3Browser] Trying to set a filter category that does not exists. ", category);
                 }));
    RegisterSlot("SplitShortcutPressed", SignatureOf<void(int)>,
                 Int([this](int value) { GetManager().SplitShortcutPressed(value > 0); }));
    RegisterSlot("PartShortcutPressed", SignatureOf<void(int, int)>, std::function<void(int, int)>([this](int part, int value) {
                     GetManager().PartShortcutPressed(part, value > 0);
                 }));
    RegisterSlot("EnterEditPresetState", SignatureOf<void()>, Void([this] { EnterState(EditPreset); }));
    RegisterSlot("EnterKeyboardSettingsState", SignatureOf<void()>, Void([this] { EnterState(KeyboardSettings); }));
}

TD3Browser::~TD3Browser()
{
    DisconnectIncoming();
}

void TD3Browser::SetState(MidiControllerBrowser::State state, bool fromHistory)
{
    if (state < kTD3StateCount)
        ChangeTo(static_cast<std::uint32_t>(state), fromHistory);
    else
        Log().Log("controllers ", CLog::Error, "[TD3Browser] Trying to set a state that does not exists. ", state);
}

void TD3Browser::EnterPresetBrowsing()
{
    if (!IsChangingState())
        EnterState(BrowsingPresets);
}

void TD3Browser::EnterState(State state)
{
    ChangeTo(state, false);
}

void TD3Browser::ChangeTo(std::uint32_t state, bool fromHistory)
{
    NORVANE_LOG("controllers", CLog::Debug, "Set state ", state);
    if (state == mState)
        return;
    CheckChangeIsPossible(mState, state);
    const std::uint32_t old = mState;
    mState = state;
    MoveToState(old, state, fromHistory);
}

void TD3Browser::CheckChangeIsPossible(std::uint32_t from, std::uint32_t to) const
{
    if (ExitNeedsBrowser(from, to) || EntryNeedsBrowser(to))
        GetManager().RequireHardwareBrowser();
}

void TD3Browser::OnLeaveState(MidiControllerBrowser::State from, MidiControllerBrowser::State to, bool fromHistory)
{
    mTargetState = static_cast<std::uint32_t>(to);
    OutputHWManager& manager = GetManager();
    switch (from)
    {
        case BrowsingFilters:
            manager.SetInBrowser(false);
            // Going back loads nothing; leaving the filters for the presets loads the first result.
            if (to == BrowsingPresets && !fromHistory)
                manager.LoadFirstResult();
            break;
        case HotswappingSlot:
            if (to != BrowsingFilters)
                manager.ResetControlledSlot();
            break;
        case RemovingPart2:
            if (fromHistory)
                SetHotswappedSlot(0);
            break;
        default:
            break;
    }
    UpdateGlobalColor();
}

void TD3Browser::OnEnterState(MidiControllerBrowser::State to)
{
    OutputHWManager& manager = GetManager();
    // Without a preset manager there is no preset to show.
    if (to == BrowsingPresets && manager.HasHardwareBrowser())
        manager.UpdateShownPreset(manager.GetShownPreset(), false, false);
    else if (to == BrowsingFilters)
    {
        manager.SetInBrowser(true);
        manager.SetFilterCategory(static_cast<int>(mFilterCategory));
    }
    mTargetState = kTD3StateCount;
    UpdateGlobalColor();
}

void TD3Browser::UpdateGlobalColor()
{
    std::uint32_t colour = mGlobalColour;
    if (mState == KeyboardSettings)
        colour = mKeyboardSettingsColour;
    else if (mState == EditPreset)
        colour = mEditPresetColour;
    else if (mState == BrowsingFilters)
    {
        GetManager().RequireHardwareBrowser();
        colour = kTD3Blue;
    }
    if (colour == mSentColour)
        return;
    mSentColour = colour;
    char text[8];
    std::snprintf(text, sizeof text, "%06X", colour & 0xFFFFFFu);
    NORVANE_LOG("controllers", CLog::Debug, "Set global color: ", text);
    SendSysex(TD3Format::GlobalColourMsg(colour));
}

void TD3Browser::SetControlledSlot(int slot)
{
    OutputHWManager& manager = GetManager();
    manager.RequireHardwareBrowser();
    const bool multi = manager.IsMultiPreset();
    int announced = slot;
    if (manager.IsShownPresetDifferentFromLoaded())
    {
        mGlobalColour = kWhite;
        announced = 0;
    }
    else if (!multi || slot == 0)
        mGlobalColour = kTD3Blue;
    else if (slot == 1)
        mGlobalColour = kTD3Orange;
    else if (slot == 2)
        mGlobalColour = kTD3Green;
    else
        Log().Log("controllers ", CLog::Error, "[TD3Browser] Slot does not exist ", slot);
    UpdateGlobalColor();
    mControlledSlotChanged(announced);
    const std::uint32_t colour = slot == 0 || !multi ? kTD3Blue : slot == 1 ? kTD3Orange : kTD3Green;
    mControlledSlotColorChanged(LowerHex(colour));
}

std::uint32_t TD3Browser::GetSlotColour(int slot) const
{
    return slot == 1 ? kTD3Orange : slot == 2 ? kTD3Green : kTD3Blue;
}

void TD3Browser::SetHotswappedSlot(int slot)
{
    MidiControllerBrowser::SetHotswappedSlot(slot);
    if (slot >= 1)
        EnterState(HotswappingSlot);
}

void TD3Browser::UpdateKeyboardSettingsColour()
{
    mKeyboardSettingsColour = GetManager().IsMultiPreset() ? kTD3Orange : kTD3Blue;
    UpdateGlobalColor();
}

bool TD3Browser::AcceptsPresetDisplay() const
{
    return !(IsChangingState() && mTargetState != BrowsingPresets);
}

void TD3Browser::RefreshButtons(bool force)
{
    if (!force && !IsChangingState())
        return;
    for (std::size_t index = 0; index < 8; ++index)
        SendSysex(TD3Format::ButtonResetMsg(index));
}

bool TD3Browser::HandleControllerEvent(const ControllerEvent& event)
{
    if (mState == RemovingPart2)
    {
        if (event.mKind == ControllerEvent::kEncoder)
            return true;
        if (event.mKind == ControllerEvent::kEncoderClick)
        {
            if (!event.mPressed)
            {
                GetManager().RemoveSlotOnCurrentPreset(2);
                EnterState(BrowsingPresets);
            }
            return true;
        }
    }
    return MidiControllerBrowser::HandleControllerEvent(event);
}

} // namespace Norvane::WrapperLib
