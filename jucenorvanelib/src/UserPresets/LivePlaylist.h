#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

namespace Browser {
class PresetBrowserController;
}

// The playlist played live and its current entry: what the playlist editor, the stage panel and
// the plug-in's saved state share. The entries are read from the playlist's file at each change,
// never cached across edits; an entry is named by its uuid, which survives reorders and renames.
//
// Thread: the message thread only.
class LivePlaylist
{
public:
    struct Entry
    {
        std::string mSong;
        std::string mName;
        std::string mUuid;
        // Full path of the playlist's copy.
        std::string mPath;
    };
    // Called after every change of the playlist or the entry.
    using Listener = std::function<void()>;

    explicit LivePlaylist(Browser::PresetBrowserController& browser) : mBrowser(browser) {}

    bool Exists(const std::string& name) const;
    // Makes the playlist current with no current entry ("" for none).
    void SetPlaylist(const std::string& name);
    const std::string& GetPlaylist() const { return mPlaylist; }
    const std::string& GetEntryUuid() const { return mEntryUuid; }
    // The preset entries of the current playlist in playlist order.
    std::vector<Entry> GetEntries() const;
    // Position of the current entry in GetEntries, -1 without one.
    int GetEntryIndex() const;

    // Makes the entry current and, with load, asks for its preset; false (nothing changed) when the
    // playlist has no entry of that uuid.
    bool SelectEntry(const std::string& uuid, bool load);
    // The entry at index of GetEntries; false outside them.
    bool SelectEntryAt(int index, bool load);
    // Steps through the presets (songs follow each other), stopping at the ends.
    bool Step(int steps);
    // The first preset of the next (or, with a negative count, an earlier) song.
    bool StepSong(int songs);

    // One listener per view, known by the view's address; an empty listener removes the view's.
    void SetListener(const void* view, Listener listener);

private:
    void Changed() const;

    Browser::PresetBrowserController& mBrowser;
    std::string mPlaylist;
    std::string mEntryUuid;
    std::map<const void*, Listener> mListeners;
};

} // namespace Norvane::JuceNorvaneLib
