// Selection and stepping of the preset browser: which result row is current, how a row, a path or
// a step becomes a load request, and how the controller follows a loaded preset.
#include "PresetBrowser/PresetBrowserController.h"

#include "CLog.h"
#include "CTiming.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "PresetBrowser/IBrowserPage.h"
#include "PresetBrowser/IBrowserToolbar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::Browser {

std::vector<std::string> PresetBrowserController::GetSelectedPaths() const
{
    std::vector<std::string> paths;
    const std::vector<PresetResultRow>& rows = GetResultRows();
    for (const int row : mSelectedRows)
        if (row >= 0 && row < static_cast<int>(rows.size()))
            paths.push_back(rows[static_cast<std::size_t>(row)].mPath);
    return paths;
}

namespace {
constexpr float kStepThreshold = 0.55f;

// The quick-type shortcuts 1 to 8.
constexpr const char* kShortcutTypes[] = {"Piano", "Electric Piano", "Organ", "Pad", "Bass", "Lead", "Sequence", "Keys"};
// Shortcut 9 chooses the presets of several parts.
constexpr int kMultiShortcut = 9;
constexpr const char* kMultiVariation = "Multi";

// A whole preset's load is about to be asked for: the toolbar bound to the browser tells its
// description. The toolbar is a component, which only the message thread may reach.
void TellToolbarOfLoad(IBrowserToolbar* toolbar)
{
    if (toolbar != nullptr && juce::MessageManager::existsAndIsCurrentThread())
        toolbar->OnPresetLoadRequested();
}

// A load that failed on its way must not leave the host believing a preset is still loading.
void EndFailedLoad(IPresetManager* manager)
{
    if (manager != nullptr)
        manager->SetPresetLoadingParam(false, 0);
}
} // namespace

bool PresetBrowserController::SelectPresetAt(int index)
{
    PresetBrowserModel& model = *mModel;
    if (index < 0 || static_cast<std::size_t>(index) >= model.mRows.size())
        return false;
    const PresetResultRow& row = model.mRows[static_cast<std::size_t>(index)];
    // A row without an instrument cannot become current: loading would reload the previous preset.
    if (row.mPath.empty() || row.mId.mInstrument == 0)
        return false;
    model.SetCurrentPreset(row.mId, row.mPath, index);
    OnBeforePresetFileLoad(model.mCurrentPath);
    TellToolbarOfLoad(GetToolbarBrowser());
    RequestLoad(model.mCurrentPath);
    return true;
}

bool PresetBrowserController::IsPresetPathSelectable(const std::string& path) const
{
    if (path.empty())
        return false;
    const auto& rows = mModel->mRows;
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const PresetResultRow& row) { return row.mPath == path; });
    return found == rows.end() || found->mId.mInstrument != 0;
}

bool PresetBrowserController::LoadPresetFromPath(bool, int playlistEntry, const std::string& path, std::uint32_t)
{
    if (playlistEntry == 0 && path.empty())
        return false;
    CTiming timing("LoadPresetFromPath", CLog::Notice, true, "timing");
    if (mManager && mManager->mEditingPresetInfo)
    {
        CSingleton<CLog>::GetInstance().Log("preset", CLog::Warning,
                                            "Do not load the preset when we changed its info through the info panel");
        return false;
    }
    std::string target = path;
    std::error_code error;
    if (!target.empty() && !fs::exists(target, error))
        target = (mManager ? mManager->GetPresetsFolder() : mModel->GetPresetsFolder()) + path;
    TellToolbarOfLoad(GetToolbarBrowser());
    RequestLoad(target);
    return true;
}

void PresetBrowserController::NotifyPresetLoaded(bool skip)
{
    CTiming timing("NotifyPresetLoaded", CLog::Notice, true, "timing");
    if (skip || mManager == nullptr)
        return;
    std::error_code error;
    const std::string path = fs::weakly_canonical(mManager->mCurrentPath, error).string();
    if (mManager->mCurrentPreset.mId.mPlaylistPreset != 0)
    {
        ClearCurrentPreset();
        return;
    }
    const auto& rows = mModel->mRows;
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const PresetResultRow& row) { return row.mPath == path; });
    if (found == rows.end())
        ClearCurrentPreset();
    else
        mModel->SetCurrentPreset(mManager->mCurrentPreset.mId, path, static_cast<int>(found - rows.begin()));
}

