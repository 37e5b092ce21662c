/*
 * Turns raw controller values into steps, toggles and value changes, choosing the rule by
 * controller name and, for buttons, also by host. The functions keep no state of their own: knob
 * positions, toggles and gathered detents live in what the caller passes in, and must be the same
 * objects from call to call.
 */
#include "MidiMapping/EncoderDecoding.h"

#include "Midi/MidiConfigManager.h"

#include <algorithm>
#include <cmath>

namespace Norvane::WrapperLib::EncoderDecoding {

std::int32_t ToMidiValue(float normalized)
{
    return static_cast<std::int32_t>(std::lround(normalized * 127.0f));
}

bool IsAbsoluteKnobController(const std::string& controllerName)
{
    // The generic models send absolute knob positions.
    return JuceNorvaneLib::MidiConfigManager::IsGenericControllerName(controllerName);
}

std::int32_t AbsoluteKnobStep(ControlMemories& memories, ParamId id, float value)
{
    // try_emplace leaves an existing entry alone, so the old position can still be read before it
    // is replaced.
    const auto [entry, inserted] = memories.mLastKnobValues.try_emplace(id, value);
    if (inserted)
        return 0;
    const float last = entry->second;
    entry->second = value;
    if (value > last)
        return 1;
    if (value < last)
        return -1;
    // A repeated value keeps stepping towards the end it is nearer: 1.0 again gives 1, 0.0 again
    // gives -1.
    return value > 0.5f ? 1 : -1;
}

std::int32_t ScaleEncoderSteps(std::int32_t steps, const std::string& controllerName, float& accumulator)
{
    const std::int32_t sign = (steps > 0) - (steps < 0);
    if (controllerName != "Palmkeys mkII")
        return sign;
    if ((sign > 0 && accumulator < 0.0f) || (sign < 0 && accumulator > 0.0f))
        accumulator = 0.0f;
    // Four detents reach 0.8 and give 0; the fifth reaches 1, gives one step and empties the
    // accumulator.
    accumulator += static_cast<float>(sign) * 0.2f;
    if (accumulator > -1.0f && accumulator < 1.0f)
        return 0;
    const auto result = static_cast<std::int32_t>(std::lround(accumulator));
    accumulator = 0.0f;
    return result;
}

float ToggleButtonForHost(ControlMemories& memories, ParamId id, float value, const std::string& controllerName,
                          std::int32_t hostCode)
{
    if (controllerName != "Pebblepad" || hostCode != kBitwigHostCode)
        return value;
    // Starts as false and flips at once, so the first press gives 1 and the second 0, whatever
    // value came in.
    auto [entry, inserted] = memories.mToggleStates.try_emplace(id, false);
    entry->second = !entry->second;
    return entry->second ? 1.0f : 0.0f;
}

float EncoderDelta(std::int32_t wholeSteps, float fraction, std::uint32_t valueCount)
{
    float delta = (static_cast<float>(wholeSteps) + fraction) * 0.007874016f;
    if (valueCount > 0)
    {
        // One step on a 10-entry list is raised from about 0.008 to 0.1; with 200 entries (0.005
        // each) it stays.
        const float entry = 1.0f / static_cast<float>(valueCount);
        delta = wholeSteps > 0 ? std::max(delta, entry) : std::min(delta, -entry);
    }
    return delta;
}

} // namespace Norvane::WrapperLib::EncoderDecoding
