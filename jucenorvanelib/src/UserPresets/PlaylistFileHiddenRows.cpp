#include "UserPresets/PlaylistFile.h"

#include "Preset/InstrumentTable.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "PresetIndex/PresetQuery.h"

#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>
#include <charconv>

namespace Norvane::JuceNorvaneLib {

using PresetQuery::Quote;

namespace {
// Entry rows per statement: one statement text of this many rows takes well under a millisecond to
// parse and write, so that a part stops near its deadline.
constexpr std::size_t kEntryRowsPerStatement = 200;

std::string OwnInstrumentKey(const std::string& instrument)
{
    return std::to_string(static_cast<std::uint32_t>(GetInstrumentIdFromName(instrument)));
}

std::int64_t KeyValue(const std::string& key)
{
    return ParseSqlKey(key).value_or(0);
}
} // namespace

std::string PlaylistFile::HiddenInstrumentKey(const std::string& instrument)
{
    return std::to_string(-1 - static_cast<std::int64_t>(static_cast<std::uint32_t>(GetInstrumentIdFromName(instrument))));
}

PlaylistFile::HiddenPart PlaylistFile::WriteHiddenRowsPart(const EntryCheck& check, HiddenRows& hidden,
                                                           const std::function<bool()>& more)
{
    Database& database = mModel->GetDatabase();
    // A playlist with rows already (another instance's fill mirrored its folder) has them written over in one part.
    if (hidden.mKey.empty() && !mModel->QuerySingle("SELECT key_id FROM Playlists_V2 WHERE name = " + Quote(mStem) +
                                                    " AND instrument_key = " + OwnInstrumentKey(mData.instrument))
                                    .empty())
        return HiddenPart::Taken;
    // The write lock first: while another instance writes, nothing of the part is written nor changed here.
    ScopedTransaction transaction(database, {.mWriteLockFirst = true});
    if (!transaction.Began() && DatabaseWaitLimit::MetBusyHere())
        return HiddenPart::Busy;
    const auto refused = [this](const char* what) {
        NORVANE_LOG("playlists", CLog::Error, "The index did not take ", what, " of the playlist ", mStem);
        return HiddenPart::Refused;
    };
    if (hidden.mKey.empty())
    {
        // A name no playlist has (a playlist's name is a folder's): two imports never share the row.
        if (database.execute("INSERT INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES (" +
                             Quote("importing " + MakePlaylistUuid() + " " + mStem) + ", " +
                             HiddenInstrumentKey(mData.instrument) + ", " + std::to_string(mData.idx) + ", " +
                             NowSecondsText() + ")") != 0)
            return refused("the hidden row");
        hidden.mKey = mModel->QuerySingle("SELECT last_insert_rowid()");
        hidden.mGone = GoneEntries(check);
        hidden.mKeys = ApplyCheck(check, &hidden.mGoneRows);
    }
    // Another instance's open removes every hidden row: rows added under a playlist row gone would later belong to
    // whichever playlist takes its key again.
    else if (mModel->QuerySingle("SELECT count(*) FROM Playlists_V2 WHERE key_id = " + SqlKey(hidden.mKey) +
                                 " AND instrument_key = " + HiddenInstrumentKey(mData.instrument)) != "1")
        return refused("the rows (its hidden row was removed meanwhile)");
    const std::string playlistKey = SqlKey(hidden.mKey);
    const std::size_t songs = mData.songs.size();
    while (hidden.mSongKeys.size() < songs && more())
    {
        const JsonData::Song& song = mData.songs[hidden.mSongKeys.size()];
        if (database.execute("INSERT INTO Playlist_Songs (playlist_key, name, idx) VALUES (" + playlistKey + ", " +
                             Quote(song.name) + ", " + std::to_string(song.idx) + ")") != 0)
            return refused("a song row");
        hidden.mSongKeys.push_back(mModel->QuerySingle("SELECT last_insert_rowid()"));
    }
    while (hidden.mSongKeys.size() == songs && hidden.mSong < songs && more())
    {
        std::string values;
        for (std::size_t rows = 0; rows < kEntryRowsPerStatement && hidden.mSong < songs;)
        {
            const JsonData::Song& song = mData.songs[hidden.mSong];
            if (hidden.mEntry >= song.presets.size())
            {
                ++hidden.mSong;
                hidden.mEntry = 0;
                continue;
            }
            const std::string& key = hidden.mKeys[hidden.mSong][hidden.mEntry];
            const JsonData::PlaylistPreset& entry = song.presets[hidden.mEntry++];
            // A copy without a row is not listed, as UpdateDatabase leaves it: the count after the write tells.
            if (key.empty())
                continue;
            values += "(" + SqlKey(key) + ", " + playlistKey + ", " + SqlKey(hidden.mSongKeys[hidden.mSong]) + ", " +
                      std::to_string(entry.idx) + ", " + Quote(entry.uuid) + "),";
            const std::int64_t value = KeyValue(key);
            hidden.mLowestKey = hidden.mRows == 0 ? value : std::min(hidden.mLowestKey, value);
            hidden.mHighestKey = hidden.mRows == 0 ? value : std::max(hidden.mHighestKey, value);
            ++hidden.mRows;
            ++rows;
        }
        if (values.empty())
            continue;
        values.pop_back();
        if (database.execute("INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, idx, uuid) VALUES " +
                             values) != 0)
            return refused("entry rows");
    }
    if (transaction.Began() && !transaction.Commit())
        return refused("a part of the rows");
    return hidden.mSongKeys.size() == songs && hidden.mSong == songs ? HiddenPart::Done : HiddenPart::More;
}

PlaylistFile::Shown PlaylistFile::ShowHiddenRows(const HiddenRows& hidden)
{
    Database& database = mModel->GetDatabase();
    ScopedTransaction transaction(database, {.mWriteLockFirst = true});
    if (!transaction.Began() && DatabaseWaitLimit::MetBusyHere())
        return Shown::Busy;
    const std::string instrumentKey = OwnInstrumentKey(mData.instrument);
    if (!mModel->QuerySingle("SELECT key_id FROM Playlists_V2 WHERE name = " + Quote(mStem) +
                             " AND instrument_key = " + instrumentKey)
             .empty())
        return Shown::Taken;
    const std::string key = SqlKey(hidden.mKey);
    // Each hidden row still there, each naming a preset the index has: the rows' keys lie in a range of the table's
    // own key, so that this count reads only them.
    if (mModel->QuerySingle("SELECT count(*) FROM Playlists_V2 WHERE key_id = " + key +
                            " AND instrument_key = " + HiddenInstrumentKey(mData.instrument)) != "1" ||
        (hidden.mRows != 0 &&
         mModel->QuerySingle("SELECT count(*) FROM Playlist_Presets pp JOIN Preset_Id p ON p.key_id = pp.preset_key"
                             " WHERE pp.preset_key BETWEEN " +
                             std::to_string(hidden.mLowestKey) + " AND " + std::to_string(hidden.mHighestKey) +
                             " AND pp.playlist_key = " + key) != std::to_string(hidden.mRows)))
        return Shown::Outdated;
    NoteMirrorStep(MirrorStep::Show);
    // The file is as the check read it: the copies it found gone are no longer listed anywhere.
    if (!DeleteGoneCopies(hidden.mGoneRows))
        NORVANE_LOG("playlists", CLog::Warning, "The rows of copies of the playlist ", mStem,
                    " found gone stay until the next fill");
    if (database.execute("UPDATE Playlists_V2 SET name = " + Quote(mStem) + ", instrument_key = " + instrumentKey +
                         ", last_change = " + NowSecondsText() + " WHERE key_id = " + key) != 0 ||
        (transaction.Began() && !transaction.Commit()))
        return Shown::Refused;
    mPlaylistKey = hidden.mKey;
    return Shown::Shown;
}

bool PlaylistFile::DeleteGoneCopies(const std::vector<std::string>& keys)
{
    if (keys.empty())
        return true;
    // Their rows go together (a copy's file is gone: nothing else of it is left); one someone tagged goes as the
    // browser deletes a preset, so that its tags' files no longer name it.
    std::string list;
    for (const std::string& key : keys)
        list += (list.empty() ? "" : ",") + SqlKey(key);
    std::vector<std::string> taggedKeys;
    std::vector<std::string> taggedPaths;
    mModel->GetDatabase().query("SELECT pi.key_id, " + mModel->FullPathColumn("pi.file_path") +
                                    " FROM Preset_Id pi WHERE pi.key_id IN (" + list +
                                    ") AND EXISTS (SELECT 1 FROM Preset_Tags_V2 pt WHERE pt.preset_key = pi.key_id)",
                                [&](const StatementRow& row) {
                                    taggedKeys.push_back(std::to_string(row.Int64(0)));
                                    taggedPaths.emplace_back(row.Text(1));
                                });
    std::vector<std::string> untagged;
    for (const std::string& key : keys)
        if (std::find(taggedKeys.begin(), taggedKeys.end(), SqlKey(key)) == taggedKeys.end())
            untagged.push_back(key);
    for (const std::string& path : taggedPaths)
        mController->DeletePreset(path);
    return mModel->DeletePresetRows(untagged);
}

bool PlaylistFile::ForgetHiddenRows(PresetBrowserModel& model, const std::string& instrument, const std::string& key)
{
    if (key.empty())
        return true;
    Database& database = model.GetDatabase();
    ScopedTransaction transaction(database, {.mWriteLockFirst = true});
    if (!transaction.Began() && DatabaseWaitLimit::MetBusyHere())
        return false;
    // Only while the row is still hidden: once shown, the rows are the playlist's.
    const std::string row = SqlKey(key);
    const std::string stillHidden = " AND EXISTS (SELECT 1 FROM Playlists_V2 WHERE key_id = " + row +
                                    " AND instrument_key = " + HiddenInstrumentKey(instrument) + ")";
    const bool ok =
        database.execute("DELETE FROM Playlist_Presets WHERE playlist_key = " + row + stillHidden) == 0 &&
        database.execute("DELETE FROM Playlist_Songs WHERE playlist_key = " + row + stillHidden) == 0 &&
        database.execute("DELETE FROM Playlists_V2 WHERE key_id = " + row + " AND instrument_key = " +
                         HiddenInstrumentKey(instrument)) == 0;
    return ok && (!transaction.Began() || transaction.Commit());
}

bool PlaylistFile::ForgetAllHiddenRows(PresetBrowserModel& model, const std::string& instrument)
{
    Database& database = model.GetDatabase();
    ScopedTransaction transaction(database);
    const std::string hiddenRows =
        "(SELECT key_id FROM Playlists_V2 WHERE instrument_key = " + HiddenInstrumentKey(instrument) + ")";
    const bool ok = database.execute("DELETE FROM Playlist_Presets WHERE playlist_key IN " + hiddenRows) == 0 &&
                    database.execute("DELETE FROM Playlist_Songs WHERE playlist_key IN " + hiddenRows) == 0 &&
                    database.execute("DELETE FROM Playlists_V2 WHERE key_id IN " + hiddenRows) == 0;
    return ok && (!transaction.Began() || transaction.Commit());
}

} // namespace Norvane::JuceNorvaneLib
