#include "UserPresets/PlaylistFile.h"

#include "UserPresets/IPlaylistHost.h"
#include "Preset/InstrumentTable.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "PresetIndex/PresetQuery.h"

#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>
#include <system_error>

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

// The entries whose preset another listing of the playlist holds a row of already (another instance mirrored its
// folder meanwhile): a preset has one entry row, so theirs cannot wait under the hidden row. They wait here, in a
// table of this connection's own that no other connection sees and the index's file does not keep, until the part
// that shows the rows gives those rows their place in one statement.
constexpr const char* kWaitingEntries = "temp.Import_Waiting_Entries";

std::string CreateWaitingEntries()
{
    return std::string("CREATE TEMP TABLE IF NOT EXISTS Import_Waiting_Entries (preset_key INTEGER PRIMARY KEY, "
                       "hidden_key INTEGER NOT NULL, song_key INTEGER NOT NULL, idx INTEGER NOT NULL, "
                       "uuid TEXT NOT NULL)");
}

// The keys among keys (a list of SQL keys) that some entry row holds already.
std::set<std::int64_t> KeysWithEntryRows(Database& database, const std::string& keys)
{
    std::set<std::int64_t> held;
    database.query("SELECT preset_key FROM Playlist_Presets WHERE preset_key IN (" + keys + ")",
                   [&held](const StatementRow& row) { held.insert(row.Int64(0)); });
    return held;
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
    // The write lock first: while another instance writes, nothing of the part is written nor changed here.
    ScopedTransaction transaction(database, {.mWriteLockFirst = true});
    if (!transaction.Began() && DatabaseWaitLimit::MetBusyHere())
        return HiddenPart::Busy;
    const auto refused = [this](const char* what) {
        NORVANE_LOG("playlists", CLog::Error, "The index did not take ", what, " of the playlist ", mStem);
        return HiddenPart::Refused;
    };
    // Refused for another reason (the engine's failure is logged): each statement would commit on its own.
    if (transaction.Refused())
        return refused("a transaction for the rows");
    if (hidden.mKey.empty())
    {
        // A name no playlist has (a playlist's name is a folder's): two imports never share the row.
        if (database.execute("INSERT INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES (" +
                             Quote("importing " + MakePlaylistUuid() + " " + mStem) + ", " +
                             HiddenInstrumentKey(mData.instrument) + ", " + std::to_string(mData.idx) + ", " +
                             NowSecondsText() + ")") != 0)
            return refused("the hidden row");
        hidden.mKey = mModel->QuerySingle("SELECT last_insert_rowid()");
        // What an import stopped under a hidden row of the same key left waiting is not this one's.
        if (database.execute(CreateWaitingEntries()) != 0 ||
            database.execute(std::string("DELETE FROM ") + kWaitingEntries + " WHERE hidden_key = " +
                             SqlKey(hidden.mKey)) != 0)
            return refused("the table of its waiting entries");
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
    struct Pending
    {
        std::int64_t mKey;
        const std::string* mSongKey;
        const JsonData::PlaylistPreset* mEntry;
    };
    std::vector<Pending> group;
    while (hidden.mSongKeys.size() == songs && hidden.mSong < songs && more())
    {
        group.clear();
        std::string keys;
        while (group.size() < kEntryRowsPerStatement && hidden.mSong < songs)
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
            group.push_back({KeyValue(key), &hidden.mSongKeys[hidden.mSong], &entry});
            keys += (keys.empty() ? "" : ",") + std::to_string(group.back().mKey);
        }
        if (group.empty())
            continue;
        const std::set<std::int64_t> held = KeysWithEntryRows(database, keys);
        std::string values;
        std::string waiting;
        for (const Pending& pending : group)
        {
            const std::string row = std::to_string(pending.mKey) + ", " + playlistKey + ", " +
                                    SqlKey(*pending.mSongKey) + ", " + std::to_string(pending.mEntry->idx) + ", " +
                                    Quote(pending.mEntry->uuid);
            if (held.count(pending.mKey) != 0)
            {
                waiting += "(" + row + "),";
                ++hidden.mWaiting;
                continue;
            }
            values += "(" + row + "),";
            hidden.mLowestKey = hidden.mRows == 0 ? pending.mKey : std::min(hidden.mLowestKey, pending.mKey);
            hidden.mHighestKey = hidden.mRows == 0 ? pending.mKey : std::max(hidden.mHighestKey, pending.mKey);
            ++hidden.mRows;
        }
        if (!values.empty())
        {
            values.pop_back();
            if (database.execute("INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, idx, uuid) VALUES " +
                                 values) != 0)
                return refused("entry rows");
        }
        if (!waiting.empty())
        {
            waiting.pop_back();
            // Replaced: an earlier reading of this import may have left its own row of the preset waiting.
            if (database.execute(std::string("INSERT OR REPLACE INTO ") + kWaitingEntries +
                                 " (preset_key, hidden_key, song_key, idx, uuid) VALUES " + waiting) != 0)
                return refused("entry rows another listing holds");
        }
    }
    if (transaction.Began() && !transaction.Commit())
        return refused("a part of the rows");
    return hidden.mSongKeys.size() == songs && hidden.mSong == songs ? HiddenPart::Done : HiddenPart::More;
}

