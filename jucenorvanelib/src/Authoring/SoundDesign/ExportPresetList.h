#pragma once

#include "Authoring/SoundDesign/UtilityOperation.h"
#include "Preset/PresetData.h"

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class PresetBrowserController;
}

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// One preset of the list a tool works on: its identity as the browser lists it and its file.
struct ListedPreset
{
    PresetDataId mId;
    std::string mPath;
};

// The files of the listed presets, looked up in the browser's database (visible rows of the same
// name, instrument, bank and factory flag). An identity without a file gets an empty path. Call it
// where the database may be used (the message thread) before the operation starts.
std::vector<ListedPreset> ResolveListedPresets(const PresetBrowserController& browser,
                                               const std::vector<PresetDataId>& ids);

struct PresetListExportInput
{
    std::vector<ListedPreset> mPresets;
    // The file is named after it: "<pack>.csv" ("Full Result List" for the browser's result list).
    std::string mPackName;
    // Already resolved (ResolveExportFolder).
    std::string mExportFolder;
};

// Where the preset-list export of a pack is written.
std::string PresetListCsvPath(const std::string& exportFolder, const std::string& packName);

// Writes one ';'-separated line per readable preset (name, designer, bank, instrument, type,
// subtype, artist, comment) under a header of nine fields. Presets whose file cannot be read are
// left out; a stop request ends the export with the lines written so far. The text reading tools
// read these files back unquoted, so nothing is quoted; a ';' in a comment becomes '.'.
UtilityStatus ExportPresetListToCsv(const PresetListExportInput& input, const UtilityControl& control);

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
