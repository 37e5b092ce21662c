#pragma once

#include "Authoring/SoundDesign/ParameterDescriber.h"
#include "Authoring/SoundDesign/UtilityOperation.h"

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

struct PresetDumpInput
{
    // The files of the presets selected in the browser, in selection order: one column each.
    std::vector<std::string> mPresetPaths;
    // The file the user chose; replaced when it exists.
    std::string mOutputPath;
    // Keep only what differs between the presets.
    bool mDiff = false;
};

// Writes the selected presets side by side (identity, metadata, every parameter as the user sees
// it, every data parameter), or only their differences. Multi-part presets get a block for the
// host and one per part; single presets share the first part's block. Nothing is written when
// any preset cannot be read.
UtilityStatus ExportParametersCsv(const PresetDumpInput& input, IParameterDescriber& describer);

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
