#pragma once

#include <cstdint>

namespace Norvane::JuceNorvaneLib {

class MidiConfigManager;

// The current normalized value of a parameter, as the caller of the lookup knows it.
class IMidiParameterValues
{
public:
    virtual ~IMidiParameterValues() = default;
    virtual float GetParamNormalizedValue(std::int32_t paramId) const = 0;
};

// Who turns an incoming controller value into a parameter value: the thread that delivers
// host parameter changes (takeover set 0) or the audio thread (set 1).
enum class MidiValueCaller : std::int32_t
{
    ParameterThread = 0,
    AudioThread = 1,
};

struct MidiControllerValueResult
{
    bool apply = false;
    std::int32_t paramId = -1;
    float value = 0.0f;
};

// One incoming normalized controller value of (controller, channel): the parameter it drives and
// its new value after range, relative mode and takeover, or apply false when it is dropped.
// Callers drop values themselves while MIDI learn is on. offline (audio thread only) passes hook
// and scale as none. Never allocates or locks.
MidiControllerValueResult ComputeMidiControllerValue(MidiConfigManager& manager, MidiValueCaller caller,
                                                     std::int32_t controller, std::int32_t channel, float value,
                                                     const IMidiParameterValues& parameters, bool offline = false);

} // namespace Norvane::JuceNorvaneLib
