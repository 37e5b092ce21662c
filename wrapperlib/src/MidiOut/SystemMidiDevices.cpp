#include "MidiOut/SystemMidiDevices.h"

#include <unistd.h>

namespace Norvane::WrapperLib {

namespace {

// The device the sound library's default sequencer opens.
constexpr const char* kSequencerDevice = "/dev/snd/seq";

} // namespace

bool SystemMidiSequencerPresent()
{
    return ::access(kSequencerDevice, F_OK) == 0;
}

juce::Array<juce::MidiDeviceInfo> SystemMidiOutputDevices()
{
    if (!SystemMidiSequencerPresent())
        return {};
    return juce::MidiOutput::getAvailableDevices();
}

} // namespace Norvane::WrapperLib
