#include "UserPresets/LivePlaylist.h"

#include "Preset/IPresetManager.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "UserPresets/IPlaylistHost.h"
#include "UserPresets/PlaylistEntries.h"
#include "UserPresets/PlaylistFile.h"

#include "CLog.h"
#include "CSingleton.h"
#include "PresetFolderNames.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace Norvane::JuceNorvaneLib {

namespace fs = std::filesystem;

namespace {
constexpr const char* kInstrument = kPlaylistInstrument;
}

bool LivePlaylist::Exists(const std::string& name) const
{
    std::error_code error;
    return IsPlainFileName(name) && fs::is_regular_file(fs::path(mBrowser.GetModel().GetPresetsFolder()) / kInstrument /
                                                            PlaylistsFolderName / name / (name + ".json"),
                                                        error);
}

void LivePlaylist::SetPlaylist(const std::string& name)
{
    const std::string next = Exists(name) ? name : std::string();
    if (mOpenPlaylists && !next.empty() && next == mPlaylist)
        return;
    mSongRowPassed = -1;
    if (next != mPlaylist)
    {
        mPlaylist = next;
        // The entry, the focus and the song chosen for preset numbers were of the playlist that was
        // current: they mean nothing here. Every way of changing the playlist passes this point.
        mEntryUuid.clear();
        SetFocus(-1);
        ChooseSong(-1);
    }
    if (!mBusy)
        ReadAgain();
    PostOpenInMenu();
}

void LivePlaylist::ForwardToPresetBrowser()
{
    mBrowser.ReturnHardwareToPresetBrowsing();
}

void LivePlaylist::RefreshPlaylist(const std::string& name)
{
    if (name.empty())
        return;
    mBrowser.GetModel().TouchPlaylist(name, InstrumentKey());
    if (!mBusy && !mPlaylist.empty() && name == mPlaylist)
        ReadAgain();
}

void LivePlaylist::ReadAgain()
{
    // The rows may have moved: the arrows go on from the entry played.
    mSongRowPassed = -1;
    const int focused = mFocused;
    FindFocusAgain();
    NotifyPlaylistUpdated();
    // The focused row moved: the views show it where it now is.
    if (mFocused != focused && mFocused >= 0)
    {
        NotifySelectEntry(mFocused);
        NotifyScrollToEntry(mFocused);
    }
}

void LivePlaylist::FollowRename(const std::string& oldName, const std::string& newName)
{
    if (oldName.empty() || newName == oldName || !Exists(newName))
        return;
    // Unlike SetPlaylist, the entry played and the focus stay: a rename keeps every row and uuid.
    const bool current = oldName == mPlaylist;
    if (current)
        mPlaylist = newName;
    // Every view hears of it, also of a playlist that is not played: the editor may show one.
    NotifyPlaylistRenamed(oldName, newName);
    if (current)
        NotifyPlaylistUpdated();
}

std::vector<PlaylistModel::PlaylistEntry> LivePlaylist::GetCurrentEntries() const
{
    return mPlaylist.empty() || !Exists(mPlaylist) ? std::vector<PlaylistModel::PlaylistEntry>{}
                                                   : ReadPlaylistEntries(mBrowser, mPlaylist);
}

bool LivePlaylist::SelectEntry(int entry, bool selectOnly)
{
    // One selection at a time: a view, the hardware or the preset manager asking for another while
    // they are told of this one is refused.
    if (mBusy)
        return false;
    if (entry == -1)
    {
        mEntryUuid.clear();
        mSongRowPassed = -1;
        return true;
    }
    const std::vector<PlaylistEntry> rows = GetPlaylistEntries();
    if (entry < 0 || entry >= static_cast<int>(rows.size()))
        return false;
    const PlaylistEntry& row = rows[static_cast<std::size_t>(entry)];
    if (!row.mIsSong)
    {
        try
        {
            return SelectEntry(row.mUuid, !selectOnly);
        }
        catch (const LoadRefused&)
        {
            // Logged where it was refused; the entry played is as it was.
            return false;
        }
    }
    // A song's row keeps the entry played, which every view, the hardware and the host hear of
    // again.
    const juce::ScopedValueSetter<bool> busy(mBusy, true);
    AnnounceCurrentEntry();
    return true;
}

