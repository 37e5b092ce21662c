#pragma once

#include "Preset/PresetData.h"
#include "Startup/IOpeningLoadSite.h"
#include "Startup/IOpeningSound.h"

#include <pluginterfaces/vst/vsttypes.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

// The first sound of a new instance: the opening preset read at initialize (the user's chosen one,
// else the factory bank's starting voice, which also stands in for a chosen file that does not read
// or load), and the end of initialize that loads it on the message thread after the rest of the
// set-up (the part slots switched active by the instruments they hold, the MIDI output switched off
// for the one host that must get none, the accessibility switch settled with the machine's file,
// whose value wins once it holds one). When initialize cannot wait for that thread, the values the
// host sets in between are kept and set again after the load, in the order set, so the host's value
// wins as if the sound had been in force before; the posted end runs once, by whichever comes first
// of the posted call and a state saved on the message thread. It reaches the instrument only
// through the site it is handed.
//
// Threads: ReadDefaultPreset and ReadOpeningPreset on the host's thread that initializes, or on the message thread;
// FinishInitialize on the host's thread that initializes; RunInitializeTail on the message thread;
// KeepHostValue, IsWaiting and FindQueuedPreset on any host thread, under the load's lock, which
// RunInitializeTail takes only to take the posted end; GiveWayToHostState on any host thread;
// Abandon and ForgetPreset at terminate.
class OpeningLoad final : public IOpeningSound
{
public:
    using HostValue = std::pair<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue>;

    // The site outlives the load.
    explicit OpeningLoad(IOpeningLoadSite& site);
    OpeningLoad(const OpeningLoad&) = delete;
    OpeningLoad& operator=(const OpeningLoad&) = delete;

    // Reads the opening preset (the bank's default when one is named, which has no stand-in); false
    // when nothing reads, and the preset read before is kept.
    bool ReadDefaultPreset(const std::string& bankName);
    // Initialize's read: the opening preset (no bank) unless the host gave a state, which brings
    // the first sound itself (GiveWayToHostState); true when a preset was read, to be loaded once everything is set up.
    bool ReadOpeningPreset();
    const JuceNorvaneLib::PresetData& GetPreset() const { return mPreset; }
    void ForgetPreset();

    // The end of initialize: at once on the message thread (what it throws reaches the caller), else
    // run there while the caller waits, or, when the host's loop serves that thread, posted; run
    // there, what fails is logged. openingPreset: the preset read is loaded after the set-up.
    // The host kind is read here, on the initializing thread, for the set-up to switch by.
    void FinishInitialize(bool openingPreset);
    // The posted end of initialize, unless it has run.
    void RunInitializeTail() override;

    // A value the host set: kept while the opening load waits, to be set again after it.
    void KeepHostValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);
    bool IsWaiting() const;
    // The preset the waiting load is to put in force, when wanted() (asked under the lock) says so.
    std::optional<JuceNorvaneLib::PresetData> FindQueuedPreset(const std::function<bool()>& wanted) const override;
    // Told by whoever takes the host's state, as it takes it.
    void GiveWayToHostState() override { mHostStateGiven.store(true); }
    // The posted end went with the message queue: nothing more is kept, and it never runs.
    void Abandon();

private:
    void CompleteOnMessageThread(bool openingPreset);
    void CompleteSetUp();
    void SettleAccessibility();
    void ApplyOpeningPreset();
    bool LoadStartingVoiceInstead();
    std::vector<HostValue> TakeHostValues();

    IOpeningLoadSite& mSite;
    JuceNorvaneLib::PresetData mPreset;
    // Whether mPreset is the bundle's starting voice (nothing else to fall back on), not the user's
    // opening preset, whatever its name.
    bool mIsStartingVoice = false;
    // The file the browser lists for the opening sound when it is the starting voice: its copy in
    // the presets root (the bundle's own file is listed nowhere). Empty otherwise.
    std::string mListedPath;
    // The host kind as initialize found it; written before the end runs or is posted, whose lock or
    // wait hands it to the message thread.
    std::int32_t mHostApplication = 0;
    // Read on the initializing thread and on the message thread, set on the host's thread that
    // gives the state.
    std::atomic<bool> mHostStateGiven{false};

    mutable std::mutex mMutex;
    bool mWaiting = false;
    std::vector<HostValue> mHostValues;
    std::function<void()> mTail;
};

} // namespace Norvane::WrapperLib
