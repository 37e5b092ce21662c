/*
 * Keeps a playlist in its JSON file, in a folder of preset copies (song, then uuid, then file) and
 * in rows of the preset database. Opening reads the JSON into mData and, for an edit, registers
 * rows. Edits that also touch folders or rows do so at once and leave an undo with AfterWrite in
 * case the file's write fails; saving checks the copies, rewrites the rows and writes the JSON. A
 * long check can instead run in parts on a file opened for reading, which EditAsRead then turns
 * into an edit. Check results and key lists match mData by position.
 */
#include "UserPresets/PlaylistFile.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFile.h"
#include "UserPresets/IPlaylistHost.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "PresetIndex/PresetQuery.h"
#include "PresetFolderNames.h"
#include "Database/StatementRow.h"

#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string_view>

#include <sys/stat.h>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib {

namespace fs = std::filesystem;
using PresetQuery::Quote;

namespace {
// Throws instead of returning a refusal, so that a constructor or AddSong stops before the name
// has become part of a path.
void RequirePlainName(const std::string& name, const char* what)
{
    if (!IsPlainFileName(name))
        throw std::invalid_argument(std::string("refused ") + what + " name: " + name);
}

// The hook lives in a function so that it is constructed on first use, whatever the order in which
// static objects are set up. It is shared by all playlists of the process.
std::function<void(PlaylistFile::MirrorStep)>& EachMirrorStepHook()
{
    static std::function<void(PlaylistFile::MirrorStep)> hook;
    return hook;
}

void EachMirrorStep(PlaylistFile::MirrorStep step)
{
    if (const auto& hook = EachMirrorStepHook())
        hook(step);
}

// The playlist's folder below the presets folder.
std::string RelativeFolder(const std::string& instrument, const std::string& name)
{
    return instrument + "/" + std::string(PlaylistsFolderName) + "/" + name;
}

// The key goes into SQL as an unsigned decimal, so the same cast has to be used wherever it is
// compared with the instrument_key column as text.
std::string InstrumentKeyText(const std::string& instrument)
{
    return std::to_string(static_cast<std::uint32_t>(GetInstrumentIdFromName(instrument)));
}
} // namespace

// Fills sixteen random hex digits into four groups of four, such as 03af-91c2-7be0-d45f. The
// generator belongs to the thread, so threads share no state and it is seeded once for each of
// them.
std::string MakePlaylistUuid()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> digit(0, 15);
    std::string uuid = "%%%%-%%%%-%%%%-%%%%";
    for (char& c : uuid)
        if (c == '%')
            c = "0123456789abcdef"[digit(generator)];
    return uuid;
}

