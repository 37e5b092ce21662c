#pragma once

#include "HostValues/EditedSound.h"
#include "MidiMapping/IMidiMappingHost.h"
#include "PresetHosting/IPresetHostingSite.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "Params/ParamIds.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

class IPresetBrowserSelection;
class ParameterModel;
class PresetBrowserStarter;
class PresetManager;

// The instrument's preset manager and the start of its browser, and what the instrument keeps of
// its presets beside them: the load in progress, noted
// when it begins and recorded in the history as one undoable change when it ends (with the
// browser's selection and the live playlist's entry it began from, so that undoing it selects them
// again); the preview mode of an auditioned preset, mirrored into its reserved parameter and
// announced to the preset manager's listeners; and the flags of a preset load and of a host's
// state being applied, which the parameter road, the history and the engine's set-up read. The
// other parts read the manager's record and its browser, and wait for the message thread through
// its hop, here. It reaches the instrument only through the site it is handed.
//
// Threads: the manager and its starter made and released on the message thread, the manager also
// read on the preset loader's thread; the load's record on the message thread. SetPreviewMode and IsPreviewMode on any
// thread: the listeners hear of the mode on the message thread, posted there from others. The
// preset loading flag is set by the preset loader's thread and read on any thread, the audio
// call's included (an atomic: no lock, no wait). The state flag is set on the message thread and
// read there and by the set-up of a part's engine.
class PresetHosting final
{
public:
    // The site and the sound outlive the hosting. The sound is told the manager and the state flag,
    // where the road of changes reads them.
    PresetHosting(IPresetHostingSite& site, EditedSound& sound);
    ~PresetHosting();
    PresetHosting(const PresetHosting&) = delete;
    PresetHosting& operator=(const PresetHosting&) = delete;

    // ---- The preset manager and its browser's start: made by initialize, gone at terminate
    // Null before initialize and after terminate.
    PresetManager* Manager() const { return mManager.get(); }
    PresetBrowserStarter* BrowserStarter() const { return mBrowserStarter.get(); }
    void SetManager(std::unique_ptr<PresetManager> manager);
    // Initialize's start of the presets: the manager made the hosting's, the listener (which
    // outlives it) among its listeners, and its browser started. A browser left off (its index
    // refused: a link, another user's file) or only reading its index (a full disk) is answered as
    // what to tell the user, not only logged; empty when the browser started as it should.
    [[nodiscard]] std::string StartManager(std::unique_ptr<PresetManager> manager,
                                           JuceNorvaneLib::IPresetManager::IListener& listener);
    // The manager's listeners hear that the opening sound is in force, at the end of initialize.
    void AnnounceOpeningSound() const;
    // The manager's own tear-down, before the parts it reaches go; nothing without a manager.
    void TerminateManager();
    // The starter first: it starts the browser of the manager.
    void ReleaseManager();

    // ---- What the instrument's other parts ask of the presets; both outlive the hosting's answers
    // The parameters ask the hosting which set the calling thread uses: the loading set on the
    // preset loader's thread while it applies an asynchronous load there, else (and without a
    // manager) the live one. Any thread.
    void AnswerLoadingSetQuery(ParameterModel& params);
    bool LoaderUsesLoadingSet() const;
    // An undo back to the sound as loaded takes its edited mark away, a redo gives it back: each
    // move of the site's history that ends has the manager follow the sound; nothing without one.
    void FollowHistoryMoves();

    // ---- The load in progress
    // Notes the sound, its edited mark, the browser's selection and the playlist's entry the load
    // of that kind (0 the whole preset, N a part) starts from. Nothing while a load is noted
    // already, the history moves, records nothing or a state is applied, before initialize and
    // without a preset manager.
    void BeginPresetChange(std::int32_t kind);
    // The noted load as one step of the history. A load that a restored state or the instance's
    // start made clears the history instead: its steps would undo into a sound that is gone.
    void EndPresetChange();
    // The noted load is not recorded.
    void CancelPresetChange();

    // ---- The preview mode; any thread
    // Announced to the preset manager's listeners and mirrored into "Preview Mode" at each call;
    // switching it on closes the parts' views (an auditioned preset is not the sound they show).
    void SetPreviewMode(bool on);
    bool IsPreviewMode() const { return mPreviewMode.load(); }

    // ---- The flags of what is being loaded
    void SetPresetLoadingFlag(bool on) { mPresetLoading.store(on); }
    bool GetPresetLoadingFlag() const { return mPresetLoading.load(); }
    // The work runs as a load: what the engine sends back while it writes a whole sound (the
    // opening instrument's set-up) is neither applied over it nor heard as the user's edits. The
    // flag falls after it whatever it was before, also when the work throws: a failed set-up must
    // not leave the instrument deaf to edits as if a load never ended.
    void RunAsPresetLoad(const std::function<void()>& work)
    {
        struct LoadingFlagScope
        {
            PresetHosting& mHosting;
            explicit LoadingFlagScope(PresetHosting& hosting) : mHosting(hosting) { mHosting.SetPresetLoadingFlag(true); }
            ~LoadingFlagScope() { mHosting.SetPresetLoadingFlag(false); }
            LoadingFlagScope(const LoadingFlagScope&) = delete;
            LoadingFlagScope& operator=(const LoadingFlagScope&) = delete;
        } scope(*this);
        work();
    }
    void SetApplyingState(bool on) { mSound.SetApplyingState(on); }
    bool IsRestoringState() const { return mSound.IsApplyingState(); }

