#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {

class IPlaylistHost;

// The records a view of a playlist is built from, copied out of the playlist's file and the
// preset database so that a row can act on its entry without asking again.
namespace PlaylistModel {

// One preset entry of a song.
struct PlaylistPreset
{
    // Position in the song, and the song's position in the playlist; -1 for none.
    std::int32_t mIdx = -1;
    std::int32_t mSongIdx = -1;
    std::string mSongName;
    std::string mName;
    // Full path of the playlist's own copy.
    std::string mFilePath;
    // The entry's identity inside the playlist: it survives reorders and renames.
    std::string mUuid;
    std::string mType;
    std::string mSubtype;
    // The instrument the preset was made for, as the database indexed it.
    std::int32_t mInstrumentKey = 0;
    std::int32_t mInstrumentKeyPart1 = 0;
    std::int32_t mInstrumentKeyPart2 = 0;
    std::string mInstrumentVersion;
    std::string mInstrumentVersionPart1;
    std::string mInstrumentVersionPart2;
    // False when the preset cannot be loaded; its row is shown faded.
    bool mAvailable = true;
    // A stand-in that holds a place in a song; its name is shown in italics.
    bool mPlaceholder = false;
};

struct PlaylistSong
{
    std::int32_t mIdx = -1;
    // Its row of Playlist_Songs; -1 for none.
    std::int32_t mKey = -1;
    std::string mName;
    std::vector<PlaylistPreset> mPresets;
};

// One row of a playlist: each song is followed by one entry per preset of that song.
struct PlaylistEntry
{
    bool mIsSong = false;
    // A song entry's song with all its presets; empty (idx -1) for a preset entry.
    PlaylistSong mSong;
    // A preset entry's preset; empty (idx -1) for a song entry.
    PlaylistPreset mPreset;
};

// One playlist of the instrument's list: its name and its place (Playlists_V2's idx). The empty
// entry (no name, idx -1) stands for none.
struct PlaylistListEntry
{
    std::string mName;
    std::int32_t mIdx = -1;
};

} // namespace PlaylistModel

// The playlists menu as the playlist model sees it. The model tells it through tasks posted to the
// message thread, which read the model as it is when they run.
class IPlaylistsMenu
{
public:
    virtual ~IPlaylistsMenu() = default;
    // With rebuild the playlists are read again (one row each); then the menu lays itself out.
    virtual void Refresh(bool rebuild) = 0;
    // Highlights the playlist at that place of the menu, apart from the open playlist's row, which
    // stays lit in playlists mode while nothing is highlighted (-1).
    virtual void SetHighlightedIndex(int index) = 0;
    // The current playlist was opened: the menu asks the page to show the playlist views.
    virtual void NotifyPlaylistOpened() = 0;
    // The model is going: a menu that keeps a pointer to it forgets it and never unregisters.
    virtual void OnControllerGone() {}
};

// The playlist that is current (the one played) as its views see it: its entries, the current
// entry (the one loaded) and the focused entry (the one a hardware controller is browsing), and
// the notifications that tell the views what changed. Entry indices are positions in the flat
// list of the moment: every song followed by its presets.
//
// Thread: the message thread only. Views are told synchronously, in the order they registered; a
// view may register or remove views while it is told.
class IPlaylistController
{
public:
    class IView
    {
    public:
        virtual ~IView() = default;
        // The current playlist's songs or entries were read again (or another playlist became
        // current).
        virtual void OnPlaylistUpdated() = 0;
        // The current entry changed (-1: none).
        virtual void OnCurrentEntryChanged(int entry) = 0;
        // The entry should be brought into view.
        virtual void ScrollToEntry(int entry) = 0;
        // The focused entry changed (-1: none).
        virtual void SelectEntry(int entry) = 0;
        // A playlist was renamed, whether it is the current one or not (the current one has its new
        // name already): a view that shows a playlist by its name follows it.
        virtual void OnPlaylistRenamed(const std::string& /*oldName*/, const std::string& /*newName*/) {}
        // The controller is going (its owner, the preset browser, went before the view): a view
        // that keeps a pointer to it forgets it here and never removes itself from it.
        virtual void OnControllerGone() {}
    };

    // Reads nothing yet: the browser's database may not be open when its model is made.
    explicit IPlaylistController(IPlaylistHost& browser) : mBrowser(browser) {}
    IPlaylistController(const IPlaylistController&) = delete;
    IPlaylistController& operator=(const IPlaylistController&) = delete;
    // Tells the views still registered that it goes.
    virtual ~IPlaylistController();

