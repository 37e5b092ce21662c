// Favourites and the preset and bank file operations of the preset browser. Names from records
// and users become path components only after the name checks; a failed write keeps the old file
// and its row.
#include "PresetBrowser/PresetBrowserController.h"

#include "CLog.h"
#include "CTiming.h"
#include "Database/StatementRow.h"
#include "Images/ImageFileCache.h"
#include "Instruments/InstrumentTable.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetFileChecks.h"
#include "Preset/PresetExchange.h"
#include "Preset/PresetFile.h"
#include "Preset/PresetSlots.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetBrowser/Filters/PacksController.h"
#include "PresetBrowser/IBrowserPage.h"
#include "PresetBrowser/IBrowserToolbar.h"
#include "PresetFolderNames.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "PresetIndex/PresetQuery.h"
#include "Resources.h"
#include "UserFolder.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// A path as the removal errors write it: between double quotes, with "&" before each quote and
// ampersand inside it, so that a name holding either reads back unambiguously.
std::string QuotedPath(const fs::path& path)
{
    std::ostringstream quoted;
    quoted << std::quoted(path.string(), '"', '&');
    return quoted.str();
}

// The bank pictures of the installation, below its shared folder and reached without following a
// link; not open when the installation has none (its banks then go without pictures), reason
// then saying why.
UserFolder OpenBankImages(std::string& reason)
{
    try
    {
        UserFolder images = UserFolder::Open(Resources::GetInstance().GetSharedFolder(), "images/quillset8_images/packs");
        if (!images.IsOpen())
            reason = images.RefusalReason();
        return images;
    }
    catch (const std::exception& e)
    {
        reason = e.what();
        return {};
    }
}

std::string BankImageName(const std::string& bank)
{
    return bank + ".png";
}

// A renamed bank takes its picture along, unless the new name has one of its own. A bank without
// a picture is the usual case: only noted.
void MoveBankImage(const std::string& oldName, const std::string& newName)
{
    std::string reason;
    const UserFolder images = OpenBankImages(reason);
    if (images.IsOpen())
    {
        const FileRefusal moved = images.Rename(BankImageName(oldName), BankImageName(newName));
        if (moved == FileRefusal::None)
            return;
        reason = images.PathOf(BankImageName(moved == FileRefusal::Exists ? newName : oldName)) + " " +
                 std::string(DescribeFileRefusal(moved));
    }
    Log().Log("preset", CLog::Debug, "No image found for this preset bank. error : ", reason);
}

// The one line every failed removal of the bank's deletion writes; nothing at path is no failure.
void LogRemoval(const std::string& path, FileRefusal refusal)
{
    if (refusal != FileRefusal::None && refusal != FileRefusal::Missing)
        Log().Log("preset", CLog::Error, "Failed to remove:`", QuotedPath(path), "` with error:`",
                  DescribeFileRefusal(refusal), "`");
}

// The picture of a bank that no longer exists: a factory bank of the same name keeps it. A
// picture still cached would go on showing the bank, and a later bank of that name would show it
// instead of its own: the process's image cache forgets it first, whether or not a browser page
// shows (another editor may hold it, or a page opened later would find it), and so does the page.
void RemoveBankImage(const std::string& bank, IBrowserPage* page)
{
    std::string reason;
    const UserFolder images = OpenBankImages(reason);
    if (!images.IsOpen())
        return;
    const std::string picture = images.PathOf(BankImageName(bank));
    Images::ForgetCachedImageFile(picture);
    if (page != nullptr)
        page->ForgetImage(picture);
    LogRemoval(picture, images.Remove(BankImageName(bank)));
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// What a bank left beside the presets root's instrument folders: its side file and its folder
// under Shared. Both are opened below the root without following a link, so nothing outside it
// goes.
void RemoveBankSideFiles(const std::string& presetsRoot, const std::string& bank)
{
    if (const UserFolder root = UserFolder::Open(presetsRoot, ""); root.IsOpen())
        LogRemoval(root.PathOf(bank + ".json"), root.Remove(bank + ".json"));
    // The tag files live under Shared too: a bank named like their folder must not take them along
    // (in any case, where the file system ignores it).
    if (SameNameIgnoringCase(bank, TagsFolderName))
        return;
    if (const UserFolder shared = UserFolder::Open(presetsRoot, std::string(SharedFolderName)); shared.IsOpen())
        LogRemoval(shared.PathOf(bank), shared.RemoveFolder(bank));
}

// One instrument's folder of a user bank being renamed: its banks' folder (opened), and the bank's folder before and
// after the move, as paths and as the index stores them.
struct BankFolderMove
{
    UserFolder mBanks;
    std::string mUserFolder;
    std::string mOldFolder;
    std::string mOldPrefix;
    std::string mNewFolder{};
    std::string mNewPrefix{};
};

// Moves the bank's folder of every instrument to the new name; when one cannot move, those moved before it take
// their old name back and the result is false.
bool MoveBankFolders(const std::vector<BankFolderMove>& moves, const std::string& oldName, const std::string& newName)
{
    // The folders move as a whole: nothing is copied, so nothing is ever deleted, and nothing at the new name, not
    // even an empty folder another instance has just made, is replaced. One that cannot move takes back those moved
    // before it, so that the folders stay with the bank's rows, which keep their old name.
    for (std::size_t moved = 0; moved < moves.size(); ++moved)
    {
        const UserFolder& banks = moves[moved].mBanks;
        if (const FileRefusal refusal = banks.RenameFolder(oldName, newName); refusal != FileRefusal::None)
        {
            Log().Log("preset", CLog::Warning, "The bank ", oldName, " keeps its name: ", banks.PathOf(newName), " ",
                      DescribeFileRefusal(refusal));
            for (std::size_t back = 0; back < moved; ++back)
                if (const FileRefusal undone = moves[back].mBanks.RenameFolder(newName, oldName);
                    undone != FileRefusal::None)
                    Log().Log("preset", CLog::Error, "The folder ", moves[back].mBanks.PathOf(newName),
                              " could not take back the name ", oldName, ": ", DescribeFileRefusal(undone),
                              "; its presets are indexed at the next scan");
            return false;
        }
    }
    return true;
}

} // namespace