void PresetBrowserController::AdoptManagersCurrentPreset()
{
    // A preset loaded before this browser started (the instance's opening sound) becomes its
    // current one the first time the rows list it; once taken, the browser follows its own.
    if (mCurrentAdopted || mManager == nullptr || !mModel->mCurrentPath.empty() || mManager->mCurrentPath.empty() ||
        mManager->mCurrentPreset.mId.mPlaylistPreset != 0)
        return;
    std::error_code error;
    const std::string path = fs::weakly_canonical(mManager->mCurrentPath, error).string();
    const auto& rows = mModel->mRows;
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const PresetResultRow& row) { return row.mPath == path; });
    if (found == rows.end())
        return;
    mCurrentAdopted = true;
    mModel->SetCurrentPreset(mManager->mCurrentPreset.mId, path, static_cast<int>(found - rows.begin()));
    MarkCurrentRowInList();
}

bool PresetBrowserController::FindCurrentPresetRow(const std::string& path)
{
    const auto& rows = mModel->mRows;
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const PresetResultRow& row) { return row.mPath == path; });
    if (path.empty() || found == rows.end())
    {
        ClearCurrentPreset();
        return false;
    }
    mModel->SetCurrentPreset(found->mId, found->mPath, static_cast<int>(found - rows.begin()));
    return true;
}

bool PresetBrowserController::SyncCurrentPresetRow(const std::string& path)
{
    if (!FindCurrentPresetRow(path))
        return false;
    // The rows were listed anew: the open list marks the one it now holds for the current preset.
    MarkCurrentRowInList();
    return true;
}

bool PresetBrowserController::IsPresetListReady() const
{
    return mPage != nullptr && mPage->IsResultListReady();
}

void PresetBrowserController::MarkCurrentRowInList()
{
    // A list that shows only its placeholder row would take the index as that row's.
    if (IsPresetListReady())
        mPage->SelectResultRow(mModel->mCurrentRow);
}

std::string PresetBrowserController::GetSelectedEntry() const
{
    const int row = mModel->mCurrentRow;
    if (row < 0 || static_cast<std::size_t>(row) >= mModel->mRows.size())
        return {};
    return mModel->mRows[static_cast<std::size_t>(row)].mPath;
}

void PresetBrowserController::SelectEntry(const std::string& path)
{
    // The rows hold canonical paths; a path as a loader was given it may not be one. The open list
    // is left where the user has it: the page marks and scrolls to the current row when asked.
    std::error_code error;
    FindCurrentPresetRow(path.empty() ? path : fs::weakly_canonical(path, error).string());
}

void PresetBrowserController::ClearCurrentPreset()
{
    mModel->mCurrentId = PresetDataId();
    mModel->mCurrentPath.clear();
    mModel->mCurrentRow = -1;
    // The open list would otherwise go on marking the row of a preset that is no longer current.
    if (mPage != nullptr)
        mPage->ClearResultSelection();
}

int PresetBrowserController::AccumulateSteps(int steps, float fraction)
{
    mStepAccumulator += fraction;
    if (mStepAccumulator >= kStepThreshold)
    {
        mStepAccumulator -= 1.0f;
        ++steps;
    }
    else if (mStepAccumulator <= -kStepThreshold)
    {
        mStepAccumulator += 1.0f;
        --steps;
    }
    return steps;
}

PresetDataId PresetBrowserController::GetPresetAtOffset(int steps, float fraction)
{
    // A playlist being played is stepped in its own order, one entry at a time; the result rows
    // and the open list are left as they are.
    if (IsPlaylistMode())
    {
        StepPlaylistEntry(steps);
        if (const std::string label = mBrowsePlaylists->GetSelectedLabel(); !label.empty())
            Announce(label);
        return GetPlayingPresetId();
    }
    const PresetDataId chosen = ChoosePresetAtOffset(steps, fraction);
    // An empty list chose nothing to show.
    if (!mModel->mRows.empty())
        ShowPendingRowInPage();
    return chosen;
}

