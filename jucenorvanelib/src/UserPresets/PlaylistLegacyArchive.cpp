#include "UserPresets/PlaylistImport.h"

#include "Preset/PresetData.h"
#include "UserPresets/JsonData.h"
#include "UserPresets/JsonFile.h"
#include "UserPresets/PlaylistFile.h"
#include "UserPresets/PlaylistLegacyImporter.h"

#include "CLog.h"
#include "CSingleton.h"
#include "PresetFolderNames.h"
#include "UserFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

namespace Norvane::JuceNorvaneLib::PlaylistImport {

namespace fs = std::filesystem;

namespace {

Outcome RefuseLegacy(const std::string& error)
{
    NORVANE_LOG("playlists", CLog::Error, "[PlaylistImport] ", error);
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

// The import's own account of where it stopped, beside the user's text.
template <class... Parts>
void LogLegacyImport(const Parts&... parts)
{
    NORVANE_LOG("playlists", CLog::Error, "[PlaylistController::ImportLegacy] ", parts...);
}

enum class CopyResult
{
    Written,
    Unreadable,
    NotWritten
};

// Writes the playlist copy of the preset at relative below the project's legacy folder into
// destination. Every folder on the way is opened without following a link, and the preset read
// only when it is a regular file.
CopyResult WritePlaylistCopy(const UserFolder& legacy, const fs::path& relative, const fs::path& destination)
{
    const std::string parent = relative.parent_path().generic_string();
    const UserFolder folder = UserFolder::Open(legacy.DescriptorPath(), parent);
    PresetData data;
    if (!folder.IsOpen() || !PresetData::ReadPresetFileIn(folder, relative.filename().string(), data,
                                                          PresetData::ReconcileWithPath | PresetData::UpgradeOnRead))
        return CopyResult::Unreadable;
    MarkAsPlaylistPreset(data.mId);
    std::error_code error;
    fs::create_directories(destination.parent_path(), error);
    return !error && PresetData::SaveToFileFromFullPath(data, destination.string()) ? CopyResult::Written
                                                                                   : CopyResult::NotWritten;
}

// Moves the playlist's entries and copies from the folder named from to the one named to.
void RenameEntries(JsonData::Playlist& playlist, Outcome& outcome, const std::string& instrument,
                   const std::string& from, const std::string& to)
{
    const std::string before = "/" + instrument + "/" + std::string(PlaylistsFolderName) + "/" + from + "/";
    const std::string after = "/" + instrument + "/" + std::string(PlaylistsFolderName) + "/" + to + "/";
    for (JsonData::Song& song : playlist.songs)
        for (JsonData::PlaylistPreset& entry : song.presets)
            entry.path = after + entry.path.substr(before.size());
    for (std::string& copy : outcome.mCopies)
        copy = after + copy.substr(before.size());
    playlist.name = to;
    outcome.mName = to;
}

std::function<void(const std::function<bool()>&)>& BeforeEachCopy()
{
    static std::function<void(const std::function<bool()>&)> hook;
    return hook;
}
} // namespace

void SetBeforeEachLegacyCopyForTesting(std::function<void(const std::function<bool()>& stop)> hook)
{
    BeforeEachCopy() = std::move(hook);
}

bool IsLegacyProject(const std::string& folder)
{
    return UserFolder::Open(folder, std::string(LegacyPlaylistWord)).Check(std::string(LegacyConcertFileName)) ==
           FileRefusal::None;
}

Outcome PrepareLegacyPlaylist(const std::string& scratchFolder, const std::string& projectFolder,
                              const std::string& projectName, const std::string& presetsFolder,
                              const std::string& instrument, const std::function<bool()>& stop)
{
    const UserFolder legacy = UserFolder::Open(projectFolder, std::string(LegacyPlaylistWord));
    const std::string concert(LegacyConcertFileName);
    const FileText description = legacy.Read(concert);
    if (!description.IsRead())
    {
        LogLegacyImport("Couldn't parse : ", legacy.PathOf(concert));
        return RefuseLegacy("The older playlist project could not be read: " +
                            (legacy.IsOpen() ? description.Reason(legacy.PathOf(concert)) : legacy.RefusalReason()));
    }
    // The project becomes one playlist, held to a playlist's limits before it is parsed whole or
    // anything is copied: its entries may all name one file, so its own files bound nothing.
    if (const std::string tooLarge = RefusalOfFileSize(description.text.size()); !tooLarge.empty())
        return RefuseLegacy(tooLarge);
    std::vector<PlaylistSong> songs;
    if (!PlaylistLegacyImporter::ParseFromText(description.text, legacy.PathOf(concert), songs))
    {
        LogLegacyImport("Couldn't parse : ", legacy.PathOf(concert));
        return RefuseLegacy("The older playlist project could not be read.");
    }
    std::size_t entries = 0;
    for (const PlaylistSong& song : songs)
        entries += song.presets.size();
    if (const std::string tooMany = RefusalOfSize(songs.size(), entries); !tooMany.empty())
        return RefuseLegacy(tooMany);
    const std::string finalName = MakeUniquePlaylistName(presetsFolder, projectName);
    if (!IsPlainFileName(finalName))
        return RefuseLegacy("The file holds no playlist.");

    // Built beside the unpacked project, then moved into place in one rename.
    const std::string stagingName = ".legacy-" + MakePlaylistUuid();
    const fs::path staged = fs::path(scratchFolder) / stagingName / finalName;
    const std::string finalRelative = "/" + instrument + "/" + std::string(PlaylistsFolderName) + "/" + finalName;
    JsonData::Playlist playlist{2, finalName, instrument, {}, CountPlaylists(fs::path(presetsFolder) / instrument / PlaylistsFolderName)};
    // Its copies listed as a current archive's are, so that they are indexed in the same short parts.
    Outcome outcome{true, {}, finalName};
    for (const PlaylistSong& song : songs)
    {
        JsonData::Song entry{song.name, static_cast<std::int32_t>(playlist.songs.size()), {}};
        for (const PlaylistSongPreset& preset : song.presets)
        {
            if (BeforeEachCopy())
                BeforeEachCopy()(stop);
            // A close waits for this worker: it ends at the copy it is at.
            if (stop && stop())
                return RefuseLegacy("The playlist import was stopped.");
            // The names were checked while reading: each stays one component inside its folder.
            const fs::path source = fs::path(song.name) / preset.path;
            const fs::path copy = staged / song.name / preset.identifier / preset.name;
            const CopyResult written = WritePlaylistCopy(legacy, source, copy);
            if (written == CopyResult::Unreadable)
            {
                // Left out: the rest of the project still comes in.
                NORVANE_LOG("playlists", CLog::Warning, "[ImportLegacyTHV::UpdatePathPresetToMove] Preset ",
                            legacy.PathOf(source.string()), " could not be read");
                continue;
            }
            // A copy that cannot be written would leave the playlist short without a word: the
            // project is refused, and its staged folder goes with the scratch folder.
            if (written == CopyResult::NotWritten)
            {
                NORVANE_LOG("playlists", CLog::Error, "[ImportLegacyTHV::CopyPlaylists] Couldn't copy file : \n",
                            legacy.PathOf(source.string()), " to \n", copy.string());
                LogLegacyImport("Couldn't CopyPlaylists : ", legacy.PathOf(concert));
                return RefuseLegacy("The playlist could not be written.");
            }
            entry.presets.push_back({preset.name, preset.identifier,
                                     finalRelative + "/" + song.name + "/" + preset.identifier + "/" + preset.name,
                                     static_cast<std::int32_t>(entry.presets.size())});
            outcome.mCopies.push_back(entry.presets.back().path);
        }
        // A legacy playlist without a preset that could be read gives no song.
        if (!entry.presets.empty())
            playlist.songs.push_back(std::move(entry));
    }
    if (playlist.songs.empty())
    {
        NORVANE_LOG("playlists", CLog::Warning,
                    "[ImportLegacyTHV::UpdatePathPresetToMove] No preset to move from playlists ");
        LogLegacyImport("Couldn't UpdatePathPresetToMove : ", legacy.PathOf(concert));
        return RefuseLegacy("The older playlist project holds no preset that could be read.");
    }
    const UserFolder playlists = OpenPlaylistsFolder(presetsFolder, instrument);
    if (!playlists.IsOpen())
        return RefuseLegacy("The playlist could not be put in place: " + playlists.RefusalReason());
    const UserFolder staging = UserFolder::Open(scratchFolder, stagingName);
    // The staged folder, its file and the paths of its entries take the name chosen for the move; a name another
    // instance's import takes meanwhile moves it on to the next free one.
    std::optional<Outcome> refused;
    const auto refuse = [&](const std::string& error) {
        refused = RefuseLegacy(error);
        return false;
    };
    std::string current = finalName;
    const auto ready = [&](const std::string& name) {
        if (name != current)
        {
            if (!IsPlainFileName(name) || staging.RenameFolder(current, name) != FileRefusal::None ||
                UserFolder::Open(scratchFolder, stagingName + "/" + name).Remove(current + ".json") != FileRefusal::None)
                return refuse("The playlist could not be put in place: " + playlists.PathOf(current) + " " +
                              std::string(DescribeFileRefusal(FileRefusal::Exists)));
            RenameEntries(playlist, outcome, instrument, current, name);
            current = name;
        }
        const std::string text =
            JsonData::ToJson(playlist).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (UserFolder::Open(scratchFolder, stagingName + "/" + name).Replace(name + ".json", text) != FileRefusal::None)
            return refuse("The playlist could not be written.");
        return true;
    };
    const PlacedName placed =
        PlaceUnderFreeName(presetsFolder, projectName,
                           {.ready = ready, .take = [&](const std::string& name) {
                                return staging.RenameFolder(name, name, &playlists);
                            }});
    if (refused)
        return *refused;
    if (placed.mRefusal == FileRefusal::None)
        return outcome;
    return RefuseLegacy("The playlist could not be put in place: " + playlists.PathOf(placed.mName) + " " +
                        std::string(DescribeFileRefusal(placed.mRefusal)));
}

} // namespace Norvane::JuceNorvaneLib::PlaylistImport
