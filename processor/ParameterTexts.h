#pragma once

// Display texts: a parameter's stored setting put into words with the engine's own unit curves (a
// time, a level, a frequency, a tempo ratio, semitones or a switch position).

#include <cstddef>
#include <cstdint>

namespace Norvane::Processor {

// Clears text (capacity bytes) and writes the display text of the parameter, always NUL-terminated
// and cut to fit. The text describes the value in stateBlock (kStateFieldCount floats), never a value
// handed in by a caller; parameters without a rule and indices outside 0 … 873 leave text empty.
void WriteParameterText(std::int32_t index, const float* stateBlock, char* text, std::size_t capacity);

// Milliseconds below one second ("250 ms"), seconds from there ("1.35 s", "18.9 s", "265 s").
void FormatTimeText(float milliseconds, char* text, std::size_t capacity);

} // namespace Norvane::Processor
