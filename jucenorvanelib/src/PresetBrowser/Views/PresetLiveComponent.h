#pragma once

#include "PresetBrowser/Views/PlaylistLiveItem.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

// A preset's item in the live column, with its position within its song, by which the stage
// panel finds the item of a row it lights or scrolls to.
//
// Thread: the message thread only.
class PresetLiveComponent : public PlaylistLiveItem
{
public:
    PresetLiveComponent(const std::string& name, const PlaylistLiveItemLook& look, float scale, int preset)
        : PlaylistLiveItem(name, look, scale), mPreset(preset)
    {
    }

    int GetPresetIndex() const { return mPreset; }

private:
    int mPreset;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
