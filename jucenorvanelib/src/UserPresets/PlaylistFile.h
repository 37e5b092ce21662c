#pragma once

#include "UserPresets/JsonData.h"
#include "UserPresets/JsonFile.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {

class PresetData;
class PresetDataId;

// The file of one playlist of an instrument: presets folder / instrument / "Playlists" / name /
// name + ".json", with one folder per song and in it one folder per entry (named by the entry's
// uuid) holding a private copy of the preset. Mirrored into Playlists_V2, Playlist_Songs and
// Playlist_Presets. The constructor reads the file; opened for an edit it also registers the
// playlist's and songs' rows (a read writes no row).
//
// No file operation leaves the playlist's folder: a playlist, song or file name that would (a
// separator, "..", a leading "/") is refused with std::invalid_argument before anything is touched.
//
// Thread: one object per thread (the population task or the message thread).
class PlaylistFile : public JsonFile<JsonData::Playlist>
{
public:
    // (uuid, full path of a preset copy already in place)
    using FoundCopy = std::pair<std::string, std::string>;

    PlaylistFile(const std::string& name, const std::string& instrument, IPlaylistHost& controller,
                 PresetBrowserModel& model, bool local, bool keepIndices, UserFileAccess access = UserFileAccess::Edit);
    // A read (local, indices not kept) that asks nothing of the index, so that it can be made beside the message
    // thread (an import's worker reads and parses a long playlist there); the thread that goes on with it calls
    // LookUpRows first.
    struct ReadBeside
    {
    };
    // controller and model are kept, never asked: presetsFolder is the model's.
    PlaylistFile(ReadBeside, const std::string& name, const std::string& instrument, const std::string& presetsFolder,
                 IPlaylistHost& controller, PresetBrowserModel& model);
    // The index's part of the constructor: the playlist's row key and a new playlist's place (an edit also
    // registers its rows).
    void LookUpRows();

    JsonData::Song* FindSong(const std::string& name);
    JsonData::Song& AddSong(const std::string& name, int index);
    // Adds copies that already lie in their song folders (each path once per playlist). A copy
    // listed already is converted again when it holds a preset of the preset-library host (one
    // put over it on disk).
    void AddPresets(const std::string& songName, const std::vector<FoundCopy>& copies);
    // Reads the preset at source, turns it into a user preset of this playlist and writes it to
    // destination (the same path converts in place).
    bool ConvertPresetToPlaylistPreset(PresetData& data, const std::string& source, const std::string& destination);

    // Copies the preset at sourcePath into the playlist as the last entry of the song (the last
    // song when songName is empty; a playlist without songs gets "Song 1", the file knowing no
    // model: PlaylistController names that first song with its model's word before adding), under
    // a fresh uuid, and registers the copy as a hidden preset. False, logged, when the copy could
    // not be made.
    bool AddPreset(const std::string& sourcePath, const std::string& songName = {});
    // Gives the entry of oldUuid (the first one, in song order) newUuid: its uuid folder in the
    // song folder of songName moves to the new uuid's name, and its path and row follow. False,
    // logged, with nothing changed, when no entry has oldUuid, newUuid is no uuid, or the folder
    // cannot move (not in that song, or something already at the new name). An edit as the song
    // edits are: a failed write moves the folder back.
    bool UpdateUUID(const std::string& songName, const std::string& oldUuid, const std::string& newUuid);

    // An entry that a duplicate was made without: its copy could not be made.
    struct LeftOut
    {
        std::string mSong;
        std::string mName;
    };
    // A new playlist newName of the same songs and entries, each entry under a new uuid with its
    // own copy converted from this playlist's, registered as hidden presets; not written (the
    // caller saves it). Entries whose copy cannot be made are left out and named in leftOut.
    // Null, logged, with nothing made, for a playlist that keeps no copies of its own, a name that
    // is taken (its own included) or a song name no folder can have.
    std::unique_ptr<PlaylistFile> Duplicate(const std::string& newName, std::vector<LeftOut>& leftOut) const;

