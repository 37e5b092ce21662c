#pragma once

#include "Preset/PresetData.h"

#include <string>

namespace Norvane::JuceNorvaneLib {

namespace SoundDesignManager {
struct PresetCheckResultContainer;
}

// Name of the preset database file in the presets root.
inline constexpr const char* kPresetsDatabaseFileName = "db.db3";

// The presets root: the folder of preset files, of the temporary presets and of the preset
// database. The maker's presets folder in the system-wide program-data folder
// (<system root>/Norvane/Presets) when it is the user's own (the user's, written by nobody else,
// reached without a link below the system root through folders no other user can change), else
// the same folder in the user's data folder (<user data home>/Norvane/Presets); made when
// missing. Never inside the bundle, which may be read-only.
std::string GetPresetsRootFolder();

// Header-only read of a preset file (the browser's scan). Flags: 1 reconciles the stored name and
// bank with the path, 2 normalises the taxonomy. Never throws: false and an error line instead.
bool ReadPresetId(const std::string& path, PresetDataId& id, int flags);

// The variation index a preset's variation parameter selects, stored into mVariationIdx (0 when
// the instrument has no variations); instrument 7 follows it with its mode.
void DeriveVariationIndex(PresetData& preset);

// Writes `preset` to a sibling temporary file of `path` and renames it over `path`, so that readers
// see the old file or the new one, never a half-written one. The preset is sanitised on the way
// (see WritePresetDataArchive). Throws what the archive writer throws; `path` is then untouched.
void WritePresetArchiveFile(const std::string& path, PresetData& preset);

// Temporary preset files: folder / "tmp" / bank / name (bank may be empty). Empty when the bank or
// name would leave that folder (separators, NUL, "." or "..").
std::string GetTemporaryPresetPath(const std::string& presetsFolder, const std::string& bank, const std::string& name);

// Removes the temporary preset folder with everything below it; true when something was removed.
// Refuses (false) a presets folder that is not an absolute path, such as the manager's "./"
// before initialisation. A removal failure throws std::filesystem::filesystem_error.
bool ClearTemporaryPresetFolder(const std::string& presetsFolder);

// Result of the save check shown by the save dialog.
struct SaveCheckResult
{
    bool ok = true;
    std::string title;
    std::string message;
};
// The save rules of the preset manager, with its preview and sound-design states passed in.
SaveCheckResult CheckCanSavePreset(const PresetDataId& id, bool previewMode, bool soundDesignModeEnabled);

} // namespace Norvane::JuceNorvaneLib
