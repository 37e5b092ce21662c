#include "UserPresets/PlaylistFile.h"

#include "Preset/PresetData.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "PresetIndex/PresetQuery.h"
#include "UserPresets/IPlaylistHost.h"

#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace Norvane::JuceNorvaneLib {

namespace fs = std::filesystem;
using PresetQuery::Quote;

namespace {
void RenumberEntries(JsonData::Song& song)
{
    for (std::size_t i = 0; i < song.presets.size(); ++i)
        song.presets[i].idx = static_cast<std::int32_t>(i);
}
} // namespace

void PlaylistFile::AfterWrite(std::function<void()> finish, std::function<void()> undo)
{
    if (finish)
        mFinish.push_back(std::move(finish));
    if (undo)
        mUndo.push_back(std::move(undo));
}

void PlaylistFile::RemoveCopy(const std::string& copy)
{
    if (!IsInsidePlaylistFolder(copy) || !DeleteCopyFile(copy))
        return;
    const fs::path uuidFolder = fs::path(copy).parent_path();
    if (IsPlaylistUuid(uuidFolder.filename().string()) && IsInsidePlaylistFolder(uuidFolder.string()))
        OpenFolder(uuidFolder.parent_path(), false).RemoveFolder(uuidFolder.filename().string());
}

bool PlaylistFile::DeleteCopyFile(const std::string& path)
{
    const fs::path copy(path);
    const UserFolder folder = OpenFolder(copy.parent_path(), false);
    const FileRefusal removed = folder.IsOpen() ? folder.Remove(copy.filename().string()) : folder.GetRefusal();
    if (removed != FileRefusal::None && removed != FileRefusal::Missing)
    {
        NORVANE_LOG("playlists", CLog::Error, "Playlist ", mStem, ": the copy ", path,
                                            " was not removed: it ", DescribeFileRefusal(removed));
        return false;
    }
    // The file is gone (or never was): its rows go with it.
    if (const std::string key = mModel->GetPresetKey(path); !key.empty())
        mModel->DeletePresetRows(key, false);
    return true;
}

void PlaylistFile::FinishEdit(bool written)
{
    std::vector<std::function<void()>> finish = std::move(mFinish);
    std::vector<std::function<void()>> undo = std::move(mUndo);
    mFinish.clear();
    mUndo.clear();
    if (written)
        for (const auto& step : finish)
            step();
    else
        for (auto it = undo.rbegin(); it != undo.rend(); ++it)
            (*it)();
}