    // Registers every entry's copy as a hidden preset (an imported playlist's copies).
    void RegisterCopies();
    // Registers the preset copy at path (a full path) as a hidden preset of the browser's index;
    // its key, empty when it could not be registered.
    static std::string RegisterCopy(IPlaylistHost& controller, PresetBrowserModel& model,
                                    const std::string& path);
    // Moves the entry at from to the position to within its song; the positions follow.
    bool MovePreset(const std::string& songName, std::size_t from, std::size_t to);

    // The song edits of the playlist editor. Each changes the record and prepares its files so that
    // the one write that follows is all that decides: what the old file still names (removed
    // copies, a renamed copy's old file) goes only once the file was written (FinishEdit), and what
    // the edit made or moved is put back when the write failed. Refusals answer false with a text.
    // The song at place (its position, from 0): of two songs of one name only that one.
    bool RenameSongAt(std::size_t place, const std::string& newName, std::string& error);
    // The places of songs named by name: each name takes the first song of that name not taken by
    // a name before it; names no song is left for are passed over.
    std::vector<std::size_t> FirstPlacesOf(const std::vector<std::string>& names) const;
    // The songs at these places; places no song has are passed over. False when none was removed.
    bool RemoveSongsAt(const std::vector<std::size_t>& places);
    // Removes the entries of these uuids; false when none of them is in the playlist.
    bool RemovePresets(const std::vector<std::string>& uuids);
    // Gives the entry a new name: a copy of that name in its uuid folder replaces the old copy.
    bool RenamePreset(const std::string& uuid, const std::string& newName, std::string& error);
    // New entries copied from the presets at sourcePaths into the song, from position on (clamped
    // to the song's end); false, with nothing left behind, when one of them cannot be copied.
    bool InsertPresets(const std::string& songName, std::size_t position, const std::vector<std::string>& sourcePaths);
    // After the write of an edit: finishes it when written, else undoes its file work.
    void FinishEdit(bool written);

    // One row of the playlist as its editor lists it: a song, or an entry (by its uuid) of the
    // song row above it.
    struct Row
    {
        bool mIsSong = false;
        std::string mSong;
        std::string mUuid;
    };
    std::vector<Row> GetRows() const;
    // The songs and entries in the order of rows, which must hold each of this playlist's songs
    // and entries once: an entry belongs to the song row above it (entries before the first song
    // row to the first song), songs and entries are numbered again, and the copy of an entry that
    // changed song moves into its new song's folder with its row. An edit as the song edits are;
    // false with a text, nothing changed, for rows that are not this playlist's.
    bool SetFromRows(const std::vector<Row>& rows, std::string& error);
    // The songs, each with its entries, take the order of order: the songs' positions before, each
    // once. Songs are told apart by position, so two songs of one name keep their own entries.
    // Renumbered; their rows follow once written. False with a text, nothing changed, for an order
    // that is not one of this playlist's songs.
    bool ReorderSongs(const std::vector<std::size_t>& order, std::string& error);

    // Renames the playlist: the folder moves first (never onto anything already there), then the
    // file is written under its new name and only then is the old one removed; on any failure
    // everything is put back and the error says why. The database row follows.
    bool Rename(const std::string& newName, std::string& error);
    // Removes the playlist's folder, its rows and its copies' rows.
    bool Delete();
    // Takes the playlist's own rows (the playlist, its songs and entries) out of the index and
    // leaves its files and its copies' rows: a playlist the index took only in part is not listed
    // at all until a fill indexes it whole. False when the index refused.
    bool ForgetRows();

    bool UpdateDatabase() override;
    // The same, with the keys of copies just registered (full path to key), which are then not
    // looked up one by one again.
    using KnownKeys = std::unordered_map<std::string, std::string>;
    bool UpdateDatabase(const KnownKeys& known);
    bool Save(bool updateDatabase) override;
    // Save for a playlist whose folder the caller has just made for it: its file is written only as
    // a new file in that folder, never over anything at its name (false then, that file left as it is).
    bool SaveNew(bool updateDatabase);

