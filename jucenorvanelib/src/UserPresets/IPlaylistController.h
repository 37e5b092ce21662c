#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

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
    // False when the preset cannot be loaded; its row is shown faded.
    bool mAvailable = true;
    // A stand-in that holds a place in a song; its name is shown in italics.
    bool mPlaceholder = false;
};

struct PlaylistSong
{
    std::int32_t mIdx = -1;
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

} // namespace PlaylistModel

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
        // The controller is going (its owner, the preset browser, went before the view): a view
        // that keeps a pointer to it forgets it here and never removes itself from it.
        virtual void OnControllerGone() {}
    };

    IPlaylistController() = default;
    IPlaylistController(const IPlaylistController&) = delete;
    IPlaylistController& operator=(const IPlaylistController&) = delete;
    // Tells the views still registered that it goes.
    virtual ~IPlaylistController();

    // Appended to the views unless it is one already.
    void AddView(IView& view);
    void RemoveView(IView& view);

    // Empty when no playlist is current.
    virtual const std::string& GetCurrentPlaylistName() const = 0;
    virtual std::vector<PlaylistModel::PlaylistEntry> GetCurrentEntries() const = 0;
    virtual int GetCurrentEntryIndex() const = 0;
    virtual int GetFocusedEntryIndex() const = 0;
    // Makes the playlist current with no current entry ("" for none) and tells the views.
    virtual void SetPlaylist(const std::string& name) = 0;
    // The playlist's file was changed: when it is the current one its views read it again.
    virtual void RefreshPlaylist(const std::string& name) = 0;
    // The playlist was renamed: when it is the current one it stays current under its new name,
    // with its current and focused entries (its rows are the same), and its views read it again.
    virtual void FollowRename(const std::string& oldName, const std::string& newName) = 0;
    // The playlist was deleted: when it is the current one no playlist is current any more.
    void FollowDelete(const std::string& name);
    // Makes the entry current (-1: none); a preset entry's preset is loaded unless selectOnly.
    // False, with nothing changed, for an index outside the entries or a refused load.
    virtual bool SelectEntry(int entry, bool selectOnly) = 0;

protected:
    void NotifyPlaylistUpdated() const;
    void NotifyCurrentEntryChanged(int entry) const;
    void NotifyScrollToEntry(int entry) const;
    void NotifySelectEntry(int entry) const;

private:
    template <class Call>
    void ForEachView(const Call& call) const;

    std::vector<IView*> mViews;
};

} // namespace Norvane::JuceNorvaneLib
