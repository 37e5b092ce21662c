#pragma once

#include "UserPresets/IPlaylistController.h"
#include "UserPresets/IPlaylistHardware.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {

class IPlaylistHost;

// The playlist played live and its current entry: what the playlist editor, the stage panel and
// the plug-in's saved state share. The entries are read from the playlist's file at each change,
// never cached across edits; an entry is named by its uuid, which survives reorders and renames.
//
// Its views are told of every change: the playlist made current or read again after an edit
// (OnPlaylistUpdated), a selection (ScrollToEntry, SelectEntry with the focus, ScrollToEntry again,
// then OnCurrentEntryChanged) and a move of the focus alone (SelectEntry, then ScrollToEntry).
//
// Thread: the message thread only.
class LivePlaylist : public IPlaylistController
{
public:
    // A load the browser refused, or that failed: the entry played before is current again and
    // nothing was told. Its text is for the user.
    class LoadRefused : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Entry
    {
        std::string mSong;
        std::string mName;
        std::string mUuid;
        // Full path of the playlist's copy.
        std::string mPath;
        // Position of its song among the playlist's songs: songs of one name are still two.
        int mSongIndex = -1;
    };
    // One row of the playlist as a hardware controller walks it: each song, then its presets.
    struct PlaylistEntry
    {
        bool mIsSong = false;
        int mSong = -1;
        // Position within the song; -1 for a song's own row.
        int mPreset = -1;
        std::string mSongName;
        // The preset's name; empty for a song's row.
        std::string mName;
        std::string mUuid;
    };
    explicit LivePlaylist(IPlaylistHost& browser) : IPlaylistController(browser) {}

    // Whether the playlist's file is there (PlaylistExists asks the database).
    bool Exists(const std::string& name) const;
    // Another playlist becomes current with no current entry nor focus ("" for none). The current
    // one is read again and keeps its entry and focus, unless it was opened in the menu already
    // (then nothing happens). The menu hears of it through a posted task.
    void SetPlaylist(const std::string& name) override;
    using IPlaylistController::GetPlaylist;
    const std::string& GetPlaylist() const { return mPlaylist; }
    const std::string& GetCurrentPlaylistName() const override { return mPlaylist; }
    std::vector<PlaylistModel::PlaylistEntry> GetCurrentEntries() const override;
    // The song's row the editor's arrows rest on, else the row of the entry played.
    int GetCurrentEntryIndex() const override
    {
        return mSongRowPassed >= 0 ? mSongRowPassed : GetCurrentPlaylistEntryIndex();
    }
    // Until the next selection, change of the entry played, or reading of the playlist.
    void PassSongRows(const std::vector<int>& rows) override;
    // The playlist's last change becomes now; the current one is read again, its entry and focus
    // found again where their rows now are (a focus whose row is gone goes).
    void RefreshPlaylist(const std::string& name) override;
    void FollowRename(const std::string& oldName, const std::string& newName) override;
    // The row of GetPlaylistEntries; a song's row changes nothing but tells again where the entry
    // played is. Refused while a selection is being told (from inside one of its notices). A
    // refused load answers false, logged, with the entry played as it was: the hardware, the host's
    // program changes and the saved state have nobody to show it to.
    bool SelectEntry(int entry, bool selectOnly) override;
    // The hardware controller goes back to browsing presets (PresetBrowserController's
    // ReturnHardwareToPresetBrowsing).
    void ForwardToPresetBrowser() override;
    const std::string& GetEntryUuid() const { return mEntryUuid; }
    // The preset entries of the current playlist in playlist order.
    std::vector<Entry> GetEntries() const;
    // Position of the current entry in GetEntries, -1 without one.
    int GetEntryIndex() const;
    // The file of the current entry (Entry::mPath); empty without one.
    std::string GetCurrentEntryPath() const;
    // The entry of that file becomes current without a load, and the views, the hardware and the
    // host hear of it; an empty or unlisted file leaves no entry current (the views hear of -1).
    // Refused, as SelectEntry is, from inside a selection's notices.
    void SelectEntryByPath(const std::string& path);

    // Makes the entry current and, with load, asks for its preset; false (nothing changed) when the
    // playlist has no entry of that uuid. A load is one step of the instrument's undo history, which
    // also brings back the entry played before (IPresetManager::BeginPresetLoadUndo); a preset
    // loaded from elsewhere since the last step was no entry of the playlist.
    // These are the user's own selections (a click, a key, a button): a refused load throws
    // LoadRefused, with nothing changed, for the view to show.
    bool SelectEntry(const std::string& uuid, bool load);
    // The entry at index of GetEntries; false outside them.
    bool SelectEntryAt(int index, bool load);
    // The load of that file was given up after it was asked for (on the loader's thread: its file
    // damaged, or refused by the instrument), so the sound before it plays on. When the last step
    // asked for it and its entry is still the one played, the entry played before that step is
    // played again, and the views, the hardware and the host hear of it.
    void TakeBackGivenUpLoad(const std::string& path);
    // The load of that file ended with its preset playing: when the last step asked for it, that
    // step is done and no later failure takes it back.
    void TakeLoadAsDone(const std::string& path);
    // Steps through the presets (songs follow each other), stopping at the ends.
    bool Step(int steps);
    // The first preset of the next (or, with a negative count, an earlier) song that has presets.
    bool StepSong(int songs);
    // The first preset of the next (or previous) song that has presets, round the ends: forward
    // from the last song the first such song plays. Made current through SelectEntry, so the
    // views, the hardware and the host hear of it; false when there are fewer than two songs, no
    // other song has presets, or the load was refused (nothing thrown).
    bool LoadNeighbourSong(bool forward);

