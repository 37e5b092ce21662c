#pragma once

namespace Norvane::WrapperLib {

// The controller's MIDI-learn manager as the slot mixer sees it: the controller values it
// remembers for takeover are forgotten whenever playback starts, so every run begins with no
// controller caught.
class IMidiTakeoverReset
{
public:
    virtual ~IMidiTakeoverReset() = default;

    // Audio thread, once per host block whose transport is known. The first block that plays (or
    // renders offline) after one that did not resets every remembered value; a block that does
    // not play arms the next reset. Never locks, allocates or waits.
    virtual void UpdateTakeoverForTransport(bool playingOrOffline) = 0;
};

} // namespace Norvane::WrapperLib
