#include "UserPresets/PlaylistImport.h"

#include "Preset/PresetData.h"
#include "UserPresets/JsonData.h"
#include "UserPresets/JsonFile.h"
#include "UserPresets/PlaylistFile.h"
#include "UserPresets/PlaylistLegacyImporter.h"

#include "CLog.h"
#include "CSingleton.h"
#include "PresetFolderNames.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace Norvane::JuceNorvaneLib::PlaylistImport {

namespace fs = std::filesystem;

namespace {

Outcome RefuseLegacy(const std::string& error)
{
    CSingleton<CLog>::GetInstance().Log("playlists", CLog::Error, "[PlaylistImport] ", error);
    return {false, error, {}};
}

// The number of playlists folders already there: the new playlist goes last.
std::int32_t CountPlaylists(const fs::path& playlists)
{
    std::int32_t count = 0;
    std::error_code error;
    for (fs::directory_iterator it(playlists, error), end; !error && it != end; it.increment(error))
        if (it->is_directory(error))
            ++count;
    return count;
}

// Writes the playlist copy of the preset at source into destination; false when it cannot be
// read (or written).
bool WritePlaylistCopy(const fs::path& source, const fs::path& destination)
{
    PresetData data;
    if (!PresetData::ReadPresetFile(source.string(), data, PresetData::ReconcileWithPath | PresetData::UpgradeOnRead))
        return false;
    MarkAsPlaylistPreset(data.mId);
    std::error_code error;
    fs::create_directories(destination.parent_path(), error);
    return !error && PresetData::SaveToFileFromFullPath(data, destination.string());
}
} // namespace

bool IsLegacyProject(const std::string& folder)
{
    std::error_code error;
    return fs::is_regular_file(
        fs::symlink_status(fs::path(folder) / LegacyPlaylistWord / LegacyConcertFileName, error));
}

Outcome PrepareLegacyPlaylist(const std::string& scratchFolder, const std::string& projectFolder,
                              const std::string& projectName, const std::string& presetsFolder,
                              const std::string& instrument)
{
    const fs::path legacyFolder = fs::path(projectFolder) / LegacyPlaylistWord;
    std::vector<PlaylistSong> songs;
    if (!PlaylistLegacyImporter::ParseFromFile((legacyFolder / LegacyConcertFileName).string(), songs))
        return RefuseLegacy("The older playlist project could not be read.");
    const std::string finalName = MakeUniquePlaylistName(presetsFolder, projectName);
    if (!IsPlainFileName(finalName))
        return RefuseLegacy("The file holds no playlist.");

    // Built beside the unpacked project, then moved into place in one rename.
    const fs::path staged = fs::path(scratchFolder) / (".legacy-" + MakePlaylistUuid()) / finalName;
    const fs::path playlists = fs::path(presetsFolder) / instrument / PlaylistsFolderName;
    const std::string finalRelative = "/" + instrument + "/" + std::string(PlaylistsFolderName) + "/" + finalName;
    JsonData::Playlist playlist{2, finalName, instrument, {}, CountPlaylists(playlists)};
    for (const PlaylistSong& song : songs)
    {
        JsonData::Song entry{song.name, static_cast<std::int32_t>(playlist.songs.size()), {}};
        for (const PlaylistSongPreset& preset : song.presets)
        {
            // The names were checked while reading: each stays one component inside its folder.
            const fs::path source = legacyFolder / song.name / preset.path;
            const fs::path copy = staged / song.name / preset.identifier / preset.name;
            if (!WritePlaylistCopy(source, copy))
            {
                CSingleton<CLog>::GetInstance().Log("playlists", CLog::Warning, "[PlaylistImport] Preset ",
                                                    source.string(), " could not be read; left out");
                continue;
            }
            entry.presets.push_back({preset.name, preset.identifier,
                                     finalRelative + "/" + song.name + "/" + preset.identifier + "/" + preset.name,
                                     static_cast<std::int32_t>(entry.presets.size())});
        }
        // A legacy playlist without a preset that could be read gives no song.
        if (!entry.presets.empty())
            playlist.songs.push_back(std::move(entry));
    }
    if (playlist.songs.empty())
        return RefuseLegacy("The older playlist project holds no preset that could be read.");
    const std::string text = JsonData::ToJson(playlist).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!WriteUserFile((staged / (finalName + ".json")).string(), text))
        return RefuseLegacy("The playlist could not be written.");
    std::error_code error;
    fs::create_directories(playlists, error);
    if (!RenameNoReplace(staged.string(), (playlists / finalName).string()))
        return RefuseLegacy("The playlist could not be put in place: " + std::string(std::strerror(errno)));
    return {true, {}, finalName};
}

} // namespace Norvane::JuceNorvaneLib::PlaylistImport