std::vector<LivePlaylist::Entry> LivePlaylist::GetEntries() const
{
    std::vector<Entry> entries;
    if (mPlaylist.empty() || !Exists(mPlaylist))
        return entries;
    const PlaylistFile file(mPlaylist, kInstrument, mBrowser, mBrowser.GetModel(), true, false,
                            UserFileAccess::Read);
    const std::string root = mBrowser.GetModel().GetPresetsFolder();
    for (std::size_t s = 0; s < file.mData.songs.size(); ++s)
        for (const JsonData::PlaylistPreset& preset : file.mData.songs[s].presets)
            entries.push_back(
                {file.mData.songs[s].name, preset.name, preset.uuid, root + preset.path, static_cast<int>(s)});
    return entries;
}

int LivePlaylist::GetEntryIndex() const
{
    const std::vector<Entry> entries = GetEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].mUuid == mEntryUuid)
            return static_cast<int>(i);
    return -1;
}

bool LivePlaylist::SelectEntryAt(int index, bool load)
{
    if (mBusy)
        return false;
    const std::vector<Entry> entries = GetEntries();
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return false;
    const Entry& entry = entries[static_cast<std::size_t>(index)];
    // What the load and the notices set off must not read the playlist again meanwhile, nor select.
    const juce::ScopedValueSetter<bool> busy(mBusy, true);
    // Made current without a load, by whoever knows the sound played: no load left to take back.
    if (!load)
        mAskedLoad = {};
    if (load && !LoadEntry(entry, index))
    {
        NORVANE_LOG("playlists", CLog::Warning, "The preset ", entry.mName, " (", entry.mPath,
                    ") could not be loaded; the entry played stays");
        throw LoadRefused("The preset " + entry.mName + " could not be loaded.");
    }
    mEntryUuid = entry.mUuid;
    AnnounceCurrentEntry();
    return true;
}

bool LivePlaylist::LoadEntry(const Entry& entry, int index)
{
    IPresetManager* manager = mBrowser.GetPresetManager();
    if (manager != nullptr)
    {
        // The sound played is no entry of the playlist when a preset was loaded from elsewhere
        // since: undoing this step must not bring back the entry played before that.
        if (manager->mCurrentPreset.mId.mPlaylistPreset == 0)
            mEntryUuid.clear();
        manager->BeginPresetLoadUndo(0);
    }
    const std::string before = std::exchange(mEntryUuid, entry.mUuid);
    // Remembered before asking: a load that ends at once says so from inside the call, and the
    // step is then done, with nothing left to take back.
    mAskedLoad = {entry.mUuid, entry.mPath, before};
    const auto takeBack = [&] {
        mAskedLoad = {};
        mEntryUuid = before;
        if (manager != nullptr)
            manager->CancelPresetChange();
    };
    // The entry is current before the load ends: the load's undo step takes it as the one that came.
    try
    {
        if (mBrowser.LoadPresetFromPath(true, index, entry.mPath, 0))
            return true;
    }
    catch (const std::exception& e)
    {
        // A load that fails by throwing leaves the sound before it playing, as a refused one does;
        // its reason is what the user is shown.
        takeBack();
        NORVANE_LOG("playlists", CLog::Warning, "The preset ", entry.mName, " (", entry.mPath,
                    ") could not be loaded: ", e.what());
        throw LoadRefused(e.what());
    }
    catch (...)
    {
        takeBack();
        throw LoadRefused("The preset " + entry.mName + " could not be loaded.");
    }
    takeBack();
    return false;
}

bool LivePlaylist::IsAskedLoad(const std::string& path) const
{
    return !mAskedLoad.mUuid.empty() && !path.empty() &&
           fs::path(mAskedLoad.mPath).lexically_normal() == fs::path(path).lexically_normal();
}

void LivePlaylist::TakeLoadAsDone(const std::string& path)
{
    // The step's entry plays now: a later load of the same file from elsewhere that fails is not
    // this step's to take back.
    if (IsAskedLoad(path))
        mAskedLoad = {};
}

void LivePlaylist::TakeBackGivenUpLoad(const std::string& path)
{
    // Another entry played since, or a load asked from elsewhere, is not this step's to take back.
    if (mBusy || mAskedLoad.mUuid != mEntryUuid || !IsAskedLoad(path))
        return;
    const std::string before = std::exchange(mAskedLoad, {}).mBefore;
    if (before.empty() || !SelectEntry(before, false))
        ForgetCurrentEntry();
}

std::string LivePlaylist::GetCurrentEntryPath() const
{
    if (mEntryUuid.empty())
        return {};
    for (const Entry& entry : GetEntries())
        if (entry.mUuid == mEntryUuid)
            return entry.mPath;
    return {};
}

