#include "UserPresets/PlaylistEntries.h"

#include "Database/Database.h"
#include "Database/StatementRow.h"
#include "Preset/InstrumentTable.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/PresetBrowserModel.h"
#include "UserPresets/PlaylistFile.h"

#include "CLog.h"
#include "CSingleton.h"

#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

namespace Norvane::JuceNorvaneLib {

namespace {

using TypeNames = std::pair<std::string, std::string>;

// The type and subtype of every preset of the playlist, by the uuid of its entry.
std::map<std::string, TypeNames> ReadTypes(Database& database, const std::string& playlist)
{
    std::map<std::string, TypeNames> types;
    const std::string instrument =
        std::to_string(static_cast<std::uint32_t>(GetInstrumentIdFromName(kPlaylistInstrument)));
    database.query("SELECT pp.uuid, t.name, st.name FROM Playlist_Presets pp"
                   " INNER JOIN Playlists_V2 p ON p.key_id = pp.playlist_key"
                   " INNER JOIN Preset_Id pi ON pi.key_id = pp.preset_key"
                   " LEFT JOIN Types_V2 t ON t.key_id = pi.type_v2"
                   " LEFT JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2"
                   " WHERE p.name = ?1 AND p.instrument_key = " +
                       instrument,
                   {playlist}, [&types](const StatementRow& row) {
                       types[std::string(row.Text(0))] = {std::string(row.Text(1)), std::string(row.Text(2))};
                   });
    return types;
}

} // namespace

std::vector<PlaylistModel::PlaylistEntry> ReadPlaylistEntries(Browser::PresetBrowserController& browser,
                                                              const std::string& playlist, const PlaylistFile& file)
{
    std::vector<PlaylistModel::PlaylistEntry> entries;
    const std::map<std::string, TypeNames> types = ReadTypes(browser.GetModel().GetDatabase(), playlist);
    const std::string root = browser.GetModel().GetPresetsFolder();
    for (std::size_t s = 0; s < file.mData.songs.size(); ++s)
    {
        const JsonData::Song& song = file.mData.songs[s];
        PlaylistModel::PlaylistEntry songEntry;
        songEntry.mIsSong = true;
        songEntry.mSong.mIdx = static_cast<std::int32_t>(s);
        songEntry.mSong.mName = song.name;
        for (std::size_t p = 0; p < song.presets.size(); ++p)
        {
            const JsonData::PlaylistPreset& preset = song.presets[p];
            PlaylistModel::PlaylistPreset entry;
            entry.mIdx = static_cast<std::int32_t>(p);
            entry.mSongIdx = songEntry.mSong.mIdx;
            entry.mSongName = song.name;
            entry.mName = preset.name;
            entry.mFilePath = root + preset.path;
            entry.mUuid = preset.uuid;
            // The playlist's copy gone from the presets folder: the row says it cannot be loaded.
            std::error_code error;
            entry.mAvailable = std::filesystem::is_regular_file(std::filesystem::path(entry.mFilePath), error);
            if (const auto found = types.find(preset.uuid); found != types.end())
                std::tie(entry.mType, entry.mSubtype) = found->second;
            songEntry.mSong.mPresets.push_back(std::move(entry));
        }
        entries.push_back(songEntry);
        for (const PlaylistModel::PlaylistPreset& preset : songEntry.mSong.mPresets)
        {
            PlaylistModel::PlaylistEntry presetEntry;
            presetEntry.mPreset = preset;
            entries.push_back(std::move(presetEntry));
        }
    }
    return entries;
}

std::vector<PlaylistModel::PlaylistEntry> ReadPlaylistEntries(Browser::PresetBrowserController& browser,
                                                              const std::string& playlist)
{
    if (playlist.empty())
        return {};
    try
    {
        const PlaylistFile file(playlist, kPlaylistInstrument, browser, browser.GetModel(), true, false);
        return ReadPlaylistEntries(browser, playlist, file);
    }
    catch (const std::exception& e)
    {
        CSingleton<CLog>::GetInstance().Log("playlists", CLog::Error, "Playlist ", playlist, ": ", e.what());
        return {};
    }
}

} // namespace Norvane::JuceNorvaneLib