PresetDataId PresetBrowserController::ChoosePresetAtOffset(int steps, float fraction)
{
    PresetBrowserModel& model = *mModel;
    steps = AccumulateSteps(steps, fraction);
    int start = model.mPendingRow;
    if (start < 0)
        start = std::max(model.FindResultRow(model.mCurrentId, model.mCurrentRow), 0);
    if (model.mRows.empty())
        return {};
    const long count = static_cast<long>(model.mRows.size());
    PresetDataId result;
    for (long k = 1; k <= count; ++k)
    {
        const long index = ((start + k * steps) % count + count) % count;
        model.mPendingRow = static_cast<int>(index);
        result = model.mRows[static_cast<std::size_t>(index)].mId;
        if (result.mInstrument != 0)
            break;
    }
    return result;
}

void PresetBrowserController::LoadPreset()
{
    if (IsPlaylistMode())
    {
        // The playlist's selected entry is what a step chose; a result row would be another preset.
        if (mBrowsePlaylists->HasSelectedPresetEntry())
            mBrowsePlaylists->LoadSelectedEntry();
        return;
    }
    LoadPendingRow();
}

void PresetBrowserController::LoadPendingRow()
{
    PresetBrowserModel& model = *mModel;
    bool asked = false;
    try
    {
        if (model.mPendingRow < 0)
        {
            const int current = model.mCurrentRow;
            model.mPendingRow = -1;
            if (current != -1)
                asked = SelectPresetAt(current);
        }
        else if (static_cast<std::size_t>(model.mPendingRow) >= model.mRows.size())
            model.mPendingRow = -1;
        else
        {
            const int pending = model.mPendingRow;
            const PresetResultRow& row = model.mRows[static_cast<std::size_t>(pending)];
            model.SetCurrentPreset(row.mId, row.mPath, pending);
            model.mPendingRow = -1;
            asked = SelectPresetAt(pending);
        }
    }
    catch (const std::exception& e)
    {
        CSingleton<CLog>::GetInstance().Log("preset", CLog::Error, "Error during preset loading ! ", e.what());
        EndFailedLoad(mManager);
    }
    catch (...)
    {
        CSingleton<CLog>::GetInstance().Log("preset", CLog::Error, "Error during preset loading !");
        EndFailedLoad(mManager);
    }
    // The editor may follow a preset the user chose; the first result loaded by name (the search
    // bar's Enter, a hardware click) is not such a choice.
    if (asked && mPage != nullptr && !mLoadGuard)
        mPage->OnPresetChosen();
}

void PresetBrowserController::StepAndLoadPreset(int steps)
{
    mStepAccumulator = 0.0f;
    // At a playlist's end a step moves nothing, and nothing is reloaded: a reload would throw away
    // the edits of the preset played.
    if (IsPlaylistMode() && steps != 0)
    {
        if (StepPlaylistEntry(steps))
            mBrowsePlaylists->LoadSelectedEntry();
        return;
    }
    GetPresetAtOffset(steps, 0.0f);
    LoadPreset();
}

void PresetBrowserController::LoadPreviousPreset(bool force)
{
    if (IsPlaylistMode())
        StepPlaylistAndLoad(-1, force);
    else if (!force && mHardwareBrowsing)
        StepBrowseCategory(-1);
    else
        StepAndLoadPreset(-1);
}

void PresetBrowserController::LoadNextPreset(bool force)
{
    if (IsPlaylistMode())
        StepPlaylistAndLoad(1, force);
    else if (!force && mHardwareBrowsing)
        StepBrowseCategory(1);
    else
        StepAndLoadPreset(1);
}