PlaylistFile::Shown PlaylistFile::ShowHiddenRows(HiddenRows& hidden)
{
    Database& database = mModel->GetDatabase();
    ScopedTransaction transaction(database, {.mWriteLockFirst = true});
    if (!transaction.Began() && DatabaseWaitLimit::MetBusyHere())
        return Shown::Busy;
    // Refused for another reason (the engine's failure is logged): the statements below would each commit on their
    // own, and another connection could see the rows half moved. Nothing is changed.
    if (transaction.Refused())
    {
        NORVANE_LOG("playlists", CLog::Error,
                    "The index did not begin the transaction that shows the rows of the playlist ", mStem);
        return Shown::Refused;
    }
    const std::string instrumentKey = OwnInstrumentKey(mData.instrument);
    const std::string key = SqlKey(hidden.mKey);
    const std::string waitingOfThis = std::string(kWaitingEntries) + " WHERE hidden_key = " + key;
    // Each hidden row still there, each naming a preset the index has: the rows' keys lie in a range of the table's
    // own key, so that this count reads only them. The entries waiting for another listing's rows find those rows
    // still there.
    if (mModel->QuerySingle("SELECT count(*) FROM Playlists_V2 WHERE key_id = " + key +
                            " AND instrument_key = " + HiddenInstrumentKey(mData.instrument)) != "1" ||
        (hidden.mRows != 0 &&
         mModel->QuerySingle("SELECT count(*) FROM Playlist_Presets pp JOIN Preset_Id p ON p.key_id = pp.preset_key"
                             " WHERE pp.preset_key BETWEEN " +
                             std::to_string(hidden.mLowestKey) + " AND " + std::to_string(hidden.mHighestKey) +
                             " AND pp.playlist_key = " + key) != std::to_string(hidden.mRows)) ||
        (hidden.mWaiting != 0 &&
         mModel->QuerySingle("SELECT count(*) FROM " + std::string(kWaitingEntries) +
                             " w JOIN Playlist_Presets pp ON pp.preset_key = w.preset_key JOIN Preset_Id p ON "
                             "p.key_id = w.preset_key WHERE w.hidden_key = " +
                             key) != std::to_string(hidden.mWaiting)))
        return Shown::Outdated;
    // Another instance listed the playlist meanwhile (it mirrored the folder): the rows go under that listing's key,
    // which its other rows give up, so that the playlist keeps the key every instance knows it by.
    const std::string listed = mModel->QuerySingle("SELECT key_id FROM Playlists_V2 WHERE name = " + Quote(mStem) +
                                                   " AND instrument_key = " + instrumentKey);
    const std::string target = listed.empty() ? key : SqlKey(listed);
    NoteMirrorStep(MirrorStep::Show);
    // The file is as the check read it: the copies it found gone are no longer listed anywhere. Of very many the
    // first go here, the others in the caller's next parts.
    GoneRows& gone = hidden.mGoneRows;
    const std::size_t now = std::min(gone.mKeys.size(), kGoneRowsAtOnce);
    if (!DeleteGoneCopies(std::vector<std::string>(gone.mKeys.begin(), gone.mKeys.begin() + static_cast<std::ptrdiff_t>(now))))
        NORVANE_LOG("playlists", CLog::Warning, "The rows of copies of the playlist ", mStem,
                    " found gone stay until the next fill");
    gone.mNext = now;
    const auto run = [&database](const std::string& statement) { return database.execute(statement) == 0; };
    // The entries that waited take the rows the other listing holds of their presets.
    const auto takeWaitingRows = [&] {
        return hidden.mWaiting == 0 ||
               (run("UPDATE Playlist_Presets SET (playlist_key, song_key, idx, uuid) = (SELECT " + target +
                    ", w.song_key, w.idx, w.uuid FROM " + kWaitingEntries +
                    " w WHERE w.preset_key = Playlist_Presets.preset_key) WHERE preset_key IN (SELECT preset_key FROM " +
                    waitingOfThis + ")") &&
                run("DELETE FROM " + waitingOfThis));
    };
    bool ok = true;
    if (listed.empty())
        ok = run("UPDATE Playlists_V2 SET name = " + Quote(mStem) + ", instrument_key = " + instrumentKey +
                 ", last_change = " + NowSecondsText() + " WHERE key_id = " + key) &&
             takeWaitingRows();
    else
    {
        // One statement a table, each row named before the rows it names go: the hidden rows are found by their own
        // keys' range, the listing's by its key.
        const auto [lowestSong, highestSong] = std::minmax_element(
            hidden.mSongKeys.begin(), hidden.mSongKeys.end(),
            [](const std::string& a, const std::string& b) { return KeyValue(a) < KeyValue(b); });
        ok = run("DELETE FROM Playlist_Presets WHERE playlist_key = " + target +
                 " AND preset_key NOT IN (SELECT preset_key FROM " + waitingOfThis + ")") &&
             takeWaitingRows() &&
             (hidden.mRows == 0 ||
              run("UPDATE Playlist_Presets SET playlist_key = " + target + " WHERE preset_key BETWEEN " +
                  std::to_string(hidden.mLowestKey) + " AND " + std::to_string(hidden.mHighestKey) +
                  " AND playlist_key = " + key)) &&
             run("DELETE FROM Playlist_Songs WHERE playlist_key = " + target) &&
             (hidden.mSongKeys.empty() ||
              run("UPDATE Playlist_Songs SET playlist_key = " + target + " WHERE key_id BETWEEN " +
                  SqlKey(*lowestSong) + " AND " + SqlKey(*highestSong) + " AND playlist_key = " + key)) &&
             run("DELETE FROM Playlists_V2 WHERE key_id = " + key) &&
             run("UPDATE Playlists_V2 SET last_change = " + NowSecondsText() + " WHERE key_id = " + target);
    }
    if (!ok || (transaction.Began() && !transaction.Commit()))
        return Shown::Refused;
    mPlaylistKey = listed.empty() ? hidden.mKey : listed;
    return Shown::Shown;
}

