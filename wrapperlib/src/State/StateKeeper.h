#pragma once

#include "Preset/PresetData.h"
#include "State/PostedChanges.h"

#include <pluginterfaces/base/ftypes.h>
#include <pluginterfaces/base/ibstream.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

class IStateSite;

// The plug-in state as the host saves and restores it, so that a reopened project sounds as it was
// saved: the state built from the current sound (with what the message thread is still to put in
// force, when saved on another thread), a host's state read whole or not at all, refused when this
// instrument cannot load it, and applied on the message thread: at once there, posted with the
// host's thread waiting for it when the message thread is one of ours, posted otherwise, and by
// initialize when it came before. It reaches the instrument only through the site it is handed,
// which outlives it.
//
// Threads: GetState, SetState and SetComponentState on the host's threads (the message thread
// among them); ApplyPendingState, ApplyStateRecord and SetStateFromPresetData on the message thread. IsStateReceived
// and IsHostAwaitingState on any thread. GetState and SetState throw what the site or the preset
// manager throw: the plug-in object's entry guards catch it.
class StateKeeper final
{
public:
    explicit StateKeeper(IStateSite& site) : mSite(site) {}
    StateKeeper(const StateKeeper&) = delete;
    StateKeeper& operator=(const StateKeeper&) = delete;

    // ---- The host's calls
    // Writes the current sound; throws without a stream or a preset manager.
    Steinberg::tresult GetState(Steinberg::IBStream* state);
    // A state read whole and loadable becomes the sound; ok for no stream or nothing to read.
    Steinberg::tresult SetState(Steinberg::IBStream* state);
    Steinberg::tresult SetComponentState(Steinberg::IBStream* state);

    // 0 read, 1 failed, 2 nothing to read; only a state read completely replaces `target`.
    std::int32_t ReadState(Steinberg::IBStream* state, JuceNorvaneLib::PresetData& target);
    // Why a read state cannot be loaded by this instrument whatever its values (no name, an
    // instrument or version not installed, a forbidden instrument); none when it can.
    std::optional<std::string> FindStateRefusal(const JuceNorvaneLib::PresetData& record) const;
    // A state that SetState received before initialize ended is applied by initialize, once.
    void ApplyPendingState();
    // Message thread: the record becomes the sound, the MIDI controller it saved and its MIDI
    // configuration (or the fallback one) with it, and the macros' mappings are read again. The
    // record travels by value, so a later SetState cannot change it while it is applied. False when
    // its sound could not be loaded.
    bool ApplyStateRecord(JuceNorvaneLib::PresetData record);
    // Message thread: while ApplyStateRecord runs.
    bool IsRestoringState() const { return mRestoringState; }
    // Loads the record as the sound (its browser entries to the browser, its modified mark when
    // asked); false without a preset manager or when the load fails.
    bool SetStateFromPresetData(const JuceNorvaneLib::PresetData& preset, bool applyModified);

    // Whether a state was taken (none replaces the opening preset afterwards).
    bool IsStateReceived() const { return mStateReceived.load(); }
    // The last state taken, as the message thread applies it.
    const JuceNorvaneLib::PresetData& GetReceivedState() const { return mStateData; }
    // While the host's thread waits in SetState for the state to be applied on the message thread,
    // which then leaves the host's refresh to it.
    bool IsHostAwaitingState() const { return mHostAwaitsState.load(); }

private:
    // The sound the message thread is still to put in force, as a state saved on another thread
    // shows it: the opening preset or the last state posted, then the values posted after it.
    struct QueuedSound
    {
        PostedChanges::Pending posted;
        bool opening = false; // posted.state is the opening preset
    };
    QueuedSound FindQueuedSound();
    void ApplyQueuedSound(const QueuedSound& queued, JuceNorvaneLib::PresetData& record) const;
    void ApplyStateWhileTheHostWaits(JuceNorvaneLib::PresetData record);

    IStateSite& mSite;
    JuceNorvaneLib::PresetData mStateData;
    JuceNorvaneLib::PresetData mComponentStateData;
    std::atomic<bool> mStateReceived{false};
    std::atomic<bool> mHostAwaitsState{false};
    bool mStatePending = false;
    bool mRestoringState = false;
    std::int32_t mStateCallCount = 0;
};

} // namespace Norvane::WrapperLib
