#pragma once

#include "UserPresets/IPlaylistController.h"
#include "UserPresets/PlaylistSong.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Norvane::JuceNorvaneLib {

class IPlaylistHost;
class PlaylistFile;

// The playlists of the preset browser: the population's part (turning imported legacy playlists
// into playlist files, dropping playlists whose folder is gone) and the user's edits, export and
// import. Each edit writes the playlist's folder and file first; the database then mirrors the file
// as it is, so the two agree even when a write failed. Failures answer false with a text for the
// user.
//
// Thread: the population's calls on the thread that fills the database; everything else on the
// message thread. An import unpacks on a worker of its own that never waits for the message
// thread; its completion comes back on the message thread, and the destructor joins the worker.
class PlaylistController
{
public:
    // Where the indexing of an import stands between its parts.
    struct ImportIndexing;
    struct ImportResult
    {
        bool mOk = false;
        std::string mName;
        std::string mError;
        // Entries of the archive's playlist that were left out ("song: path"): the user is told.
        std::vector<std::string> mLeftOut = {};
        // The kept entries' copies (relative to the presets folder), registered as hidden presets
        // a part at a time before the playlist is indexed.
        std::vector<std::string> mCopies = {};
        std::size_t mCopiesRegistered = 0;
        // The index's key of each copy registered so far (empty when it has none), so that the
        // indexing need not look them up again.
        std::vector<std::string> mCopyKeys = {};
        // The indexing begun (IndexImportPart).
        std::shared_ptr<ImportIndexing> mIndexing = {};
        // The placed playlist's file as the import's worker read and parsed it (no lock held, nothing of the
        // index asked), which the indexing's first read takes instead of reading it on the message thread.
        std::shared_ptr<PlaylistFile> mReadAhead = {};
        // The last part found the playlist file's lock held, or the index written, by another instance: the next
        // part is best run after kLockRetry.
        bool mWaitingForLock = false;
        // The parts in a row that found the index written by another instance (nothing of them written).
        int mIndexBusyParts = 0;
        // The indexing needs the placed file read again (another instance changed it, the index refused a part):
        // a caller with a thread of its own reads it there (ReadImportAhead) before the next part, which otherwise
        // reads it on the message thread.
        bool mReadWanted = false;
        // Why the last ReadImportAhead could not read the placed file (empty when it did, or was not asked): the
        // next part then refuses the import with the reason rather than read the file on the message thread.
        std::string mReadFailure = {};
        // What the indexing is done with (the parsed playlist, megabytes for a long one): the readings it let go of
        // to read the file again, which the next ReadImportAhead frees, and at the end the rest, the import's
        // success or failure alike: a caller with a thread of its own lets go of it there, else it goes with the
        // result.
        std::shared_ptr<void> mSpent = {};
    };
    static constexpr std::chrono::milliseconds kLockRetry{50};
    using ImportDone = std::function<void(const ImportResult&)>;

    // The names this controller makes and the refusals it writes say "playlist" and "song" in the
    // words of a model (IPlaylistController::GetPlaylistWord, GetSongWord): the browser's live
    // playlist, or the one given.
    explicit PlaylistController(IPlaylistHost& browser);
    PlaylistController(IPlaylistHost& browser, const IPlaylistController& words);
    ~PlaylistController();
    PlaylistController(const PlaylistController&) = delete;
    PlaylistController& operator=(const PlaylistController&) = delete;

    using PlaylistListEntry = PlaylistModel::PlaylistListEntry;

    // This instrument's playlists in their order.
    std::vector<std::string> GetPlaylistNames();
    std::vector<PlaylistListEntry> GetPlaylists();
    // "Playlist 1", "Playlist 2", ... for the word "Playlist": the first name no playlist (nor a
    // folder left behind) has. The words are the playlist model's (IPlaylistController).
    std::string GetNextFreePlaylistName(const std::string& playlistWord);
    // A new playlist holding copies of the presets in one song; with makeUnique a taken name
    // becomes "name (n)" (handed back in name).
    bool CreatePlaylist(std::string& name, const std::vector<std::string>& presetPaths, bool makeUnique,
                        std::string& error);
    bool AddPresets(const std::string& playlist, const std::vector<std::string>& presetPaths, std::string& error);