bool PlaylistFile::RenameSongAt(std::size_t place, const std::string& newName, std::string& error)
{
    if (place >= mData.songs.size())
    {
        error = "This song does not exist";
        return false;
    }
    JsonData::Song* song = &mData.songs[place];
    // A copy: the song's own name changes below.
    const std::string oldName = song->name;
    if (oldName == newName)
        return true;
    if (FindSong(newName) != nullptr)
    {
        error = "This song already exists";
        return false;
    }
    if (!IsPlainFileName(newName))
    {
        error = "This song name cannot hold \"/\".";
        return false;
    }
    const fs::path playlistFolder = GetPlaylistFolder();
    const fs::path from = playlistFolder / oldName;
    const fs::path to = playlistFolder / newName;
    const UserFolder folder = OpenFolder(playlistFolder, true);
    if (!folder.IsOpen())
    {
        error = "The song could not be renamed: " + folder.RefusalReason() + ".";
        return false;
    }
    if (folder.Check(newName) != FileRefusal::Missing)
    {
        error = "The song could not be renamed: a folder of that name is in the way.";
        return false;
    }
    // The song's folder moves itself; a song without a folder (or a file in its place) gets a new
    // one. A link in its place is refused: its entries would follow a folder that is not there.
    // A folder another song of the old name shares stays where it is, with every copy in it: the
    // renamed song's entries keep pointing at theirs there.
    const bool shared = std::count_if(mData.songs.begin(), mData.songs.end(), [&](const JsonData::Song& other) {
                            return other.name == oldName;
                        }) > 1;
    FileRefusal renamed = shared ? FileRefusal::Missing : folder.RenameFolder(oldName, newName);
    const bool moveFolder = renamed == FileRefusal::None;
    if (!moveFolder && renamed != FileRefusal::ForeignOwner && renamed != FileRefusal::Exists &&
        renamed != FileRefusal::Link)
        renamed = OpenFolder(to, true).IsOpen() ? FileRefusal::None : FileRefusal::Failed;
    if (renamed != FileRefusal::None)
    {
        error = "The song could not be renamed: " + folder.PathOf(oldName) + " " +
                std::string(DescribeFileRefusal(renamed)) + ".";
        return false;
    }
    // The copies moved with the folder: their entries and rows follow.
    const std::string oldPrefix = mModel->GetRelativePresetPath(from.string(), true) + "/";
    const std::string newPrefix = mModel->GetRelativePresetPath(to.string(), true) + "/";
    std::vector<std::pair<std::string, std::string>> moved;
    for (JsonData::PlaylistPreset& entry : song->presets)
        if (!shared && entry.path.rfind(oldPrefix, 0) == 0)
        {
            const std::string path = newPrefix + entry.path.substr(oldPrefix.size());
            moved.emplace_back(mPresetsFolder + entry.path, mPresetsFolder + path);
            entry.path = path;
        }
    song->name = newName;
    const auto setRows = [this, moved](bool forward, const std::string& songFrom, const std::string& songTo) {
        Database& database = mModel->GetDatabase();
        ScopedTransaction transaction(database);
        // Forward, the song's own row takes the new name (its idx finds it); another song of the
        // old name keeps its row and its name.
        if (forward)
            SyncSongRows({});
        else
            database.execute("UPDATE Playlist_Songs SET name = " + Quote(songTo) + " WHERE name = " +
                             Quote(songFrom) + " AND playlist_key = " + SqlKey(mPlaylistKey));
        for (const auto& [before, after] : moved)
        {
            const std::string& was = forward ? before : after;
            const std::string& now = forward ? after : before;
            if (const std::string key = mModel->GetPresetKey(was); !key.empty())
                database.execute("UPDATE Preset_Id SET file_path = " + mModel->StoredPathLiteral(now) +
                                 " WHERE key_id = " + SqlKey(key));
        }
        if (transaction.Began())
            transaction.Commit();
    };
    setRows(true, oldName, newName);
    AfterWrite({}, [this, playlistFolder, moveFolder, setRows, oldName, newName] {
        const UserFolder folder = OpenFolder(playlistFolder, false);
        if (moveFolder)
            folder.RenameFolder(newName, oldName);
        else
            folder.RemoveFolder(newName);
        setRows(false, newName, oldName);
    });
    return true;
}

std::vector<std::size_t> PlaylistFile::FirstPlacesOf(const std::vector<std::string>& names) const
{
    std::vector<std::size_t> places;
    for (const std::string& name : names)
        for (std::size_t s = 0; s < mData.songs.size(); ++s)
            if (mData.songs[s].name == name && std::find(places.begin(), places.end(), s) == places.end())
            {
                places.push_back(s);
                break;
            }
    return places;
}

bool PlaylistFile::RemoveSongsAt(const std::vector<std::size_t>& places)
{
    std::vector<std::size_t> removed;
    for (const std::size_t place : places)
        if (place < mData.songs.size() && std::find(removed.begin(), removed.end(), place) == removed.end())
            removed.push_back(place);
    // From the last place back, so that the places still to remove stay where they were.
    std::sort(removed.rbegin(), removed.rend());
    for (const std::size_t place : removed)
    {
        const JsonData::Song& song = mData.songs[place];
        std::vector<std::string> uuids;
        for (const JsonData::PlaylistPreset& entry : song.presets)
            uuids.push_back(entry.uuid);
        RemovePresets(uuids);
        AfterWrite(
            [this, name = song.name] {
                // Only what is left of the song's own folder (its copies went before); a song of
                // that name still here keeps the folder its copies lie in.
                if (IsPlainFileName(name) && FindSong(name) == nullptr)
                    OpenFolder(GetPlaylistFolder(), false).RemoveFolder(name);
            },
            {});
        mData.songs.erase(mData.songs.begin() + static_cast<std::ptrdiff_t>(place));
    }
    for (std::size_t i = 0; i < mData.songs.size(); ++i)
        mData.songs[i].idx = static_cast<std::int32_t>(i);
    // The rows follow the songs that are left, each by its own row: the row of a removed song
    // goes, that of another song of its name stays.
    AfterWrite([this] { WriteRows(PresetKeys()); }, {});
    return !removed.empty();
}