bool PresetBrowserController::IsBankNameUsable(const std::string& name) const
{
    return CheckNameValidity(name) == 0 && IsSafeImportedName(name);
}

bool PresetBrowserController::SetFavorite(const std::string& keyText, bool liked, bool notify, int rowIndex,
                                          bool updateDatabase)
{
    CTiming timing("SetFavorite", CLog::Notice, true, "timing");
    if (const std::string refusal = RefusalOfIndexChange(liked ? "The preset was not liked" : "The preset's like stays");
        !refusal.empty())
    {
        TellUser(refusal);
        return false;
    }
    // The file holds the flag; a row another process's lock keeps from changing is put right by
    // the next scan, which finds the file newer than its row.
    std::optional<DatabaseWaitLimit> limit;
    LimitHostWait(limit);
    const std::optional<std::int64_t> key = ParseSqlKey(keyText);
    if (!key)
        return false;
    const std::string path = GetPresetFilePathByKey(keyText);
    PresetData preset;
    // The file's record is written back: it takes the name and bank its path gives it.
    if (path.empty() || !PresetData::ReadPresetFile(path, preset, PresetData::ReconcileWithPath))
    {
        Log().Log("preset", CLog::Error, "[PresetBrowserController::SetFavorite] Cannot read preset ", path);
        return false;
    }
    preset.mId.mIsFavorite = liked;
    try
    {
        // A factory file stays as shipped: its liked flag goes to its edit file.
        bool written = true;
        if (preset.mId.mIsFactory)
            written = WriteFactoryPresetFavorite(path, preset.mId);
        else
            WritePresetArchiveFile(path, preset);
        if (!written)
            throw std::runtime_error("write failed");
    }
    catch (const std::exception&)
    {
        Log().Log("preset", CLog::Error, "[PresetBrowserController::SetFavorite] Cannot write preset ", path);
        return false;
    }
    if (updateDatabase)
    {
        // Built in steps: GCC 12 warns wrongly about a chain of temporaries here.
        std::string sql = "UPDATE Preset_Id SET favorite = ";
        sql += liked ? "1" : "0";
        sql += " WHERE key_id = ";
        sql += std::to_string(*key);
        mModel->GetDatabase().execute(sql);
    }
    auto& rows = mModel->mRows;
    int changed = -1;
    // The row given is taken only while it still holds the preset: a search since it was chosen
    // may have put another preset (of another bank, of the same name even) there.
    if (rowIndex >= 0 && static_cast<std::size_t>(rowIndex) < rows.size() &&
        rows[static_cast<std::size_t>(rowIndex)].mKey == *key)
        changed = rowIndex;
    else if (const auto found = std::find_if(rows.begin(), rows.end(),
                                             [&](const PresetResultRow& row) { return row.mKey == *key; });
             found != rows.end())
        changed = static_cast<int>(found - rows.begin());
    if (changed >= 0)
    {
        rows[static_cast<std::size_t>(changed)].mId.mIsFavorite = liked;
        // A like from the toolbar, the host or a controller: the open list's heart follows it now.
        if (mPage != nullptr)
            mPage->ShowRowFavorite(changed);
    }
    if (notify && mManager)
    {
        mManager->mCurrentPreset.mId.mIsFavorite = liked;
        if (mToolbar != nullptr)
            mToolbar->ShowCurrentPresetLiked(liked);
        // A connected controller's screen shows the current preset with its liked mark. The
        // toolbar binds itself only to the browser of its own preset manager, which is this one,
        // so this call serves the toolbar's preset as well.
        SendCurrentPresetToHardware(false);
    }
    Announce(preset.mId.mName + " : " + (liked ? "Liked" : "Unliked"));
    if (updateDatabase && (mModel->mSettings.mFavoritesFirst || mModel->mSettings.mResultMode == 1))
        filterPresetList(true, true);
    return true;
}

bool PresetBrowserController::IsCurrentPresetFile(const std::string& file) const
{
    if (mManager == nullptr || file.empty())
        return false;
    const std::string path = CanonicalPath(file, false);
    if (!mManager->mCurrentPath.empty())
    {
        if (CanonicalPath(mManager->mCurrentPath, false) == path)
            return true;
        // Another preset of the browser is the current one.
        if (!mModel->GetPresetKey(CanonicalPath(mManager->mCurrentPath, true)).empty())
            return false;
    }
    const PresetDataId& current = mManager->mCurrentPreset.mId;
    if (current.mName.empty())
        return false;
    const std::string listed = mModel->GetPresetFilePath(current, true);
    return !listed.empty() && CanonicalPath(listed, false) == path;
}

