#pragma once

#include "UserPresets/PlaylistSong.h"

#include <map>
#include <string>
#include <vector>

namespace Norvane {
class UserFolder;
}

// The one-time import of the playlists kept in legacy concert projects: every project archive
// waiting in <resources>/projects is unpacked, its playlist description read, a new folder taken in
// <presets root>/Tarsel3/Playlists under the project's name or the next free "<name> (n)" (never
// one another instance holds, or takes meanwhile), the presets its playlists use copied into it,
// and the playlists handed back under the names taken; the projects folder is then zipped into
// <resources>/ProjectsBackup.zip and removed, so the import runs only while projects wait.
//
// Thread: the thread that fills the preset database; no shared state.
namespace Norvane::JuceNorvaneLib::PlaylistLegacyImporter {

using ImportResult = std::map<std::string, std::vector<PlaylistSong>>;

struct PresetFileMove
{
    std::string source;
    std::string destinationFolder;
    std::string destinationFile;
};

// True when nothing waited, or when every project was tried and the projects folder was backed
// up and removed; result gets the playlists of the projects that were imported whole. When the
// presets of a project cannot all be copied, or the backup cannot be written, every copy the run
// made is taken back, result gets nothing and the projects wait for a later start. A project
// archive ends in extension, the playlist model's archive extension (with its dot).
bool ImportLegacyTHV(ImportResult& result, const std::string& extension);
// The archive the projects are backed up in before their folder goes.
std::string GetBackupPath();

std::vector<std::string> GetAvailableProjectsTHV(const std::string& projectsFolder, const std::string& extension);
bool UnzipAndRenameProject(const std::string& projectsFolder, const std::string& name, const std::string& extension);
bool ParseFromFile(const std::string& descriptionPath, std::vector<PlaylistSong>& songs);
// The same for the description's text, read by the caller; descriptionPath only names it in the log.
bool ParseFromText(std::string text, const std::string& descriptionPath, std::vector<PlaylistSong>& songs);
bool UpdatePathPresetToMove(const std::string& playlistFolder, std::vector<PlaylistSong>& songs,
                            const std::string& playlistName, std::vector<PresetFileMove>& moves);
// Copies each move's preset into playlist, the folder the conversion took for it (each destination
// lies below it), making the song and uuid folders on the way and never writing over anything at
// a copy's name. False, logged, at the first copy not made.
bool CopyPlaylists(const Norvane::UserFolder& playlist, const std::vector<PresetFileMove>& moves);
bool BackupFolder(const std::string& folder, const std::string& archivePath);
bool ClearPath(const std::string& folder);

} // namespace Norvane::JuceNorvaneLib::PlaylistLegacyImporter
