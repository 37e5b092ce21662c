#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Norvane::WrapperLib {

// One open MIDI output to a hardware controller; destroying it closes the output.
// The output manager calls it from the message thread and from its output thread, never at the
// same time (the manager's send lock).
class IMidiOutputPort
{
public:
    virtual ~IMidiOutputPort() = default;

    // Requests the port's lock; true when it is held.
    virtual bool LockPort() = 0;
    // Releases the lock; called before the port is replaced.
    virtual bool UnlockPort() = 0;
    virtual bool SendDataNow(const juce::MidiMessage& message) = 0;
    // Every message of the buffer, in buffer order.
    virtual bool SendBlockNow(const juce::MidiBuffer& buffer) = 0;
    virtual bool SendSoftDisconnect() = 0;
    // The lock state as the port reports it; 0 when the lock is not held.
    virtual int GetLockState() = 0;
    // Whether the port may be locked now.
    virtual bool CanSpeak() = 0;
};

} // namespace Norvane::WrapperLib
