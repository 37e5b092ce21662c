#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib {
class PresetData;
namespace SoundDesignManager {
struct PresetCheckResultContainer;
}

// The style rules of the texts users read in a pack: the comment, the pack name and the preset
// name. Each files its findings (codes 0-6, 18-21, 29) with fileLabel or the text named.

// Trims preset's comment in place, then: 20 (empty or one byte, nothing else), 19 (under 20 bytes),
// 1 (no final ".", "?" or "!"), 0 (no leading capital).
void CheckCommentRules(PresetData& preset, SoundDesignManager::PresetCheckResultContainer& guidelines,
                       const std::string& fileLabel);
// A word of a pack or preset name that should start with a capital letter; preset names also
// accept "wX...", "d'..." and "dB..." words.
bool BreaksTitleCase(const std::string& name, bool presetName);
// The small words titles leave in lower case ("and", "of", "the", ... "it)"), matched exactly.
bool IsTitleSmallWord(const std::string& word);
// Contains the maker's brand word in any letter case (the one sanctioned exception excepted).
bool HasBrandWord(const std::string& presetName);
// Codes 2, 3, 4 and 5 of the preset name.
void CheckPresetNameStyle(const PresetData& preset, SoundDesignManager::PresetCheckResultContainer& failures,
                          const std::string& fileLabel);

inline constexpr std::size_t kMaxPackNameLength = 24;

// The longest preset name an instrument takes: the hardware synthesizer (instrument 66) shows 13
// characters of a name on its own screen, every other instrument 32.
constexpr std::size_t MaxPresetNameLength(std::int32_t instrument)
{
    constexpr std::int32_t kHardwareSynthesizer = 66;
    return instrument == kHardwareSynthesizer ? 13 : 32;
}

} // namespace Norvane::JuceNorvaneLib