    // Appended to the views unless it is one already.
    void AddView(IView& view);
    void RemoveView(IView& view);
    // The playlists menu registers itself (null: none); a menu that goes unregisters.
    void SetMenu(IPlaylistsMenu* menu) { mMenu = menu; }
    IPlaylistsMenu* GetMenu() const { return mMenu; }
    // Posts the task that highlights the playlist of that name in the menu; it runs after the
    // refreshes posted before it, so the menu lists the playlist by then.
    void PostMenuHighlight(const std::string& name);

    // Empty when no playlist is current.
    virtual const std::string& GetCurrentPlaylistName() const = 0;
    virtual std::vector<PlaylistModel::PlaylistEntry> GetCurrentEntries() const = 0;
    virtual int GetCurrentEntryIndex() const = 0;
    // The editor's arrows passed these song rows, in this order, on their way to a preset: the
    // current entry index rests on the last of them, the preset played unchanged and nobody told,
    // so that a walk that found no preset (Up from the first one) goes on from that row. A row
    // that is no song's row is ignored. One call per walk: the playlist is read once.
    virtual void PassSongRows(const std::vector<int>& rows) = 0;
    virtual int GetFocusedEntryIndex() const = 0;
    // Makes the playlist current with no current entry ("" for none) and tells the views.
    virtual void SetPlaylist(const std::string& name) = 0;
    // The playlist's file was changed: when it is the current one its views read it again.
    virtual void RefreshPlaylist(const std::string& name) = 0;
    // The playlist was renamed: when it is the current one it stays current under its new name,
    // with its current and focused entries (its rows are the same), and its views read it again.
    // Every view is told of the rename, of another playlist's too.
    virtual void FollowRename(const std::string& oldName, const std::string& newName) = 0;
    // The playlist was deleted: when it is the current one no playlist is current any more.
    void FollowDelete(const std::string& name);
    // Makes the entry current (-1: none); a preset entry's preset is loaded unless selectOnly.
    // False, with nothing changed, for an index outside the entries or a refused load.
    virtual bool SelectEntry(int entry, bool selectOnly) = 0;
    // The first entry whose preset has that uuid becomes current without a load; false when none has.
    bool SelectEntryByUuid(const std::string& uuid);

    // The song that preset numbers count from (MIDI program change): -1 for none, counted from
    // the first song then. The browser chooses it by number; it is forgotten whenever another
    // playlist becomes current, and when the browser opens a playlist by number.
    int GetChosenSong() const { return mChosenSong; }
    // False, keeping the song chosen, for a song outside the current playlist's songs; -1 is none.
    bool ChooseSong(int song);
    // Loads the preset `number` places (from 0) after the first preset of the chosen song, going on
    // into the following songs and over their songs' own entries; with none chosen the first song
    // becomes the chosen one. False, with nothing loaded, for a negative number, one past the
    // playlist's last entry, a chosen song the playlist no longer has, or a refused load.
    bool LoadPresetOfChosenSong(int number);
    // The presets of the entries at these indices, in ascending order (a song's entry gives an
    // empty preset, an index outside the entries nothing).
    std::vector<PlaylistModel::PlaylistPreset> GetPresetsOfEntries(const std::set<int>& entries) const;

    // What the user calls a playlist and a song, and the extension of playlist exchange archives
    // (with its dot). Every text that names them, and every default name, is made from these, so
    // that a model of other words names its playlists and songs with them. They read no state:
    // the population's thread may ask for the extension while the model lives.
    virtual std::string GetPlaylistWord(bool plural) const { return plural ? "Playlists" : "Playlist"; }
    virtual std::string GetSongWord(bool plural) const { return plural ? "Songs" : "Song"; }
    virtual std::string GetPlaylistFileExtension() const;
    // Songs here are free lists: no fixed number of songs, nor of presets in a song.
    virtual bool UsesFixedLayout() const { return false; }
    virtual int GetFixedSongCount() const { return 0; }
    virtual std::optional<int> GetFixedPresetCount() const { return std::nullopt; }

    // The instrument's playlists in their order, as last read (LoadPlaylists).
    void LoadPlaylists();
    // Reads them again; the menu rebuilds its rows and the browse tree its playlists.
    virtual void ReloadPlaylists();
    const std::vector<PlaylistModel::PlaylistListEntry>& GetPlaylists() const { return mPlaylists; }
    // The playlist at that place of the list, or of that name; the empty entry, logged, for none.
    PlaylistModel::PlaylistListEntry GetPlaylist(int position) const;
    PlaylistModel::PlaylistListEntry GetPlaylist(const std::string& name) const;
    // Whether the database knows a playlist of that name for this instrument.
    bool PlaylistExists(const std::string& name) const;
    // "Playlist 1", "Playlist 2", ...: the first name no playlist (nor a folder left behind) has.
    std::string GetNextDefaultPlaylistName() const;
    // "Song 1", "Song 2", ...: the first name no song of the playlist has.
    std::string GetNextDefaultSongName(const std::string& playlist) const;

