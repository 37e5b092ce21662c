// The preset manager's side of preset files: where they go, whether a preset may be saved, saving
// with the database and lists kept up to date, and the temporary preset files of undo and transfers.

#include "Preset/IPresetManager.h"

#include "Preset/IPresetParamWrapper.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetContent.h"
#include "Preset/PresetSlots.h"
#include "Preset/PresetTaxonomy.h"

#include "CLog.h"
#include "stlutils/PathUtils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <locale>

namespace Norvane::JuceNorvaneLib {

namespace {

const std::string kTemporaryFolderName = "tmp";

// The variation index from the instrument's variation parameter; for instrument 7 the mode follows it.
void DeriveVariationIndex(PresetData& preset)
{
    PresetDataId& id = preset.mId;
    id.mVariationIdx = 0;
    const VariationSet* variations = FindInstrumentVariations(id.mInstrument);
    if (!variations)
        return;
    const auto found = preset.mParamValues.find(variations->parameterName);
    if (found == preset.mParamValues.end())
        return;
    const auto count = static_cast<std::int64_t>(variations->variationNames.size());
    if (count >= 1)
    {
        const float product = static_cast<float>(count) * found->second;
        const std::int64_t index = product != product ? 0
                                   : product >= static_cast<float>(count) ? count - 1
                                   : product <= 0.0f ? 0
                                                     : static_cast<std::int64_t>(product);
        id.mVariationIdx = static_cast<std::int32_t>(index);
    }
    if (id.mInstrument == 7)
        id.mMode = id.mVariationIdx != 0 ? 1 : 0;
}

// Bank and preset names become folder and file names of temporary files: one plain component each.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool IsInitialisedRoot(const std::string& root)
{
    return !root.empty() && root != "./" && std::filesystem::path(root).is_absolute();
}

} // namespace

std::string IPresetManager::GetPresetsFolder() const
{
    if (mPresetBrowserController)
        return stlutils::GetParentFolder(mPresetBrowserController->GetDatabasePath());
    return mPresetsRoot;
}

SaveCheckResult IPresetManager::CheckCanSave(const PresetDataId& id)
{
    const auto missing = [](const char* message) { return SaveCheckResult{false, "Missing information", message}; };
    if (IsPreviewMode())
        return {false, "Preview Mode", "Save is disabled on preview mode"};
    if (id.mName.empty())
        return missing("Preset's name is mandatory");
    if (id.mSoundDesigner.empty())
        return missing("Author's name is mandatory");
    if (id.mBank.empty())
        return missing("Bank's name is mandatory");
    if (id.mType.empty())
        return missing("Type's name is mandatory");
    if (!IsSoundDesignModeEnabled())
    {
        std::string lower = id.mBank;
        const std::locale locale;
        for (char& c : lower)
            c = std::tolower(c, locale);
        if (lower == "factory")
            return {false, "Reserved bank name", id.mBank + " is a reserved bank name"};
    }
    if (const int code = CheckNameValidity(id.mBank))
        return {false, "Action canceled", GetNameValidityMessage("bank", code)};
    if (const int code = CheckNameValidity(id.mName))
        return {false, "Action canceled", GetNameValidityMessage("preset", code)};
    return {};
}

SaveResult IPresetManager::SavePresetFileAndUpdatePresetList(const PresetData& preset, int slot, bool keepVersions,
                                                             bool refresh)
{
    PresetData copy = preset;
    const bool soundDesign = IsSoundDesignModeEnabled();
    copy.ConvertTimbrehallSlotToPluginSingle(static_cast<std::uint32_t>(slot), false);
    DeriveVariationIndex(copy);
    PresetData::UpdatePartInstruments(copy);
    if (!keepVersions)
    {
        AssertPresetParamWrapper();
        UpdatePresetInstrumentVersions(*mPresetParamWrapper, copy);
    }

    std::string path;
    if (copy.mId.mPlaylistPreset == 0)
    {
        const std::string folder = mPresetsRoot + "/" + GetInstrumentName(copy.mId.mInstrument, true);
        if (!PresetData::SaveToFile(copy, folder))
        {
            NORVANE_LOG("preset", CLog::Error, "could not save to file ", copy.mId.ToString());
            return {};
        }
        path = GetPresetFilePath(copy.mId, folder, soundDesign);
    }
    else
    {
        const std::string target =
            mPresetBrowserController ? mPresetBrowserController->GetLivePlaylistCurrentPath() : std::string();
        if (!PresetData::SaveToFileFromFullPath(copy, target))
        {
            NORVANE_LOG("preset", CLog::Error, "could not save to file ", copy.mId.ToString());
            return {};
        }
        path = target;
    }
    if (mPresetBrowserController)
        mPresetBrowserController->AddOrUpdatePreset(copy.mId, path, 0, true);

    if (!mBatchSave && mPresetBrowserController)
    {
        mPresetBrowserController->UpdateSmartFilledControllers(false);
        mPresetBrowserController->filterPresetList(true, refresh);
    }
    mBatchSave = false;
    return {path, true};
}

bool IPresetManager::ClearTemporaryPresets()
{
    // Until the plug-in has set the presets root it is "./": whatever folder the host runs in.
    if (!IsInitialisedRoot(mPresetsRoot))
    {
        NORVANE_LOG("preset", CLog::Error, "Temporary presets not cleared: the presets root ",
                    QuotePathForLog(mPresetsRoot), " is not set");
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(mPresetsRoot) / kTemporaryFolderName;
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder)))
        return false;
    return std::filesystem::remove_all(folder) > 0;
}

