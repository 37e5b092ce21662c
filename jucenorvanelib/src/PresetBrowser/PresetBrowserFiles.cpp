// Favourites and the preset and bank file operations of the preset browser. Names from records
// and users become path components only after the name checks; a failed write keeps the old file
// and its row.
#include "PresetBrowser/PresetBrowserController.h"

#include "CLog.h"
#include "Preset/PresetExchange.h"
#include "Preset/PresetFile.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetBrowser/PresetQuery.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::Browser {

using PresetQuery::Quote;

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

bool IsInside(const fs::path& child, const fs::path& parent)
{
    std::error_code error;
    const fs::path c = fs::weakly_canonical(child, error);
    const fs::path p = fs::weakly_canonical(parent, error);
    const auto [end, ignored] = std::mismatch(p.begin(), p.end(), c.begin(), c.end());
    return end == p.end() && c != p;
}

} // namespace

bool PresetBrowserController::IsBankNameUsable(const std::string& name) const
{
    return CheckNameValidity(name) == 0 && IsSafeImportedName(name);
}

bool PresetBrowserController::SetFavorite(const std::string& path, bool favorite)
{
    try
    {
        const std::string key = mModel->GetPresetKey(CanonicalPath(path, true));
        if (!ParseSqlKey(key))
            return false;
        PresetData preset;
        if (!PresetData::ReadPresetFile(path, preset, 0))
            return false;
        if (!preset.mId.mIsFactory)
        {
            // The user's file holds the flag; the row follows only once the file has it.
            preset.mId.mIsFavorite = favorite;
            WritePresetArchiveFile(path, preset);
        }
        mModel->SetFavoriteByKeys({key}, favorite);
        for (PresetResultRow& row : mModel->mRows)
            if (std::to_string(row.mKey) == key)
                row.mId.mIsFavorite = favorite;
        return true;
    }
    catch (const std::exception& e)
    {
        Log().Log("database", CLog::Error, "SetFavorite failed for ", path, ": ", e.what());
        return false;
    }
}

bool PresetBrowserController::SaveOrRenamePreset(const SaveRequest& request)
{
    try
    {
        const PresetDataId& id = request.mId;
        if (!IsBankNameUsable(id.mBank) || !IsBankNameUsable(id.mName))
        {
            Log().Log("database", CLog::Error, "Refused preset name or bank: ", id.ToString());
            return false;
        }
        const std::string target = GetUserFolder() + "/" + id.mBank + "/" + id.mName;
        std::error_code error;
        const bool samePlace = !request.mOldPath.empty() && fs::exists(target, error) &&
                               fs::equivalent(target, request.mOldPath, error);
        if (fs::exists(target, error) && !samePlace)
        {
            Log().Log("database", CLog::Error, "A preset file is already at ", target);
            return false;
        }
        PresetData preset;
        if (!request.mOldPath.empty() && !PresetData::ReadPresetFile(request.mOldPath, preset, 0))
            return false;
        const PresetDataId old = preset.mId;
        preset.mId.mName = id.mName;
        preset.mId.mBank = id.mBank;
        preset.mId.mComment = id.mComment;
        preset.mId.mType = id.mType;
        preset.mId.mSubtype = id.mSubtype;
        preset.mId.mSoundDesigner = id.mSoundDesigner;
        preset.mId.mCharacteristics = id.mCharacteristics;
        preset.mId.mIsFactory = false;
        if (preset.mId.mInstrument == 0)
            preset.mId.mInstrument = id.mInstrument != 0 ? id.mInstrument : mOwnInstrument;
        fs::create_directories(fs::path(target).parent_path());
        // Written beside the target and renamed over it: a failure throws and leaves both files.
        WritePresetArchiveFile(target, preset);

        const std::string canonicalTarget = CanonicalPath(target, true);
        if (!request.mOldPath.empty() && !samePlace)
        {
            const std::string oldCanonical = CanonicalPath(request.mOldPath, true);
            mModel->RenamePreset(oldCanonical, preset.mId.mName, canonicalTarget);
            if (!old.mIsFactory)
            {
                std::error_code removeError;
                fs::remove(request.mOldPath, removeError);
                if (removeError)
                    Log().Log("database", CLog::Warning, "Could not remove ", request.mOldPath, ": ",
                              removeError.message());
            }
        }
        return AddOrUpdatePreset(preset.mId, canonicalTarget, 0, false);
    }
    catch (const std::exception& e)
    {
        Log().Log("database", CLog::Error, "SaveOrRenamePreset failed: ", e.what());
        return false;
    }
}