bool PresetBrowserController::HandlePlaylistArrowKey(int keyCode)
{
    if (!IsPlaylistMode())
        return false;
    if (keyCode != juce::KeyPress::upKey && keyCode != juce::KeyPress::downKey)
        return false;
    // The entries in the playlist's order, not the result rows' that the list would step through.
    StepPlaylistAndLoad(keyCode == juce::KeyPress::upKey ? -1 : 1, true);
    return true;
}

bool PresetBrowserController::SelectPlaylistByNumber(int index)
{
    const std::vector<PlaylistModel::PlaylistListEntry>& playlists = mLivePlaylist.GetPlaylists();
    if (index < 0 || index >= static_cast<int>(playlists.size()))
        return false;
    // Copied: making it current may read the list again.
    const std::string name = playlists[static_cast<std::size_t>(index)].mName;
    mLivePlaylist.SetPlaylist(name);
    // Another playlist forgets its song by itself; a playlist opened by number again, the one
    // current too, counts its presets from its first song once more.
    mLivePlaylist.ChooseSong(-1);
    // A listed playlist whose file went is not made current.
    return mLivePlaylist.GetPlaylist() == name;
}

bool PresetBrowserController::SelectSongByNumber(int index)
{
    return index >= 0 && mLivePlaylist.ChooseSong(index);
}

bool PresetBrowserController::LoadSongPresetByNumber(int position)
{
    return mLivePlaylist.LoadPresetOfChosenSong(position);
}

void PresetBrowserController::StepPlaylistAndLoad(int direction, bool force)
{
    // A playlist being played is walked in its own order, never the result rows'. The hardware
    // browsing a playlist of several songs moves song by song, round the ends; anything else moves
    // entry by entry.
    IBrowsePlaylists& playlists = *mBrowsePlaylists;
    bool moved = false;
    if (!force && mHardwareBrowsing && playlists.GetSongCount() >= 2)
        moved = direction < 0 ? playlists.PreviousSong(true) : playlists.NextSong(true);
    else
        moved = StepPlaylistEntry(direction);
    // At an end nothing is reloaded: a reload would throw away the edits of the preset played.
    if (moved)
        playlists.LoadSelectedEntry();
}

bool PresetBrowserController::StepPlaylistEntry(int steps)
{
    IBrowsePlaylists& playlists = *mBrowsePlaylists;
    if (steps == 0)
    {
        if (playlists.HasSelectedEntry())
            return false;
        playlists.SelectFirstPresetEntry();
        return playlists.HasSelectedEntry();
    }
    // Nothing is before no entry.
    if (steps < 0 && !playlists.HasSelectedEntry())
        return false;
    return playlists.StepPresetEntry(steps);
}

void PresetBrowserController::LoadFirstResult()
{
    if (mModel->mRows.empty())
        return;
    mLoadGuard = true;
    mModel->mPendingRow = 0;
    // The first result row was asked for by name (the search bar's Enter, a hardware click), even
    // while a playlist is played.
    LoadPendingRow();
    mLoadGuard = false;
}

void PresetBrowserController::SelectFirstResultIfNone()
{
    if (IsPlaylistMode())
    {
        StepPlaylistEntry(0);
        return;
    }
    if (mModel->mCurrentRow >= 0 || mModel->mRows.empty())
        return;
    mModel->mPendingRow = 0;
    GetPresetAtOffset(0, 0.0f);
}

int PresetBrowserController::SelectNextPreset(bool wrap)
{
    // A playlist being played steps through its preset entries, past the song titles; the result
    // rows are not its order.
    if (IsPlaylistMode())
    {
        mBrowsePlaylists->StepPresetEntry(1);
        return -1;
    }
    PresetBrowserModel& model = *mModel;
    const auto& rows = model.mRows;
    const auto makeCurrentFrom = [&](std::size_t from) {
        for (std::size_t i = from; i < rows.size(); ++i)
            if (!rows[i].mPath.empty())
            {
                model.SetCurrentPreset(rows[i].mId, rows[i].mPath, static_cast<int>(i));
                break;
            }
        // The open list marks the preset that is now current.
        MarkCurrentRowInList();
        return model.mCurrentRow;
    };
    const int found = model.mCurrentId.mName.empty() ? -1 : model.FindResultRow(model.mCurrentId, model.mCurrentRow);
    if (found < 0)
    {
        if (rows.empty())
            return -1;
        makeCurrentFrom(0);
        return 0;
    }
    std::size_t next = static_cast<std::size_t>(found) + 1;
    if (next == rows.size() && wrap)
        next = 0;
    if (next >= rows.size())
        return -1;
    return makeCurrentFrom(next);
}