bool PresetBrowserController::IsHiddenInBrowser(const std::string& path) const
{
    if (path.empty())
        return false;
    // The row's own flag decides: a copy's file need not carry the playlist's marker (a copy put
    // in place by hand or by an older version), and a marked file outside a playlist is listed.
    const std::string hidden = mModel->QuerySingle("SELECT hide_in_browser FROM Preset_Id WHERE file_path = " +
                                                   mModel->StoredPathLiteral(CanonicalPath(path, true)) + " LIMIT 1");
    return !hidden.empty() && hidden != "0";
}

bool PresetBrowserController::IsPlayingPresetAt(const std::string& path, const IPresetManager* manager) const
{
    if (path.empty())
        return false;
    const std::string file = CanonicalPath(path, true);
    const auto sameFile = [&file](const std::string& other) {
        std::error_code error;
        return !other.empty() && fs::exists(other, error) && CanonicalPath(other, true) == file;
    };
    if (!IsHiddenInBrowser(path))
        return sameFile(mModel->mCurrentPath) || (manager != nullptr && sameFile(manager->mCurrentPath));
    // A playlist's copy plays only as the playlist's current entry: the same file reached another
    // way is no entry of it.
    if (manager == nullptr || !IsHiddenInBrowser(manager->mCurrentPath))
        return false;
    const int index = mLivePlaylist.GetEntryIndex();
    const std::vector<LivePlaylist::Entry> entries = mLivePlaylist.GetEntries();
    return index >= 0 && static_cast<std::size_t>(index) < entries.size() &&
           sameFile(entries[static_cast<std::size_t>(index)].mPath);
}

void PresetBrowserController::SetToolbarBrowser(IBrowserToolbar* toolbar)
{
    if (toolbar == nullptr)
        throw std::runtime_error("Failed to load toolbar browser");
    mToolbar = toolbar;
}

void PresetBrowserController::SetCurrentPresetFavorite(bool liked)
{
    if (mManager == nullptr)
        return;
    const std::string path = mModel->GetPresetFilePath(LikedIdentityOf(mManager->mCurrentPreset), true);
    if (!path.empty())
        SetFavorite(mModel->GetPresetKey(path), liked, true, -1, true);
}

bool PresetBrowserController::ToggleCurrentPresetFavorite()
{
    PresetBrowserModel& model = *mModel;
    if (model.mPendingRow >= 0 && static_cast<std::size_t>(model.mPendingRow) < model.mRows.size())
    {
        const PresetResultRow& row = model.mRows[static_cast<std::size_t>(model.mPendingRow)];
        model.SetCurrentPreset(row.mId, row.mPath, model.mPendingRow);
        model.mPendingRow = -1;
    }
    const std::string path = model.mCurrentPath;
    if (path.empty())
        return false;
    const PresetDataId id = GetPresetIdByPath(path);
    const std::string key = model.GetPresetKey(path);
    bool same = false;
    if (mManager)
    {
        const PresetDataId& loaded = mManager->mCurrentPreset.mId;
        same = JuceNorvaneLib::GetPresetFilePath(loaded, "", loaded.mIsFactory) == JuceNorvaneLib::GetPresetFilePath(model.mCurrentId, "", model.mCurrentId.mIsFactory);
    }
    const bool liked = !id.mIsFavorite;
    SetFavorite(key, liked, same, model.mCurrentRow, true);
    return liked;
}

bool PresetBrowserController::CanOverwriteCurrentPreset() const
{
    if (mManager == nullptr)
        return false;
    if (mManager->IsSoundDesignModeEnabled())
        return true;
    // A playlist's copy of a factory preset is the playlist's own, saved into in place.
    return !mManager->mCurrentPreset.mId.mIsFactory || IsHiddenInBrowser(mManager->mCurrentPath);
}

PresetBrowserController::SaveCheck PresetBrowserController::GetSaveCheck(int requestedPart) const
{
    SaveCheck check;
    if (mManager == nullptr)
    {
        check.mSaveAs = true;
        return check;
    }
    const PresetData& current = mManager->mCurrentPreset;
    check.mId = current.mId;
    if (current.mId.mInstrument == TimbrehallId)
        check.mPart = current.mId.mMode != 0 ? requestedPart : 1;
    const bool ofPart = check.mPart > 0 && static_cast<std::size_t>(check.mPart) <= current.mChildren.size();
    if (ofPart)
        check.mId = current.mChildren[static_cast<std::size_t>(check.mPart - 1)];
    // A part is judged by its own identity; the whole preset by its row too, which tells a
    // playlist's copy.
    const bool mayOverwrite = ofPart ? !check.mId.mIsFactory || check.mId.mPlaylistPreset != 0 ||
                                           mManager->IsSoundDesignModeEnabled()
                                     : CanOverwriteCurrentPreset();
    if (!mayOverwrite)
    {
        NORVANE_LOG("preset", CLog::Notice, "can t save factory preset, use save as instead");
        check.mSaveAs = true;
    }
    if (check.mId.mName.empty() || check.mId.mBank.empty())
    {
        NORVANE_LOG("preset", CLog::Notice, "can t save preset with no name or bank or type, use save as instead p b t ",
                    check.mId.ToString());
        check.mSaveAs = true;
    }
    return check;
}

std::string PresetBrowserController::GetPresetFilePathByKey(const std::string& key)
{
    return mModel->QuerySingle("SELECT " + mModel->FullPathColumn("file_path") +
                               " FROM Preset_Id WHERE key_id = " + SqlKey(key));
}

std::int64_t PresetBrowserController::GetPresetCount()
{
    // Read whole as a 64-bit number; a failed query (no text) counts no preset.
    return ParseSqlKey(mModel->QuerySingle("SELECT COUNT(key_id) FROM Preset_Id")).value_or(0);
}

