#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <map>
#include <string>

namespace Norvane::WrapperLib {

// Turning hardware controller values into steps and toggles. The per-parameter memories are the
// caller's, one set per instance: two instances on one controller each step from their own knobs'
// last positions and toggle their own buttons.
namespace EncoderDecoding {

// What the knobs and buttons of a controller left, per parameter.
struct ControlMemories
{
    std::map<ParamId, float> mLastKnobValues;
    std::map<ParamId, bool> mToggleStates;
};

// 64/127: the centre value of a relative encoder.
inline constexpr float kEncoderCentre = 0.503937f;
inline constexpr std::int32_t kBitwigHostCode = 10;

// value × 127 rounded half away from zero.
std::int32_t ToMidiValue(float normalized);

bool IsAbsoluteKnobController(const std::string& controllerName);

// Absolute knobs of the generic controllers: +1 when the value rose, -1 when it fell; an equal
// value steps towards the nearer end's opposite. The first value of an id only gives 0.
std::int32_t AbsoluteKnobStep(ControlMemories& memories, ParamId id, float value);

// The sign of a raw step. The "Palmkeys mkII" encoders send five detents per step: they are
// gathered in accumulator, which a turn the other way starts afresh.
std::int32_t ScaleEncoderSteps(std::int32_t steps, const std::string& controllerName, float& accumulator);

// The "Pebblepad" buttons under Bitwig send a value per press that the host reads as a level:
// alternate 1 and 0 per id so that each press toggles. Other controllers and hosts pass through.
float ToggleButtonForHost(ControlMemories& memories, ParamId id, float value, const std::string& controllerName,
                          std::int32_t hostCode);

// The change of a value for an encoder movement; each detent moves a listed parameter by at least
// one entry of its valueCount entries.
float EncoderDelta(std::int32_t wholeSteps, float fraction, std::uint32_t valueCount);

} // namespace EncoderDecoding
} // namespace Norvane::WrapperLib
