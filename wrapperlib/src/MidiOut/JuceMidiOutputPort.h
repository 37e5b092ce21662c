#pragma once

#include "MidiOut/IMidiOutputPort.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <string>

namespace Norvane::WrapperLib {

// An output of the toolkit's MIDI device list. It has no lock of its own: every lock query
// answers true while the output is open.
class JuceMidiOutputPort : public IMidiOutputPort
{
public:
    explicit JuceMidiOutputPort(std::unique_ptr<juce::MidiOutput> output);
    // Opens the output whose identifier is given; throws std::runtime_error "Couldn't open port".
    explicit JuceMidiOutputPort(const std::string& identifier);

    bool LockPort() override;
    bool UnlockPort() override;
    bool SendDataNow(const juce::MidiMessage& message) override;
    bool SendBlockNow(const juce::MidiBuffer& buffer) override;
    bool SendSoftDisconnect() override;
    int GetLockState() override;
    bool CanSpeak() override;

private:
    std::unique_ptr<juce::MidiOutput> mOutput;
};

} // namespace Norvane::WrapperLib
