#pragma once

#include "PresetBrowser/Browse/BrowserPlaylists.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "Preset/IPresetBrowserSelection.h"
#include "Preset/IStateBrowser.h"

#include <memory>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

class PresetManager;

// The plug-in's preset browser: the widget library's browser controller, loading through the
// plug-in's preset manager and answering the plug-in state's questions; the saved state keeps the
// live playlist and its current entry (by uuid), and a restore selects them without loading.
// MIDI bank select and program change choose the live playlist's playlist, song and preset.
class StatePresetBrowserController : public JuceNorvaneLib::Browser::PresetBrowserController,
                                     public IStateBrowser,
                                     public IPresetBrowserSelection
{
public:
    StatePresetBrowserController(const std::string& databasePath, PresetManager& manager,
                                 const std::vector<std::string>& instrumentNames);
    ~StatePresetBrowserController() override
    {
        StopPopulation();
        SetBrowsePlaylists(nullptr);
    }

    // The browser for a presets root, or null (logged) when its database cannot be opened, such
    // as in a read-only folder: the instrument then works without a browser. Throws
    // DatabaseBusy when another process holds the database locked, DatabaseDiskFull when a full disk
    // leaves no room to make or read it: try again later. whyOff, when
    // given, gets the reason of a null browser in words the user can act on.
    static std::unique_ptr<StatePresetBrowserController> Create(const std::string& presetsRoot,
                                                                PresetManager& manager,
                                                                std::string* whyOff = nullptr);

    // ---- IStateBrowser
    int GetBrowserMode() const override;
    void SetBrowserMode(bool flag) override;
    bool IsStageViewActive() const override { return false; }
    void SetStageView(bool) override {}
    void SetRestoredFromState(bool restored) override { mRestoredFromState = restored; }
    bool ToggleLikeCurrentPreset() override;
    bool IsReadyForLikeToggle() const override { return true; }
    bool HasLivePlaylistController() const override { return true; }
    bool PlaylistExists(const std::string& name) const override { return GetLivePlaylist().Exists(name); }
    void SelectPlaylist(const std::string& name) override { GetLivePlaylist().SetPlaylist(name); }
    bool SelectPlaylistEntry(const std::string& entryId) override { return GetLivePlaylist().SelectEntry(entryId, false); }
    // The entry at that position of the live playlist (the playlist argument is the live one).
    void SelectPlaylistEntry(int, int entry, bool) override { GetLivePlaylist().SelectEntryAt(entry, false); }
    std::string GetCurrentPlaylistName() const override { return GetLivePlaylist().GetPlaylist(); }
    std::string GetCurrentPlaylistEntryId() const override { return GetLivePlaylist().GetEntryUuid(); }

    // ---- IPresetBrowserSelection
    void NotifyMidiCcHelper() override {}
    bool SelectPlaylistAt(int index) override { return SelectPlaylistByNumber(index); }
    bool SelectSongAt(int index) override { return SelectSongByNumber(index); }
    bool SelectSongPresetAt(int position) override { return LoadSongPresetByNumber(position); }

    // "New Preset" starts from the starting voice the bundle ships, as a new instance does.
    std::string GetNewPresetTemplatePath() const override;

    bool WasRestoredFromState() const { return mRestoredFromState; }

    using JuceNorvaneLib::Browser::PresetBrowserController::LoadPresetFromPath;
    // Loads the preset file at once on the calling thread (the message thread): an undone or
    // redone preset load goes through here and its file is gone once it returns.
    bool LoadPresetFromPath(int slot, int child, const std::string& path, int kind, bool asCurrent) override;
    // Loads the file into a part the current preset holds, on the loader's thread; a preset without
    // that part is left alone (false): loaded into it, it would become a multi-part preset.
    bool RequestPartLoad(const std::string& path, int part) override;

protected:
    void RequestLoad(const std::string& path) override;

private:
    PresetManager& mPresetManager;
    // The playlists the browse walk and the hardware step through.
    JuceNorvaneLib::BrowserPlaylists mPlaylists{*this, JuceNorvaneLib::ThisInstrumentId};
    bool mRestoredFromState = false;
};

} // namespace Norvane::WrapperLib
