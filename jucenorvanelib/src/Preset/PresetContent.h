#pragma once

#include "Preset/PresetData.h"

#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib {

class IPresetManager;

// The in-house modes, switched on by marker files in the maker's program-data folder.
struct SoundDesignModeFlags
{
    bool mAvailable = false;
    bool mEnabled = false;
    bool mValidator = false;
};
SoundDesignModeFlags DetectSoundDesignModes();

// Whether anything exists where the preset's file would be, under the manager's presets folder.
bool PresetFileExists(const IPresetManager& manager, const PresetDataId& id);
// The preset the manager's browser database holds for the identity, read and upgraded.
std::optional<PresetData> LoadPresetDataForId(const IPresetManager& manager, const PresetDataId& id);

} // namespace Norvane::JuceNorvaneLib
