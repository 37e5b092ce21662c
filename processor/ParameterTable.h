#pragma once

// The engine's fixed vocabulary: the 874 parameters by index, the state-block field behind each one,
// the oscillator parameter behind each driver parameter, the patch input behind each cable parameter
// and the display rule of each parameter.

#include "DisplayRule.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Norvane::Processor {

inline constexpr std::int32_t kParameterCount = 874;
inline constexpr std::int32_t kStateFieldCount = 850;
// Cable parameters all lie in this range, which the patch-input lookup covers.
inline constexpr std::int32_t kFirstPatchParameter = 573;
inline constexpr std::int32_t kLastPatchParameter = 796;
inline constexpr std::int32_t kPatchInputCount = 207;
// No parameter name is longer than 29 characters, so a name and its terminator fit in 30 bytes.
inline constexpr std::size_t kParameterNameBytes = 30;

// Null for an index outside 0 … 873 (negative indices included).
const char* ParameterName(std::int32_t index);

// Input number 0 … 206 of the jack a cable parameter feeds; -1 for every other index.
std::int64_t PatchInputOfParameter(std::int32_t index);

// State field 0 … 849 holding the parameter's stored value; -1 when the value is kept elsewhere
// (readouts, momentary controls, tooltip and loading flags). A driver parameter answers the field of
// the oscillator parameter it stands for.
std::int32_t StateFieldOfParameter(std::int32_t index);

// Parameter whose value a state field holds: -1 for a spare field, -2 for the header field, and -1
// for a field outside 0 … 849.
std::int32_t ParameterOfStateField(std::int32_t field);

// For the 45 driver parameters, the parameter of oscillator 1, 4 or 7 they stand for; else -1.
std::int32_t DriverTargetOfParameter(std::int32_t index);

DisplayRule DisplayRuleOfParameter(std::int32_t index);

// The stored value of a parameter read from a state block of kStateFieldCount floats; 0 for a
// parameter without a field.
float StoredValue(const float* stateBlock, std::int32_t index);

namespace Generated {
extern const std::array<const char*, kParameterCount> kParameterNames;
extern const std::array<std::int16_t, kParameterCount> kStateFieldOfParameter;
extern const std::array<std::int16_t, kStateFieldCount> kParameterOfStateField;
extern const std::array<std::int16_t, kParameterCount> kDriverTargetOfParameter;
extern const std::array<DisplayRule, kParameterCount> kDisplayRuleOfParameter;
} // namespace Generated

} // namespace Norvane::Processor
