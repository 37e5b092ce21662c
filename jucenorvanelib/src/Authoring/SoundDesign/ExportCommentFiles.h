#pragma once

#include "Authoring/SoundDesign/ExportPresetList.h"
#include "Authoring/SoundDesign/UtilityOperation.h"

#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

struct PresetCheckResultContainer;

// The plain text files authors edit outside the plug-in: one line per preset, no header, no
// quoting (the import reads them back that way), each line ended by a single line feed.

// The key of a preset in the comments file: "<instrument with version>/Factory|User/<bank>/<name>",
// its file below the presets root.
std::string RelativePresetPath(const PresetDataId& id);
// True for a relative path that stays below the folder it is joined to: not empty, not absolute,
// no NUL, no ".." component. The comments file is edited by hand, so its keys are outside input.
bool IsContainedRelativePath(std::string_view path);

// "<pack>_COMMENTS.csv": key ";" comment (its ';' become '.').
UtilityStatus ExportComments(const PresetListExportInput& input, const UtilityControl& control);
// "<pack>_ARTISTS.csv": preset name ";" artist.
UtilityStatus ExportArtists(const PresetListExportInput& input, const UtilityControl& control);

struct CommentImportInput
{
    std::string mFilePath;
    std::string mPresetsRoot;
};

// Writes the comment of each line into its preset file, in file order; the first bad line, key,
// unreadable or unwritable preset ends the import (earlier lines keep their comments). A line is
// key, then the first ',' or ';', then the comment, whose enclosing double quotes are removed.
UtilityStatus ImportComments(const CommentImportInput& input, const UtilityControl& control);

// The spelling findings of the last validation: "preset_spell_issues.txt", one line per word.
std::vector<std::string> SpellIssueMessages(const PresetCheckResultContainer& warnings);
UtilityStatus ExportSpellIssues(const std::vector<std::string>& messages, const std::string& exportFolder,
                                const UtilityControl& control);

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
