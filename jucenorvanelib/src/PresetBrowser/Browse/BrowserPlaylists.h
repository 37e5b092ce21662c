#pragma once

#include "PresetBrowser/Browse/IBrowsePlaylists.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser {
class PresetBrowserController;
}

namespace Norvane::JuceNorvaneLib {

// The playlists of the browser's database as the browse walk and the hardware use them: the
// instrument's playlists in their order; once one is opened, its songs in order with their preset
// entries, read at the opening. Stepping moves through the entries of all songs in order; a
// playlist opened stays the one played until playlist mode is left. A song without entries is
// skipped by the steps.
//
// Thread: the message thread only (the browser's database connection of that thread).
class BrowserPlaylists final : public IBrowsePlaylists
{
public:
    BrowserPlaylists(Browser::PresetBrowserController& browser, std::int32_t instrument)
        : mBrowser(browser), mInstrument(instrument)
    {
    }

    bool IsPlaylistMode() const override { return mOpen; }
    void LeavePlaylistMode() override;
    std::vector<std::string> GetPlaylistNames() const override;
    // An unknown name opens nothing and leaves the mode as it was.
    void OpenPlaylist(const std::string& name) override;
    // There is no playlist view to highlight in.
    void HighlightPlaylist(int) override {}
    int GetSongCount() const override { return static_cast<int>(mSongs.size()); }
    std::string GetCurrentSongName() const override;
    bool HasSelectedPresetEntry() const override { return mSelected != nullptr; }
    bool HasSelectedEntry() const override { return mSelected != nullptr; }
    void SelectFirstPresetEntry() override;
    bool StepPresetEntry(int direction) override;
    bool NextSong(bool wrap) override { return StepSong(1, wrap); }
    bool PreviousSong(bool wrap) override { return StepSong(-1, wrap); }
    void LoadSelectedEntry() override;
    std::string GetSelectedLabel() const override;
    std::string GetSelectedPath() const override;

    const std::string& GetOpenPlaylistName() const { return mOpenName; }

private:
    struct Entry
    {
        std::string mName;
        std::string mPath;
    };
    struct Song
    {
        std::string mName;
        std::vector<Entry> mEntries;
    };

    bool StepSong(int direction, bool wrap);
    // Every entry in playing order, as (song, entry) positions.
    std::vector<std::pair<std::size_t, std::size_t>> Positions() const;

    Browser::PresetBrowserController& mBrowser;
    std::int32_t mInstrument;
    bool mOpen = false;
    std::string mOpenName;
    std::vector<Song> mSongs;
    std::size_t mSong = 0;
    const Entry* mSelected = nullptr;
};

} // namespace Norvane::JuceNorvaneLib