int PresetBrowserController::SelectPreviousPreset(bool wrap)
{
    if (IsPlaylistMode())
    {
        // Nothing is before no entry: the first step back needs an entry to step from.
        if (mBrowsePlaylists->HasSelectedEntry())
            mBrowsePlaylists->StepPresetEntry(-1);
        return -1;
    }
    PresetBrowserModel& model = *mModel;
    const auto& rows = model.mRows;
    const auto firstRow = [&](bool showInList) {
        if (rows.empty())
            return -1;
        if (!rows[0].mPath.empty())
            model.SetCurrentPreset(rows[0].mId, rows[0].mPath, 0);
        if (showInList)
            MarkCurrentRowInList();
        return 0;
    };
    // Without a current preset the list's own selection is left to the user.
    if (model.mCurrentId.mName.empty())
        return firstRow(false);
    int i = model.FindResultRow(model.mCurrentId, model.mCurrentRow);
    if (i < 0)
        return firstRow(true);
    if (i == 0 && wrap)
        i = static_cast<int>(rows.size());
    for (int j = i - 1; j >= 0; --j)
        if (!rows[static_cast<std::size_t>(j)].mPath.empty())
        {
            model.SetCurrentPreset(rows[static_cast<std::size_t>(j)].mId, rows[static_cast<std::size_t>(j)].mPath, j);
            break;
        }
    MarkCurrentRowInList();
    return model.mCurrentRow;
}

void PresetBrowserController::AnnounceShortcutChoice()
{
    const std::set<std::string>& types = mTypesFilter.GetSelection();
    const std::set<std::string>& variations = mVariationsFilter.GetSelection();
    if (types.size() == 1)
        Announce("Select " + *types.begin());
    else if (variations.size() == 1)
        Announce("Select " + *variations.begin());
}

bool PresetBrowserController::SelectTypeShortcut(int current, int chosen)
{
    const int shortcut = chosen == current ? 0 : chosen;
    // A quick choice starts the list afresh: sorted by names, as a first opening shows it.
    if (mPage != nullptr)
        mPage->ResetResultSort();
    // A type is chosen among the presets: a playlist being played is left for the list, or the
    // load below would play its entry again instead of a preset of that type.
    if (IsPlaylistMode())
    {
        LeaveHardwarePlaylists();
        if (mPage != nullptr)
            mPage->ShowResultView(false);
    }
    ClearFilters(false);
    if (shortcut >= 1 && shortcut <= 8)
        mTypesFilter.SetSelectedItems({kShortcutTypes[shortcut - 1]}, false);
    else if (shortcut == kMultiShortcut)
        mVariationsFilter.SetSelectedItems({kMultiVariation}, false);
    AnnounceShortcutChoice();
    filterPresetList(true, true);
    // The host's shortcut value follows, so that choosing the same shortcut again turns it off.
    if (mManager != nullptr)
        mManager->SetTypeShortcutParam(shortcut);
    mStepAccumulator = 0.0f;
    GetPresetAtOffset(0, 0.0f);
    LoadPreset();
    return true;
}

void PresetBrowserController::SetResultMode(int mode, bool reapply)
{
    ResultQuerySettings& settings = mModel->mSettings;
    if (mode == settings.mResultMode)
        return;
    const int previous = settings.mResultMode;
    settings.mResultMode = mode;
    if (mode != 0 && mode != 3)
        ClearFilters(false);
    if (mode == 0 && previous != 3 && reapply)
        ClearFilters(true);
    else
    {
        // Another kind of result is read from its top; back to all presets the list stays where it was.
        if (mode != 0 && mPage != nullptr)
            mPage->ScrollResultsToTop();
        filterPresetList(true, true);
    }
    FollowResultModeOnHardware(previous, mode);
    SyncCurrentPresetRow(mModel->mCurrentPath);
}