    // The mirror of a long playlist in parts, for a caller that leaves the message thread between
    // them without keeping the file locked (an import): the entries are checked on a file opened
    // for reading, a part at a time (CheckEntriesPart); then the file is taken for an edit
    // (EditAsRead) and the rows written as the check found them, in one transaction.
    struct EntryCheck
    {
        struct Found
        {
            // The entry's preset key, "" for a copy without a row yet.
            std::string mKey;
            // The copy's full path when it is gone (the entry is dropped), else empty.
            std::string mGone;
            // The copy's file as the check found it (device and inode; both 0 when it was not there), so that a
            // later part can tell it is still that very file.
            std::uint64_t mDevice = 0;
            std::uint64_t mInode = 0;
        };
        std::size_t mSong = 0;
        std::size_t mEntry = 0;
        // Per song, per entry checked so far.
        std::vector<std::vector<Found>> mFound;
        // Where the recheck of the copies found stands (RecheckCopiesPart).
        std::size_t mRecheckSong = 0;
        std::size_t mRecheckEntry = 0;
    };
    // Checks the entries from where check stands, as a mirror does but changing nothing, while
    // more() answers true; it is asked before each entry, the first included (a part's deadline
    // lets its first item through itself). True once every entry is checked.
    bool CheckEntriesPart(EntryCheck& check, const KnownKeys* known, const std::function<bool()>& more) const;
    // Checks again that the copies a finished check found are still there and still the files it found (not removed
    // nor replaced since), from where check's recheck stands while more() answers true (asked before each copy): the
    // rows written from the check of earlier parts have the copies rechecked in the parts just before. True once
    // done: every copy as found, or changed holding the full path of the first that is not.
    bool RecheckCopiesPart(EntryCheck& check, const std::function<bool()>& more, std::string& changed) const;
    // The entries a finished check found gone, "song: path" as the file named them: left out of the rows.
    std::vector<std::string> GoneEntries(const EntryCheck& check) const;
    // Takes the lock of a file opened for reading, without waiting, and reads it again: Same when it still holds the
    // bytes this object read, which is then an edit whose rows UpdateDatabase(EntryCheck, GoneRows) writes; Changed, the lock
    // let go, when another instance changed or removed the file meanwhile; Held, nothing read, while another
    // instance (or thread) holds the lock: the caller tries again later.
    enum class AsRead
    {
        Same,
        Changed,
        Held
    };
    AsRead EditAsRead();
    // Lets go of the lock an edit holds, the object kept for reading only (its rows written): for a caller that goes on
    // with it in a later part without keeping the file locked.
    void LetGoOfLock();
    // Lets go of the lock EditAsRead took, nothing written: the object reads as before it, and a later EditAsRead
    // compares the file with the same bytes (a caller whose rows another instance's write held off).
    void PutBackAsRead();
    struct GoneRows;
    // Writes the rows of an edit as a finished check of this very data found them: the entries it
    // found gone dropped, the playlist's row made when it has none, all in one transaction. The rows of the copies
    // found gone go with it, of very many the first kGoneRowsAtOnce; goneLeft then holds the others, from its mNext
    // on, for the caller's DeleteGoneRowsPart. Outdated, nothing written, when a
    // key the check found is no longer in the index; Busy, nothing written nor changed, while another connection
    // writes the index (under a DatabaseWaitLimit).
    enum class CheckedWrite
    {
        Written,
        Refused,
        Outdated,
        Busy
    };
    CheckedWrite UpdateDatabase(const EntryCheck& check, GoneRows& goneLeft);

