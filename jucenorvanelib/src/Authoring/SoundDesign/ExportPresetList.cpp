/*
 * Turns a list of presets into a semicolon-separated text file, one line per preset.
 * ResolveListedPresets pairs each identity with its file path up front, so ExportPresetListToCsv
 * works from that list alone and needs no browser. The export opens each preset file only to prove
 * that it reads; the text of a line comes from the stored identity.
 */
#include "Authoring/SoundDesign/ExportPresetList.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "stlutils/StringUtils.h"

#include <fstream>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

namespace {

// The closing ';' gives the header a ninth, empty field, while PresetListLine writes eight values
// and no closing ';'.
constexpr const char* kPresetListHeader = "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment;";

std::string PresetListLine(const PresetDataId& id)
{
    std::string comment = id.mComment;
    stlutils::ReplaceAll(comment, ";", ".");
    return id.mName + ";" + id.mSoundDesigner + ";" + id.mBank + ";" + GetInstrumentDisplayName(id.mInstrument) +
           ";" + id.mType + ";" + id.mSubtype + ";" + id.mArtist + ";" + comment;
}

} // namespace

std::vector<ListedPreset> ResolveListedPresets(const PresetBrowserController& browser,
                                               const std::vector<PresetDataId>& ids)
{
    std::vector<ListedPreset> listed;
    listed.reserve(ids.size());
    for (const PresetDataId& id : ids)
        listed.push_back({id, browser.FindPresetPath(id, true)});
    return listed;
}

std::string PresetListCsvPath(const std::string& exportFolder, const std::string& packName)
{
    return exportFolder + "/" + packName + ".csv";
}

UtilityStatus ExportPresetListToCsv(const PresetListExportInput& input, const UtilityControl& control)
{
    control.Report(UtilityLevel::Ok, "Exporting " + input.mPackName + " to CSV");
    // The pack name becomes part of the path, so it is checked before the open, which empties an
    // existing file.
    if (!IsPlainFileName(input.mPackName))
        return {UtilityLevel::Error, "Cannot name a file after the pack " + input.mPackName};
    std::ofstream file(PresetListCsvPath(input.mExportFolder, input.mPackName), std::ios::binary | std::ios::trunc);
    if (!file)
        return {UtilityLevel::Error, "Error when trying to open file"};
    file << kPresetListHeader << '\n';
    // An empty list would divide by zero; with 4 presets, each written line adds 0.25.
    const float step = input.mPresets.empty() ? 0.0f : 1.0f / static_cast<float>(input.mPresets.size());
    float progress = 0.0f;
    for (const ListedPreset& listed : input.mPresets)
    {
        // Only presets whose file reads are listed: the list is what the pack really ships.
        PresetData preset;
        if (!PresetData::ReadPresetFile(listed.mPath, preset, PresetData::UpgradeOnRead))
            continue;
        if (control.StopRequested())
        {
            control.SetProgress(1.0f);
            return {UtilityLevel::Working, "Export cancelled"};
        }
        file << PresetListLine(listed.mId) << '\n';
        progress += step;
        control.SetProgress(progress);
    }
    // Closing flushes the buffer, so the test below also catches a write that fails only at the
    // end.
    file.close();
    if (!file)
        return {UtilityLevel::Error, "Error when writing the file"};
    return {UtilityLevel::Ok, "Successfully exported to CSV"};
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
