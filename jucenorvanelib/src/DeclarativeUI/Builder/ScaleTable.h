#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// One musical scale of the sequencer widgets: which pitch classes above the root belong to it and
// how strongly each is weighted (6 for the root, 1 outside the scale).
struct Scale
{
    std::string mName;
    // Bit n: the pitch class n semitones above the root belongs to the scale.
    std::uint16_t mMask = 0;
    std::array<std::uint8_t, 12> mWeights{};
};

// The scales in their table order; built once, never modified. Readable from any thread.
const std::vector<Scale>& GetScales();
// The scale of that name, or null.
const Scale* FindScale(std::string_view name);

// Pitch-class names from C upward.
inline constexpr std::array<std::string_view, 12> kNoteNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                                 "F#", "G",  "G#", "A",  "A#", "B"};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