std::int64_t PresetBrowserController::GetInstrumentPresetCount()
{
    const InstrumentsCondition instruments = BuildInstrumentsCondition(mModel->mInstrumentKeys, true);
    return std::atoll(mModel
                          ->QuerySingle(instruments.mWithPrefix +
                                        "SELECT COUNT(pi.key_id) FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = "
                                        "pi.pack WHERE " +
                                        instruments.mCondition)
                          .c_str());
}

void PresetBrowserController::SetPresetFileExtensions(const std::string& first, const std::string& second)
{
    mPresetFileExtensions[0] = first;
    mPresetFileExtensions[1] = second;
    UpdatePresetFileWildcard();
}

void PresetBrowserController::UpdatePresetFileWildcard()
{
    std::string wildcard;
    for (const std::string& extension : mPresetFileExtensions)
        if (!extension.empty())
            wildcard += (wildcard.empty() ? "*." : ";*.") + extension;
    mPresetFileWildcard = wildcard;
}

bool PresetBrowserController::SavePresetInPart(const PresetDataId& id, int part)
{
    if (mManager == nullptr || part < 0)
        return false;
    PresetData copy = mManager->mCurrentPreset;
    if (part == 0)
        copy.mId = id;
    else if (static_cast<std::size_t>(part) <= copy.mChildren.size())
        copy.mChildren[static_cast<std::size_t>(part - 1)] = id;
    else
        return false;
    if (copy.mId.mName.empty() || copy.mId.mBank.empty())
        return false;
    return mManager->Save(copy, {.mSlot = part, .mMakeCurrent = true, .mTaken = TakenName::Replace}).mOk;
}

bool PresetBrowserController::SavesFactoryPresets() const
{
    return mManager != nullptr && mManager->IsSoundDesignModeEnabled();
}

std::string PresetBrowserController::DetailsSaveTarget(const PresetDataId& id) const
{
    const std::string_view kind = SavesFactoryPresets() ? FactoryFolderName : UserFolderName;
    // A preset stays with its instrument: the scan reads each instrument's presets from that
    // instrument's folder. One the table does not name goes where this browser keeps its own.
    const std::string instrument = GetInstrumentName(id.mInstrument, true);
    const std::string folder =
        instrument.empty() ? OwnFolder() : mModel->GetPresetsFolder() + "/" + instrument;
    return folder + "/" + std::string(kind) + "/" + id.mBank + "/" + id.mName;
}

std::string PresetBrowserController::SaveTargetOf(const PresetDataId& source, const std::string& sourcePath,
                                                  const PresetDataId& edited) const
{
    if (sourcePath.empty())
        return DetailsSaveTarget(edited);
    if (IsHiddenInBrowser(sourcePath))
        return sourcePath;
    const bool userCopy = source.mIsFactory && !SavesFactoryPresets();
    if (userCopy || edited.mBank != source.mBank)
        return DetailsSaveTarget(edited);
    // A name equal to the file's own renames nothing on disk.
    const fs::path file(sourcePath);
    if (edited.mName == source.mName || file.filename() == edited.mName)
        return sourcePath;
    return (file.parent_path() / edited.mName).string();
}

bool PresetBrowserController::SavesOverCurrentPreset(const PresetDataId& shown, const PresetDataId& edited) const
{
    // Only a save that leaves its source in place: a moved preset would leave two rows for one file.
    if (mManager == nullptr || SavesFactoryPresets() || !shown.mIsFactory)
        return false;
    const PresetDataId& current = mManager->mCurrentPreset.mId;
    return edited.mName == current.mName && edited.mBank == current.mBank &&
           IsCurrentPresetFile(DetailsSaveTarget(edited));
}

bool PresetBrowserController::CheckPresetsMove(const std::vector<PresetMove>& moves, std::string& message)
{
    const bool soundDesign = SavesFactoryPresets();
    // Another preset stands where the edit would write: a file there that is not the preset's
    // own, or a listed preset of that name in that bank of the kind the save makes.
    const auto taken = [&](const PresetMove& move) {
        std::error_code error;
        const std::string target = SaveTargetOf(move.mShown, move.mPath, move.mEdited);
        if (fs::exists(fs::symlink_status(target, error)))
            return move.mPath.empty() || !fs::equivalent(target, move.mPath, error);
        PresetDataId asked = move.mEdited;
        asked.mIsFactory = soundDesign;
        return PresetNameExistsInBank(asked, true);
    };
    // A preset keeps its file when its name, its bank and its kind stay: in sound-design mode a
    // user preset becomes a factory one, and outside it a factory preset gets a user copy.
    const auto stays = [&](const PresetMove& move) {
        return move.mEdited.mName == move.mShown.mName && move.mEdited.mBank == move.mShown.mBank &&
               move.mShown.mIsFactory == soundDesign;
    };
    // A selection moved together is held to the same naming rules as one preset.
    for (const PresetMove& move : moves)
        if (move.mEdited.mBank != move.mShown.mBank)
            if (const auto refusal = RefuseBankName(move.mEdited.mBank, soundDesign))
            {
                // The details panel and the bank filter refuse the reserved name in words of their own.
                message = CheckNameValidity(move.mEdited.mBank) == 0 ? "This bank name is not allowed."
                                                                      : refusal->mMessage;
                return false;
            }
    if (moves.size() >= 2)
    {
        for (const PresetMove& move : moves)
            if (!stays(move) && taken(move))
            {
                message = "You are trying to move a multiple selection, but one of the preset is already existing.\n"
                          "Operation not permitted.";
                return false;
            }
        return true;
    }
    if (moves.empty() || stays(moves.front()))
        return true;
    const PresetMove& move = moves.front();
    if (move.mEdited.mName != move.mShown.mName)
        if (const int code = CheckNameValidity(move.mEdited.mName); code != 0)
        {
            message = GetNameValidityMessage("preset", code);
            return false;
        }
    PresetDataId factory = move.mEdited;
    factory.mIsFactory = true;
    if (soundDesign && !move.mShown.mIsFactory && PresetNameExistsInBank(factory, true))
    {
        message = "You are trying to save a modified USER preset under a FACTORY preset with the SAME PRESET and BANK "
                  "name.\nOperation not permitted.";
        return false;
    }
    if (taken(move) && !SavesOverCurrentPreset(move.mShown, move.mEdited))
    {
        message = "You are trying to update to an existing preset.\nOperation not permitted.";
        return false;
    }
    return true;
}