void LivePlaylist::SelectEntryByPath(const std::string& path)
{
    if (mBusy)
        return;
    const std::vector<Entry> entries = GetEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!path.empty() && entries[i].mPath == path)
        {
            SelectEntryAt(static_cast<int>(i), false);
            return;
        }
    if (mEntryUuid.empty())
        return;
    ForgetCurrentEntry();
}

void LivePlaylist::ForgetCurrentEntry()
{
    mEntryUuid.clear();
    mSongRowPassed = -1;
    NotifyCurrentEntryChanged(-1);
    // The host hears where the playlist is after every selection: an undo back to a sound no entry
    // holds must not leave it at the entry undone, which no longer plays.
    if (IPresetManager* manager = mBrowser.GetPresetManager())
        manager->SetPlaylistPositionParam(-1);
}

void LivePlaylist::PassSongRows(const std::vector<int>& rows)
{
    if (rows.empty())
        return;
    const std::vector<PlaylistEntry> entries = GetPlaylistEntries();
    for (const int row : rows)
        if (row >= 0 && row < static_cast<int>(entries.size()) && entries[static_cast<std::size_t>(row)].mIsSong)
            mSongRowPassed = row;
}

void LivePlaylist::AnnounceCurrentEntry()
{
    mSongRowPassed = -1;
    const int current = GetCurrentPlaylistEntryIndex();
    if (current < 0)
        return;
    SetFocus(current);
    NotifyScrollToEntry(current);
    NotifySelectEntry(mFocused);
    NotifyScrollToEntry(mFocused);
    ShowPositionOnHardware();
    NotifyCurrentEntryChanged(current);
    // The host sees where the playlist is, through the instrument's reserved parameter.
    if (IPresetManager* manager = mBrowser.GetPresetManager())
        manager->SetPlaylistPositionParam(current);
}

bool LivePlaylist::SelectEntry(const std::string& uuid, bool load)
{
    const std::vector<Entry> entries = GetEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].mUuid == uuid)
            return SelectEntryAt(static_cast<int>(i), load);
    return false;
}

bool LivePlaylist::Step(int steps)
{
    const int count = static_cast<int>(GetEntries().size());
    if (count == 0)
        return false;
    const int current = GetEntryIndex();
    const int target = std::clamp(current < 0 ? (steps > 0 ? 0 : count - 1) : current + steps, 0, count - 1);
    return target != current && SelectEntryAt(target, true);
}

bool LivePlaylist::StepSong(int songs)
{
    const std::vector<Entry> entries = GetEntries();
    if (entries.empty() || songs == 0)
        return false;
    // The first entry of each song, in order.
    std::vector<int> firsts;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (i == 0 || entries[i].mSongIndex != entries[i - 1].mSongIndex)
            firsts.push_back(static_cast<int>(i));
    const int current = GetEntryIndex();
    int song = -1;
    for (std::size_t s = 0; s < firsts.size(); ++s)
        if (current >= firsts[s])
            song = static_cast<int>(s);
    const int target = std::clamp(song + songs, 0, static_cast<int>(firsts.size()) - 1);
    return firsts[static_cast<std::size_t>(target)] != current &&
           SelectEntryAt(firsts[static_cast<std::size_t>(target)], true);
}

bool LivePlaylist::LoadNeighbourSong(bool forward)
{
    const std::vector<PlaylistEntry> rows = GetPlaylistEntries();
    // The row of each song's own entry, in song order.
    std::vector<int> songRows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].mIsSong)
            songRows.push_back(static_cast<int>(i));
    const int count = static_cast<int>(songRows.size());
    if (count < 2)
        return false;
    const int current = GetCurrentPlaylistEntryIndex(rows);
    const int song = current >= 0 ? rows[static_cast<std::size_t>(current)].mSong : -1;
    const auto hasPresets = [&](int s) {
        const auto next = static_cast<std::size_t>(songRows[static_cast<std::size_t>(s)]) + 1;
        return next < rows.size() && !rows[next].mIsSong;
    };
    const int step = forward ? 1 : -1;
    // Without a song played, forward starts at the first song and backward at the last.
    int candidate = song >= 0 ? song : (forward ? -1 : count);
    // Every other song is tried once, round the ends; the song played is never its own neighbour.
    for (int tried = 0; tried < count; ++tried)
    {
        candidate = ((candidate + step) % count + count) % count;
        if (candidate == song)
            return false;
        if (hasPresets(candidate))
            return SelectEntry(songRows[static_cast<std::size_t>(candidate)] + 1, false);
    }
    return false;
}