    // The rows of the current playlist: every song (those without presets too), each followed by
    // its presets.
    std::vector<PlaylistEntry> GetPlaylistEntries() const;
    // The row of the current entry in GetPlaylistEntries, -1 without one.
    int GetCurrentPlaylistEntryIndex() const;
    // The row of the current entry among rows read already, -1 when they hold none: each reading
    // of the file may find another version of it (another instance's edit), so a row found in one
    // reading never indexes the rows of another.
    int GetCurrentPlaylistEntryIndex(const std::vector<PlaylistEntry>& rows) const;

    // The row a hardware controller is browsing: it follows the current entry after every
    // selection, and moves song by song without loading anything. -1 for none; a new playlist
    // starts without one.
    int GetFocusedEntryIndex() const override { return mFocused; }
    // The focus goes to the next song of another name (with toFirstPreset: to the first preset of
    // the next such song that has presets; nothing when none has). Nothing from the last song.
    void FocusNextSong(bool toFirstPreset);
    // The focus goes to the previous song of another name, or its first preset with toFirstPreset;
    // from within the first song the focus goes (-1).
    void FocusPreviousSong(bool toFirstPreset);
    // While no entry is played, the focus goes to the playlist's first preset row (row 0 when that
    // is all there is) and the views show it; nothing is loaded.
    void SelectFirstEntryIfNone();

    // A preset's text on hardware screens and views: with number, its position in its song from 1
    // and a blank before the name. While the focused row is also the current entry a star marks it:
    // in front on the small keyboard controller, before the name (numbered only) on the others but
    // the TDE3, which shows none.
    std::string GetPresetLabel(const PlaylistEntry& preset, bool withNumber) const;
    // GetPresetLabel of the focused row when it is a preset, else empty.
    std::string GetFocusedPresetLabel(bool withNumber) const;
    // The name of the song that holds the focused row; empty without a focus.
    std::string GetFocusedSongName() const;
    // The song and preset names of the current entry, which is the song row the editor's arrows
    // rest on (its preset name "No preset") or else the entry played; both empty without one.
    std::pair<std::string, std::string> GetCurrentSongAndPresetNames() const;

    // The hardware controller's playlist screen (not owned): by default the preset manager's
    // (its hardware manager), or the one set here (null: the preset manager's again). A selection
    // shows the focused preset and song on it while the controller says it takes them.
    void SetHardware(IPlaylistHardware* hardware) { mHardware = hardware; }

private:
    // Makes the entry current and asks for its preset as one undoable load; false, with the entry
    // played as it was, when the browser refuses it.
    bool LoadEntry(const Entry& entry, int index);
    // Whether the last step asked for that file and its load has not ended yet.
    bool IsAskedLoad(const std::string& path) const;
    // The focused row as it is found again once rows moved: a preset by its uuid, a song by its name
    // and how many songs of that name come before it, else by its first preset.
    struct FocusedRow
    {
        bool mIsSong = false;
        std::string mUuid;
        std::string mSong;
        int mSameNameBefore = 0;
    };
    void FocusRow(int row);
    // The focus goes to the row (-1: none), remembered by what the row is.
    void SetFocus(int row);
    // The focus goes where its row now is.
    void FindFocusAgain();
    // The views read the current playlist again, the focus found again first.
    void ReadAgain();
    // The current entry, when there is one, gets the focus; the views, the hardware and the host are
    // told where it is.
    void AnnounceCurrentEntry();
    // No entry is played any more (an undo or a given-up load back to a sound the playlist does not
    // hold): the views hear of -1 and the host of no position.
    void ForgetCurrentEntry();
    // Sends the focused preset and song to the hardware that takes them.
    void ShowPositionOnHardware() const;
    IPlaylistHardware* Hardware() const;

    // The last step whose load was asked for: its entry and file, and the entry played before it.
    struct AskedLoad
    {
        std::string mUuid;
        std::string mPath;
        std::string mBefore;
    };

    std::string mPlaylist;
    std::string mEntryUuid;
    AskedLoad mAskedLoad;
    int mFocused = -1;
    FocusedRow mFocusedRow;
    // The last row PassSongRows took; -1 for none.
    int mSongRowPassed = -1;
    IPlaylistHardware* mHardware = nullptr;
};

} // namespace Norvane::JuceNorvaneLib