bool PlaylistFile::RemovePresets(const std::vector<std::string>& uuids)
{
    bool any = false;
    for (JsonData::Song& song : mData.songs)
    {
        const auto removed = [&](const JsonData::PlaylistPreset& entry) {
            return std::find(uuids.begin(), uuids.end(), entry.uuid) != uuids.end();
        };
        for (const JsonData::PlaylistPreset& entry : song.presets)
        {
            if (!removed(entry))
                continue;
            const std::string copy = mPresetsFolder + entry.path;
            // The copy goes once the file no longer names it, and only ever from this folder.
            AfterWrite([this, copy] { RemoveCopy(copy); }, {});
            any = true;
        }
        std::erase_if(song.presets, removed);
        RenumberEntries(song);
    }
    return any;
}

bool PlaylistFile::RenamePreset(const std::string& uuid, const std::string& newName, std::string& error)
{
    JsonData::PlaylistPreset* entry = nullptr;
    for (JsonData::Song& song : mData.songs)
        for (JsonData::PlaylistPreset& preset : song.presets)
            if (preset.uuid == uuid)
                entry = &preset;
    if (entry == nullptr)
    {
        error = "This preset does not exist.";
        return false;
    }
    if (entry->name == newName)
        return true;
    // The copy is read in the folder that was opened and checked, never again by its path: a path
    // that detours through a link ("<link>/..") or a folder swapped meanwhile would lead elsewhere.
    const fs::path oldCopy = fs::path(mPresetsFolder + entry->path).lexically_normal();
    const std::string fileName = newName + oldCopy.extension().string();
    PresetData data;
    const UserFolder folder =
        IsInsidePlaylistFolder(oldCopy.string()) ? OpenFolder(oldCopy.parent_path(), false) : UserFolder();
    if (!IsPlainFileName(fileName) || !folder.IsOpen() ||
        !PresetData::ReadPresetFileIn(folder, oldCopy.filename().string(), data, 0))
    {
        error = "This preset could not be renamed.";
        return false;
    }
    data.mId.mName = newName;
    // The renamed copy is written beside the old one (under a scratch name when both names are the
    // same file): the old copy stays until the playlist's file names the new one.
    const fs::path newCopy = oldCopy.parent_path() / fileName;
    const bool samePath = newCopy == oldCopy;
    const fs::path written = samePath ? fs::path(oldCopy.string() + ".renaming") : newCopy;
    const std::string writtenName = written.filename().string();
    // A new name is taken only while it is free, against another instance too.
    const bool copied = samePath ? PresetData::WritePresetFileInto(folder, writtenName, data)
                                 : PresetData::WriteNewPresetFileInto(folder, writtenName, data).Written();
    if (!copied)
    {
        if (samePath)
            folder.Remove(writtenName);
        error = "This preset could not be renamed.";
        return false;
    }
    if (!samePath)
        RegisterCopy(newCopy.string());
    entry->name = newName;
    entry->path = mModel->GetRelativePresetPath(newCopy.string(), true);
    AfterWrite(
        [this, oldCopy, writtenName, samePath] {
            if (samePath)
            {
                const UserFolder folder = OpenFolder(oldCopy.parent_path(), false);
                folder.Rename(writtenName, oldCopy.filename().string(), {.replaceFile = true});
                RegisterCopy(oldCopy.string());
            }
            else
                DeleteCopyFile(oldCopy.string());
        },
        [this, written, writtenName, samePath] {
            if (samePath)
                OpenFolder(written.parent_path(), false).Remove(writtenName);
            else
                DeleteCopyFile(written.string());
        });
    return true;
}