std::vector<LivePlaylist::PlaylistEntry> LivePlaylist::GetPlaylistEntries() const
{
    std::vector<PlaylistEntry> rows;
    if (mPlaylist.empty() || !Exists(mPlaylist))
        return rows;
    const PlaylistFile file(mPlaylist, kInstrument, mBrowser, mBrowser.GetModel(), true, false,
                            UserFileAccess::Read);
    for (std::size_t s = 0; s < file.mData.songs.size(); ++s)
    {
        const JsonData::Song& song = file.mData.songs[s];
        PlaylistEntry songRow;
        songRow.mIsSong = true;
        songRow.mSong = static_cast<int>(s);
        songRow.mSongName = song.name;
        rows.push_back(songRow);
        for (std::size_t p = 0; p < song.presets.size(); ++p)
            rows.push_back({.mSong = static_cast<int>(s), .mPreset = static_cast<int>(p), .mSongName = song.name,
                            .mName = song.presets[p].name, .mUuid = song.presets[p].uuid});
    }
    return rows;
}

int LivePlaylist::GetCurrentPlaylistEntryIndex() const
{
    return mEntryUuid.empty() ? -1 : GetCurrentPlaylistEntryIndex(GetPlaylistEntries());
}

int LivePlaylist::GetCurrentPlaylistEntryIndex(const std::vector<PlaylistEntry>& rows) const
{
    if (mEntryUuid.empty())
        return -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].mIsSong && rows[i].mUuid == mEntryUuid)
            return static_cast<int>(i);
    return -1;
}

void LivePlaylist::SetFocus(int row)
{
    mFocused = row;
    mFocusedRow = {};
    const std::vector<PlaylistEntry> rows = row >= 0 ? GetPlaylistEntries() : std::vector<PlaylistEntry>{};
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    const PlaylistEntry& focused = rows[static_cast<std::size_t>(row)];
    mFocusedRow.mIsSong = focused.mIsSong;
    mFocusedRow.mSong = focused.mSongName;
    mFocusedRow.mUuid = focused.mUuid;
    if (!focused.mIsSong)
        return;
    if (static_cast<std::size_t>(row) + 1 < rows.size() && !rows[static_cast<std::size_t>(row) + 1].mIsSong)
        mFocusedRow.mUuid = rows[static_cast<std::size_t>(row) + 1].mUuid;
    for (int i = 0; i < row; ++i)
        if (rows[static_cast<std::size_t>(i)].mIsSong && rows[static_cast<std::size_t>(i)].mSongName == focused.mSongName)
            ++mFocusedRow.mSameNameBefore;
}

void LivePlaylist::FindFocusAgain()
{
    if (mFocused < 0)
        return;
    const std::vector<PlaylistEntry> rows = GetPlaylistEntries();
    int found = -1;
    int sameName = 0;
    for (std::size_t i = 0; i < rows.size() && found < 0; ++i)
    {
        const PlaylistEntry& row = rows[i];
        if (!mFocusedRow.mIsSong && !row.mIsSong && row.mUuid == mFocusedRow.mUuid)
            found = static_cast<int>(i);
        else if (mFocusedRow.mIsSong && row.mIsSong && row.mSongName == mFocusedRow.mSong &&
                 sameName++ == mFocusedRow.mSameNameBefore)
            found = static_cast<int>(i);
    }
    // A renamed song is the one that now holds its first preset.
    for (std::size_t i = 1; i < rows.size() && found < 0 && mFocusedRow.mIsSong && !mFocusedRow.mUuid.empty(); ++i)
        if (!rows[i].mIsSong && rows[i].mUuid == mFocusedRow.mUuid && rows[i].mPreset == 0)
            found = static_cast<int>(i) - 1;
    // Found again under another name or place, it is remembered as it now is.
    SetFocus(found);
}

void LivePlaylist::FocusRow(int row)
{
    SetFocus(row);
    NotifySelectEntry(row);
    if (row >= 0)
        NotifyScrollToEntry(row);
}

