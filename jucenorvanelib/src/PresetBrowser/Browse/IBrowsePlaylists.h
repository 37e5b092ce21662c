#pragma once

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// The live playlist as the browse walk uses it: its playlists, the current song and the selected
// entry (a song title or a preset).
//
// Threads: message thread only.
class IBrowsePlaylists
{
public:
    virtual ~IBrowsePlaylists() = default;

    virtual bool IsPlaylistMode() const = 0;
    virtual void LeavePlaylistMode() = 0;
    virtual std::vector<std::string> GetPlaylistNames() const = 0;
    virtual void OpenPlaylist(const std::string& name) = 0;
    // -1 highlights none.
    virtual void HighlightPlaylist(int index) = 0;
    virtual int GetSongCount() const = 0;
    virtual std::string GetCurrentSongName() const = 0;
    virtual bool HasSelectedPresetEntry() const = 0;
    virtual bool HasSelectedEntry() const = 0;
    virtual void SelectFirstPresetEntry() = 0;
    // Moves to the neighbouring preset entry (titles skipped); stays when there is none. True when
    // another entry became the selected one.
    virtual bool StepPresetEntry(int direction) = 0;
    // To the neighbouring song that holds entries, selecting its first; with wrap the search goes on
    // from the other end. True when the song changed.
    virtual bool NextSong(bool wrap) = 0;
    virtual bool PreviousSong(bool wrap) = 0;
    // Loads the selected preset entry.
    virtual void LoadSelectedEntry() = 0;
    // The selected preset entry's label with the modification mark, empty for a title or nothing.
    virtual std::string GetSelectedLabel() const = 0;
    // The file of the selected preset entry, full path; empty for a title or nothing.
    virtual std::string GetSelectedPath() const { return {}; }
    // The selected entry's file when that entry is a preset (what is played and shown as
    // playing); empty otherwise.
    std::string GetSelectedPresetPath() const
    {
        return HasSelectedPresetEntry() ? GetSelectedPath() : std::string();
    }
};

} // namespace Norvane::JuceNorvaneLib