bool PresetBrowserController::DeletePreset(const std::string& path)
{
    try
    {
        const std::string canonical = CanonicalPath(path, true);
        const std::string key = mModel->GetPresetKey(canonical);
        std::error_code error;
        if (fs::exists(path, error) && !fs::remove(path, error))
            return false;
        if (!key.empty())
            mModel->DeletePresetRows(key, !mBackground.load());
        CleanUnusedEntries(true);
        IncrementUpdateCounter();
        return true;
    }
    catch (const std::exception& e)
    {
        Log().Log("database", CLog::Error, "DeletePreset failed: ", e.what());
        return false;
    }
}

bool PresetBrowserController::RenameBank(const std::string& oldName, const std::string& newName)
{
    try
    {
        if (!IsBankNameUsable(oldName) || !IsBankNameUsable(newName) || oldName == newName)
            return false;
        const fs::path from = fs::path(GetUserFolder()) / oldName;
        const fs::path to = fs::path(GetUserFolder()) / newName;
        std::error_code error;
        if (!fs::is_directory(from, error) || fs::exists(to, error))
            return false;
        const std::string oldPrefix = CanonicalPath(from.string(), true) + "/";
        // The folder moves as a whole: nothing is copied, so nothing is ever deleted.
        fs::rename(from, to);
        const std::string newPrefix = CanonicalPath(to.string(), true) + "/";
        Database& db = mModel->GetDatabase();
        ScopedTransaction transaction(db);
        db.execute("UPDATE Preset_Id SET file_path = " + Quote(newPrefix) + " || substr(file_path, " +
                   std::to_string(oldPrefix.size() + 1) + ") WHERE substr(file_path, 1, " +
                   std::to_string(oldPrefix.size()) + ") = " + Quote(oldPrefix));
        // Only the user bank: a factory bank of the same name keeps its name.
        db.execute("UPDATE Packs SET name = " + Quote(newName) + " WHERE name = " + Quote(oldName) +
                   " AND factory = 0");
        transaction.Commit();
        IncrementUpdateCounter();
        return true;
    }
    catch (const std::exception& e)
    {
        Log().Log("database", CLog::Error, "RenameBank failed: ", e.what());
        return false;
    }
}

bool PresetBrowserController::DeleteBank(const std::string& name)
{
    try
    {
        if (!IsBankNameUsable(name))
            return false;
        const fs::path folder = fs::path(GetUserFolder()) / name;
        if (!IsInside(folder, GetUserFolder()))
            return false;
        const std::string prefix = CanonicalPath(folder.string(), true) + "/";
        const std::vector<std::string> keys =
            mModel->QueryList("SELECT key_id FROM Preset_Id WHERE substr(file_path, 1, " +
                              std::to_string(prefix.size()) + ") = " + Quote(prefix));
        std::error_code error;
        fs::remove_all(folder, error);
        if (error)
            return false;
        {
            ScopedTransaction transaction(mModel->GetDatabase());
            for (const std::string& key : keys)
                mModel->DeletePresetRows(key, false);
            transaction.Commit();
        }
        CleanUnusedEntries(true);
        IncrementUpdateCounter();
        return true;
    }
    catch (const std::exception& e)
    {
        Log().Log("database", CLog::Error, "DeleteBank failed: ", e.what());
        return false;
    }
}

} // namespace Norvane::JuceNorvaneLib::Browser