    // The rows of a long playlist written in short parts that no instance lists, loads or counts until a last part
    // shows them all at once (an import's indexing): the parts put the rows under a playlist row of their own whose
    // instrument key no instrument has (HiddenInstrumentKey), which every listing, load and count, an older
    // release's included, passes over; the last part gives that row the playlist's name and instrument. No part
    // needs the file's lock: until shown, the rows are nobody's.
    // The rows of copies a check found gone that still have rows: their preset keys, each copy's path, and the
    // first not deleted yet.
    struct GoneRows
    {
        std::vector<std::string> mKeys;
        std::vector<std::string> mPaths;
        std::size_t mNext = 0;
        bool Done() const { return mNext >= mKeys.size(); }
    };
    // The most of them one statement deletes: ShowHiddenRows deletes as many under the lock, each later part of
    // DeleteGoneRowsPart as many in its first batch (a few milliseconds of the message thread's time).
    static constexpr std::size_t kGoneRowsAtOnce = 500;
    // The batches of such a part after its first: small enough (about a millisecond each) that the part ends near its
    // deadline, however little of it the first batch left.
    static constexpr std::size_t kGoneRowsABatch = 100;
    struct HiddenRows
    {
        // The hidden playlist row, empty until the first part made it.
        std::string mKey;
        // The kept entries' preset keys per song, and the entries the check found gone, as the first part took them.
        std::vector<std::vector<std::string>> mKeys;
        std::vector<std::string> mGone;
        // The copies found gone that still have rows: deleted only when the rows are shown, under the file's lock, so
        // that a file another instance changed meanwhile loses none of them (the first kGoneRowsAtOnce; the others
        // after it, each while its copy is still gone).
        GoneRows mGoneRows;
        std::vector<std::string> mSongKeys;
        // The next entry to write.
        std::size_t mSong = 0;
        std::size_t mEntry = 0;
        // The entries whose preset another listing of the playlist holds a row of already (another instance mirrored
        // the folder meanwhile): they wait beside, and take that row over when shown.
        std::size_t mWaiting = 0;
        // The entry rows written, and the range of their preset keys.
        std::size_t mRows = 0;
        std::int64_t mLowestKey = 0;
        std::int64_t mHighestKey = 0;
    };
    enum class HiddenPart
    {
        More,
        Done,
        Refused,
        // Nothing written and hidden as it was: another connection writes the index (under a DatabaseWaitLimit).
        Busy
    };
    // Writes the next rows as a finished check of this very data found them, from where hidden stands, while
    // more() answers true (asked before each song row and each group of entry rows), in one transaction. The first
    // part leaves out what the check found gone, as UpdateDatabase(EntryCheck, GoneRows) does; their rows go when shown. An
    // entry whose preset has a row in another listing of the playlist already (another instance mirrored its folder)
    // waits beside, in a table of this connection's own, for the part that shows the rows. Refused (logged) when the
    // index did not take a part's rows (another instance removed the hidden row meanwhile, or the index refused to
    // begin the part's transaction): the rows written so far are the caller's to forget.
    HiddenPart WriteHiddenRowsPart(const EntryCheck& check, HiddenRows& hidden, const std::function<bool()>& more);
    // Under the lock of an edit (EditAsRead) whose data the hidden rows were written from: the playlist's rows become
    // these, and the rows of the copies found gone are deleted (one statement of each kind of row, however many; a
    // copy someone tagged as the browser deletes a preset, its tags' files following), in one short transaction. A
    // playlist another instance listed meanwhile keeps its key: its own rows give way to these, a few statements
    // that each read only the rows they change (and the listing's by a scan, as an edit's write does). Outdated,
    // nothing changed, when some hidden row, a row an entry waits for, or a preset they name is no longer in the
    // index (another instance's open removed it, an index rebuilt). Busy, nothing changed, while another connection
    // writes the index (under a DatabaseWaitLimit); Refused, nothing changed, when the index refuses to begin the
    // transaction for another reason, or a statement of it fails.
    enum class Shown
    {
        Shown,
        Refused,
        Outdated,
        Busy
    };
    // Of many copies found gone the first kGoneRowsAtOnce lose their rows here (hidden.mGoneRows.mNext after them);
    // the others are the caller's to delete in parts of their own (DeleteGoneRowsPart).
    Shown ShowHiddenRows(HiddenRows& hidden);
    // The rows of the copies found gone that ShowHiddenRows left, from gone.mNext on, while more() allows (asked
    // before each batch but the first): kGoneRowsAtOnce in the first batch, kGoneRowsABatch in each after it, each
    // batch in a transaction of its own; a copy put back meanwhile keeps its row (the file may name it again). Busy,
    // nothing of the batch deleted, while another connection writes the index (under a DatabaseWaitLimit); Refused,
    // nothing of the batch deleted (logged), when the index refuses to begin its transaction for another reason: the
    // deletes never run outside one, each committing on its own.
    enum class GoneDeletion
    {
        Deleted,
        Busy,
        Refused
    };
    GoneDeletion DeleteGoneRowsPart(GoneRows& gone, const std::function<bool()>& more);
    // Deletes the hidden rows under key (nothing once they were shown); false when the index refused (nothing
    // deleted while another connection writes it).
    static bool ForgetHiddenRows(PresetBrowserModel& model, const std::string& instrument, const std::string& key);
    // Deletes every hidden row of the instrument's playlists: what an import stopped or cut short left behind.
    static bool ForgetAllHiddenRows(PresetBrowserModel& model, const std::string& instrument);
    // The instrument key of an instrument's hidden playlist rows: below every instrument's own.
    static std::string HiddenInstrumentKey(const std::string& instrument);

