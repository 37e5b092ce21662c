#pragma once

#include "Preset/PresetData.h"

#include <string>

namespace Norvane::JuceNorvaneLib {

namespace SoundDesignManager {
struct PresetCheckResultContainer;
}

// The favourite flag of a factory preset R/L3/L2/B/F lives in R/FactoryEdit/L3/L2/B'/F.info
// (B' is "Factory" for the bank folder "Vintage Factory").
std::string GetFactoryFavoritePath(const std::string& presetPath);
// Leaves the identity alone when there is no sidecar; a damaged sidecar throws.
void ReadFactoryPresetFavorite(const std::string& presetPath, PresetDataId& id);
bool WriteFactoryPresetFavorite(const std::string& presetPath, const PresetDataId& id);

// Beside the resources folder: "tmp/defaultpreset", the suffix for an effect product, ".pref".
// Empty while the resources folder is not set.
std::string GetDefaultPresetPath(const std::string& suffix);

bool IsVariationIndexValid(std::int32_t instrument, std::int32_t variationIndex);

// Adds issues 32 (too long), 31 (name validity) and 30 (characters outside the allowed set).
bool CheckPresetNameRules(const PresetData& preset, SoundDesignManager::PresetCheckResultContainer& report, const std::string& fileName,
                          bool checkLength);

} // namespace Norvane::JuceNorvaneLib