    // The stored edits the browser's lists, its toolbar and the editor's drops ask for; each is one
    // write of the playlist's file, its rows and views following.
    //
    // The presets go to the playlist's last song (a first song made when it has none).
    bool AddPresetsToPlaylist(const std::vector<std::string>& presetPaths, const std::string& playlist,
                              std::string& error)
    {
        return AddPresets(playlist, presetPaths, error);
    }
    // The preset goes to the end of the song; when the playlist has no song of that name (renamed
    // or deleted meanwhile) it still comes in, at the end of the last song.
    bool AddPresetToSong(const std::string& presetPath, const std::string& playlist, const std::string& song,
                         std::string& error);
    // Each preset at its position in the song (clamped to the song's end), in order; all of them or
    // none.
    struct PresetAt
    {
        std::string mPath;
        std::size_t mPosition = 0;
    };
    bool AddPresetsToSong(const std::vector<PresetAt>& presets, const std::string& playlist, const std::string& song,
                          std::string& error);
    // The entries of these uuids leave the playlist, with their copies.
    bool RemovePresetsFromPlaylist(const std::string& playlist, const std::vector<std::string>& uuids,
                                   std::string& error)
    {
        return RemovePresets(playlist, uuids, error);
    }
    // A copy with its songs and copies of its presets (new uuids) under a new name: the source's
    // own name and a taken one are refused, never made unique. The copy becomes the playlist played
    // and the menu's highlight; a copy that could not be filled is removed again.
    bool DuplicatePlaylist(const std::string& source, const std::string& name, std::string& error);
    // The playlist played follows a rename (its entry and focus kept) and stops with a delete. Its
    // own name again writes the playlist again (its last change becomes now).
    bool RenamePlaylist(const std::string& oldName, const std::string& newName, std::string& error);
    // False, logged, for a name this instrument does not list. A playlist listed without a name
    // (a damaged database) is cleaned away by the empty name.
    bool DeletePlaylist(const std::string& name);
    bool MovePreset(const std::string& playlist, const std::string& song, std::size_t from, std::size_t to,
                    std::string& error);
    bool RemovePreset(const std::string& playlist, const std::string& uuid, std::string& error);

    // Reordering by drag and drop. What moves ends up together, in its order, right behind the item
    // at position before the move (-1: first). A position outside the list is logged and refused.
    //
    // The playlist of this name moves among this instrument's playlists, which are all numbered
    // again, in their files and rows. By name, not by place: two playlists may share a place (a file
    // of another version keeps its own idx) until this numbering.
    bool MovePlaylist(const std::string& name, int position);
    // The entries of these uuids move behind row position of the playlist as its editor lists it
    // (songs and their entries, PlaylistFile::GetRows): an entry that lands in another song goes
    // there, its copy with it. One write of the playlist's file.
    bool MovePresets(const std::string& playlist, const std::vector<std::string>& uuids, int position,
                     std::string& error);
    // The songs at these places (their order in the playlist, from 0), with their entries, move
    // behind the song at position.
    bool MoveSongs(const std::string& playlist, const std::vector<int>& songs, int position,
                   std::string& error);