    // Run at each entry that a mirror into the index checks (the file's entries) or adds (the
    // copies found in the folder), and at each song whose row it writes, on the thread that
    // mirrors: a test holds the mirror there and closes the instance meanwhile. Set while no
    // playlist is mirrored.
    enum class MirrorStep
    {
        Check,
        Add,
        Song,
        // The hidden rows an import wrote in parts shown at once.
        Show
    };
    static void SetEachMirrorStepForTesting(std::function<void(MirrorStep)> hook);

    const std::string& GetPlaylistKey() const { return mPlaylistKey; }
    std::string GetPlaylistFolder() const;
    // Whether path lies inside this playlist's folder, compared component by component once "."
    // and ".." are resolved: the only places the playlist ever deletes.
    bool IsInsidePlaylistFolder(const std::string& path) const;

private:
    // Save and SaveNew.
    bool Write(bool updateDatabase, JsonFileWrite write);
    // The constructor's reading of the file: nothing of the index is asked.
    void ReadFile(const std::string& name, const std::string& instrument);
    // Entries read from a file that point out of the playlist's folder (a crafted or damaged file)
    // are dropped, logged: removing them later would delete a preset the playlist does not own.
    void DropEntriesOutsideFolder();
    // The playlist's own rows deleted, in the caller's transaction.
    bool DeleteOwnRows();
    void RegisterCopy(const std::string& path);
    // Copies the preset file at source, as a playlist preset, into a new uuid folder of song's
    // folder and adds its entry at idx, shown under name (else the copy's own name, else its file
    // name). Nothing is left behind when it cannot; the copy's row is the caller's to make. The
    // copy's path.
    std::optional<std::string> CopyEntryInto(JsonData::Song& song, const std::string& source, const std::string& name,
                                             std::int32_t idx);
    // Converts a found copy in place into this playlist's preset; its row takes the file's new
    // time. False (logged) when it cannot be read or written.
    bool ConvertCopyInPlace(const std::string& path);
    // Whether the file's header names a preset of the preset-library host while this playlist is
    // another instrument's.
    bool IsForeignHostPreset(const std::string& path) const;
    // A new row for a song just added; its key.
    std::string RegisterSongRow(const JsonData::Song& song);
    // One Playlist_Songs row per song of the file, in its order, so that songs of one name keep
    // rows of their own: a row of the same name and idx is kept, then one of the same name, then
    // one of the same idx (a song renamed); the others are made. Rows no song took are deleted
    // when dropUnused is set. Returns each song's row key. The caller holds any transaction.
    struct SongRowOptions
    {
        bool dropUnused = true;
    };
    std::vector<std::string> SyncSongRows(SongRowOptions options);
    // Runs the hook of SetEachMirrorStepForTesting, if any.
    static void NoteMirrorStep(MirrorStep step);
    // Throws std::runtime_error once the browser's instance is closing.
    void ThrowIfClosing() const;
    // The song rows as the file has them, then every entry's Playlist_Presets row under its own
    // song's row (keys: the entries' preset keys per song, "" for a copy without a row).
    bool WriteRows(const std::vector<std::vector<std::string>>& keys);
    std::vector<std::vector<std::string>> PresetKeys() const;
    // Drops entries whose copy is gone (other playlists: gone and without a row); returns the kept
    // entries' preset keys per song, "" for a copy that has no row yet.
    std::vector<std::vector<std::string>> CheckPresets(const KnownKeys* known = nullptr);
    // One entry's check: its key, the copy's full path when it is gone, else the file found.
    void CheckEntry(const JsonData::PlaylistPreset& entry, const KnownKeys* known, EntryCheck::Found& found) const;
    // Drops what check found gone (their rows too: deleted at once, or, given goneRows, the keys of those with a row
    // put there for a later part that holds the file's lock); the kept entries' keys per song.
    std::vector<std::vector<std::string>> ApplyCheck(const EntryCheck& check, GoneRows* goneRows = nullptr);
    bool KeysStillIndexed(const EntryCheck& check) const;
    // The rows of the copies of these keys found gone, in the caller's transaction: one statement of each kind of row
    // for all (those tagged each as the browser deletes a preset). False when the index refused.
    bool DeleteGoneCopies(const std::vector<std::string>& keys);
    // The playlist's row (made when missing) and its songs' rows, as an edit's open registers them.
    void RegisterEditRows();
    void RegisterPlaylistRow();

