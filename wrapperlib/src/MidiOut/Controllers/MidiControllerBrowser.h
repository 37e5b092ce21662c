#pragma once

#include "MidiOut/Controllers/SysexComponent.h"
#include "MidiOut/HardwarePreset.h"
#include "UserPresets/IPlaylistHardware.h"

#include <boost/signals2/signal.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::WrapperLib {

class OutputHWManager;

// The browsing hub of a controller-screen tree: its named signals tell the screens what the
// hardware state manager shows, its named slots let the tree's controls browse, and it is the
// exit of every message the tree sends: those become the "Hardware Display" parameter (cut to its
// size), which the output manager carries to the controller. It keeps a state number and the
// history of the states left, so that "back" returns; what a state means is a derived browser's.
// Constructing one makes it the manager's browser. Message thread only.
class MidiControllerBrowser : public SysexComponent
{
public:
    using State = std::size_t;

    MidiControllerBrowser(std::string_view name, OutputHWManager& manager);
    ~MidiControllerBrowser() override;

    bool HandleControllerEvent(const ControllerEvent& event) override;
    void SendSysex(const std::vector<std::uint8_t>& message) override;

    virtual State GetState() const = 0;
    virtual void SetState(State state, bool fromHistory) = 0;
    virtual State GetStateCount() const = 0;
    virtual void SetControlledSlot(int /*slot*/) {}
    virtual std::uint32_t GetSlotColour(int slot) const;
    virtual void EnterPresetBrowsing() {}
    virtual void EnterPartBrowsing() {}
    virtual void EnterSubState1() {}
    virtual void EnterSubState2() {}
    virtual void EnterSubState3() {}
    virtual void SetHotswappedSlot(int slot);
    virtual void RemoveInstrumentFromSlot(int slot);
    virtual bool AcceptsPresetDisplay() const { return true; }
    virtual void RefreshButtons(bool /*force*/) {}
    virtual void OnLeaveState(State /*from*/, State /*to*/, bool /*fromHistory*/) {}
    virtual void OnEnterState(State /*to*/) {}

    void MoveToState(State from, State to, bool fromHistory);
    // Back: the previous state, or at the top state the controller is let go. False when there
    // is nowhere to go back to.
    bool UndoState();
    bool IsChangingState() const { return mChangingState; }
    const std::deque<State>& GetHistory() const { return mStateHistory; }
    OutputHWManager& GetManager() const { return mManager; }

    // Listened to directly by code (not by name).
    boost::signals2::signal<void(const std::vector<std::uint8_t>&)> mSysexOut;
    // The live playlist's focused preset and song, for the screens that show the playlist.
    boost::signals2::signal<void(const JuceNorvaneLib::PlaylistPosition&)> mPlaylistPositionChanged;
    boost::signals2::signal<void()> mPresetShowing;
    boost::signals2::signal<void()> mPresetModifiedChanged;
    // The preset browser selected a filter value (emitted by the hardware state manager).
    boost::signals2::signal<void(const FilterInfo&)> mFilterChanged;

    boost::signals2::signal<void(int)> mStateChanged;
    boost::signals2::signal<void(int)> mLikeChanged;
    boost::signals2::signal<void(int)> mShowSlotControls;
    boost::signals2::signal<void(int)> mControlledSlotChanged;
    boost::signals2::signal<void(const std::string&)> mControlledSlotColorChanged;
    boost::signals2::signal<void(int)> mHotswappedSlotChanged;
    boost::signals2::signal<void(const std::string&)> mLoadedPresetName;
    boost::signals2::signal<void(int)> mIsCurrentPresetHighlighted;
    boost::signals2::signal<void(int)> mPresetMultiChanged;
    boost::signals2::signal<void(int)> mLikedModeChanged;
    boost::signals2::signal<void()> mRefreshFilters;
    boost::signals2::signal<void(const std::string&)> mSetTextForAddOrReplaceSlot;
    // The add-part button's text ("PART 2" or "ADD P2") belongs to browsing a preset for a part, which
    // the preset browser here never does (its browsed part is always 0): nothing emits it.
    boost::signals2::signal<void(const std::string&)> mSetTextAddPartButton;

private:
    void RegisterNamedSignals();
    void RegisterNamedSlots();

    OutputHWManager& mManager;
    bool mChangingState = false;
    bool mRestoringFromHistory = false;
    std::deque<State> mStateHistory;
};

} // namespace Norvane::WrapperLib