PlaylistFile::GoneDeletion PlaylistFile::DeleteGoneRowsPart(GoneRows& gone, const std::function<bool()>& more)
{
    Database& database = mModel->GetDatabase();
    for (bool first = true; !gone.Done() && (first || more()); first = false)
    {
        ScopedTransaction transaction(database, {.mWriteLockFirst = true});
        if (!transaction.Began() && DatabaseWaitLimit::MetBusyHere())
            return GoneDeletion::Busy;
        // Refused for another reason (the engine's failure is logged): the deletes would each commit on their own.
        if (transaction.Refused())
        {
            NORVANE_LOG("playlists", CLog::Error, "The index did not begin the transaction that deletes the rows of "
                                                  "copies of the playlist ", mStem, " found gone");
            return GoneDeletion::Refused;
        }
        std::vector<std::string> keys;
        const std::size_t batch = first ? kGoneRowsAtOnce : kGoneRowsABatch;
        for (const std::size_t end = std::min(gone.mKeys.size(), gone.mNext + batch); gone.mNext < end; ++gone.mNext)
        {
            std::error_code error;
            if (!std::filesystem::exists(std::filesystem::symlink_status(gone.mPaths[gone.mNext], error)))
                keys.push_back(gone.mKeys[gone.mNext]);
        }
        if (!DeleteGoneCopies(keys) || (transaction.Began() && !transaction.Commit()))
            NORVANE_LOG("playlists", CLog::Warning, "The rows of copies of the playlist ", mStem,
                        " found gone stay until the next fill");
    }
    return GoneDeletion::Deleted;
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
    // Busy, or refused for another reason: nothing deleted, rather than some rows and not others.
    if (transaction.Refused())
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