void PresetBrowserController::FollowResultModeOnHardware(int previous, int mode)
{
    constexpr int kLikedMode = 1;
    if (mBrowseHardware != nullptr && (previous == kLikedMode || mode == kLikedMode))
        mBrowseHardware->ShowLikedMode(mode == kLikedMode);
    RecheckBrowseCursor();
    // Without a cursor the hardware shows its preset, not the walk: an empty walk screen would
    // blank it.
    if (mBrowseCursor != nullptr)
        SendBrowseDisplayToHardware(GetBrowseDisplayInfo());
}

void PresetBrowserController::ClearFilters(bool refresh)
{
    // Several rows the user selected stay selected in the wider list, so that what they meant to
    // do with them (tag, drag, copy) still applies to them.
    std::vector<std::string> kept;
    if (mPage != nullptr)
        kept = mPage->GetSelectedResultPaths();
    if (kept.size() < 2)
        kept.clear();
    // A caller's pending change of the selection view (its tag above all) must not be lost here.
    SyncFilterSelection();
    mModel->mSearchText.clear();
    for (SmartFilledController* filter :
         std::initializer_list<SmartFilledController*>{&mBanksFilter, &mTypesFilter, &mSubtypesFilter,
                                                        &mCharacteristicsFilter, &mVariationsFilter, &mArtistsFilter,
                                                        &mDesignersFilter})
        filter->ClearSelection(false);
    // The sound-bank list keeps its choice unless the result is refreshed anyway.
    if (refresh)
        mSoundBanksFilter.ClearSelection(false);
    const std::string tag = mFilters.mTag;
    mFilters = FilterSelection();
    mFilters.mTag = tag;
    mSyncedFilters = mFilters;
    // A search typed in the open page would otherwise stay shown over a list it no longer narrows.
    if (mPage != nullptr)
        mPage->ResetSearchAndActiveFilters();
    if (refresh)
        filterPresetList(true, true);
    else
        mActiveFilters.Refresh();
    MarkCurrentRowInList();
    if (mPage != nullptr && !kept.empty())
        mPage->SyncResultSelection(kept);
}

PresetDataId PresetBrowserController::GetLoadedPresetId() const
{
    return mManager ? mManager->mCurrentPreset.mId : mModel->mCurrentId;
}

PresetDataId PresetBrowserController::GetPlayingPresetId()
{
    if (IsPlaylistMode())
    {
        PresetDataId playing;
        const std::string path = mBrowsePlaylists->GetSelectedPresetPath();
        if (path.empty())
            return playing;
        const PresetDataId entry = GetPresetIdByPath(path);
        playing.mName = entry.mName;
        playing.mType = entry.mType;
        playing.mSubtype = entry.mSubtype;
        playing.mInstrument = entry.mInstrument;
        playing.mInstrumentPart1 = entry.mInstrumentPart1;
        return playing;
    }
    const PresetBrowserModel& model = *mModel;
    int row = model.mPendingRow;
    if (row < 0)
        row = std::max(model.FindResultRow(model.mCurrentId, model.mCurrentRow), 0);
    if (static_cast<std::size_t>(row) < model.mRows.size())
        return model.mRows[static_cast<std::size_t>(row)].mId;
    return {};
}

std::string PresetBrowserController::GetInstrumentDisplayName(std::int32_t instrument) const
{
    return GetInstrumentShownName(instrument);
}

std::string PresetBrowserController::GetPresetTargetPath(const PresetDataId& id) const
{
    const std::string folder = mModel->GetPresetsFolder() + "/" + GetInstrumentName(id.mInstrument, true);
    std::error_code error;
    return fs::weakly_canonical(JuceNorvaneLib::GetPresetFilePath(id, folder, id.mIsFactory), error).string();
}

} // namespace Norvane::JuceNorvaneLib::Browser
