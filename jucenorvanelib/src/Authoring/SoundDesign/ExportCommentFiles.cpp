#include "Authoring/SoundDesign/ExportCommentFiles.h"

#include "CLog.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetCheckResults.h"
#include "stlutils/StringUtils.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

namespace {

// Kind of the validation's finding "Preset's comment may contain spell errors".
constexpr std::int32_t kSpellIssueKind = 44;

using LineOf = std::function<std::string(const PresetDataId&)>;

// Writes one line per listed preset into folder/<pack><suffix>; false when the file cannot be made.
bool WritePresetLines(const PresetListExportInput& input, const std::string& suffix, const LineOf& lineOf,
                      const UtilityControl& control)
{
    if (!IsPlainFileName(input.mPackName + suffix))
        return false;
    std::ofstream file(input.mExportFolder + "/" + input.mPackName + suffix, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    const float step = input.mPresets.empty() ? 0.0f : 1.0f / static_cast<float>(input.mPresets.size());
    float progress = 0.0f;
    control.SetProgress(progress);
    for (const ListedPreset& listed : input.mPresets)
    {
        file << lineOf(listed.mId) << '\n';
        file.flush();
        progress += step;
        control.SetProgress(progress);
    }
    file.close();
    control.SetProgress(1.0f);
    return static_cast<bool>(file);
}

struct CommentLine
{
    std::string mKey;
    std::string mComment;
};

std::optional<CommentLine> SplitCommentLine(const std::string& line)
{
    const std::size_t separator = line.find_first_of(",;");
    if (separator == std::string::npos)
        return std::nullopt;
    CommentLine split{line.substr(0, separator), line.substr(separator + 1)};
    std::string& comment = split.mComment;
    if (comment.size() >= 2 && comment.front() == '"' && comment.back() == '"')
        comment = comment.substr(1, comment.size() - 2);
    return split;
}

UtilityStatus ApplyCommentLine(const std::string& line, const std::string& presetsRoot)
{
    const std::optional<CommentLine> split = SplitCommentLine(line);
    if (!split)
        return {UtilityLevel::Error, "Bad formatted: " + line};
    if (!IsContainedRelativePath(split->mKey))
        return {UtilityLevel::Error, "Not a preset below the presets folder: " + line};
    const std::string path = presetsRoot + "/" + split->mKey;
    PresetData preset;
    if (!PresetData::ReadPresetFile(path, preset, PresetData::UpgradeOnRead))
        return {UtilityLevel::Error, "Cannot load preset " + line};
    preset.mId.mComment = split->mComment;
    if (!PresetData::WritePresetFile(path, preset))
        return {UtilityLevel::Error, "Cannot write comment for " + line};
    return {UtilityLevel::Ok, {}};
}

} // namespace

std::string RelativePresetPath(const PresetDataId& id)
{
    return GetPresetFilePath(id, GetInstrumentName(id.mInstrument, true), id.mIsFactory);
}

bool IsContainedRelativePath(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.front() == '\\' || path.find('\0') != std::string_view::npos)
        return false;
    std::vector<std::string> components;
    stlutils::SplitString(path, components, "/\\");
    for (const std::string& component : components)
        if (component == "..")
            return false;
    return true;
}

UtilityStatus ExportComments(const PresetListExportInput& input, const UtilityControl& control)
{
    control.Report(UtilityLevel::Ok, "Exporting comments to text");
    const LineOf line = [](const PresetDataId& id) {
        std::string comment = id.mComment;
        stlutils::ReplaceAll(comment, ";", ".");
        return RelativePresetPath(id) + ";" + comment;
    };
    if (!WritePresetLines(input, "_COMMENTS.csv", line, control))
        return {UtilityLevel::Error, "Error when trying to open file"};
    return {UtilityLevel::Ok, "Successfully exported comments to text"};
}

UtilityStatus ExportArtists(const PresetListExportInput& input, const UtilityControl& control)
{
    control.Report(UtilityLevel::Ok, "Exporting artists to csv");
    const LineOf line = [](const PresetDataId& id) { return id.mName + ";" + id.mArtist; };
    if (!WritePresetLines(input, "_ARTISTS.csv", line, control))
    {
        LogError("preset", "Could not generate artist file for pack " + input.mPackName);
        return {UtilityLevel::Error, "Error when trying to open file"};
    }
    return {UtilityLevel::Ok, "Successfully exported artists to csv"};
}

UtilityStatus ImportComments(const CommentImportInput& input, const UtilityControl& control)
{
    control.Report(UtilityLevel::Info, "Importing comments into presets");
    std::error_code error;
    std::ifstream file(input.mFilePath, std::ios::binary);
    if (!std::filesystem::exists(input.mFilePath, error) || !file)
        return {UtilityLevel::Error, "Error when trying to open file"};
    for (std::string line; std::getline(file, line);)
    {
        if (control.StopRequested())
            return {UtilityLevel::Info, "Comment import cancelled"};
        const UtilityStatus applied = ApplyCommentLine(line, input.mPresetsRoot);
        if (applied.mLevel == UtilityLevel::Error)
            return applied;
    }
    return {UtilityLevel::Ok, "Successfully import comments into presets"};
}

std::vector<std::string> SpellIssueMessages(const PresetCheckResultContainer& warnings)
{
    return warnings.Details(kSpellIssueKind);
}

UtilityStatus ExportSpellIssues(const std::vector<std::string>& messages, const std::string& exportFolder,
                                const UtilityControl& control)
{
    control.Report(UtilityLevel::Ok, "Exporting spell issues to text");
    std::ofstream file(exportFolder + "/preset_spell_issues.txt", std::ios::binary | std::ios::trunc);
    if (!file)
        return {UtilityLevel::Error, "Error when trying to open file"};
    for (const std::string& message : messages)
        file << message << '\n';
    file.close();
    if (!file)
        return {UtilityLevel::Error, "Error when trying to open file"};
    if (messages.empty())
        return {UtilityLevel::Info, "No spell issue to export: validate a pack first"};
    return {UtilityLevel::Ok, "Successfully exported spell issues to text"};
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
