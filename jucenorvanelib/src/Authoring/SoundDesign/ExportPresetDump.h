#pragma once

#include "Authoring/SoundDesign/ParameterDescriber.h"
#include "Authoring/SoundDesign/UtilityOperation.h"

#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

struct PresetDumpInput
{
    // The files of the presets selected in the browser's result list, in selection order: one
    // column each. None when there was no result list to select in.
    std::optional<std::vector<std::string>> mPresetPaths;
    // The file the user chose; replaced when it exists.
    std::string mOutputPath;
    // Keep only what differs between the presets.
    bool mDiff = false;
    // Why the selection could not be read at all (the browser could not be asked); empty when it was.
    std::string mSelectionError = {};
};

// Writes the selected presets side by side (identity, metadata, every parameter as the user sees
// it, every data parameter), or only their differences. Multi-part presets get a block for the
// host and one per part; single presets share the first part's block. Nothing is written when
// any preset cannot be read. Reports its start through control before anything else.
UtilityStatus ExportParametersCsv(const PresetDumpInput& input, IParameterDescriber& describer,
                                  const UtilityControl& control);

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