// Accepts exactly the form MakePlaylistUuid produces, with lower-case digits only. The 19
// characters are 16 digits and 3 dashes; a dash stands where i % 5 is 4, which is at 4, 9 and 14.
bool IsPlaylistUuid(const std::string& text)
{
    if (text.size() != 19)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        const bool dash = i % 5 == 4;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// The origin is noted before the bank and the factory mark are overwritten below, else it would be
// lost. Marking an id a second time leaves the origin alone, since mIsFactory is false by then.
void MarkAsPlaylistPreset(PresetDataId& id)
{
    if (id.mIsFactory)
    {
        id.mOriginalPackName = id.mBank;
        id.mOriginalPresetName = id.mName;
        id.mOriginalFactory = true;
    }
    id.mPlaylistPreset = 1;
    id.mIsFactory = false;
    id.mIsFavorite = false;
    id.mBank = UserFolderName;
}

// A name that passes is a single path component: it cannot be the folder itself or its parent,
// holds no separator of either kind, and has no zero character at which a C call would cut it
// short.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// mLocal decides how copies are treated: those of a local playlist are converted in place when
// added, and an entry whose copy is missing is dropped even if it still has a row. mKeepIndices
// leaves gaps in the entries' idx when some are dropped.
PlaylistFile::PlaylistFile(const std::string& name, const std::string& instrument, IPlaylistHost& controller,
                           PresetBrowserModel& model, bool local, bool keepIndices, UserFileAccess access)
    : JsonFile(&controller, &model, access), mPresetsFolder(model.GetPresetsFolder()), mLocal(local), mKeepIndices(keepIndices)
{
    ReadFile(name, instrument);
    LookUpRows();
}

// Reads a playlist below a presets folder the caller names, which need not be the model's. It
// skips LookUpRows, so mPlaylistKey stays unset and the database is not touched.
PlaylistFile::PlaylistFile(ReadBeside, const std::string& name, const std::string& instrument,
                           const std::string& presetsFolder, IPlaylistHost& controller,
                           PresetBrowserModel& model)
    : JsonFile(&controller, &model, UserFileAccess::Read), mPresetsFolder(presetsFolder), mLocal(true),
      mKeepIndices(false)
{
    ReadFile(name, instrument);
}

// The names are checked first because both become parts of the path. On return mData holds version
// 2 and the names asked for, whatever the file said, and only entries that lie below the
// playlist's folder.
void PlaylistFile::ReadFile(const std::string& name, const std::string& instrument)
{
    RequirePlainName(name, "playlist");
    RequirePlainName(instrument, "instrument");
    mStem = name;
    // The path as it stands, never resolved: a link at the file or on its way is refused.
    SetLocation(mPresetsFolder, RelativeFolder(instrument, name), name + ".json");
    mData = {};
    ParseJsonFile(JsonData::ReadPlaylist);
    // No document means a new playlist, which starts with no songs and idx 0; LookUpRows then
    // gives it its real place.
    if (mDocument.is_null())
        mData = {2, name, instrument, {}, 0};
    else if (!mKeepAsideBeforeWrite && (mData.name != name || mData.instrument != instrument))
    {
        // A file that names another playlist or instrument (one copied or renamed by hand, or a
        // name in another case) keeps its songs here, but the user's bytes are kept aside before
        // the first write puts the names right.
        mKeepAsideBeforeWrite = true;
        NORVANE_LOG("playlists", CLog::Error, "Repaired the playlist file ", mPath);
    }
    // Kept before the version is overwritten: LookUpRows needs to know whether the file is older
    // than version 2.
    mFileVersion = mData.version;
    mData.version = 2;
    mData.name = mStem;
    mData.instrument = instrument;
    // Comes after the names are set, since the folder the entries are measured against is built
    // from mData's name and instrument.
    DropEntriesOutsideFolder();
}

// An empty mPlaylistKey after this means that the playlist has no row yet. An edit gets one here,
// while a file opened for reading keeps the key empty.
void PlaylistFile::LookUpRows()
{
    const std::string instrumentKey = InstrumentKeyText(mData.instrument);
    const std::string lookUp =
        "SELECT key_id FROM Playlists_V2 WHERE name = " + Quote(mStem) + " AND instrument_key = " + instrumentKey;
    mPlaylistKey = mModel->QuerySingle(lookUp);
    // A new playlist goes last among the instrument's playlists.
    if (mPlaylistKey.empty() && (mDocument.is_null() || mFileVersion < 2))
        mData.idx = std::atoi(
            mModel->QuerySingle("SELECT count(*) FROM Playlists_V2 WHERE instrument_key = " + instrumentKey).c_str());
    // A read holds no lock: rows written from what it read could undo an edit another instance
    // made meanwhile. The rows follow the file when an edit opens it, or when the database is
    // filled.
    if (mAccess == UserFileAccess::Read)
        return;
    RegisterEditRows();
}

// Does nothing once the key is known. Otherwise the insert ignores a row that is already there,
// and the key is read back by name, so the result is the same whether this instance or another
// made the row.
void PlaylistFile::RegisterPlaylistRow()
{
    if (!mPlaylistKey.empty())
        return;
    const std::string instrumentKey = InstrumentKeyText(mData.instrument);
    mModel->GetDatabase().execute("INSERT OR IGNORE INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES (" +
                                  Quote(mStem) + ", " + instrumentKey + ", " + std::to_string(mData.idx) + ", " +
                                  NowSecondsText() + ")");
    mPlaylistKey = mModel->QuerySingle("SELECT key_id FROM Playlists_V2 WHERE name = " + Quote(mStem) +
                                       " AND instrument_key = " + instrumentKey);
}

// The playlist's row has to come first, because the songs' rows carry its key.
void PlaylistFile::RegisterEditRows()
{
    RegisterPlaylistRow();
    // Rows of songs the file no longer holds stay until a save rewrites the rows: an open never
    // takes rows away. One transaction for all the songs' rows, not one write of the file each.
    ScopedTransaction transaction(mModel->GetDatabase());
    SyncSongRows({.dropUnused = false});
    if (transaction.Began())
        transaction.Commit();
}

// Turns a playlist opened for reading into an edit without parsing it again, provided the file
// still has the bytes mData came from. Held means that the lock could not be taken now, so the
// same object may try again; Changed means that mData can no longer be relied on and the playlist
// has to be opened anew.
PlaylistFile::AsRead PlaylistFile::EditAsRead()
{
    if (mAccess != UserFileAccess::Read || mRefused)
        return AsRead::Changed;
    std::optional<UserFileLock> lock = TryLockUserFile(mRoot, mPath);
    if (!lock)
        return AsRead::Held;
    mFileLock = std::move(*lock);
    const FileText again = ReadFromFolder();
    // The same means either equal bytes, or missing both then and now. A file that has appeared,
    // vanished or become unreadable since counts as changed.
    const bool same = again.IsRead() ? mBytesRead && *mBytesRead == again.text
                                     : !mBytesRead && again.refusal == FileRefusal::Missing;
    if (!same || mRefused)
    {
        mFileLock = {};
        return AsRead::Changed;
    }
    // The bytes stay until the rows are written (LetGoOfLock): a write held off puts the file back as read.
    mAccess = UserFileAccess::Edit;
    return AsRead::Same;
}

// Ends the edit for good. With the bytes dropped, a later EditAsRead has nothing to compare a file
// with and answers Changed when that file reads.
void PlaylistFile::LetGoOfLock()
{
    mFileLock = {};
    mAccess = UserFileAccess::Read;
    mBytesRead.reset();
}

// Unlike LetGoOfLock, this keeps the bytes, so EditAsRead can be tried again on the same object
// later.
void PlaylistFile::PutBackAsRead()
{
    mFileLock = {};
    mAccess = UserFileAccess::Read;
}

// Compares whole path components after "." and ".." are resolved in the text alone, without
// looking at the disk. For the folder lists/Set, lists/Set/a/x is inside; lists/Setlist/x is not,
// since Setlist differs from Set, and lists/Set/../Other/x is not, since it becomes lists/Other/x.
bool PlaylistFile::IsInsidePlaylistFolder(const std::string& path) const
{
    const fs::path folder = fs::path(GetPlaylistFolder()).lexically_normal();
    const fs::path candidate = fs::path(path).lexically_normal();
    auto f = folder.begin();
    auto c = candidate.begin();
    // An empty last component is what a trailing slash leaves behind; it has no counterpart in the
    // candidate and ends the comparison.
    for (; f != folder.end() && !f->empty(); ++f, ++c)
        if (c == candidate.end() || *f != *c)
            return false;
    // Strictly below: the folder itself is not one of its entries.
    return c != candidate.end() && !c->empty();
}

// A song whose name cannot be a folder loses all its entries but stays in the list itself. The
// change is made in memory; the file keeps the entries until it is next written.
void PlaylistFile::DropEntriesOutsideFolder()
{
    for (JsonData::Song& song : mData.songs)
        std::erase_if(song.presets, [&](const JsonData::PlaylistPreset& entry) {
            const bool outside = !IsPlainFileName(song.name) || !IsInsidePlaylistFolder(mPresetsFolder + entry.path);
            if (outside)
                NORVANE_LOG("playlists", CLog::Error, "Playlist ", mStem, ": the entry ", entry.path,
                          " points out of its folder and was left out");
            return outside;
        });
}

void PlaylistFile::RegisterCopy(const std::string& path)
{
    RegisterCopy(*mController, *mModel, path);
}

// Returns the key of the copy's row, or an empty string when the file cannot be read or the
// controller does not take it. The key is looked up after the preset was added, because a new copy
// has no row before that.
std::string PlaylistFile::RegisterCopy(IPlaylistHost& controller, PresetBrowserModel& model,
                                       const std::string& path)
{
    PresetData data;
    if (!PresetData::ReadPresetFile(path, data, 0) || !controller.AddOrUpdatePreset(data.mId, path, 0, false))
        return {};
    const std::string key = model.GetPresetKey(path);
    if (!key.empty())
        model.GetDatabase().execute("UPDATE Preset_Id SET hide_in_browser = 1 WHERE key_id = " + SqlKey(key));
    return key;
}

// A copy that cannot be registered does not stop the others. When the instance is closing, the
// throw leaves before the commit.
void PlaylistFile::RegisterCopies()
{
    ScopedTransaction transaction(mModel->GetDatabase());
    for (const JsonData::Song& song : mData.songs)
        for (const JsonData::PlaylistPreset& entry : song.presets)
        {
            ThrowIfClosing();
            RegisterCopy(mPresetsFolder + entry.path);
        }
    if (transaction.Began())
        transaction.Commit();
}

// Writes the copy first and lists it after, so an entry appears in the song only once its file
// exists. The fresh uuid gives each copy a folder of its own, which lets one song hold two presets
// of the same file name. No row is made here; that is left to the caller. Returns the path of the
// copy, or nothing on failure.
std::optional<std::string> PlaylistFile::CopyEntryInto(JsonData::Song& song, const std::string& source,
                                                      const std::string& name, std::int32_t idx)
{
    const std::string fileName = fs::path(source).filename().string();
    if (!IsPlainFileName(fileName))
        return std::nullopt;
    const std::string uuid = MakePlaylistUuid();
    const fs::path songFolderPath = fs::path(GetPlaylistFolder()) / song.name;
    const std::string destination = (songFolderPath / uuid / fileName).string();
    const UserFolder songFolder = OpenFolder(songFolderPath, true);
    const bool made = songFolder.IsOpen() && OpenFolder(songFolderPath / uuid, true).IsOpen();
    PresetData data;
    // ConvertPresetToPlaylistPreset opens the destination's folder without creating it, so the
    // folder is made beforehand and taken away again when the copy fails.
    if (!made || !ConvertPresetToPlaylistPreset(data, source, destination))
    {
        if (songFolder.IsOpen())
            songFolder.RemoveFolder(uuid);
        return std::nullopt;
    }
    // The caller's name wins, then the preset's own, then the file name. An empty name with a
    // preset called Warm Pad in pad.x shows Warm Pad; were the preset unnamed too, it would show
    // pad.x.
    const std::string shown = !name.empty() ? name : data.mId.mName.empty() ? fileName : data.mId.mName;
    song.presets.push_back({shown, uuid, mModel->GetRelativePresetPath(destination, true), idx});
    return destination;
}

// An empty song name means the last song. A named song that does not exist is added and stays even
// if the copy then fails.
bool PlaylistFile::AddPreset(const std::string& sourcePath, const std::string& songName)
{
    // Guarantees that there is a last song for the line below to take.
    if (mData.songs.empty() && songName.empty())
        AddSong("Song 1", -1);
    JsonData::Song* found = songName.empty() ? &mData.songs.back() : FindSong(songName);
    JsonData::Song& song = found != nullptr ? *found : AddSong(songName, -1);
    const std::optional<std::string> copy =
        CopyEntryInto(song, sourcePath, "", static_cast<std::int32_t>(song.presets.size()));
    if (!copy)
    {
        NORVANE_LOG("playlists", CLog::Error, "Couldn't add ", sourcePath, " to playlist ", mStem);
        return false;
    }
    RegisterCopy(*copy);
    return true;
}

bool PlaylistFile::UpdateUUID(const std::string& songName, const std::string& oldUuid, const std::string& newUuid)
{
    // The first entry with the uuid is taken, from whichever song; songName serves to find the
    // folder.
    JsonData::PlaylistPreset* entry = nullptr;
    for (JsonData::Song& song : mData.songs)
        for (JsonData::PlaylistPreset& preset : song.presets)
            if (entry == nullptr && preset.uuid == oldUuid)
                entry = &preset;
    if (entry == nullptr)
    {
        NORVANE_LOG("playlists", CLog::Error, "[PlaylistFile::UpdateUUID] Preset not found : ", oldUuid);
        return false;
    }
    const fs::path songFolder = fs::path(GetPlaylistFolder()) / songName;
    const fs::path from = songFolder / oldUuid;
    const fs::path to = songFolder / newUuid;
    // The uuids and the song name name folders: none of them may lead out of the playlist.
    FileRefusal moved = FileRefusal::Failed;
    if (!mRefused && IsPlaylistUuid(newUuid) && IsPlainFileName(songName) && IsPlainFileName(oldUuid))
        if (const UserFolder folder = OpenFolder(songFolder, false); folder.IsOpen())
            moved = folder.RenameFolder(oldUuid, newUuid);
    if (moved != FileRefusal::None)
    {
        NORVANE_LOG("playlists", CLog::Error, "[PlaylistFile::UpdateUUID] Failed to rename  : ", from.string(), " to ",
                    to.string(), ": it ", DescribeFileRefusal(moved));
        return false;
    }
    // The copy keeps its file name; only the uuid folder above it changes, so old and new path
    // differ in that one part.
    const std::string fileName = fs::path(entry->path).filename().string();
    const std::string oldPath = entry->path;
    const std::string oldCopy = (from / fileName).string();
    const std::string newCopy = (to / fileName).string();
    entry->path = mModel->GetRelativePresetPath(newCopy, true);
    entry->uuid = newUuid;
    // Looks the row up by the path it still has and gives it the new one, so the preset keeps its
    // key. A copy without a row is passed over. The undo calls it with the two paths swapped.
    const auto setRow = [this](const std::string& was, const std::string& now) {
        if (const std::string key = mModel->GetPresetKey(was); !key.empty())
            mModel->GetDatabase().execute("UPDATE Preset_Id SET file_path = " + mModel->StoredPathLiteral(now) +
                                          " WHERE key_id = " + SqlKey(key));
    };
    setRow(oldCopy, newCopy);
    // The file that stays names the old uuid: its folder and row go back.
    AfterWrite({}, [this, songFolder, oldUuid, newUuid, oldCopy, newCopy, setRow] {
        if (const UserFolder folder = OpenFolder(songFolder, false); folder.IsOpen())
            folder.RenameFolder(newUuid, oldUuid);
        setRow(newCopy, oldCopy);
    });
    return true;
}

// Builds the copy with fresh uuids through CopyEntryInto; the original's files and rows are not
// changed. An entry that cannot be copied is reported in leftOut and does not fail the whole. The
// JSON of the returned playlist is not written here: the caller owns the object and has to save
// it.
std::unique_ptr<PlaylistFile> PlaylistFile::Duplicate(const std::string& newName, std::vector<LeftOut>& leftOut) const
{
    leftOut.clear();
    if (!mLocal)
    {
        NORVANE_LOG("playlists", CLog::Error, "Cannot duplicate a non local playlist");
        return nullptr;
    }
    // Nothing is made for a copy that could not hold every song: a song no folder can have, or a
    // name already taken (whose folder the copies would be mixed into).
    const auto unusable = std::find_if(mData.songs.begin(), mData.songs.end(),
                                       [](const JsonData::Song& song) { return !IsPlainFileName(song.name); });
    const UserFolder playlists = OpenFolder(fs::path(GetPlaylistFolder()).parent_path(), false);
    if (unusable != mData.songs.end() || !IsPlainFileName(newName) || newName == mStem ||
        (playlists.IsOpen() && playlists.Check(newName) != FileRefusal::Missing))
    {
        NORVANE_LOG("playlists", CLog::Error, "Playlist ", mStem, " was not duplicated to ", newName, ": ",
                    unusable != mData.songs.end() ? "the song " + unusable->name + " cannot have a folder"
                                                  : std::string("the name is taken or cannot be used"));
        return nullptr;
    }
    auto copy = std::make_unique<PlaylistFile>(newName, mData.instrument, *mController, *mModel, true, false);
    for (const JsonData::Song& song : mData.songs)
    {
        // The song just added: of two songs of one name, each copy keeps its own entries.
        JsonData::Song& target = copy->AddSong(song.name, song.idx);
        for (const JsonData::PlaylistPreset& entry : song.presets)
            if (!copy->CopyEntryInto(target, mPresetsFolder + entry.path, entry.name, entry.idx))
            {
                NORVANE_LOG("playlists", CLog::Error, "Playlist ", newName, ": the entry ", entry.name, " of ",
                            song.name, " could not be copied and was left out");
                leftOut.push_back({song.name, entry.name});
            }
    }
    // The copies' rows, made together once every file is written.
    copy->RegisterCopies();
    return copy;
}

// Both places are counted within the song, and one outside it refuses the move. The idx values are
// then numbered afresh from 0.
bool PlaylistFile::MovePreset(const std::string& songName, std::size_t from, std::size_t to)
{
    JsonData::Song* song = FindSong(songName);
    if (song == nullptr || from >= song->presets.size() || to >= song->presets.size())
        return false;
    auto& presets = song->presets;
    const auto first = presets.begin();
    // Rotating shifts the entries in between by one. With a, b, c, d, moving 1 to 3 rotates the
    // last three to give a, c, d, b; moving 3 to 1 gives a, d, b, c.
    if (from < to)
        std::rotate(first + static_cast<std::ptrdiff_t>(from), first + static_cast<std::ptrdiff_t>(from) + 1,
                    first + static_cast<std::ptrdiff_t>(to) + 1);
    else
        std::rotate(first + static_cast<std::ptrdiff_t>(to), first + static_cast<std::ptrdiff_t>(from),
                    first + static_cast<std::ptrdiff_t>(from) + 1);
    for (std::size_t i = 0; i < presets.size(); ++i)
        presets[i].idx = static_cast<std::int32_t>(i);
    return true;
}

// Works from the folder inwards: the folder is renamed, the JSON written under its new name, the
// old JSON removed, and the rows changed last. Up to the write, a failure restores the folder and
// the members; the rows are not touched before the new file stands.
bool PlaylistFile::Rename(const std::string& newName, std::string& error)
{
    if (!IsPlainFileName(newName))
    {
        error = "This playlist name cannot be used.";
        return false;
    }
    if (newName == mStem)
        return true;
    if (mRefused)
    {
        error = "The playlist could not be renamed: its file was refused (see the log).";
        return false;
    }
    const fs::path oldFolder = GetPlaylistFolder();
    const fs::path newFolder = oldFolder.parent_path() / newName;
    const UserFolder playlists = OpenFolder(oldFolder.parent_path(), false);
    if (playlists.IsOpen() && playlists.Check(newName) != FileRefusal::Missing)
    {
        error = "This playlist already exists";
        return false;
    }
    if (const FileRefusal moved = playlists.RenameFolder(mStem, newName); moved != FileRefusal::None)
    {
        const std::string why = std::string(DescribeFileRefusal(moved));
        error = "The playlist could not be renamed: its folder " + why + ".";
        NORVANE_LOG("playlists", CLog::Error, "Couldn't rename ", oldFolder.string(), " to ", newFolder.string(), ": it ",
                  why);
        return false;
    }
    // Entries follow the folder: their relative paths start with the old folder's.
    const std::string oldPrefix = mModel->GetRelativePresetPath(oldFolder.string(), true) + "/";
    const std::string newPrefix = mModel->GetRelativePresetPath(newFolder.string(), true) + "/";
    // Both are taken before anything changes, for the way back when the write fails. The damaged
    // flag is noted as well, because mKeepAsideBeforeWrite may be set below for the stray file.
    const JsonData::Playlist before = mData;
    const std::string oldStem = mStem;
    // The old file did not read or had to be repaired: its bytes are the user's and are kept.
    const bool damaged = mKeepAsideBeforeWrite;
    for (JsonData::Song& song : mData.songs)
        for (JsonData::PlaylistPreset& entry : song.presets)
            if (entry.path.rfind(oldPrefix, 0) == 0)
                entry.path = newPrefix + entry.path.substr(oldPrefix.size());
    // From here GetPlaylistFolder answers with the new folder, since it is built from mData.name.
    mData.name = newName;
    mStem = newName;
    const std::string newRelative = RelativeFolder(mData.instrument, newName);
    SetLocation(mPresetsFolder, newRelative, newName + ".json");
    // A stray file of the new name in the folder is kept aside rather than written over. Done here
    // rather than by the write's keep-aside, which takes the document for damaged and would drop
    // the members of the old file the program does not know.
    if (!damaged && !KeepStrayFileAside(newRelative, newName + ".json"))
        mKeepAsideBeforeWrite = true;
    if (!SerializeJsonFile())
    {
        // Undone in full: the folder on disk first, then the members that name it, so that the
        // object again describes the playlist as it was.
        playlists.RenameFolder(newName, oldStem);
        mData = before;
        mStem = oldStem;
        SetLocation(mPresetsFolder, RelativeFolder(mData.instrument, oldStem), oldStem + ".json");
        mKeepAsideBeforeWrite = damaged;
        error = "The playlist could not be renamed: its file could not be written.";
        return false;
    }
    // The new file holds the playlist now; the old one goes, unless it is the user's damaged
    // file, which stays beside it byte for byte.
    if (damaged)
        Detail::KeepJsonUserFileAside(mPresetsFolder, newRelative, oldStem + ".json");
    else if (const UserFolder folder = UserFolder::Open(mPresetsFolder, newRelative); folder.IsOpen())
        folder.Remove(oldStem + ".json");
    Database& database = mModel->GetDatabase();
    ScopedTransaction transaction(database);
    database.execute("UPDATE Playlists_V2 SET name = " + Quote(newName) + ", last_change = " + NowSecondsText() +
                     " WHERE key_id = " + SqlKey(mPlaylistKey));
    for (const JsonData::Song& song : mData.songs)
        for (const JsonData::PlaylistPreset& entry : song.presets)
        {
            // The rows still hold the old paths, so each is rebuilt from the entry's new path by
            // swapping the prefix back. The row is updated rather than made anew, which keeps the
            // preset's key.
            const std::string oldCopy = mPresetsFolder + oldPrefix + entry.path.substr(newPrefix.size());
            const std::string key = mModel->GetPresetKey(oldCopy);
            if (!key.empty())
                database.execute("UPDATE Preset_Id SET file_path = " +
                                 mModel->StoredPathLiteral(mPresetsFolder + entry.path) + " WHERE key_id = " +
                                 SqlKey(key));
        }
    if (transaction.Began())
        transaction.Commit();
    return true;
}

// True means that nothing stands in the way any more: the file was moved aside or there was none.
// False leaves it to the caller to deal with what is still there.
bool PlaylistFile::KeepStrayFileAside(const std::string& relative, const std::string& fileName) const
{
    const UserFolder folder = UserFolder::Open(mPresetsFolder, relative);
    std::string keptAs;
    const FileRefusal aside = folder.IsOpen() ? folder.KeepAside(fileName, keptAs) : folder.GetRefusal();
    if (aside == FileRefusal::None)
        NORVANE_LOG("playlists", CLog::Error, "Playlist ", mStem, ": the stray file ", folder.PathOf(fileName),
                  " was kept as ", folder.PathOf(keptAs));
    return aside == FileRefusal::None || aside == FileRefusal::Missing;
}

// Everything that can refuse comes before the first change. The rows then go in one transaction,
// and the folder last.
bool PlaylistFile::Delete()
{
    const fs::path folder = GetPlaylistFolder();
    const fs::path playlists = fs::path(mPresetsFolder) / mData.instrument / PlaylistsFolderName;
    // Only ever a direct child of the instrument's playlists folder goes.
    if (folder.parent_path().lexically_normal() != playlists.lexically_normal() || !IsPlainFileName(mStem))
        return false;
    // Another user's playlist, or one reached through a link, is not the user's to delete.
    if (mRefused)
    {
        NORVANE_LOG("playlists", CLog::Error, "Playlist ", mStem, " was not deleted: its file was refused");
        return false;
    }
    // A file that did not read is the user's data the playlist never showed: it is kept beside
    // the playlists ("<name>.json.corrupt-<seconds>") before the folder goes.
    if (mKeepAsideBeforeWrite)
    {
        const UserFolder own = UserFolder::Open(mRoot, mRelative);
        const UserFolder parent = UserFolder::Open(mRoot, fs::path(mRelative).parent_path().string());
        std::string keptAs;
        // Moved to the parent folder, because the playlist's own is about to be removed with all
        // it holds. A file that is not there needs no keeping and does not stop the deletion.
        const FileRefusal aside =
            own.IsOpen() && parent.IsOpen() ? own.KeepAside(mFileName, keptAs, &parent) : FileRefusal::Failed;
        if (aside != FileRefusal::None && aside != FileRefusal::Missing)
        {
            NORVANE_LOG("playlists", CLog::Error, "Playlist ", mStem,
                      " was not deleted: its unreadable file could not be kept aside (", DescribeFileRefusal(aside),
                      ")");
            return false;
        }
        if (aside == FileRefusal::None)
            NORVANE_LOG("playlists", CLog::Error, "The unreadable file ", mPath, " was kept as ", parent.PathOf(keptAs));
    }
    Database& database = mModel->GetDatabase();
    {
        // The block ends the transaction before the folder is removed, so the database is not held
        // while files are deleted.
        ScopedTransaction transaction(database);
        for (const JsonData::Song& song : mData.songs)
            for (const JsonData::PlaylistPreset& entry : song.presets)
                if (const std::string key = mModel->GetPresetKey(mPresetsFolder + entry.path); !key.empty())
                    mModel->DeletePresetRows(key, false);
        DeleteOwnRows();
        if (transaction.Began())
            transaction.Commit();
    }
    const UserFolder playlistsFolder = OpenFolder(playlists, false);
    const FileRefusal removed = playlistsFolder.RemoveFolder(mStem);
    if (removed != FileRefusal::None && removed != FileRefusal::Missing)
        NORVANE_LOG("playlists", CLog::Error, "The folder of playlist ", mStem, " was not removed whole: ",
                  playlistsFolder.PathOf(mStem), " or an entry in it ", DescribeFileRefusal(removed));
    // A folder that was already gone counts as deleted.
    return removed == FileRefusal::None || removed == FileRefusal::Missing;
}

// The rows that carry the playlist's key go before the playlist's own row. In each later line the
// statement stands before "&& ok", so it runs even when an earlier one failed, and the result
// still reports that failure.
bool PlaylistFile::DeleteOwnRows()
{
    Database& database = mModel->GetDatabase();
    const std::string key = SqlKey(mPlaylistKey);
    bool ok = database.execute("DELETE FROM Playlist_Presets WHERE playlist_key = " + key) == 0;
    ok = database.execute("DELETE FROM Playlist_Songs WHERE playlist_key = " + key) == 0 && ok;
    return database.execute("DELETE FROM Playlists_V2 WHERE key_id = " + key) == 0 && ok;
}

// Takes the playlist out of the database while its file and folder stay. The commit is reached
// only when all three deletions succeeded.
bool PlaylistFile::ForgetRows()
{
    ScopedTransaction transaction(mModel->GetDatabase());
    return DeleteOwnRows() && (!transaction.Began() || transaction.Commit());
}

// Takes an absolute path but opens it relative to the presets folder, and refuses one that leads
// out of it. A folder that is merely missing is logged only when it was to be created, since
// callers also use this to find out whether it exists.
UserFolder PlaylistFile::OpenFolder(const fs::path& folder, bool create) const
{
    const fs::path relative = folder.lexically_normal().lexically_relative(fs::path(mPresetsFolder).lexically_normal());
    if (relative.empty() || *relative.begin() == "..")
    {
        NORVANE_LOG("playlists", CLog::Error, "Playlist ", mStem, ": ", folder.string(), " is not in the presets folder");
        return {};
    }
    // The presets folder itself comes out as "." and is passed on as an empty relative path.
    UserFolder opened = UserFolder::Open(mPresetsFolder, relative == "." ? std::string() : relative.string(),
                                         {.create = create});
    if (!opened.IsOpen() && (create || opened.GetRefusal() != FileRefusal::Missing))
        NORVANE_LOG("playlists", CLog::Error, "Playlist ", mStem, ": ", opened.RefusalReason());
    return opened;
}

// Built from mData.name, not mStem, so the two have to change together.
std::string PlaylistFile::GetPlaylistFolder() const
{
    return (fs::path(mPresetsFolder) / mData.instrument / PlaylistsFolderName / mData.name).string();
}

std::string PlaylistFile::RegisterSongRow(const JsonData::Song& song)
{
    if (mModel->GetDatabase().execute("INSERT INTO Playlist_Songs (playlist_key, name, idx) VALUES (" +
                                      SqlKey(mPlaylistKey) + ", " + Quote(song.name) + ", " +
                                      std::to_string(song.idx) + ")") != 0)
        return {};
    // This reads the connection's latest insert, so no other insert may come between the two
    // statements.
    return mModel->QuerySingle("SELECT last_insert_rowid()");
}

// Matches the songs of the file to the rows that are there, so that a song moved or renamed keeps
// its key, which the rows of its entries refer to. Returns one key for each song, in the order of
// mData.songs; a key is empty when its row could not be inserted.
std::vector<std::string> PlaylistFile::SyncSongRows(SongRowOptions options)
{
    struct SongRow
    {
        std::string mKey;
        std::string mName;
        std::int32_t mIdx = 0;
        bool mTaken = false;
    };
    std::vector<SongRow> rows;
    Database& database = mModel->GetDatabase();
    database.query("SELECT key_id, name, idx FROM Playlist_Songs WHERE playlist_key = ?1 ORDER BY idx, key_id",
                   {mPlaylistKey}, [&rows](const StatementRow& row) {
                       rows.push_back({std::string(row.Text(0)), std::string(row.Text(1)),
                                       static_cast<std::int32_t>(row.Int64(2)), false});
                   });
    const std::size_t count = mData.songs.size();
    // Points into rows, which therefore must not grow from here on.
    std::vector<SongRow*> chosen(count, nullptr);
    // Each song, in order, takes the first row not taken yet that fits it, rows in their order:
    // the rows of each fit are queued by their key (name and idx, name, idx), so that a playlist
    // of many songs is matched in one pass instead of each song against every row.
    const auto take = [&]<class Key>(Key (*keyOf)(const std::string&, std::int32_t)) {
        std::map<Key, std::deque<SongRow*>> queues;
        for (SongRow& row : rows)
            if (!row.mTaken)
                queues[keyOf(row.mName, row.mIdx)].push_back(&row);
        for (std::size_t s = 0; s < count; ++s)
        {
            if (chosen[s] != nullptr)
                continue;
            const auto found = queues.find(keyOf(mData.songs[s].name, mData.songs[s].idx));
            if (found == queues.end())
                continue;
            std::deque<SongRow*>& queue = found->second;
            while (!queue.empty() && queue.front()->mTaken)
                queue.pop_front();
            if (queue.empty())
                continue;
            queue.front()->mTaken = true;
            chosen[s] = queue.front();
            queue.pop_front();
        }
    };
    // The passes go from the closest fit to the loosest. Take the rows A at 0 and B at 1. If the
    // file has B at 0 and A at 1, the first pass finds nothing and the second matches both by
    // name. If it has A at 0 and C at 1, the first pass takes A and the last gives C the row of B,
    // as a rename. The plus sign turns each lambda into a function pointer, from which Key is
    // deduced.
    take(+[](const std::string& name, std::int32_t idx) { return std::make_pair(name, idx); });
    take(+[](const std::string& name, std::int32_t) { return name; });
    take(+[](const std::string&, std::int32_t idx) { return idx; });
    std::vector<std::string> keys(count);
    for (std::size_t s = 0; s < count; ++s)
    {
        EachMirrorStep(MirrorStep::Song);
        ThrowIfClosing();
        const JsonData::Song& song = mData.songs[s];
        if (chosen[s] == nullptr)
        {
            keys[s] = RegisterSongRow(song);
            continue;
        }
        keys[s] = chosen[s]->mKey;
        // A row that already fits is not written again.
        if (chosen[s]->mName != song.name || chosen[s]->mIdx != song.idx)
            database.execute("UPDATE Playlist_Songs SET name = " + Quote(song.name) +
                             ", idx = " + std::to_string(song.idx) + " WHERE key_id = " + SqlKey(keys[s]));
    }
    if (options.dropUnused)
        for (const SongRow& row : rows)
            if (!row.mTaken)
                database.execute("DELETE FROM Playlist_Songs WHERE key_id = " + SqlKey(row.mKey));
    return keys;
}

void PlaylistFile::SetEachMirrorStepForTesting(std::function<void(MirrorStep)> hook)
{
    EachMirrorStepHook() = std::move(hook);
}

void PlaylistFile::NoteMirrorStep(MirrorStep step)
{
    EachMirrorStep(step);
}

void PlaylistFile::ThrowIfClosing() const
{
    // The instance is going (its fill was told to stop): a mirror of a long playlist ends here,
    // its transaction taken back, instead of holding up the close.
    if (mController->IsClosing())
        throw std::runtime_error("the playlist " + mStem + " was not mirrored: the instance is closing");
}

// Gives the first song of that name, or null. The pointer goes into mData.songs and is no longer
// good once a song is added or removed.
JsonData::Song* PlaylistFile::FindSong(const std::string& name)
{
    const auto it = std::find_if(mData.songs.begin(), mData.songs.end(),
                                 [&](const JsonData::Song& song) { return song.name == name; });
    return it == mData.songs.end() ? nullptr : &*it;
}

// Makes the song in memory, on disk and in the database at once. The returned reference, like
// earlier ones into mData.songs, may be invalidated by the next song added.
JsonData::Song& PlaylistFile::AddSong(const std::string& name, int index)
{
    RequirePlainName(name, "song");
    JsonData::Song& song = mData.songs.emplace_back();
    song.name = name;
    // A negative index means the end. The song is already in the list when the size is taken, so
    // the third song gets 3 - 1 = 2.
    song.idx = index < 0 ? static_cast<std::int32_t>(mData.songs.size() - 1) : index;
    const fs::path playlistFolder = GetPlaylistFolder();
    // Asked before the folder is made: afterwards it would exist either way, and the undo could
    // not tell a folder it may remove from one that was there already.
    const bool newFolder = OpenFolder(playlistFolder, true).Check(name) == FileRefusal::Missing;
    OpenFolder(playlistFolder / name, true);
    const std::string rowKey = RegisterSongRow(song);
    // An edit whose write fails leaves no song behind (the folder it made for it), and takes away
    // only the row made here: another song of that name keeps its own.
    AfterWrite({}, [this, playlistFolder, newFolder, name, rowKey] {
        if (newFolder)
            OpenFolder(playlistFolder, false).RemoveFolder(name);
        if (!rowKey.empty())
            mModel->GetDatabase().execute("DELETE FROM Playlist_Songs WHERE key_id = " + SqlKey(rowKey));
    });
    return song;
}

// Reads the source completely before anything is written, so source and destination may be the
// same file. The destination's folder has to exist. On success data holds the preset as converted,
// which CopyEntryInto uses for its name.
bool PlaylistFile::ConvertPresetToPlaylistPreset(PresetData& data, const std::string& source,
                                                 const std::string& destination)
{
    if (!PresetData::ReadPresetFile(source, data, PresetData::UpgradeOnRead))
    {
        NORVANE_LOG("internal", CLog::Error, "Preset ", source, " could not be read");
        return false;
    }
    PresetDataId& id = data.mId;
    MarkAsPlaylistPreset(id);
    if (id.mInstrument == TimbrehallId)
    {
        // The children are marked before the conversion below makes a single preset out of the
        // host preset.
        for (PresetDataId& child : data.mChildren)
        {
            child.mIsFactory = false;
            child.mBank = UserFolderName;
            child.mPlaylistPreset = 1;
        }
        NORVANE_LOG("playlists", CLog::Warning, "[Playlist] Convert preset ", id.mName,
                  " from a (by mistake) Timbrehall preset to a ", mData.instrument, " preset.");
        if (!data.ConvertTimbrehallSlotToPluginSingle(1, true))
            return false;
    }
    const fs::path target(destination);
    const UserFolder folder = OpenFolder(target.parent_path(), false);
    if (!folder.IsOpen() || !PresetData::WritePresetFileInto(folder, target.filename().string(), data))
    {
        NORVANE_LOG("internal", CLog::Error, "Preset ", destination, " could not be written");
        return false;
    }
    return true;
}

// For a copy that already lies in the playlist's folder, such as one found there by a scan: the
// file is overwritten with its converted form.
bool PlaylistFile::ConvertCopyInPlace(const std::string& path)
{
    PresetData data;
    if (!ConvertPresetToPlaylistPreset(data, path, path))
        return false;
    // Rewritten in place: its row (the scan's) takes the file's new time, or the next scan would
    // find it changed and read it again.
    struct stat status
    {
    };
    // The time is taken after the rewrite. A copy without a row is left alone; it gets one when it
    // is indexed.
    if (const std::string key = mModel->GetPresetKey(path); !key.empty() && ::stat(path.c_str(), &status) == 0)
        mModel->GetDatabase().execute("UPDATE Preset_Id SET time_last_save = '" +
                                      std::to_string(static_cast<std::uint64_t>(status.st_mtime)) +
                                      "' WHERE key_id = " + SqlKey(key));
    return true;
}

// Reads the preset's id alone, which is enough to tell the instrument. A file that cannot be read
// counts as not foreign.
bool PlaylistFile::IsForeignHostPreset(const std::string& path) const
{
    PresetDataId id;
    return ReadPresetId(path, id, 0) && id.mInstrument == TimbrehallId &&
           mData.instrument != GetInstrumentName(TimbrehallId, true);
}

// Lists copies that already exist on disk, each given with its uuid and path. Calling it again
// with the same copies adds nothing, since an entry is recognised by its relative path.
void PlaylistFile::AddPresets(const std::string& songName, const std::vector<FoundCopy>& copies)
{
    JsonData::Song* found = FindSong(songName);
    JsonData::Song& song = found != nullptr ? *found : AddSong(songName, -1);
    // AddSong may have moved the songs: keep the index, not the reference, across conversions.
    const auto songIndex = static_cast<std::size_t>(&song - mData.songs.data());
    for (const auto& [uuid, path] : copies)
    {
        EachMirrorStep(MirrorStep::Add);
        ThrowIfClosing();
        const std::string relative = mModel->GetRelativePresetPath(path, true);
        // Searches all the songs, not just the target, so a copy listed under another song is not
        // listed twice.
        const bool present = std::any_of(mData.songs.begin(), mData.songs.end(), [&](const JsonData::Song& s) {
            return std::any_of(s.presets.begin(), s.presets.end(),
                               [&](const JsonData::PlaylistPreset& p) { return p.path == relative; });
        });
        if (present)
        {
            // Listed already, yet the file may have been replaced since: a host preset put over
            // the copy would load as the wrong instrument's.
            if (mLocal && IsForeignHostPreset(path))
                ConvertCopyInPlace(path);
            continue;
        }
        // A copy of a local playlist that cannot be converted is not listed at all, though its
        // file stays.
        if (mLocal && !ConvertCopyInPlace(path))
            continue;
        JsonData::Song& target = mData.songs[songIndex];
        // The entry is named after its file and goes last, so its idx is the number of entries
        // before it.
        target.presets.push_back(
            {fs::path(path).filename().string(), uuid, relative, static_cast<std::int32_t>(target.presets.size())});
    }
}

// Leaves one of three results: device and inode when the copy is there, mGone when the entry is to
// be dropped, or neither for a missing copy of a non-local playlist that still has a row. The key
// is filled in whenever one is found.
void PlaylistFile::CheckEntry(const JsonData::PlaylistPreset& entry, const KnownKeys* known,
                              EntryCheck::Found& found) const
{
    EachMirrorStep(MirrorStep::Check);
    ThrowIfClosing();
    const std::string full = mPresetsFolder + entry.path;
    // The table of known keys saves a query for each entry. A path it lacks is still asked of the
    // model, and without a table the iterator is left unused.
    const auto listed = known != nullptr ? known->find(full) : KnownKeys::const_iterator{};
    found.mKey = known != nullptr && listed != known->end() ? listed->second : mModel->GetPresetKey(full);
    // A copy that is there stays even while it has no row yet (a database rebuilt since, a fill
    // still running): the index leaves it out until the scan has indexed it.
    struct stat status
    {
    };
    if (::stat(full.c_str(), &status) == 0)
    {
        found.mDevice = static_cast<std::uint64_t>(status.st_dev);
        found.mInode = static_cast<std::uint64_t>(status.st_ino);
        return;
    }
    if (mLocal || found.mKey.empty())
        found.mGone = full;
}

// Keeps its position in check, so a call that returned false is continued by calling again with
// the same object. Returning true means that each entry has a result. The songs and entries must
// not change between the calls.
bool PlaylistFile::CheckEntriesPart(EntryCheck& check, const KnownKeys* known, const std::function<bool()>& more) const
{
    // `more` lets the part's first entry through itself.
    for (; check.mSong < mData.songs.size(); ++check.mSong, check.mEntry = 0)
    {
        const JsonData::Song& song = mData.songs[check.mSong];
        // A call that resumes in the middle of a song finds the song's list already there and
        // appends to it.
        if (check.mFound.size() <= check.mSong)
            check.mFound.emplace_back();
        for (; check.mEntry < song.presets.size(); ++check.mEntry)
        {
            // Asked before the entry is checked, so the entry refused now is the first one of the
            // next call.
            if (!more())
                return false;
            CheckEntry(song.presets[check.mEntry], known, check.mFound.back().emplace_back());
        }
    }
    return true;
}

// Looks again at the copies the check found, before its results are used. False means more is left
// to do. True means finished, and changed then names the first copy that has vanished or been
// replaced, or is left as it was. A file swapped for another under the same name shows by its
// inode.
bool PlaylistFile::RecheckCopiesPart(EntryCheck& check, const std::function<bool()>& more, std::string& changed) const
{
    for (; check.mRecheckSong < mData.songs.size() && check.mRecheckSong < check.mFound.size();
         ++check.mRecheckSong, check.mRecheckEntry = 0)
    {
        const JsonData::Song& song = mData.songs[check.mRecheckSong];
        const std::vector<EntryCheck::Found>& found = check.mFound[check.mRecheckSong];
        for (; check.mRecheckEntry < song.presets.size() && check.mRecheckEntry < found.size(); ++check.mRecheckEntry)
        {
            const EntryCheck::Found& copy = found[check.mRecheckEntry];
            // Both zero means that the check found no file here, so there is nothing to compare.
            if (copy.mDevice == 0 && copy.mInode == 0)
                continue;
            if (!more())
                return false;
            const std::string full = mPresetsFolder + song.presets[check.mRecheckEntry].path;
            struct stat status
            {
            };
            if (::stat(full.c_str(), &status) != 0 || static_cast<std::uint64_t>(status.st_dev) != copy.mDevice ||
                static_cast<std::uint64_t>(status.st_ino) != copy.mInode)
            {
                changed = full;
                return true;
            }
        }
    }
    return true;
}

// The bounds of check are tested as well, so this also works on a check that has not reached the
// end.
std::vector<std::string> PlaylistFile::GoneEntries(const EntryCheck& check) const
{
    std::vector<std::string> gone;
    for (std::size_t s = 0; s < mData.songs.size() && s < check.mFound.size(); ++s)
        for (std::size_t p = 0; p < mData.songs[s].presets.size() && p < check.mFound[s].size(); ++p)
            if (!check.mFound[s][p].mGone.empty())
                gone.push_back(mData.songs[s].name + ": " + mData.songs[s].presets[p].path);
    return gone;
}

// Drops the entries found gone and returns the keys of those that stay, in the same order, as
// WriteRows expects. The check has to be complete and made on mData as it stands, since results
// are taken by position without a bounds test; applying it twice would pair entries with the wrong
// results.
std::vector<std::vector<std::string>> PlaylistFile::ApplyCheck(const EntryCheck& check, GoneRows* goneRows)
{
    std::vector<std::vector<std::string>> keys;
    for (std::size_t s = 0; s < mData.songs.size(); ++s)
    {
        JsonData::Song& song = mData.songs[s];
        std::vector<std::string>& songKeys = keys.emplace_back();
        std::vector<JsonData::PlaylistPreset> kept;
        for (std::size_t p = 0; p < song.presets.size(); ++p)
        {
            const EntryCheck::Found& found = check.mFound[s][p];
            if (found.mGone.empty())
            {
                songKeys.push_back(found.mKey);
                kept.push_back(std::move(song.presets[p]));
                continue;
            }
            NORVANE_LOG("playlists", CLog::Error, "[PlaylistFile::CheckPresets] Couldn't find preset key or file : ",
                        found.mGone);
            if (found.mKey.empty())
                continue;
            // With goneRows, the rows are only noted, for the caller to delete in portions;
            // without it, each is deleted at once.
            if (goneRows)
            {
                goneRows->mKeys.push_back(found.mKey);
                goneRows->mPaths.push_back(found.mGone);
            }
            else
                mController->DeletePreset(found.mGone);
        }
        // Compared before kept is moved back, as the sizes would be equal afterwards.
        const bool removed = kept.size() != song.presets.size();
        song.presets = std::move(kept);
        if (removed && !mKeepIndices)
            for (std::size_t i = 0; i < song.presets.size(); ++i)
                song.presets[i].idx = static_cast<std::int32_t>(i);
    }
    return keys;
}

std::vector<std::vector<std::string>> PlaylistFile::CheckPresets(const KnownKeys* known)
{
    EntryCheck check;
    CheckEntriesPart(check, known, [] { return true; });
    return ApplyCheck(check);
}

// The check may be older than the rows. All keys go into one count, each of them once, because IN
// counts a row once however often its key is listed: the keys 5, 5 and 7 give 2, which has to
// equal expected.
bool PlaylistFile::KeysStillIndexed(const EntryCheck& check) const
{
    std::string keys;
    std::size_t expected = 0;
    std::set<std::string_view> seen;
    for (const auto& song : check.mFound)
        for (const EntryCheck::Found& found : song)
            if (!found.mKey.empty() && seen.insert(found.mKey).second)
            {
                keys += (expected++ == 0 ? "" : ",") + SqlKey(found.mKey);
            }
    if (expected == 0)
        return true;
    const std::string indexed = mModel->QuerySingle("SELECT count(*) FROM Preset_Id WHERE key_id IN (" + keys + ")");
    return indexed == std::to_string(expected);
}

// Writes the rows from a check made earlier, all in one transaction. Busy, Outdated and Refused
// before ApplyCheck leave mData as it was, so a Busy write can be tried again with the same check.
// After Written, goneLeft holds the rows still to be deleted, from mNext on.
PlaylistFile::CheckedWrite PlaylistFile::UpdateDatabase(const EntryCheck& check, GoneRows& goneLeft)
{
    goneLeft = {};
    // Goes through the plain version, which logs the refusal and returns false.
    if (mAccess == UserFileAccess::Read)
        return UpdateDatabase() ? CheckedWrite::Written : CheckedWrite::Refused;
    // The write lock is taken at the start, so that no other instance can change the rows between
    // the test of the keys and the writing.
    ScopedTransaction transaction(mModel->GetDatabase(), {.mWriteLockFirst = true});
    if (!transaction.Began() && DatabaseWaitLimit::MetBusyHere())
        return CheckedWrite::Busy;
    // Refused for another reason: the rows would be written one statement at a time.
    if (transaction.Refused())
        return CheckedWrite::Refused;
    // A copy's row another instance took away since its check (an index rebuilt meanwhile) would
    // leave an entry's row naming no preset.
    if (!KeysStillIndexed(check))
        return CheckedWrite::Outdated;
    // The songs' rows follow in WriteRows: an open's registration of them would be a second write.
    RegisterPlaylistRow();
    // The first step that changes mData, and therefore placed after all the tests above.
    std::vector<std::vector<std::string>> keys = ApplyCheck(check, &goneLeft);
    // Of very many copies found gone the first go here, together, the others in the caller's next parts.
    const std::size_t now = std::min(goneLeft.mKeys.size(), kGoneRowsAtOnce);
    if (!DeleteGoneCopies(std::vector<std::string>(goneLeft.mKeys.begin(),
                                                   goneLeft.mKeys.begin() + static_cast<std::ptrdiff_t>(now))))
        NORVANE_LOG("playlists", CLog::Warning, "The rows of copies of the playlist ", mStem,
                    " found gone stay until the next fill");
    goneLeft.mNext = now;
    const bool written = WriteRows(keys) && (!transaction.Began() || transaction.Commit());
    return written ? CheckedWrite::Written : CheckedWrite::Refused;
}

bool PlaylistFile::UpdateDatabase()
{
    // A read holds no lock: rows written from it could undo another instance's edit made since.
    if (mAccess == UserFileAccess::Read)
    {
        NORVANE_LOG("playlists", CLog::Error, "Rows not written: ", mPath, " was opened for reading only");
        return false;
    }
    return WriteRows(CheckPresets());
}

bool PlaylistFile::UpdateDatabase(const KnownKeys& known)
{
    if (mAccess == UserFileAccess::Read)
        return UpdateDatabase();
    return WriteRows(CheckPresets(&known));
}

// Gives keys in the form WriteRows takes, without looking at the disk or dropping anything. An
// entry whose copy has no row gets an empty key, and WriteRows then leaves it out.
std::vector<std::vector<std::string>> PlaylistFile::PresetKeys() const
{
    std::vector<std::vector<std::string>> keys;
    for (const JsonData::Song& song : mData.songs)
    {
        std::vector<std::string>& songKeys = keys.emplace_back();
        for (const JsonData::PlaylistPreset& entry : song.presets)
            songKeys.push_back(mModel->GetPresetKey(mPresetsFolder + entry.path));
    }
    return keys;
}

// keys has to match mData.songs and their presets one to one, so it comes from ApplyCheck or
// PresetKeys with no change to mData in between. The old entry rows are deleted and all are
// inserted anew; sharing a transaction keeps a failed insert from leaving the playlist without
// entries.
bool PlaylistFile::WriteRows(const std::vector<std::vector<std::string>>& keys)
{
    Database& database = mModel->GetDatabase();
    ScopedTransaction transaction(database);
    // Each song's entries go under its own row: two songs of one name never share their presets.
    const std::vector<std::string> songKeys = SyncSongRows({});
    database.execute("DELETE FROM Playlist_Presets WHERE playlist_key = " + SqlKey(mPlaylistKey));
    std::string values;
    for (std::size_t s = 0; s < mData.songs.size(); ++s)
    {
        const JsonData::Song& song = mData.songs[s];
        if (song.presets.empty())
            continue;
        values.reserve(values.size() + 42 * song.presets.size());
        const std::string& songKey = songKeys[s];
        for (std::size_t p = 0; p < song.presets.size(); ++p)
            if (!keys[s][p].empty())
                values += "(" + SqlKey(keys[s][p]) + ", " + SqlKey(mPlaylistKey) + ", " + SqlKey(songKey) + ", " +
                          std::to_string(song.presets[p].idx) + ", " + Quote(song.presets[p].uuid) + "),";
    }
    bool ok = true;
    // A playlist with no indexed entries needs no insert, and an empty list of values would not be
    // valid SQL. Each group ends in a comma, so the last one is cut off.
    if (!values.empty())
    {
        values.pop_back();
        ok = database.execute("INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, idx, uuid) VALUES " +
                              values) == 0;
    }
    if (ok)
        ok = !transaction.Began() || transaction.Commit();
    return ok;
}

bool PlaylistFile::Save(bool updateDatabase)
{
    return Write(updateDatabase, JsonFileWrite::Replace);
}

bool PlaylistFile::SaveNew(bool updateDatabase)
{
    return Write(updateDatabase, JsonFileWrite::New);
}

// The rows go first because checking them may drop entries from mData, and the JSON is then
// written without these. If the rows cannot be written, the file stays as it is.
bool PlaylistFile::Write(bool updateDatabase, JsonFileWrite write)
{
    if (updateDatabase && !UpdateDatabase())
        return false;
    NORVANE_LOG("playlists", CLog::Info, "Saving playlist ", mData.name, " in ", GetPath());
    return SerializeJsonFile(write);
}

} // namespace Norvane::JuceNorvaneLib
