/*
 * Maps a controller value onto the range of its assigned parameter, then lets relative mode or
 * takeover decide the result. The assignment comes from the manager's published table, and the
 * caller's identity selects the takeover set, so the two threads keep separate pick-up state.
 */
#include "Midi/MidiControllerValue.h"

#include "Midi/MidiConfigManager.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib {

MidiControllerValueResult ComputeMidiControllerValue(MidiConfigManager& manager, MidiValueCaller caller,
                                                     std::int32_t controller, std::int32_t channel, float value,
                                                     const IMidiParameterValues& parameters, bool offline)
{
    MidiControllerValueResult result;
    const MidiAssignment assignment = manager.GetAssignment(controller, channel, true);
    if (!assignment.found || assignment.paramId == -1)
        return result;
    result.paramId = assignment.paramId;
    const std::int32_t set = static_cast<std::int32_t>(caller);
    const float range = assignment.max - assignment.min;
    const float mapped = assignment.min + value * range;
    const float current = parameters.GetParamNormalizedValue(assignment.paramId);

    if (assignment.isRelative)
    {
        // An inverted assignment has min above max, and std::clamp needs its bounds in order.
        const float low = std::min(assignment.min, assignment.max);
        const float high = std::max(assignment.min, assignment.max);
        // 64/127 means no movement: over a full range, 65/127 adds 1/127 and 63/127 subtracts it.
        // An inverted range reverses the direction.
        result.value = std::clamp(current + (value - 64.0f / 127.0f) * range, low, high);
        result.apply = true;
    }
    else if (assignment.takeoverMode == kTakeoverLegacyRelative)
    {
        float converted = mapped;
        manager.ApplyTakeover(set, controller, channel, kTakeoverLegacyRelative, converted, mapped);
        result.value = converted;
        result.apply = true;
    }
    else
    {
        std::int32_t mode = assignment.takeoverMode;
        // Offline, pick-up modes are bypassed so that the value applies without first having to
        // catch the parameter.
        if (offline && caller == MidiValueCaller::AudioThread && manager.IsPickUpMode(mode))
            mode = kTakeoverNone;
        float newValue = current;
        result.apply = manager.ApplyTakeover(set, controller, channel, mode, newValue, mapped);
        result.value = newValue;
    }
    // Exact comparison, after range and takeover, so it is the final value that counts as
    // unchanged.
    if (result.apply && caller == MidiValueCaller::ParameterThread && assignment.onlyIfChanged &&
        result.value == current)
        result.apply = false;
    return result;
}

} // namespace Norvane::JuceNorvaneLib
