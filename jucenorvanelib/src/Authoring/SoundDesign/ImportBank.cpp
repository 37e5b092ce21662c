/*
 * Reads a preset archive and installs its contents as factory preset files, either as the single
 * default preset or as a whole named bank. Both imports take the same path: ReadArchive loads
 * everything into an ImportSaving, AddToDatabase hands that to the preset manager, and
 * InstallFactoryPreset then writes the files. The presets are edited in place inside the
 * ImportSaving, and only after the database step, so the manager is given them under the
 * identities the archive holds. The archive read and the database step run through
 * RunWithMessageThread, whose false result ends the import.
 */
#include "Authoring/SoundDesign/ImportBank.h"
#include "Preset/PresetTaxonomy.h"

#include "CLog.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"

#include <optional>
#include <vector>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

namespace {

// Presets with this instrument number hold two parts and take the slot-by-slot sample check.
constexpr std::int32_t kTimbrehall = 60;

// The archive's presets and its bank picture, or nothing when it cannot be imported (or the
// import was stopped).
std::optional<ImportSaving> ReadArchive(IPresetManager& manager, const std::string& path,
                                        const UtilityControl& control)
{
    ImportSaving saving;
    std::vector<PresetDataId> failed;
    bool read = false;
    // Read without the manager's own import, which adds the presets to the database at once:
    // an archive the import refuses must leave the database as it was.
    const PresetData::ImportHook files = [&manager](PresetData& preset, std::vector<FileToImport>& extra) {
        return manager.HandleImportedFiles(preset, extra, false);
    };
    // Two failures end here alike: the call did not go through, or it did and Import returned
    // false. Callers therefore see one empty result for both.
    if (!RunWithMessageThread(control, [&] {
            read = PresetData::Import(path, saving.mPresets, failed, files, &saving.mReport);
        }) || !read)
        return std::nullopt;
    return saving;
}

bool AddToDatabase(IPresetManager& manager, ImportSaving& saving, const UtilityControl& control)
{
    return RunWithMessageThread(control, [&] { manager.SaveImportedPresets(saving, saving.mPresets.size()); });
}

// Writes through a temporary file renamed over the old one: a failed write leaves the installed
// preset as it was.
bool InstallFactoryPreset(const std::string& presetsRoot, PresetData& preset)
{
    // The identity must be final before this call, since the target path is built from it: a later
    // change of name or bank would not move the file.
    preset.mId.mIsFactory = true;
    preset.mId.mIsFavorite = false;
    return PresetData::WritePresetFile(FactoryPresetPath(presetsRoot, preset.mId), preset);
}

// A host preset's parts are checked one by one as the single presets they hold.
std::optional<std::string> CheckHostPresetSamples(PresetData& preset, const SampleCheck& check, bool& samplesMissing)
{
    for (std::uint32_t slot = 1; slot <= 2; ++slot)
    {
        // The conversion alters the object it is called on, so it works on a copy. The copy is
        // taken anew for each slot, so the one for slot 2 already contains repairs put back for
        // slot 1.
        PresetData part = preset;
        if (!part.ConvertTimbrehallSlotToPluginSingle(slot, false))
            return "Invalid Slot " + std::to_string(slot) + "  for preset " + preset.mId.mName;
        bool changed = false;
        if (!check(part, changed).empty())
            samplesMissing = true;
        // An unchanged part is not written back, which leaves the host preset's slot exactly as it
        // was read.
        if (changed)
            preset.ReplaceTimbrehallSlotWithPluginSingle(part, slot);
    }
    return std::nullopt;
}

} // namespace

std::string SkipSampleCheck(PresetData& /*preset*/, bool& changed)
{
    changed = false;
    return {};
}

// The path depends on the identity and the root alone, so installing the same identity again
// replaces the same file.
std::string FactoryPresetPath(const std::string& presetsRoot, const PresetDataId& id)
{
    return GetPresetFilePath(id, presetsRoot + "/" + GetInstrumentName(id.mInstrument, true), true);
}

