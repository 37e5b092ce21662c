#pragma once

#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/vsttypes.h>

#include <array>
#include <atomic>
#include <cstddef>

namespace Norvane::WrapperLib {

// The host parameter each MIDI controller of each channel stands for, as the controller answers
// it (IMidiMapping), kept for the host's audio thread: a VST2 host hands its controllers over as
// MIDI events in its audio calls, where the controller's own answer, which guards and logs, may not
// be asked. Controllers 0-127, aftertouch (128) and pitch bend (129), on channels 0-15.
//
// Threads: Store on the message thread, at start and whenever the controller says its controller
// assignments changed; Find on the audio thread, without lock or allocation. A Find meanwhile
// reads an entry before or after it is stored.
class Vst2MidiMapping
{
public:
    static constexpr int kChannels = 16;
    static constexpr int kControllers = 130;

    Vst2MidiMapping();

    void Store(Steinberg::Vst::IMidiMapping& mapping);
    // kNoParamId for a controller the controller maps to nothing.
    Steinberg::Vst::ParamID Find(int channel, int controller) const;

private:
    std::array<std::atomic<Steinberg::Vst::ParamID>, std::size_t(kChannels) * kControllers> mIds;
};

} // namespace Norvane::WrapperLib
