#pragma once

#include "UserPresets/IPlaylistController.h"

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

class IPlaylistHost;
class PlaylistFile;

// Whether the browser lets the preset be loaded, asked with the instrument and versions the
// database holds for it.
bool CanLoadPlaylistPreset(const IPlaylistHost& browser, const PlaylistModel::PlaylistPreset& preset);

// The flat list of the playlist's file as it is now: every song, each followed by its presets,
// with each preset's type and subtype as the preset database holds them for its copy (empty when
// the database does not know the copy yet). Empty for a playlist that cannot be read.
//
// Thread: the message thread (its database connection).
std::vector<PlaylistModel::PlaylistEntry> ReadPlaylistEntries(IPlaylistHost& browser,
                                                              const std::string& playlist);
// The same of the playlist's file already read.
std::vector<PlaylistModel::PlaylistEntry> ReadPlaylistEntries(IPlaylistHost& browser,
                                                              const std::string& playlist, const PlaylistFile& file);

} // namespace Norvane::JuceNorvaneLib