UtilityStatus ImportAsDefaultBank(IPresetManager& manager, const BankImportInput& input,
                                  const UtilityControl& control)
{
    control.Report(UtilityLevel::Info, "Importing as default bank " + input.mBankName);
    std::optional<ImportSaving> read = ReadArchive(manager, input.mArchivePath, control);
    if (!read)
        return {UtilityLevel::Error, "Error when trying to open file"};
    // Points into the optional above, which has to stay alive and unassigned for as long as the
    // presets are used.
    std::vector<PresetData>* presets = &read->mPresets;
    if (presets->size() != 1)
        return {UtilityLevel::Error, "Should have only one preset"};
    if (!AddToDatabase(manager, *read, control))
        return {UtilityLevel::Working, "Import cancelled"};
    PresetData& preset = presets->front();
    // From here on the archive's own name, bank and type are gone from this object; together the
    // new values lead to one fixed file per instrument.
    preset.mId.mName = "Default";
    preset.mId.mBank = FactoryBankName;
    preset.mId.mType = "Template";
    preset.mId.mSubtype.clear();
    preset.mId.mCharacteristics.clear();
    if (!InstallFactoryPreset(input.mPresetsRoot, preset))
        return {UtilityLevel::Error, "Cannot write Default preset"};
    return {UtilityLevel::Ok, "Successfully imported as Default preset"};
}

UtilityStatus ImportAsFactoryBank(IPresetManager& manager, const BankImportInput& input, const SampleCheck& check,
                                  const UtilityControl& control)
{
    control.Report(UtilityLevel::Info, "Importing as factory bank " + input.mBankName);
    // The bank name becomes a folder of the installed path, so it is refused before the archive is
    // read or the database touched.
    if (!IsPlainFileName(input.mBankName))
        return {UtilityLevel::Error, "Not a bank name: " + input.mBankName};
    std::optional<ImportSaving> read = ReadArchive(manager, input.mArchivePath, control);
    if (!read)
        return {UtilityLevel::Error, "Error when trying to open file"};
    std::vector<PresetData>* presets = &read->mPresets;
    // This comes before the sample checks and file writes, so an error or a stop in the loop below
    // leaves the database additions and the files installed so far in place.
    if (!AddToDatabase(manager, *read, control))
        return {UtilityLevel::Working, "Import cancelled"};
    bool samplesMissing = false;
    std::vector<std::string> unwritten;
    float progress = 0.0f;
    for (PresetData& preset : *presets)
    {
        if (preset.mId.mInstrument == kTimbrehall)
        {
            // A slot that cannot be converted ends the whole import, unlike a failed write, which
            // is noted while the loop goes on.
            if (const std::optional<std::string> invalid = CheckHostPresetSamples(preset, check, samplesMissing))
                return {UtilityLevel::Error, *invalid};
        }
        else
        {
            bool changed = false;
            if (!check(preset, changed).empty())
                samplesMissing = true;
        }
        // Set after the sample check, which thus still sees the bank name from the archive, and
        // before the install, which builds the path from it.
        preset.mId.mBank = input.mBankName;
        if (!InstallFactoryPreset(input.mPresetsRoot, preset))
        {
            LogError("preset", "Could not install the factory preset " + preset.mId.mName);
            unwritten.push_back(preset.mId.mName);
        }
        // Tested after the install, so a stop never leaves the current preset half handled. A stop
        // during the last preset still reports a cancelled import.
        if (control.StopRequested())
        {
            control.SetProgress(1.0f);
            return {UtilityLevel::Working, "Import cancelled"};
        }
        // The division is reached only with at least one preset; 5 presets add 0.2 each.
        progress += 1.0f / static_cast<float>(presets->size());
        control.SetProgress(progress);
    }
    // Unwritten files outrank missing samples: when both occur, only the names of the unwritten
    // presets are returned.
    if (!unwritten.empty())
        return {UtilityLevel::Error, "Could not write the presets " + JoinTexts(unwritten, ", ")};
    if (samplesMissing)
        return {UtilityLevel::Working, "Samples not found in imported presets, please check the logs"};
    return {UtilityLevel::Ok, "Successfully imported as Factory"};
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