SavedPreset PresetBrowserController::SaveOrRenamePreset(const SaveRequest& request)
{
    std::optional<DatabaseWaitLimit> limit;
    LimitHostWait(limit);
    try
    {
        const PresetDataId& id = request.mId;
        if (!IsBankNameUsable(id.mBank) || !IsBankNameUsable(id.mName))
        {
            Log().Log("database", CLog::Error, "Refused preset name or bank: ", id.ToString());
            return {};
        }
        PresetData preset;
        if (!request.mOldPath.empty() && !PresetData::ReadPresetFile(request.mOldPath, preset, 0))
        {
            Log().Log("Preset", CLog::Error, "Error Can't read preset File ", request.mOldPath);
            return {};
        }
        const PresetDataId old = preset.mId;
        if (preset.mId.mInstrument == 0)
            preset.mId.mInstrument = id.mInstrument != 0 ? id.mInstrument : mOwnInstrument;
        // The file goes into the folder of the preset's own instrument, whichever browser edits it.
        PresetDataId placed = id;
        placed.mInstrument = preset.mId.mInstrument;
        // A playlist names its copy by path: the copy keeps its file name and place.
        const bool hidden = !request.mOldPath.empty() && IsHiddenInBrowser(request.mOldPath);
        const std::string target = SaveTargetOf(old, request.mOldPath, placed);
        std::error_code error;
        const bool samePlace = !request.mOldPath.empty() && fs::exists(target, error) &&
                               fs::equivalent(target, request.mOldPath, error);
        // Another preset's file is never written over, but for the current preset's own copy.
        const bool overCurrent =
            !request.mOldPath.empty() && !samePlace && !hidden && SavesOverCurrentPreset(old, placed);
        if (fs::exists(target, error) && !samePlace && !overCurrent)
        {
            Log().Log("database", CLog::Error, "A preset file is already at ", target);
            return {};
        }
        preset.mId.mName = id.mName;
        preset.mId.mBank = id.mBank;
        preset.mId.mComment = id.mComment;
        preset.mId.mType = id.mType;
        preset.mId.mSubtype = id.mSubtype;
        // An emptied designer takes nothing off: the list would name the file as the designer.
        if (!id.mSoundDesigner.empty())
            preset.mId.mSoundDesigner = id.mSoundDesigner;
        preset.mId.mArtist = id.mArtist;
        preset.mId.mCharacteristics = id.mCharacteristics;
        // A copy rewritten in place stays the kind of preset it is; sound-design mode makes any preset a factory one.
        preset.mId.mIsFactory = SavesFactoryPresets() || (hidden && old.mIsFactory);
        preset.mId.mTimestamp = NowSeconds();
        fs::create_directories(fs::path(target).parent_path());
        // In place, written beside the target and renamed over it: a failure throws and leaves both files. Moved
        // to another name, the file is a new one, which never takes a name another instance took meanwhile.
        if (samePlace || overCurrent)
            WritePresetArchiveFile(target, preset);
        else if (const PresetData::FileWrite written = PresetData::WriteNewPresetFile(target, preset); !written.Written())
        {
            Log().Log("database", CLog::Error,
                      written.mOutcome == PresetData::FileWrite::Outcome::NameTaken ? "A preset file is already at "
                                                                                       : "Could not write ",
                      target);
            return {};
        }

        const std::string canonicalTarget = CanonicalPath(target, true);
        // A factory preset saved as a user one is a copy: the factory file stays as shipped, and so
        // does its row (key, tags, featured and playlist entries). The copy gets a row of its own
        // below, or, saved over the current preset's copy, that copy's row is brought up to date.
        const bool userCopy = old.mIsFactory && !preset.mId.mIsFactory;
        if (!request.mOldPath.empty() && !samePlace && !overCurrent && !userCopy)
        {
            const std::string oldCanonical = CanonicalPath(request.mOldPath, true);
            mModel->RenamePreset(oldCanonical, preset.mId.mName, canonicalTarget);
            // The tag files name presets by path: without this a rescan would drop the moved
            // preset from its tags.
            for (const std::string& tag : mModel->GetPresetTagNames(canonicalTarget))
                mTagsController.ReplacePresetPathInTag(oldCanonical, canonicalTarget, tag);
            // An old file that cannot go stays beside the new one, which the row names.
            try
            {
                fs::remove(request.mOldPath);
            }
            catch (const fs::filesystem_error& e)
            {
                Log().Log("preset", CLog::Error, e.what());
            }
        }
        if (!AddOrUpdatePreset(preset.mId, canonicalTarget, 0, false))
            return {};
        return {canonicalTarget, preset.mId};
    }
    catch (const std::exception& e)
    {
        Log().Log("database", CLog::Error, "SaveOrRenamePreset failed: ", e.what());
        return {};
    }
}