    // The playlist editor's song and entry commands; each is one write of the playlist's file.
    // With makeUnique a taken song name becomes "name (n)".
    bool AddSong(const std::string& playlist, const std::string& song, bool makeUnique, std::string& error);
    // "Song 1", "Song 2", ... for the word "Song": the first name no song of the playlist has.
    std::string GetNextFreeSongName(const std::string& playlist, const std::string& songWord);
    // A song as the editor shows it: its place in the playlist (from 0) and the name it has there.
    // Songs are told apart by place, so that of two songs of one name only the one meant changes;
    // the name makes sure the place still holds that song.
    struct SongAt
    {
        int mPlace = -1;
        std::string mName;
    };
    // An unchanged name is done without a write; a missing song is reported before a bad new name.
    // By name it is the first song of that name.
    bool RenameSong(const std::string& playlist, const std::string& oldName, const std::string& newName,
                    std::string& error);
    bool RenameSongAt(const std::string& playlist, const SongAt& song, const std::string& newName, std::string& error);
    // The songs go with their entries and copies. By name each name takes the first song of that
    // name left (names no song has are passed over); by place every song must still be where the
    // editor showed it, else nothing goes.
    bool DeleteSongs(const std::string& playlist, const std::vector<std::string>& songs, std::string& error);
    bool DeleteSongsAt(const std::string& playlist, const std::vector<SongAt>& songs, std::string& error);
    // The entry's name unchanged is done with nothing written.
    bool RenamePreset(const std::string& playlist, const std::string& uuid, const std::string& newName,
                      std::string& error);
    bool RemovePresets(const std::string& playlist, const std::vector<std::string>& uuids, std::string& error);
    // New entries from the presets at paths (another entry's copy, a browser preset) into the song
    // from position on; all of them or none.
    bool InsertPresets(const std::string& playlist, const std::string& song, std::size_t position,
                       const std::vector<std::string>& paths, std::string& error);
    // Writes the playlist's folder as an exchange archive (deflated at the maximum level).
    bool Export(const std::string& name, const std::string& archivePath, std::string& error);
    // Starts importing an archive; false with a text while another import runs (one at a time in
    // the whole process) or when the file cannot be read. done runs on the message thread unless
    // the controller was destroyed first.
    bool Import(const std::string& archivePath, ImportDone done, std::string& error);
    // The two halves of Import for a caller with a thread of its own (the console's server): the
    // file work, on the caller's thread (one import in the process at a time: a second one is
    // refused), then the indexing on the message thread.
    // stop, when given, is asked while the archive unpacks: true ends the import there, nothing of
    // it left behind.
    static ImportResult UnpackImport(const std::string& archivePath, const std::string& presetsFolder,
                                     const std::function<bool()>& stop = {});
    // Reads and parses the file an unpacked import placed (into unpacked.mReadAhead) on the caller's thread, so
    // that the indexing's first part on the message thread need not: a long playlist's file takes tens of
    // milliseconds to parse. Nothing when the import failed or stop() answers true; a read that fails leaves its
    // reason (mReadFailure), and the indexing's next part refuses the import with it. What the indexing let go of
    // (mSpent) is freed here first. browser is kept for the indexing, never asked here.
    static void ReadImportAhead(ImportResult& unpacked, IPlaylistHost& browser,
                                const std::string& presetsFolder, const std::function<bool()>& stop = {});
    // Registers the unpacked playlist's copies as hidden presets from unpacked.mCopiesRegistered on,
    // until more() answers false (asked before each copy but the first), in one transaction; the
    // message thread's part of an import, so that thousands of copies never hold it for long.
    // A part that commits: its callers give more() StepDeadline::kCommittedPart. While another
    // instance writes the index the part registers nothing and ends at once, waiting for it only
    // StepDeadline::kIndexWait, with unpacked.mWaitingForLock, to be tried again after kLockRetry;
    // after 200 such parts in a row the import is refused with the reason (unpacked.mOk false).
    // Nothing for a failed import.
    void RegisterImportedCopies(ImportResult& unpacked, const std::function<bool()>& more);
    // The sentence that tells the user of left-out entries ("" for none).
    static std::string DescribeLeftOut(const std::vector<std::string>& leftOut);
    // Runs hook with the path of the import's scratch folder between unpacking an archive and putting
    // its playlist in place, so that a test can change the folders meanwhile; empty to stop. Set it
    // while no import runs.
    static void SetBeforePlacingForTesting(std::function<void(const std::string& scratchFolder)> hook);
    // The indexing of the unpacked playlist once its copies are registered, a part at a time (a
    // caller with a thread of its own reads the file again there when a part asks, mReadWanted, and
    // frees what the last part leaves it, mSpent):
    // while more() answers true (asked before each entry but the first) its entries are checked on
    // its file opened for reading, so that no part holds the file's lock (which would hold other
    // instances off the whole presets folder); then a part of its own takes the lock without waiting
    // (held by another instance: the part ends with unpacked.mWaitingForLock, and the import is
    // refused with the reason after 200 such parts), finds the file as it was read and shows the rows.
    // A part that writes the index and finds another instance writing it ends so too, nothing of it
    // written, after waiting StepDeadline::kIndexWait.
    // A file another instance changed meanwhile is read and checked again (the import refused with
    // the reason after three reads).
    // True once done, unpacked then the outcome.
    bool IndexImportPart(ImportResult& unpacked, const std::function<bool()>& more);
    // The same at once.
    ImportResult IndexImport(const ImportResult& unpacked);
    bool IsImporting() const { return mImporting.load(); }

