#pragma once

#include "PresetBrowser/Views/PlaylistLiveItem.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

// A preset's item in the live column: which song of the playlist it belongs to and its position
// within that song, so that a click plays that very entry.
//
// Thread: the message thread only.
class PresetLiveComponent : public PlaylistLiveItem
{
public:
    PresetLiveComponent(const std::string& name, const PlaylistLiveItemLook& look, float scale, int song, int preset)
        : PlaylistLiveItem(name, look, scale), mSong(song), mPreset(preset)
    {
    }

    int GetSongIndex() const { return mSong; }
    int GetPresetIndex() const { return mPreset; }

private:
    int mSong;
    int mPreset;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
