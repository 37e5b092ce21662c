// The preset manager's side of preset files: where they go, whether a preset may be saved, saving
// with the database and lists kept up to date, and the temporary preset files of undo and transfers.

#include "Preset/IPresetManager.h"

#include "Preset/IPresetParamWrapper.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetArchive.h"
#include "Preset/PresetContent.h"
#include "Preset/PresetSlots.h"
#include "Preset/PresetTaxonomy.h"

#include "CLog.h"
#include "UserFolder.h"
#include "stlutils/PathUtils.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <locale>

namespace Norvane::JuceNorvaneLib {

namespace {

// A save below the presets root goes into folders reached without a link, made when missing, and
// in a root several users share never into another user's folder nor over another user's file:
// a bank folder that is a link could otherwise put the file anywhere its writer may write. Why a
// place is refused ("<path> is a symbolic link, ..."), empty when the save may go there.
std::string RefusalOfSaveTarget(const std::string& root, const std::string& path)
{
    namespace fs = std::filesystem;
    if (!fs::path(root).is_absolute())
        return {};
    const fs::path relative = fs::path(path).lexically_normal().lexically_relative(fs::path(root).lexically_normal());
    if (relative.empty() || *relative.begin() == "..")
        return {};
    const UserFolder folder = UserFolder::Open(root, relative.parent_path().string(), {.create = true});
    std::string refusal;
    if (!folder.IsOpen())
        refusal = folder.RefusalReason();
    // A link at the file itself is replaced by the rename of the save, never followed.
    else if (const FileRefusal at = folder.Check(relative.filename().string());
             at == FileRefusal::ForeignOwner || at == FileRefusal::NotRegular)
        refusal = path + " " + std::string(DescribeFileRefusal(at));
    if (!refusal.empty())
        NORVANE_LOG("preset", CLog::Error, "Refused to save ", path, ": ", refusal);
    return refusal;
}

} // namespace

std::string IPresetManager::GetPresetsFolder() const
{
    if (mPresetBrowserController)
        return stlutils::GetParentFolder(mPresetBrowserController->GetDatabasePath());
    return GetPresetsRootFolder();
}

std::string IPresetManager::GetPresetSavePath(const PresetDataId& id) const
{
    return GetPresetFilePath(id, mPresetsRoot + "/" + GetInstrumentName(id.mInstrument, true), id.mIsFactory);
}

namespace {
constexpr std::string_view kSaveRefused = "The preset was not saved";
}

std::string IPresetManager::DescribeSaveFailure(const PresetDataId& id, const SaveResult& result) const
{
    if (mPresetBrowserController)
        if (std::string refusal = mPresetBrowserController->RefusalOfIndexChange(kSaveRefused); !refusal.empty())
            return refusal;
    const std::string folder =
        id.mPlaylistPreset == 0 ? std::filesystem::path(GetPresetSavePath(id)).parent_path().string() : mPresetsRoot;
    if (!result.mRefusal.empty())
        return "The preset could not be saved: " + result.mRefusal + ".";
    // A write that ran out of room with a few blocks still free: the disk is as full as it gets for a preset.
    if (result.mError == ENOSPC || result.mError == EDQUOT)
        return "The preset could not be saved: the disk holding " + folder + " is full.";
    return "The preset could not be saved" + DiskFullNote(folder) + ".";
}

SaveCheckResult IPresetManager::CheckCanSave(const PresetDataId& id)
{
    return CheckCanSavePreset(id, IsPreviewMode(), IsSoundDesignModeEnabled());
}

SaveResult IPresetManager::SavePresetFileAndUpdatePresetList(const PresetData& preset, int slot, bool keepVersions,
                                                             bool refresh, TakenName taken)
{
    // An index that can only be read would not list the file: nothing is written, and the failure says why.
    if (mPresetBrowserController)
        if (const std::string refusal = mPresetBrowserController->RefusalOfIndexChange(kSaveRefused); !refusal.empty())
        {
            NORVANE_LOG("preset", CLog::Error, refusal);
            return {};
        }
    std::string refusal;
    std::optional<PreparedSave> save = PrepareSave(preset, slot, keepVersions, taken, &refusal);
    SaveResult failed;
    if (!save)
    {
        failed.mRefusal = std::move(refusal);
        return failed;
    }
    if (!WritePreparedSave(*save))
    {
        failed.mNameTaken = save->mNameTaken;
        failed.mError = save->mError;
        return failed;
    }
    return ListPreparedSave(*save, refresh);
}

std::optional<PreparedSave> IPresetManager::PrepareSave(const PresetData& preset, int slot, bool keepVersions,
                                                        TakenName taken, std::string* refusal)
{
    PreparedSave save{preset, {}, taken};
    PresetData& copy = save.mCopy;
    copy.ConvertTimbrehallSlotToPluginSingle(static_cast<std::uint32_t>(slot), false);
    DeriveVariationIndex(copy);
    PresetData::UpdatePartInstruments(copy);
    if (!keepVersions)
    {
        AssertPresetParamWrapper();
        UpdatePresetInstrumentVersions(*mPresetParamWrapper, copy);
    }
    if (copy.mId.mPlaylistPreset == 0)
    {
        // The path reported and indexed is the file written.
        save.mPath = GetPresetSavePath(copy.mId);
        std::string refused = RefusalOfSaveTarget(mPresetsRoot, save.mPath);
        if (refused.empty())
            return save;
        if (refusal != nullptr)
            *refusal = std::move(refused);
    }
    else
    {
        // A playlist preset is saved into its entry's own copy, which it updates.
        save.mPath = mPresetBrowserController ? mPresetBrowserController->GetLivePlaylistCurrentPath() : std::string();
        save.mTaken = TakenName::Replace;
        return save;
    }
    NORVANE_LOG("preset", CLog::Error, "could not save to file ", copy.mId.ToString());
    return std::nullopt;
}

namespace {

// The names a NextFree save tries after its own before it gives up: far more than two instances
// importing one bank at once ever take from each other.
constexpr int kMostNextFreeNames = 1000;

} // namespace

bool IPresetManager::WritePreparedSave(PreparedSave& save)
{
    if (save.mPath.empty() || !PresetData::HasSavableName(save.mCopy))
    {
        NORVANE_LOG("preset", CLog::Error, "could not save to file ", save.mCopy.mId.ToString());
        return save.mWritten = false;
    }
    const std::string base = StripNumericSuffix(save.mCopy.mId.mName);
    for (int next = 1;; ++next)
    {
        // Whether the name is free and taking it are one step of the file system's, so that two instances saving
        // the same name at once never write over each other: the one that comes second finds the name taken.
        const PresetData::FileWrite written = save.mTaken == TakenName::Replace
                                                  ? PresetData::ReplacePresetFile(save.mPath, save.mCopy)
                                                  : PresetData::WriteNewPresetFile(save.mPath, save.mCopy);
        save.mWritten = written.Written();
        save.mNameTaken = written.mOutcome == PresetData::FileWrite::Outcome::NameTaken;
        save.mError = written.mError;
        if (save.mWritten)
            return true;
        if (!save.mNameTaken || save.mTaken != TakenName::NextFree || next > kMostNextFreeNames)
            break;
        const std::string name = base + "_" + std::to_string(next);
        NORVANE_LOG("preset", CLog::Notice, "The name of ", QuotedPath(save.mPath), " was taken meanwhile: trying ",
                    name);
        save.mCopy.mId.mName = name;
        save.mPath = (std::filesystem::path(save.mPath).parent_path() / name).string();
    }
    NORVANE_LOG("preset", CLog::Error, "could not save to file ", save.mCopy.mId.ToString(),
                save.mNameTaken ? ": its name is taken" : "");
    return false;
}

SaveResult IPresetManager::ListPreparedSave(const PreparedSave& save, bool refresh)
{
    // A file the preset list does not show is not reported as saved: the user would look for it
    // in vain (a read-only or otherwise unwritable database).
    if (mPresetBrowserController && !mPresetBrowserController->AddOrUpdatePreset(save.mCopy.mId, save.mPath, 0, true))
    {
        NORVANE_LOG("preset", CLog::Error, "the preset was written to ", QuotedPath(save.mPath),
                    " but the preset database could not list it");
        SaveResult unlisted;
        unlisted.mPath = save.mPath;
        return unlisted;
    }

    if (!mBatchSave && mPresetBrowserController)
    {
        mPresetBrowserController->UpdateSmartFilledControllers(false);
        mPresetBrowserController->filterPresetList(true, refresh);
    }
    mBatchSave = false;
    SaveResult saved;
    saved.mPath = save.mPath;
    saved.mOk = true;
    return saved;
}

bool IPresetManager::ClearTemporaryPresets()
{
    // Until the plug-in sets the presets root it is "./": whatever folder the host runs in.
    if (!std::filesystem::path(mPresetsRoot).is_absolute())
    {
        NORVANE_LOG("preset", CLog::Error, "Temporary presets not cleared: the presets root ",
                    QuotedPath(mPresetsRoot), " is not set");
        return false;
    }
    return ClearTemporaryPresetFolder(mPresetsRoot);
}

bool IPresetManager::WriteCurrentEditedPresetToTemporaryFile(std::string& path)
{
    AssertPresetParamWrapper();
    const PresetData preset = BuildCurrentPresetData(*mPresetParamWrapper, 0, 0);
    return WriteTemporaryFile(path, "", preset);
}

bool IPresetManager::WriteSlotToTemporaryFile(std::string& path, int slot)
{
    AssertPresetParamWrapper();
    PresetData preset = BuildCurrentPresetData(*mPresetParamWrapper, slot, 0);
    preset.ConvertTimbrehallSlotToPluginSingle(static_cast<std::uint32_t>(slot), false);
    return WriteTemporaryFile(path, "", preset);
}

bool IPresetManager::WritePresetFileSlotToTemporaryFile(std::string& path, int slot, const std::string& source,
                                                        bool keepName)
{
    PresetData preset;
    if (!PresetData::ReadPresetFile(source, preset, PresetData::ReconcileWithPath | PresetData::UpgradeOnRead))
        return false;
    preset.ConvertTimbrehallSlotToPluginSingle(static_cast<std::uint32_t>(slot), keepName);
    return WriteTemporaryFile(path, preset.mId.mBank, preset);
}

bool IPresetManager::WritePresetToTemporaryFile(std::string& path, const PresetData& preset)
{
    return WriteTemporaryFile(path, preset.mId.mBank, preset);
}

bool IPresetManager::WriteTemporaryFile(std::string& path, const std::string& bank, const PresetData& preset)
{
    // Bank and name come from preset files: each must stay one component of the temporary folder.
    const std::string target = GetTemporaryPresetPath(GetPresetsFolder(), bank, preset.mId.mName);
    if (target.empty())
    {
        NORVANE_LOG("preset", CLog::Error, "Cannot write a temporary preset with this bank and name : ",
                    preset.mId.ToString());
        return false;
    }
    path = target;
    return PresetData::WritePresetFile(path, preset);
}

std::vector<std::string> IPresetManager::ConvertSysexFile(const std::filesystem::path& dump,
                                                          const std::filesystem::path& folder)
{
    if (mSysexConverter == nullptr)
        return {};
    // A dump the converter cannot read is one more file that was not converted: the import goes
    // on and says so.
    try
    {
        return mSysexConverter->Convert(dump, folder);
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("preset", CLog::Error, "The Sysex file could not be converted: ", dump.string(), " : ", e.what());
        return {};
    }
}

} // namespace Norvane::JuceNorvaneLib