bool IPresetManager::WriteCurrentEditedPresetToTemporaryFile(std::string& path)
{
    AssertPresetParamWrapper();
    const PresetData preset = BuildCurrentPresetData(*mPresetParamWrapper, 0, 0);
    if (!IsPlainFileName(preset.mId.mName))
        return false;
    path = GetPresetsFolder() + "/" + kTemporaryFolderName + "/" + preset.mId.mName;
    return PresetData::WritePresetFile(path, preset);
}

bool IPresetManager::WriteSlotToTemporaryFile(std::string& path, int slot)
{
    AssertPresetParamWrapper();
    PresetData preset = BuildCurrentPresetData(*mPresetParamWrapper, slot, 0);
    preset.ConvertTimbrehallSlotToPluginSingle(static_cast<std::uint32_t>(slot), false);
    if (!IsPlainFileName(preset.mId.mName))
        return false;
    path = GetPresetsFolder() + "/" + kTemporaryFolderName + "/" + preset.mId.mName;
    return PresetData::WritePresetFile(path, preset);
}

bool IPresetManager::WritePresetFileSlotToTemporaryFile(std::string& path, int slot, const std::string& source,
                                                        bool keepName)
{
    PresetData preset;
    if (!PresetData::ReadPresetFile(source, preset, PresetData::ReconcileWithPath | PresetData::UpgradeOnRead))
        return false;
    preset.ConvertTimbrehallSlotToPluginSingle(static_cast<std::uint32_t>(slot), keepName);
    return WritePresetToTemporaryFile(path, preset);
}

bool IPresetManager::WritePresetToTemporaryFile(std::string& path, const PresetData& preset)
{
    if (!IsPlainFileName(preset.mId.mBank) || !IsPlainFileName(preset.mId.mName))
    {
        NORVANE_LOG("preset", CLog::Error, "Cannot write a temporary preset with this bank and name : ",
                    preset.mId.ToString());
        return false;
    }
    path = GetPresetsFolder() + "/" + kTemporaryFolderName + "/" + preset.mId.mBank + "/" + preset.mId.mName;
    return PresetData::WritePresetFile(path, preset);
}

} // namespace Norvane::JuceNorvaneLib
