/*
 * Turns a playlist's file into a flat list of songs and presets, filling in from the preset
 * database what the file lacks. The file decides which rows there are and in what order; the
 * database adds keys, types and versions, so an entry the database does not know is still listed.
 * ReadIndex fetches the database side up front in two queries, then the loop over the songs looks
 * up each entry by its uuid and each song by its name and occurrence. Whether a preset is
 * available is settled last, since that needs both the copy on disk and the fields taken from the
 * database.
 */
#include "UserPresets/PlaylistEntries.h"

#include "Database/Database.h"
#include "Database/StatementRow.h"
#include "Preset/InstrumentTable.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "UserPresets/IPlaylistHost.h"
#include "UserPresets/PlaylistFile.h"

#include "CLog.h"
#include "CSingleton.h"

#include <filesystem>
#include <map>
#include <system_error>

namespace Norvane::JuceNorvaneLib {

namespace {

struct IndexedPlaylist
{
    // What the database knows of each entry's preset (its type, subtype, instrument and
    // versions; the other fields keep their defaults), by the uuid of its entry.
    std::map<std::string, PlaylistModel::PlaylistPreset> mPresets;
    // Playlist_Songs keys by song name, in the songs' order: the n-th song of a name has the n-th
    // key (songs of one name each have a row).
    std::map<std::string, std::vector<std::int32_t>> mSongKeys;
};

// Both queries match the playlist's name and the instrument key together, because another
// instrument may have a playlist of the same name. A playlist without a row gives two empty maps,
// and the entries built from them keep their defaults.
IndexedPlaylist ReadIndex(Database& database, const std::string& playlist)
{
    IndexedPlaylist index;
    const std::string instrument =
        std::to_string(static_cast<std::uint32_t>(GetInstrumentIdFromName(kPlaylistInstrument)));
    // The preset's row is joined strictly, its type and subtype loosely: a preset without a type
    // still gives its instrument and versions, while an entry whose preset row is gone gives
    // nothing. The name is bound as ?1, so a quote in it needs no escaping.
    database.query("SELECT pp.uuid, t.name, st.name, pi.instrument_key, pi.instrument_key_part1,"
                   " pi.instrument_key_part2, pi.instrument_version, pi.instrument_version_part1,"
                   " pi.instrument_version_part2 FROM Playlist_Presets pp"
                   " INNER JOIN Playlists_V2 p ON p.key_id = pp.playlist_key"
                   " INNER JOIN Preset_Id pi ON pi.key_id = pp.preset_key"
                   " LEFT JOIN Types_V2 t ON t.key_id = pi.type_v2"
                   " LEFT JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2"
                   " WHERE p.name = ?1 AND p.instrument_key = ?2",
                   {playlist, instrument}, [&index](const StatementRow& row) {
                       PlaylistModel::PlaylistPreset& preset = index.mPresets[std::string(row.Text(0))];
                       preset.mType = row.Text(1);
                       preset.mSubtype = row.Text(2);
                       // Read as 64 bits and narrowed to 32: a key stored unsigned as 4294967295
                       // becomes -1 here, the same bits.
                       preset.mInstrumentKey = static_cast<std::int32_t>(row.Int64(3));
                       preset.mInstrumentKeyPart1 = static_cast<std::int32_t>(row.Int64(4));
                       preset.mInstrumentKeyPart2 = static_cast<std::int32_t>(row.Int64(5));
                       preset.mInstrumentVersion = row.Text(6);
                       preset.mInstrumentVersionPart1 = row.Text(7);
                       preset.mInstrumentVersionPart2 = row.Text(8);
                   });
    database.query("SELECT ps.name, ps.key_id FROM Playlist_Songs ps"
                   " INNER JOIN Playlists_V2 p ON p.key_id = ps.playlist_key"
                   " WHERE p.name = ?1 AND p.instrument_key = ?2 ORDER BY ps.idx, ps.key_id",
                   {playlist, instrument}, [&index](const StatementRow& row) {
                       index.mSongKeys[std::string(row.Text(0))].push_back(static_cast<std::int32_t>(row.Int64(1)));
                   });
    return index;
}

} // namespace

// Only the six instrument and version fields go into the id; its other fields keep their defaults.
bool CanLoadPlaylistPreset(const IPlaylistHost& browser, const PlaylistModel::PlaylistPreset& preset)
{
    PresetDataId id;
    id.mInstrument = preset.mInstrumentKey;
    id.mInstrumentPart1 = preset.mInstrumentKeyPart1;
    id.mInstrumentPart2 = preset.mInstrumentKeyPart2;
    id.mInstrumentVersion = preset.mInstrumentVersion;
    id.mInstVersionPart1 = preset.mInstrumentVersionPart1;
    id.mInstVersionPart2 = preset.mInstrumentVersionPart2;
    return browser.CanLoadPlaylistPreset(id);
}

std::vector<PlaylistModel::PlaylistEntry> ReadPlaylistEntries(IPlaylistHost& browser,
                                                              const std::string& playlist, const PlaylistFile& file)
{
    std::vector<PlaylistModel::PlaylistEntry> entries;
    const IndexedPlaylist index = ReadIndex(browser.GetModel().GetDatabase(), playlist);
    const std::string root = browser.GetModel().GetPresetsFolder();
    // Counts how often a song name has come up so far. With two songs named Intro and the keys 7
    // and 12, the first has nth 0 and takes 7, the second has nth 1 and takes 12. With a single
    // row, the second would keep the default key.
    std::map<std::string, std::size_t> seen;
    for (std::size_t s = 0; s < file.mData.songs.size(); ++s)
    {
        const JsonData::Song& song = file.mData.songs[s];
        PlaylistModel::PlaylistEntry songEntry;
        songEntry.mIsSong = true;
        songEntry.mSong.mIdx = static_cast<std::int32_t>(s);
        songEntry.mSong.mName = song.name;
        const std::size_t nth = seen[song.name]++;
        if (const auto keys = index.mSongKeys.find(song.name); keys != index.mSongKeys.end() && nth < keys->second.size())
            songEntry.mSong.mKey = keys->second[nth];
        for (std::size_t p = 0; p < song.presets.size(); ++p)
        {
            const JsonData::PlaylistPreset& preset = song.presets[p];
            PlaylistModel::PlaylistPreset entry;
            entry.mIdx = static_cast<std::int32_t>(p);
            entry.mSongIdx = songEntry.mSong.mIdx;
            entry.mSongName = song.name;
            entry.mName = preset.name;
            // Joined as they stand, with no separator added, just as PlaylistFile builds the paths
            // of its copies.
            entry.mFilePath = root + preset.path;
            entry.mUuid = preset.uuid;
            // The playlist's copy gone from the presets folder: the row says it cannot be loaded.
            std::error_code error;
            // With the error code, a path that cannot be examined counts as not there; the
            // overload without it would throw and lose the whole list.
            entry.mAvailable = std::filesystem::is_regular_file(std::filesystem::path(entry.mFilePath), error);
            if (const auto found = index.mPresets.find(preset.uuid); found != index.mPresets.end())
            {
                const PlaylistModel::PlaylistPreset& indexed = found->second;
                entry.mType = indexed.mType;
                entry.mSubtype = indexed.mSubtype;
                entry.mInstrumentKey = indexed.mInstrumentKey;
                entry.mInstrumentKeyPart1 = indexed.mInstrumentKeyPart1;
                entry.mInstrumentKeyPart2 = indexed.mInstrumentKeyPart2;
                entry.mInstrumentVersion = indexed.mInstrumentVersion;
                entry.mInstrumentVersionPart1 = indexed.mInstrumentVersionPart1;
                entry.mInstrumentVersionPart2 = indexed.mInstrumentVersionPart2;
            }
            // Asked after the database's fields are copied, since the browser judges by them, and
            // skipped when the file is not there.
            entry.mAvailable = entry.mAvailable && CanLoadPlaylistPreset(browser, entry);
            songEntry.mSong.mPresets.push_back(std::move(entry));
        }
        entries.push_back(songEntry);
        // Walks songEntry rather than the element just added, because adding to entries may move
        // its elements in memory. Each preset ends up in the list twice: inside its song, and as a
        // row of its own.
        for (const PlaylistModel::PlaylistPreset& preset : songEntry.mSong.mPresets)
        {
            PlaylistModel::PlaylistEntry presetEntry;
            presetEntry.mPreset = preset;
            entries.push_back(std::move(presetEntry));
        }
    }
    return entries;
}

std::vector<PlaylistModel::PlaylistEntry> ReadPlaylistEntries(IPlaylistHost& browser,
                                                              const std::string& playlist)
{
    // The constructor refuses an empty name by throwing, which would put an error in the log for
    // what is merely no playlist.
    if (playlist.empty())
        return {};
    try
    {
        // Opened for reading, so no lock is held and no row is written. A refused name or a failed
        // read throws, and ends below as a log line and an empty list.
        const PlaylistFile file(playlist, kPlaylistInstrument, browser, browser.GetModel(), true, false,
                                UserFileAccess::Read);
        return ReadPlaylistEntries(browser, playlist, file);
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("playlists", CLog::Error, "Playlist ", playlist, ": ", e.what());
        return {};
    }
}

} // namespace Norvane::JuceNorvaneLib
