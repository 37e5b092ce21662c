#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace Norvane::WrapperLib {

// Whether the machine has the sound system's MIDI sequencer device. Without it the toolkit finds
// no port anyway, but each of its attempts makes the sound library print an error on the host's
// console: nothing here asks the toolkit then.
bool SystemMidiSequencerPresent();

// The system's MIDI output ports as the toolkit lists them; none without the sequencer device.
juce::Array<juce::MidiDeviceInfo> SystemMidiOutputDevices();

} // namespace Norvane::WrapperLib
