#pragma once

#include "UserPresets/PlaylistSong.h"

#include <map>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

namespace Browser {
class PresetBrowserController;
}

// The playlists of the preset browser, as far as the database population needs them: turning
// imported legacy playlists into playlist files, and dropping playlists whose folder is gone.
//
// Thread: the thread that fills the database (the population task, or the caller of a
// synchronous fill).
class PlaylistController
{
public:
    explicit PlaylistController(Browser::PresetBrowserController& browser) : mBrowser(browser) {}

    // One playlist file per entry, in key order; each song's presets (copies already in place)
    // are registered as hidden presets and become the entries of the song of that name.
    void CreateLegacyPlaylists(const std::map<std::string, std::vector<PlaylistSong>>& playlists);
    void RemoveMissingPlaylists();

private:
    Browser::PresetBrowserController& mBrowser;
};

} // namespace Norvane::JuceNorvaneLib