bool PlaylistFile::InsertPresets(const std::string& songName, std::size_t position,
                                 const std::vector<std::string>& sourcePaths)
{
    if (FindSong(songName) == nullptr || sourcePaths.empty())
        return false;
    const std::size_t before = FindSong(songName)->presets.size();
    bool ok = true;
    for (const std::string& source : sourcePaths)
        ok = ok && AddPreset(source, songName);
    JsonData::Song& song = *FindSong(songName);
    std::vector<std::string> made;
    for (std::size_t i = before; i < song.presets.size(); ++i)
        made.push_back(mPresetsFolder + song.presets[i].path);
    const auto removeMade = [this, made] {
        for (const std::string& copy : made)
            RemoveCopy(copy);
    };
    if (!ok)
    {
        // All or nothing: the copies made so far go again.
        song.presets.resize(before);
        removeMade();
        NORVANE_LOG("playlists", CLog::Error, "Playlist ", mStem,
                                            ": the presets could not be pasted");
        return false;
    }
    const auto first = song.presets.begin();
    const auto at = static_cast<std::ptrdiff_t>(std::min(position, before));
    std::rotate(first + at, first + static_cast<std::ptrdiff_t>(before), song.presets.end());
    RenumberEntries(song);
    AfterWrite({}, removeMade);
    return true;
}

std::vector<PlaylistFile::Row> PlaylistFile::GetRows() const
{
    std::vector<Row> rows;
    for (const JsonData::Song& song : mData.songs)
    {
        rows.push_back({true, song.name, {}});
        for (const JsonData::PlaylistPreset& entry : song.presets)
            rows.push_back({false, song.name, entry.uuid});
    }
    return rows;
}

bool PlaylistFile::ReorderSongs(const std::vector<std::size_t>& order, std::string& error)
{
    std::vector<bool> seen(mData.songs.size(), false);
    bool whole = order.size() == mData.songs.size();
    for (const std::size_t song : order)
    {
        whole = whole && song < seen.size() && !seen[song];
        if (whole)
            seen[song] = true;
    }
    if (!whole)
    {
        error = "The playlist changed meanwhile: nothing was moved.";
        return false;
    }
    std::vector<JsonData::Song> songs;
    songs.reserve(order.size());
    for (const std::size_t song : order)
    {
        songs.push_back(mData.songs[song]);
        songs.back().idx = static_cast<std::int32_t>(songs.size() - 1);
    }
    mData.songs = std::move(songs);
    // The entries stay with their songs, and so do their copies; the rows follow the new order,
    // the entries' rows under their own song's row (two songs of one name are told apart by place).
    AfterWrite([this] { WriteRows(PresetKeys()); }, {});
    return true;
}

