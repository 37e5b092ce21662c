#pragma once

#include <string>

namespace Norvane::JuceNorvaneLib {

// What the live playlist shows on a hardware controller's screen: the focused preset's label and
// the name of its song.
struct PlaylistPosition
{
    std::string mPresetLabel;
    std::string mSongName;
};

// The connected hardware controller as the live playlist sees it.
//
// Thread: the message thread only.
class IPlaylistHardware
{
public:
    // The small third-generation keyboard controller, and the TDE3: their labels mark the focused
    // preset differently.
    virtual bool IsPalmkeys3() const = 0;
    virtual bool IsTDE3() const = 0;
    // Whether the connected controller shows the playlist position.
    virtual bool CheckConnectedController() const = 0;
    virtual void ShowPlaylistPosition(const PlaylistPosition& position) = 0;

protected:
    ~IPlaylistHardware() = default;
};

} // namespace Norvane::JuceNorvaneLib