void LivePlaylist::FocusNextSong(bool toFirstPreset)
{
    const std::vector<PlaylistEntry> rows = GetPlaylistEntries();
    if (rows.empty())
        return;
    int lastSong = -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].mIsSong)
            lastSong = static_cast<int>(i);
    if (mFocused >= lastSong)
        return;
    const std::string focusedSong = GetFocusedSongName();
    const auto hasPresets = [&rows](std::size_t song) { return song + 1 < rows.size() && !rows[song + 1].mIsSong; };
    // Songs are told apart by name: a following song of the focused one's name is passed over.
    for (std::size_t i = static_cast<std::size_t>(mFocused + 1); i < rows.size(); ++i)
    {
        if (!rows[i].mIsSong || rows[i].mSongName == focusedSong || (toFirstPreset && !hasPresets(i)))
            continue;
        return FocusRow(static_cast<int>(toFirstPreset ? i + 1 : i));
    }
    if (!toFirstPreset)
        FocusRow(-1);
}

void LivePlaylist::FocusPreviousSong(bool toFirstPreset)
{
    if (mFocused < 2)
        return;
    const std::vector<PlaylistEntry> rows = GetPlaylistEntries();
    const std::string focusedSong = GetFocusedSongName();
    const auto hasPresets = [&rows](std::size_t song) { return song + 1 < rows.size() && !rows[song + 1].mIsSong; };
    for (int i = std::min(mFocused, static_cast<int>(rows.size())) - 1; i >= 0; --i)
    {
        const auto row = static_cast<std::size_t>(i);
        if (!rows[row].mIsSong || rows[row].mSongName == focusedSong || (toFirstPreset && !hasPresets(row)))
            continue;
        return FocusRow(toFirstPreset && hasPresets(row) ? i + 1 : i);
    }
    FocusRow(-1);
}

void LivePlaylist::SelectFirstEntryIfNone()
{
    if (GetCurrentPlaylistEntryIndex() >= 0)
        return;
    const std::vector<PlaylistEntry> rows = GetPlaylistEntries();
    if (rows.empty())
        return;
    FocusRow(rows.size() > 1 && rows.front().mIsSong ? 1 : 0);
}

std::string LivePlaylist::GetPresetLabel(const PlaylistEntry& preset, bool withNumber) const
{
    const IPlaylistHardware* hardware = Hardware();
    const bool smallKeyboard = hardware != nullptr && hardware->IsPalmkeys3();
    const bool tde3 = hardware != nullptr && hardware->IsTDE3();
    const bool focusedIsCurrent = GetCurrentPlaylistEntryIndex() == mFocused;
    std::string label = focusedIsCurrent && smallKeyboard ? "*" : "";
    if (withNumber)
        label += std::to_string(preset.mPreset + 1) + " " + (focusedIsCurrent && !smallKeyboard && !tde3 ? "*" : "");
    return label + preset.mName;
}

std::string LivePlaylist::GetFocusedPresetLabel(bool withNumber) const
{
    const std::vector<PlaylistEntry> rows = GetPlaylistEntries();
    if (mFocused < 0 || mFocused >= static_cast<int>(rows.size()) || rows[static_cast<std::size_t>(mFocused)].mIsSong)
        return {};
    return GetPresetLabel(rows[static_cast<std::size_t>(mFocused)], withNumber);
}

std::string LivePlaylist::GetFocusedSongName() const
{
    const std::vector<PlaylistEntry> rows = GetPlaylistEntries();
    if (mFocused < 0 || mFocused >= static_cast<int>(rows.size()))
        return {};
    return rows[static_cast<std::size_t>(mFocused)].mSongName;
}

std::pair<std::string, std::string> LivePlaylist::GetCurrentSongAndPresetNames() const
{
    const std::vector<PlaylistEntry> rows = GetPlaylistEntries();
    const bool onSongRow = mSongRowPassed >= 0 && mSongRowPassed < static_cast<int>(rows.size()) &&
                           rows[static_cast<std::size_t>(mSongRowPassed)].mIsSong;
    const int current = onSongRow ? mSongRowPassed : GetCurrentPlaylistEntryIndex(rows);
    if (current < 0)
        return {};
    const PlaylistEntry& row = rows[static_cast<std::size_t>(current)];
    return {row.mSongName, row.mIsSong ? "No preset" : row.mName};
}

void LivePlaylist::ShowPositionOnHardware() const
{
    IPlaylistHardware* hardware = Hardware();
    if (hardware != nullptr && mFocused != -1 && hardware->CheckConnectedController())
        hardware->ShowPlaylistPosition({GetFocusedPresetLabel(true), GetFocusedSongName()});
}

IPlaylistHardware* LivePlaylist::Hardware() const
{
    if (mHardware != nullptr)
        return mHardware;
    IPresetManager* manager = mBrowser.GetPresetManager();
    return manager != nullptr ? manager->GetPlaylistHardware() : nullptr;
}

} // namespace Norvane::JuceNorvaneLib