bool PresetBrowserController::CanDeletePreset(const std::string& path)
{
    // The details panel shows the opening preset by its file in the user's settings folder, and
    // other callers pass paths they were handed: a delete must never reach beyond the presets.
    const std::string tmp = CSingleton<Resources>::GetInstance().GetUserTmpFolder();
    if (path.empty() || mModel->GetPresetsFolder().empty() || !IsInside(path, mModel->GetPresetsFolder()) ||
        (!tmp.empty() && IsInside(path, tmp)))
        return false;
    // A link would resolve to the preset it names: the rows and tags of that preset would go while
    // its file stayed. Only the listed file itself is deleted.
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::is_directory(status) || fs::is_symlink(status))
        return false;
    return !mModel->GetPresetKey(CanonicalPath(path, true)).empty();
}

bool PresetBrowserController::DeletePreset(const std::string& path)
{
    // The host must not hang on another process's lock: while the rows cannot be deleted at once
    // (a lock, a read-only index), nothing is deleted and the caller is told.
    std::optional<DatabaseWaitLimit> limit;
    LimitHostWait(limit);
    if (!CanDeletePreset(path))
    {
        Log().Log("preset", CLog::Warning, "Not deleted: ", path, " is no preset of the presets folder");
        return false;
    }
    const std::string canonical = CanonicalPath(path, true);
    const std::string key = mModel->GetPresetKey(canonical);
    try
    {
        // The rows go in a transaction that is committed only once the file is gone: a file that
        // cannot be removed keeps its row and its tags, so the browser never hides a preset that
        // is still on disk.
        const std::vector<std::string> tags = mModel->GetPresetTagNames(canonical);
        std::optional<ScopedTransaction> transaction;
        if (!key.empty())
        {
            if (!mBackground.load())
                transaction.emplace(mModel->GetDatabase());
            if (!mModel->DeletePresetRows(key, false))
            {
                Log().Log("preset", CLog::Warning, "The preset database cannot delete the rows of ", path,
                          limit && limit->MetBusy() ? " (locked by another process)" : "", "; the file stays");
                return false;
            }
        }
        std::error_code error;
        if (fs::exists(fs::symlink_status(path, error)))
            fs::remove(path);
        if (transaction && transaction->Began() && !transaction->Commit())
            Log().Log("preset", CLog::Warning, "The rows of the deleted preset ", path,
                      " go at the next scan");
        for (const std::string& tag : tags)
            mTagsController.RemovePresetFromTag(canonical, tag);
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("preset", CLog::Error, "Failed to remove preset ", key, " with error : ", e.what());
        return false;
    }
    CleanUnusedEntries(true);
    IncrementUpdateCounter();
    return true;
}

std::size_t PresetBrowserController::DeletePresets(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return 0;
    const int currentRow = mModel->mCurrentRow;
    const std::string current = mModel->mCurrentPath.empty() ? "" : CanonicalPath(mModel->mCurrentPath, true);
    std::size_t failed = 0;
    bool currentGone = false;
    for (const std::string& path : paths)
    {
        // Compared before the file goes: a path of a file that is gone no longer resolves.
        const bool isCurrent = !current.empty() && CanonicalPath(path, true) == current;
        if (DeletePreset(path))
            currentGone = currentGone || isCurrent;
        else
            ++failed;
    }
    filterPresetList(true, true);
    if (failed == paths.size())
        return failed;
    // The list goes on where the deleted current preset stood, so that a musician deleting presets
    // one after the other walks down the list. A current preset that stays is still the one playing:
    // loading the row now at its former index would change the sound under the musician.
    const int count = static_cast<int>(mModel->mRows.size());
    const int row = currentRow == count ? currentRow - 1 : currentRow;
    mSelectedRows.clear();
    if (!currentGone || row < 0 || row >= count)
        return failed;
    mSelectedRows = {row};
    if (mPage != nullptr)
        mPage->SelectResultRow(row);
    SelectPresetAt(row);
    return failed;
}