bool PlaylistFile::SetFromRows(const std::vector<Row>& rows, std::string& error)
{
    std::map<std::string, std::pair<std::string, JsonData::PlaylistPreset>> entries;
    std::set<std::string> songNames;
    for (const JsonData::Song& song : mData.songs)
    {
        songNames.insert(song.name);
        for (const JsonData::PlaylistPreset& entry : song.presets)
            entries[entry.uuid] = {song.name, entry};
    }
    std::set<std::string> seenSongs;
    std::set<std::string> seenEntries;
    for (const Row& row : rows)
    {
        const bool known = row.mIsSong ? songNames.count(row.mSong) != 0 && seenSongs.insert(row.mSong).second
                                       : entries.count(row.mUuid) != 0 && seenEntries.insert(row.mUuid).second;
        if (!known)
        {
            error = "The playlist changed meanwhile: nothing was moved.";
            return false;
        }
    }
    if (seenSongs.size() != songNames.size() || seenEntries.size() != entries.size())
    {
        error = "The playlist changed meanwhile: nothing was moved.";
        return false;
    }

    std::vector<JsonData::Song> songs;
    std::vector<JsonData::PlaylistPreset> beforeFirstSong;
    std::vector<std::string> newSongOf;
    for (const Row& row : rows)
    {
        if (row.mIsSong)
        {
            const JsonData::Song* old = FindSong(row.mSong);
            songs.push_back({old->name, static_cast<std::int32_t>(songs.size()), {}, old->unknown});
        }
        else
            (songs.empty() ? beforeFirstSong : songs.back().presets).push_back(entries[row.mUuid].second);
    }
    if (!songs.empty())
        songs.front().presets.insert(songs.front().presets.begin(), beforeFirstSong.begin(), beforeFirstSong.end());

    // The copies of entries that changed song move to their new song's folder, each in its uuid
    // folder; a move that fails puts the ones made back.
    struct Move
    {
        fs::path mFrom;
        fs::path mTo;
        std::string mCopyBefore;
        std::string mCopyAfter;
        bool mIsFolder = false;
    };
    std::vector<Move> moves;
    // Each move renames between the two folders as opened then: a link put in place of a name on
    // the way is never followed.
    const auto moveEntry = [this](const fs::path& from, const fs::path& to, bool isFolder) {
        const UserFolder source = OpenFolder(from.parent_path(), false);
        const UserFolder target = OpenFolder(to.parent_path(), true);
        if (!source.IsOpen() || !target.IsOpen())
            return source.IsOpen() ? target.GetRefusal() : source.GetRefusal();
        const std::string name = from.filename().string();
        return isFolder ? source.RenameFolder(name, to.filename().string(), &target)
                        : source.Rename(name, to.filename().string(), {.into = &target});
    };
    const auto undoMoves = [moveEntry](const std::vector<Move>& made) {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            moveEntry(it->mTo, it->mFrom, it->mIsFolder);
    };
    for (JsonData::Song& song : songs)
    {
        for (JsonData::PlaylistPreset& entry : song.presets)
        {
            if (entries[entry.uuid].first == song.name)
                continue;
            const fs::path copy = mPresetsFolder + entry.path;
            if (!IsInsidePlaylistFolder(copy.string()) || !IsPlainFileName(song.name))
                continue;
            const bool inUuidFolder = copy.parent_path().filename() == entry.uuid && IsPlaylistUuid(entry.uuid);
            const fs::path from = inUuidFolder ? copy.parent_path() : copy;
            const fs::path uuidFolder = fs::path(GetPlaylistFolder()) / song.name / entry.uuid;
            const fs::path to = inUuidFolder ? uuidFolder : uuidFolder / copy.filename();
            if (const FileRefusal moved = moveEntry(from, to, inUuidFolder); moved != FileRefusal::None)
            {
                undoMoves(moves);
                error = "The preset " + entry.name + " could not be moved: " + to.string() + " " +
                        std::string(moved == FileRefusal::Exists || moved == FileRefusal::NotFolder
                                        ? DescribeFileRefusal(FileRefusal::Exists)
                                        : DescribeFileRefusal(moved));
                return false;
            }
            const fs::path movedCopy = inUuidFolder ? to / copy.filename() : to;
            moves.push_back({from, to, copy.string(), movedCopy.string(), inUuidFolder});
            entry.path = mModel->GetRelativePresetPath(movedCopy.string(), true);
        }
        RenumberEntries(song);
    }
    const auto setRows = [this, moves](bool forward) {
        Database& database = mModel->GetDatabase();
        ScopedTransaction transaction(database);
        for (const Move& move : moves)
        {
            const std::string& was = forward ? move.mCopyBefore : move.mCopyAfter;
            const std::string& now = forward ? move.mCopyAfter : move.mCopyBefore;
            if (const std::string key = mModel->GetPresetKey(was); !key.empty())
                database.execute("UPDATE Preset_Id SET file_path = " + mModel->StoredPathLiteral(now) +
                                 " WHERE key_id = " + SqlKey(key));
        }
        if (transaction.Began())
            transaction.Commit();
    };
    setRows(true);
    AfterWrite([this] { WriteRows(PresetKeys()); },
        [undoMoves, moves, setRows] {
            undoMoves(moves);
            setRows(false);
        });
    mData.songs = std::move(songs);
    return true;
}

} // namespace Norvane::JuceNorvaneLib
