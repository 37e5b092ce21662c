#pragma once

namespace Norvane::WrapperLib {

// The selections of the preset browser that MIDI messages drive: bank select picks a playlist or
// a song of it, program change a preset of the current song. A browser that keeps playlists
// implements it beside its PresetBrowserController base; others are left alone.
class IPresetBrowserSelection
{
public:
    // Told of every host value on a MIDI CC helper parameter.
    virtual void NotifyMidiCcHelper() = 0;
    // False for an index outside the playlists; otherwise that playlist becomes the current one.
    virtual bool SelectPlaylistAt(int index) = 0;
    // False for an index outside the songs of the current playlist.
    virtual bool SelectSongAt(int index) = 0;
    // The preset at position of the current song (the first song when none is selected).
    virtual bool SelectSongPresetAt(int position) = 0;

protected:
    ~IPresetBrowserSelection() = default;
};

} // namespace Norvane::WrapperLib