    // The playlist's songs from the database in their order, each with its presets (GetPresets);
    // false for an empty name or a failed query (the songs read until then stay in songs).
    bool GetSongs(const std::string& name, std::vector<PlaylistModel::PlaylistSong>& songs) const;
    // The presets of the song of that key, in their order. A preset the database does not fully
    // know (its preset, type or subtype row is missing) is left out.
    std::vector<PlaylistModel::PlaylistPreset> GetPresets(const std::string& name, std::int32_t songKey) const;
    // One preset per row of a statement whose columns are those of GetPresets, with the texts
    // bound to its parameters (?1, ?2, ...).
    std::vector<PlaylistModel::PlaylistPreset> QueryPresets(const std::string& sql,
                                                            const std::vector<std::string>& parameters) const;
    // "3 Songs - Last updated on 05/03/2024 - 14:07" (local time) for the current playlist; empty
    // without one.
    std::string GetCurrentPlaylistInfo() const { return GetPlaylistInfo(GetCurrentPlaylistName()); }
    // The same for the playlist of that name; empty for an empty name or one the database lacks.
    std::string GetPlaylistInfo(const std::string& name) const;

    // Set once the current playlist was opened in the menu; while it is set, SetPlaylist of the
    // current name does nothing. ExitPlaylists clears it and has the menu laid out again.
    bool IsPlaylistsOpen() const { return mOpenPlaylists; }
    void ExitPlaylists();
    // Set while an entry is being selected: the current playlist is then not read again.
    bool IsBusy() const { return mBusy; }

    // The entries of the current playlist the editor has selected, as the editor last showed them
    // (empty while it shows another playlist). Written by the editor only.
    void SetSelectionMirror(std::set<int> entries) { mSelectionMirror = std::move(entries); }
    const std::set<int>& GetSelectionMirror() const { return mSelectionMirror; }
    // The playlist clipboard: the preset entries last copied, kept here so that they outlive the
    // editor that copied them. An entry whose copy was deleted is dropped (ForgetCopiedElements).
    void SetCopiedElements(std::vector<PlaylistModel::PlaylistEntry> entries) { mCopied = std::move(entries); }
    const std::vector<PlaylistModel::PlaylistEntry>& GetCopiedElements() const { return mCopied; }
    void ForgetCopiedElements(const std::vector<std::string>& uuids);

    // Hands the hardware controller's browsing back to the presets; nothing here.
    virtual void ForwardToPresetBrowser() {}
    // Left for a model that needs it; nothing in this one.
    virtual void ReservedHook() {}
    // The editor's word that it shows the playlist; nothing in this model.
    virtual void EditorHook(const std::string& /*playlist*/) {}

protected:
    void NotifyPlaylistUpdated() const;
    void NotifyPlaylistRenamed(const std::string& oldName, const std::string& newName) const;
    void NotifyCurrentEntryChanged(int entry) const;
    void NotifyScrollToEntry(int entry) const;
    void NotifySelectEntry(int entry) const;
    // Posts the menu's Refresh; nothing runs when the model or the menu is gone by then.
    void PostMenuRefresh(bool rebuild);
    // Posts the task that opens the current playlist in the menu (when there is one, which sets
    // the open-playlists flag) and then lays the menu out.
    void PostOpenInMenu();
    // This product's id in the instrument table, as the playlist rows hold it.
    static std::string InstrumentKey();

    IPlaylistHost& mBrowser;
    bool mOpenPlaylists = false;
    bool mBusy = false;

private:
    template <class Call>
    void ForEachView(const Call& call) const;

    std::vector<IView*> mViews;
    IPlaylistsMenu* mMenu = nullptr;
    std::vector<PlaylistModel::PlaylistListEntry> mPlaylists;
    std::set<int> mSelectionMirror;
    std::vector<PlaylistModel::PlaylistEntry> mCopied;
    int mChosenSong = -1;
    // What a posted task holds: gone with the model.
    std::shared_ptr<IPlaylistController*> mAlive = std::make_shared<IPlaylistController*>(this);
};

} // namespace Norvane::JuceNorvaneLib