    // Whether a preset is being loaded or a host's state applied: the sound is not the user's to
    // edit yet. On the threads that read the state flag.
    bool IsLoadingOrRestoring() const { return GetPresetLoadingFlag() || IsRestoringState(); }

    // The preset loaded; an empty one without a preset manager. Message thread.
    JuceNorvaneLib::PresetData GetCurrentPresetData() const;
    // The manager's record of the preset loaded, and the presets of its parts; null without a preset
    // manager. Valid until the manager goes or loads another. Message thread.
    const JuceNorvaneLib::PresetData* CurrentPreset() const;
    const std::vector<JuceNorvaneLib::PresetDataId>* CurrentPresetParts() const;
    // The loaded preset differs from what was loaded; false without a preset manager. Wherever the
    // manager reports a load (the host's thread during initialize too).
    bool IsPresetModified() const;
    // The browser's selection side; null when the browser keeps no playlists, and while the
    // preset manager has no browser yet. Message thread.
    IPresetBrowserSelection* GetPresetBrowserSelection() const;
    // Where the browser stands: the manager makes it after the controller, and may leave it off (a
    // refused index). Message thread.
    PresetBrowserReach GetBrowserReach() const;
    // The browser shows the hardware's MIDI port lock state; nothing without a browser (or a
    // manager). Message thread.
    void ShowMidiPortLockState(int state);

    // Runs the work on the message thread while the caller waits, through the preset manager's own
    // hop: a wait of the message thread's for a preset load serves that hop meanwhile, so a caller
    // the load needs is never left waiting for it. The manager must be there (from StartManager to
    // ReleaseManager). Any thread.
    void RunOnMessageThreadAndWait(const std::function<void()>& work);
    // The hardware controller made current: a preset the previous one stepped to and the browser
    // shows, not loaded yet, is forgotten, and the browser shows the loaded one again; its name is
    // shown by the browser. Nothing without a browser. Message thread.
    void ForgetBrowsedPreset();
    void ShowConnectedControllerName(const std::string& name);
    // The hardware's like button: the current preset's like toggled where the browser is ready for
    // it. False without a preset manager (before initialize, after terminate); throws while the
    // manager has no browser yet. Message thread.
    bool ToggleLikeFromHardware();

    // ---- What the other parts ask of the preset manager, answered for none too (before
    // initialize, after terminate; the callers' answers for none)
    // While a preset's values are written into the parameters; not without a manager. On the
    // threads that read the manager.
    bool IsPresetBeingApplied() const;
    // Whether the current sound is a multi; not without a manager. Message thread.
    bool IsCurrentPresetMulti() const;
    // An edit of the parameter (kNoParamId for none) of the slot makes the current preset modified;
    // nothing without a manager. Message thread.
    void MarkPresetModified(ParamId id, int slot, int presetGroup);
    // Loaded as the browser loads a preset, listed under listedPath (empty: under none); false when
    // it did not load, as without a manager. Message thread.
    bool LoadPreset(const JuceNorvaneLib::PresetData& preset, const std::string& listedPath);
    // The sound now in force is the one an undo goes back to as unedited; nothing without a manager.
    // Message thread.
    void RememberLoadedSound();
    // The splash image shown while the instrument's view is built; throws std::runtime_error
    // without a browser, as without a manager. Message thread.
    std::string GetInstrumentSplashName(std::int32_t instrument) const;

private:
    // What the load in progress began from.
    struct LoadRecord
    {
        bool mBegun = false;
        std::int32_t mKind = 0;
        bool mModified = false;
        JuceNorvaneLib::PresetData mPreset;
        // The browser's selected entry and the live playlist's entry played.
        std::string mSelection;
        std::string mPlaylistEntry;
    };

    // The listeners hear of the mode, and the parts' views close for an auditioned preset.
    void AnnouncePreviewMode(bool on);
    // The file of the preset browser's selected entry; empty without a browser or a selection.
    std::string SelectedBrowserEntry() const;
    // The file of the live playlist's entry played; empty without one (or without a browser).
    std::string LivePlaylistEntry() const;

    IPresetHostingSite& mSite;
    EditedSound& mSound;
    std::unique_ptr<PresetManager> mManager;
    // Goes before the preset manager it starts the browser of.
    std::unique_ptr<PresetBrowserStarter> mBrowserStarter;
    LoadRecord mLoad;
    std::atomic<bool> mPresetLoading{false};
    std::atomic<bool> mPreviewMode{false};
};

} // namespace Norvane::WrapperLib
