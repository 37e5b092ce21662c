#pragma once

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib {

class IPresetManager;
class LivePlaylist;
class PresetBrowserModel;
class PresetDataId;

// What the playlists and tags ask of the preset browser that owns them: its index, its live
// playlist and preset manager, and the browser's share of their edits. The browser's controller
// answers; the playlists and tags, which stand below the browser, name no more of it.
//
// Threads: the message thread, except IsClosing and KeepForUser, which any thread may call (a
// fill's playlist mirror asks them on the fill's task).
class IPlaylistHost
{
public:
    virtual ~IPlaylistHost() = default;

    // The index as the message thread's connection reads and writes it.
    virtual PresetBrowserModel& GetModel() = 0;
    // The playlist played live and its current entry.
    virtual LivePlaylist& GetLivePlaylist() = 0;
    virtual const LivePlaylist& GetLivePlaylist() const = 0;
    // The preset manager the browser works for (not owned; null for a browser of its own).
    virtual IPresetManager* GetPresetManager() const = 0;
    // Whether the instance is going: long work over the index (a playlist's mirror) ends early then.
    virtual bool IsClosing() const = 0;
    // Something the user should know that no page may be there to show yet: logged now, shown by
    // the browser's page later.
    virtual void KeepForUser(const std::string& text) = 0;

    // Adds or updates the row of a preset file (time 0 reads the file's last write time); false
    // when the row could not be written.
    virtual bool AddOrUpdatePreset(const PresetDataId& id, const std::string& path, std::int64_t time,
                                   bool inTransaction) = 0;
    // Deletes a preset file of the presets folder that the index lists, with its rows; false,
    // changing nothing, for any other file.
    virtual bool DeletePreset(const std::string& path) = 0;
    // Removes the look-up rows no preset refers to any more.
    virtual bool CleanUnusedEntries(bool ownTransaction) = 0;
    // Asks for the load of a file; a path that names no file is taken below the presets folder.
    // False when nothing was asked (no path for entry 0, or the preset's details are being edited).
    virtual bool LoadPresetFromPath(bool async, int playlistEntry, const std::string& path, std::uint32_t flags) = 0;
    // Whether a preset a playlist lists may be loaded (a refused one is drawn faded).
    virtual bool CanLoadPlaylistPreset(const PresetDataId& id) const = 0;
    // The playlists changed: the hardware's playlists branch is built again.
    virtual void RefreshPlaylistsFilter() = 0;
    // A hardware controller that browses a playlist goes back to browsing presets.
    virtual void ReturnHardwareToPresetBrowsing() = 0;
};

} // namespace Norvane::JuceNorvaneLib