    void AfterWrite(std::function<void()> finish, std::function<void()> undo);
    // Deletes an entry's copy, its row and its uuid folder (only ever inside this playlist's folder).
    void RemoveCopy(const std::string& copy);
    // Deletes the copy file at path and then its rows; false (logged) when the file stays.
    bool DeleteCopyFile(const std::string& path);
    // A folder of this playlist, reached as the playlist's own file is: one component at a time
    // below the presets folder, never through a link (nor, in a shared root, another user's
    // folder), so that an edit acts on that very folder even if a name on the way was swapped
    // for a link meanwhile. Refused folders are logged; create makes missing ones.
    UserFolder OpenFolder(const std::filesystem::path& folder, bool create) const;
    // Keeps a file that is not the playlist's at relative / fileName aside (logged); false when
    // something is there that could not be kept aside.
    bool KeepStrayFileAside(const std::string& relative, const std::string& fileName) const;

    std::string mPlaylistKey;
    std::string mPresetsFolder;
    std::vector<std::function<void()>> mFinish;
    // Run last first.
    std::vector<std::function<void()>> mUndo;
    bool mLocal;
    bool mKeepIndices;
    // The version the file was read with.
    std::int32_t mFileVersion = 0;
};

// The instrument folder of this product's playlists.
inline constexpr const char* kPlaylistInstrument = "Tarsel3";

// Four groups of four random lower-case hexadecimal digits joined by "-".
std::string MakePlaylistUuid();
// True for a uuid of that form.
bool IsPlaylistUuid(const std::string& text);

// A playlist's private copy: a user preset of the playlist (a factory preset keeps where it came from).
void MarkAsPlaylistPreset(PresetDataId& id);

// True for a name that stays one component inside its folder (not empty, no separator, not "." or "..").
bool IsPlainFileName(const std::string& name);

} // namespace Norvane::JuceNorvaneLib