    // One playlist file per entry, in key order; each song's presets (copies already in place)
    // are registered as hidden presets and become the entries of the song of that name.
    void CreateLegacyPlaylists(const std::map<std::string, std::vector<PlaylistSong>>& playlists);
    void RemoveMissingPlaylists();

private:
    // The model whose words name playlists and songs.
    const IPlaylistController& Words() const;
    bool IsPlaylistNameTaken(const std::vector<std::string>& names, const std::string& candidate);
    // The name of the playlist's entry of that uuid; none when the playlist or the entry is not there.
    std::optional<std::string> EntryName(const std::string& playlist, const std::string& uuid);
    // Removes the rows and the file of a playlist listed without a name.
    void CleanNamelessPlaylist();
    // Gives the playlist its place in the instrument's list, in its file and its row; false, logged,
    // when the file was not written.
    bool PlacePlaylist(const std::string& name, std::int32_t idx);
    // Writes a playlist of names again as it is (a rename to its own name).
    bool RewritePlaylist(const std::vector<std::string>& names, const std::string& name, std::string& error);
    // Which playlist a write stamps with the time and has its views read again: the playlist
    // edited, or the playlist played (when there is one) whichever was edited.
    enum class AfterWrite
    {
        RefreshEdited,
        RefreshCurrent
    };
    struct EditOptions
    {
        AfterWrite mAfterWrite = AfterWrite::RefreshEdited;
    };
    // Writes the edited file, then mirrors it as it now is into the database.
    bool EditPlaylist(const std::string& name, std::string& error, const std::function<bool(PlaylistFile&)>& edit);
    // The song edits once the file is open: the songs are found by place in it.
    bool RenameSongIn(PlaylistFile& file, std::size_t place, const std::string& newName, std::string& error);
    bool DeleteSongsIn(const std::string& playlist, std::string& error,
                       const std::function<std::vector<std::size_t>(PlaylistFile&)>& places);
    bool EditPlaylist(const std::string& name, std::string& error, const std::function<bool(PlaylistFile&)>& edit,
                      EditOptions options);
    // IndexImportPart's work before its end; true once done (the outcome in result).
    bool IndexEntriesPart(ImportResult& result, const std::function<bool()>& more);
    // Fails result, the playlist's rows forgotten, when the index did not take every entry of file.
    void CheckIndexed(ImportResult& result, PlaylistFile& file, bool indexed);
    // Deletes the rows an import's indexing wrote under its hidden playlist row, before it showed them; false, the
    // rows kept, while another instance writes the index.
    bool ForgetHiddenImportRows(ImportIndexing& indexing);
    // A part of the import found the index written by another instance: false (result.mWaitingForLock), or after
    // too many such parts in a row true with the import refused, saying why.
    bool WaitForIndex(ImportResult& result);
    // The import failed with error: what it held (its parsed playlist included) stays for the part's end to hand to
    // the caller (mSpent), never freed here.
    void RefuseImport(ImportResult& result, std::string error);
    // The playlist file an import of that name placed.
    static std::string PlacedFile(const std::string& presetsFolder, const std::string& name);
    // One part of an editor's import on the message thread: copies registered, then entries
    // checked, for a short while, then the next part posted, until the playlist is indexed. A file
    // to read again is read on the import's worker, which posts the next part; what the import is
    // done with is freed there.
    void ContinueImport(ImportResult result, ImportDone done);
    // Runs work on the import's worker once the one before has ended.
    void RunOnImportWorker(std::function<void()> work);

    IPlaylistHost& mBrowser;
    const IPlaylistController* mWords = nullptr;
    std::thread mImportWorker;
    std::atomic<bool> mImporting{false};
    // Set by the destructor: the worker's unpacking stops at its next block.
    std::shared_ptr<std::atomic<bool>> mStopImport = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<PlaylistController*> mAlive;
    // The hidden playlist row of the import being indexed, until its rows are shown: a close between the parts
    // deletes them (a crash leaves them to the next start's fill).
    std::string mHiddenImportRows;
};

} // namespace Norvane::JuceNorvaneLib