std::vector<std::string> PresetBrowserController::InstrumentFoldersOfUserBank(const std::string& bank) const
{
    // This instrument's folder first, then those of the other instruments whose presets the bank holds: the rows
    // name the bank for every instrument, and each keeps its presets in a bank folder of its own.
    std::vector<std::string> folders{GetInstrumentName(mOwnInstrument, true)};
    for (const std::string& key :
         mModel->QueryList("SELECT DISTINCT pi.instrument_key FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = "
                           "pi.pack WHERE p.name = " + Quote(bank) + " AND p.factory = 0 ORDER BY pi.instrument_key"))
    {
        const std::optional<std::int64_t> instrument = ParseSqlKey(key);
        // An instrument the table does not name has no folder of its own.
        const std::string folder = instrument ? GetInstrumentName(*instrument, true) : std::string();
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    return folders;
}

bool PresetBrowserController::RenameBank(const std::string& oldName, const std::string& newName)
{
    std::optional<DatabaseWaitLimit> limit;
    LimitHostWait(limit);
    try
    {
        // A user bank: the factory bank's name is never its new name.
        if (!IsBankNameUsable(oldName) || !IsBankNameUsable(newName) || RefuseBankName(newName, false) ||
            oldName == newName || oldName == FactoryBankName ||
            oldName == "Timbrehall Factory" || !IsUserBank(oldName) || NamesAnotherBank(oldName, newName))
            return false;
        // Every instrument's folder of the bank moves, or none does: a folder left behind would keep presets the
        // renamed row no longer names.
        std::vector<BankFolderMove> moves;
        for (const std::string& instrument : InstrumentFoldersOfUserBank(oldName))
        {
            // Each instrument's banks' folder as opened below the presets root, without following a link: the move
            // is the no-replace rename inside it, which alone decides whether the new name is free (another
            // instance may claim it for an import at any moment).
            UserFolder banks = UserFolder::Open(mModel->GetPresetsFolder(),
                                                instrument + "/" + std::string(UserFolderName));
            const fs::path from = fs::path(mModel->GetPresetsFolder()) / instrument / UserFolderName / oldName;
            std::error_code error;
            // A bank folder that is gone leaves nothing to move; the rows are renamed all the same.
            if (!fs::exists(fs::symlink_status(from, error)))
                continue;
            // One there that cannot be reached without a link, or is no folder, cannot move: the bank keeps its
            // name, so that its rows stay with its files.
            if (!banks.IsOpen() || !fs::is_directory(fs::symlink_status(from, error)))
            {
                Log().Log("preset", CLog::Warning, "The bank ", oldName, " keeps its name: ", from.string(),
                          " cannot be moved", banks.IsOpen() ? "" : std::string(": ") + banks.RefusalReason());
                return false;
            }
            const std::string oldFolder = CanonicalPath(from.string(), true) + "/";
            moves.push_back({.mBanks = std::move(banks),
                             .mUserFolder = from.parent_path().string(),
                             .mOldFolder = oldFolder,
                             .mOldPrefix = mModel->ToStoredPath(oldFolder)});
        }
        const auto inFolder = [](const std::string& prefix, const std::string& column) {
            return "substr(" + column + ", 1, " + std::to_string(prefix.size()) + ") = " + Quote(prefix);
        };
        // The tag files name presets by path: the bank's entries move with it.
        struct Tagged
        {
            std::string path;
            std::string tag;
        };
        std::vector<Tagged> tagged;
        for (const BankFolderMove& move : moves)
            mModel->GetDatabase().query("SELECT " + mModel->FullPathColumn("pi.file_path") +
                                            ", t.name FROM Preset_Tags_V2 pt JOIN Preset_Id pi ON pi.key_id = "
                                            "pt.preset_key JOIN Tags_V2 t ON t.key_id = pt.tag_key WHERE " +
                                            inFolder(move.mOldPrefix, "pi.file_path"),
                                        [&tagged](const StatementRow& row) {
                                            tagged.push_back({std::string(row.Text(0)), std::string(row.Text(1))});
                                        });
        // The bank's row is renamed before the folders move: while another process holds the
        // database locked the rename is refused at once and nothing has moved. Only the user bank:
        // a factory bank of the same name keeps its name.
        Database& db = mModel->GetDatabase();
        ScopedTransaction transaction(db);
        db.execute("UPDATE Packs SET name = " + Quote(newName) + " WHERE name = " + Quote(oldName) +
                   " AND factory = 0");
        if (limit && limit->MetBusy())
        {
            Log().Log("database", CLog::Warning, "The preset database is locked by another process: the bank ",
                      oldName, " keeps its name");
            return false;
        }
        if (!MoveBankFolders(moves, oldName, newName))
            return false;
        for (BankFolderMove& move : moves)
        {
            move.mNewFolder = CanonicalPath((fs::path(move.mUserFolder) / newName).string(), true) + "/";
            move.mNewPrefix = mModel->ToStoredPath(move.mNewFolder);
            db.execute("UPDATE Preset_Id SET file_path = " + Quote(move.mNewPrefix) + " || substr(file_path, " +
                       std::to_string(move.mOldPrefix.size() + 1) + ") WHERE " +
                       inFolder(move.mOldPrefix, "file_path"));
        }
        if (!transaction.Commit())
            Log().Log("database", CLog::Warning, "The renamed bank ", newName, " is indexed at the next scan");
        for (const Tagged& entry : tagged)
            for (const BankFolderMove& move : moves)
                if (entry.path.starts_with(move.mOldFolder))
                    mTagsController.ReplacePresetPathInTag(
                        entry.path, move.mNewFolder + entry.path.substr(move.mOldFolder.size()), entry.tag);
        MoveBankImage(oldName, newName);
        IncrementUpdateCounter();
    }
    catch (const std::exception& e)
    {
        Log().Log("database", CLog::Error, "RenameBank failed: ", e.what());
        return false;
    }
    // The lists, the chips and the results show the new name now. The lists alone are read again
    // first: the results are read once, after the chips.
    UpdateSmartFilledControllers(false);
    mActiveFilters.Refresh();
    filterPresetList(true, true);
    return true;
}

bool PresetBrowserController::DeleteBank(const std::string& name)
{
    if (!IsBankNameUsable(name) || name == FactoryBankName || !IsUserBank(name))
        return false;
    // Every statement of the bank's deletion together waits no longer than one host call may.
    std::optional<DatabaseWaitLimit> limit;
    LimitHostWait(limit);
    // Success means the bank existed and its presets of this instrument are gone, a bank that has
    // none here (its rows belong to other instruments) included; a file that stays, or a failure,
    // is reported as not deleted.
    bool deleted = true;
    // A bank of this name another instrument or the factory keeps.
    const auto bankNameLeft = [&] {
        return !mModel->QueryList("SELECT 1 FROM Packs WHERE name = " + Quote(name) + " LIMIT 1").empty();
    };
    try
    {
        // Only the files the user bank indexes go; the folder goes when nothing else is left in it.
        const std::vector<std::string> paths = mModel->QueryList(
            "SELECT " + mModel->FullPathColumn("pi.file_path") +
            " FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE p.name = " +
            Quote(name) + " AND p.factory = 0 AND pi.instrument_key = " + std::to_string(mOwnInstrument));
        const fs::path folder = fs::path(GetUserFolder()) / name;
        std::error_code error;
        for (const std::string& path : paths)
        {
            if (!IsInside(path, GetUserFolder()) || !DeletePreset(path))
            {
                Log().Log("preset", CLog::Error, "Failed to delete pack:`", name, "` with error:`", path, "`");
                deleted = false;
            }
        }
        fs::remove(folder, error);
        if (error && error != std::errc::no_such_file_or_directory)
            Log().Log("preset", CLog::Error, "Failed to remove:`", QuotedPath(folder), "` with error:`", error.message(),
                      "`");
        // An empty factory folder of the bank's name goes too; one that holds files is a factory
        // bank's of this name and stays, which is no failure.
        if (const UserFolder factory =
                UserFolder::Open(mModel->GetPresetsFolder(),
                                 GetInstrumentName(mOwnInstrument, true) + "/" + std::string(FactoryFolderName));
            factory.IsOpen())
            if (const FileRefusal removed = factory.RemoveEmptyFolder(name); removed != FileRefusal::Exists)
                LogRemoval(factory.PathOf(name), removed);
        mModel->GetDatabase().execute("DELETE FROM Packs WHERE name = " + Quote(name) +
                                      " AND factory = 0 AND key_id NOT IN (SELECT pack FROM Preset_Id)");
        // What belongs to the bank's name goes only once no bank of that name is left.
        if (!bankNameLeft())
        {
            RemoveBankImage(name, mPage);
            RemoveBankSideFiles(mModel->GetPresetsFolder(), name);
        }
    }
    catch (const std::exception& e)
    {
        Log().Log("preset", CLog::Error, "Failed to delete pack:`", name, "` with error:`", e.what(), "`");
        deleted = false;
    }
    CleanUnusedEntries(true);
    // Whoever asked (the bank filter's menu, the console), the lists and the chips stop showing the
    // bank, and a choice of it goes with it: a bank chosen that no longer exists matches nothing.
    if (!bankNameLeft())
    {
        std::erase(mFilters.mBanks, name);
        for (PacksController* filter : {&mBanksFilter, &mSoundBanksFilter})
            if (filter->GetSelection().contains(name))
                filter->ToggleItem(name, false, false, false);
    }
    UpdateSmartFilledControllers(true);
    mActiveFilters.Refresh();
    filterPresetList(true, true);
    return deleted;
}

CopyToBankResult PresetBrowserController::CopyPresetsToBank(const std::string& bank,
                                                            const std::vector<std::string>& paths)
{
    CopyToBankResult result;
    if (!IsBankNameUsable(bank))
    {
        for (const std::string& path : paths)
            result.mSkipped.push_back({fs::path(path).filename().string(), "the bank's name cannot be a folder's"});
        return result;
    }
    const bool userBank = IsUserBank(bank);
    for (const std::string& path : paths)
    {
        std::string name = fs::path(path).filename().string();
        try
        {
            PresetData copy;
            if (!PresetData::ReadPresetFile(path, copy, PresetData::ReconcileWithPath))
            {
                result.mSkipped.push_back({name, "it could not be read"});
                continue;
            }
            if (!copy.mId.mName.empty())
                name = copy.mId.mName;
            copy.mId.mBank = bank;
            copy.mId.mIsFactory = !userBank;
            if (!IsBankNameUsable(copy.mId.mName))
            {
                result.mSkipped.push_back({name, "its name cannot be a file's"});
                continue;
            }
            if (PresetNameExistsInBank(copy.mId, true))
            {
                result.mSkipped.push_back({name, "the bank already holds a preset of that name"});
                continue;
            }
            const std::string target = GetPresetTargetPath(copy.mId);
            // Whether the place is free and taking it are one step: another instance's file is never replaced.
            const PresetData::FileWrite written = PresetData::WriteNewPresetFile(target, copy);
            if (written.mOutcome == PresetData::FileWrite::Outcome::NameTaken)
            {
                result.mSkipped.push_back({name, "a file is already in its place"});
                continue;
            }
            if (!written.Written())
                throw std::runtime_error(written.mError != 0 ? std::strerror(written.mError) : "the file was not written");
            WritePresetRow(copy.mId, target, 0, true);
            ++result.mCopied;
        }
        catch (const std::exception& e)
        {
            Log().Log("preset", CLog::Error, "Could not copy ", path, " to the bank ", bank, ": ", e.what());
            result.mSkipped.push_back({name, std::string("it could not be written (") + e.what() + ")"});
        }
    }
    // A bank that held no preset, or types and characteristics new to it, join the filter lists.
    if (result.mCopied > 0)
    {
        UpdateSmartFilledControllers(false);
        mActiveFilters.Refresh();
    }
    filterPresetList(true, true);
    return result;
}

} // namespace Norvane::JuceNorvaneLib::Browser
