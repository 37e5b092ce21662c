/*
 * Holds the parts of the playlist model that do not depend on how a playlist is made current:
 * reading lists, songs and presets from the database, counting through the flat list of entries,
 * and telling the menu and the views. The derived model supplies the current name, the entries and
 * the selection through virtual methods, and the navigation here ends in its SelectEntry. Views
 * are told synchronously through ForEachView, while the menu is told by tasks posted to the
 * message thread. Such a task holds a weak pointer to mAlive and looks at the model and the menu
 * again when it runs.
 */
#include "UserPresets/IPlaylistController.h"

#include "Database/Database.h"
#include "Database/StatementRow.h"
#include "Preset/InstrumentTable.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "UserPresets/IPlaylistHost.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistEntries.h"
#include "UserPresets/PlaylistFile.h"

#include "CLog.h"
#include "CSingleton.h"
#include "PresetFolderNames.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <utility>

namespace Norvane::JuceNorvaneLib {

namespace {

using PlaylistModel::PlaylistListEntry;
using PlaylistModel::PlaylistPreset;
using Song = PlaylistModel::PlaylistSong;

// A column as a decimal number; an empty or unreadable one reads 0.
std::int32_t Number(const StatementRow& row, int column)
{
    // The result of from_chars is not looked at because it leaves value untouched when it fails,
    // so an out-of-range number also reads 0. Leading digits are enough: "12a" reads 12.
    const std::string_view text = row.Text(column);
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Every line of the model says where it was written (file, line, function), as the browser's do.
constexpr const char* kPlaylistModelErrorPrefix = "[PlaylistController] Error : ";

// The columns QueryPresets reads, in its order.
constexpr const char* kPresetsOfSong =
    "SELECT pp.idx, pi.name, pi.file_path, t.name, st.name, pi.instrument_key, ps.idx, ps.name, pp.uuid,"
    " pi.instrument_key_part1, pi.instrument_key_part2, pi.instrument_version, pi.instrument_version_part1,"
    " pi.instrument_version_part2 FROM Preset_Id pi"
    " INNER JOIN Playlist_Presets pp ON pp.preset_key = pi.key_id"
    " INNER JOIN Playlists_V2 p ON p.key_id = pp.playlist_key"
    " INNER JOIN Playlist_Songs ps ON ps.key_id = pp.song_key"
    " INNER JOIN Types_V2 t ON t.key_id = pi.type_v2"
    " INNER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2"
    " WHERE p.name = ?1 AND p.instrument_key = ?2 AND ps.key_id = ?3 ORDER BY pp.idx";

// Stored seconds since 1970 as local "%d/%m/%Y - %H:%M"; none for a text that is not such a time.
std::optional<std::string> FormatLocalTime(const std::string& stored)
{
    std::uint64_t seconds = 0;
    // The end check makes the whole text count, so "1700000000x" gives none where Number would
    // accept it. The unsigned type refuses a minus sign.
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), seconds);
    if (stored.empty() || error != std::errc() || end != stored.data() + stored.size())
        return std::nullopt;
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    // The format normally needs 18 characters and the terminator. Should a very long year not fit,
    // strftime returns 0 and the caller gets none; localtime_r gives null for a time whose year
    // cannot be represented.
    char text[32];
    if (localtime_r(&time, &local) == nullptr || std::strftime(text, sizeof text, "%d/%m/%Y - %H:%M", &local) == 0)
        return std::nullopt;
    return std::string(text);
}

} // namespace

// Runs after the derived model has been destroyed, so nobody told from here may call back into the
// pure virtual methods, such as GetCurrentEntries.
IPlaylistController::~IPlaylistController()
{
    // Posted tasks that run from now on find the pointer expired and leave without touching the
    // model.
    mAlive.reset();
    if (IPlaylistsMenu* menu = std::exchange(mMenu, nullptr))
        menu->OnControllerGone();
    // The list is emptied before anyone is told, so a RemoveView made from OnControllerGone cannot
    // disturb the walk. Membership is not checked again here, so every view in the copy must live
    // until its own turn.
    const std::vector<IView*> views = std::exchange(mViews, {});
    for (IView* view : views)
        view->OnControllerGone();
}

void IPlaylistController::AddView(IView& view)
{
    if (std::find(mViews.begin(), mViews.end(), &view) == mViews.end())
        mViews.push_back(&view);
}

void IPlaylistController::RemoveView(IView& view)
{
    // A view that was never added is ignored. Removing during a notification is allowed because
    // ForEachView walks a copy.
    std::erase(mViews, &view);
}

template <class Call>
void IPlaylistController::ForEachView(const Call& call) const
{
    // A copy: a view may add or remove views while it is told; one removed meanwhile is skipped.
    const std::vector<IView*> views = mViews;
    // The look-up compares addresses just before each call, so a view that an earlier one removed
    // and destroyed is never dereferenced. A view added during the walk is not in the copy and
    // hears the next notification first.
    for (IView* view : views)
        if (std::find(mViews.begin(), mViews.end(), view) != mViews.end())
            call(*view);
}

std::string IPlaylistController::GetPlaylistFileExtension() const
{
    return std::string(PlaylistExtension);
}

std::string IPlaylistController::InstrumentKey()
{
    // The unsigned cast keeps a minus sign out of the text. Every query here binds this same text,
    // so rows match only if they were stored with the same number.
    return std::to_string(static_cast<std::uint32_t>(GetInstrumentIdFromName(kPlaylistInstrument)));
}

void IPlaylistController::PostMenuRefresh(bool rebuild)
{
    // The task captures no raw pointer to the model or the menu. It refreshes whichever menu is
    // registered when it runs, which may be another than at the time of posting, or none.
    juce::MessageManager::callAsync([alive = std::weak_ptr(mAlive), rebuild] {
        if (const auto model = alive.lock(); model != nullptr && (*model)->mMenu != nullptr)
            (*model)->mMenu->Refresh(rebuild);
    });
}

void IPlaylistController::PostMenuHighlight(const std::string& name)
{
    juce::MessageManager::callAsync([alive = std::weak_ptr(mAlive), name] {
        const auto model = alive.lock();
        if (model == nullptr || (*model)->mMenu == nullptr)
            return;
        // The name is looked up when the task runs, so a reload in between is taken into account.
        // The index given to the menu is the place in mPlaylists and not the stored idx: with
        // stored idx 1, 4 and 7, the second playlist gives 1.
        const std::vector<PlaylistListEntry>& playlists = (*model)->mPlaylists;
        const auto found = std::find_if(playlists.begin(), playlists.end(),
                                        [&name](const PlaylistListEntry& entry) { return entry.mName == name; });
        if (found != playlists.end())
            (*model)->mMenu->SetHighlightedIndex(static_cast<int>(found - playlists.begin()));
    });
}

void IPlaylistController::PostOpenInMenu()
{
    juce::MessageManager::callAsync([alive = std::weak_ptr(mAlive)] {
        const auto model = alive.lock();
        if (model == nullptr)
            return;
        IPlaylistController& self = **model;
        if (!self.GetCurrentPlaylistName().empty() && self.mMenu != nullptr)
        {
            // The flag is set after the call, so whatever the menu does inside
            // NotifyPlaylistOpened still sees the earlier value, and a SetPlaylist of the current
            // name is not yet skipped on its account.
            self.mMenu->NotifyPlaylistOpened();
            self.mOpenPlaylists = true;
        }
        // Tested again because the menu may have unregistered while it was told. Without a current
        // playlist this layout is all the task does.
        if (self.mMenu != nullptr)
            self.mMenu->Refresh(false);
    });
}

bool IPlaylistController::SelectEntryByUuid(const std::string& uuid)
{
    const std::vector<PlaylistModel::PlaylistEntry> entries = GetCurrentEntries();
    // A song's entry carries an empty preset, so without the mIsSong test an empty uuid would
    // match the first song. The loop position is itself the flat index that SelectEntry expects.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].mIsSong && entries[i].mPreset.mUuid == uuid)
            return SelectEntry(static_cast<int>(i), true);
    return false;
}

namespace {

// The entries of the songs' own rows, in song order.
std::vector<int> SongRows(const std::vector<PlaylistModel::PlaylistEntry>& entries)
{
    // For a song with two presets followed by a song with one, the entries are song, preset,
    // preset, song, preset, and the result is 0 and 3.
    std::vector<int> rows;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].mIsSong)
            rows.push_back(static_cast<int>(i));
    return rows;
}

} // namespace

bool IPlaylistController::ChooseSong(int song)
{
    // The size is cast to int because, compared as unsigned, -1 would become a huge number and be
    // refused. With two songs, -1, 0 and 1 are accepted.
    if (song < -1 || song >= static_cast<int>(SongRows(GetCurrentEntries()).size()))
        return false;
    mChosenSong = song;
    return true;
}

bool IPlaylistController::LoadPresetOfChosenSong(int number)
{
    const std::vector<PlaylistModel::PlaylistEntry> entries = GetCurrentEntries();
    const std::vector<int> songRows = SongRows(entries);
    // A playlist without songs has no entries either: nothing to count from, and no song chosen.
    if (number < 0 || songRows.empty() || mChosenSong >= static_cast<int>(songRows.size()))
        return false;
    // The choice stays even when the number then proves too large or the load is refused, so later
    // calls count from the first song as well.
    if (mChosenSong == -1)
        mChosenSong = 0;
    const int first = songRows[static_cast<std::size_t>(mChosenSong)];
    // Every song row met on the way from the chosen song to the target pushes the target one
    // further; songs come in row order, so one pass counts them all.
    int target = first + number;
    // With songs at rows 0 and 3 of five entries, the first song chosen and number 2, target
    // starts at 2, row 0 moves it to 3 and row 3 to 4, the second song's first preset. The
    // comparison has to use the growing target: against the starting 2, row 3 would be missed and
    // the song's own row chosen. A song without presets is stepped over in the same way.
    for (const int row : songRows)
        if (row >= first && row <= target)
            ++target;
    // Number 3 in that example ends at 5, past the last entry, and is refused.
    if (target >= static_cast<int>(entries.size()))
        return false;
    return SelectEntry(target, false);
}

std::vector<PlaylistPreset> IPlaylistController::GetPresetsOfEntries(const std::set<int>& indices) const
{
    // The entries are fetched once, and indices left over from a longer playlist are skipped. The
    // set gives the ascending order and keeps an entry from appearing twice.
    const std::vector<PlaylistModel::PlaylistEntry> entries = GetCurrentEntries();
    std::vector<PlaylistPreset> presets;
    for (const int index : indices)
        if (index >= 0 && index < static_cast<int>(entries.size()))
            presets.push_back(entries[static_cast<std::size_t>(index)].mPreset);
    return presets;
}

void IPlaylistController::LoadPlaylists()
{
    // Cleared first, so a query that fails leaves no playlists of an earlier read behind.
    // References into the list do not survive this call.
    mPlaylists.clear();
    mBrowser.GetModel().GetDatabase().query(
        "SELECT p.name, p.idx FROM Playlists_V2 p WHERE instrument_key = ?1 ORDER BY p.idx", {InstrumentKey()},
        [this](const StatementRow& row) { mPlaylists.push_back({std::string(row.Text(0)), Number(row, 1)}); });
}

void IPlaylistController::ReloadPlaylists()
{
    // The list is read before the refresh is posted, so the menu's task and any later highlight
    // find the new rows.
    LoadPlaylists();
    PostMenuRefresh(true);
    // A hardware controller browsing the playlists walks them as they now are.
    mBrowser.RefreshPlaylistsFilter();
}

PlaylistListEntry IPlaylistController::GetPlaylist(int position) const
{
    // The position counts places in the list as last read; it is not the idx stored with a
    // playlist.
    if (position >= 0 && position < static_cast<int>(mPlaylists.size()))
        return mPlaylists[static_cast<std::size_t>(position)];
    NORVANE_LOG("playlists", CLog::Error, kPlaylistModelErrorPrefix, "GetPlaylist() called with argument ", position,
                " when there is only ", mPlaylists.size(), " playlists.");
    return {};
}

PlaylistListEntry IPlaylistController::GetPlaylist(const std::string& name) const
{
    const auto found = std::find_if(mPlaylists.begin(), mPlaylists.end(),
                                    [&name](const PlaylistListEntry& entry) { return entry.mName == name; });
    if (found != mPlaylists.end())
        return *found;
    NORVANE_LOG("playlists", CLog::Error, kPlaylistModelErrorPrefix, "GetPlaylist() called with argument ", name,
                " which does not exist.");
    return {};
}

bool IPlaylistController::PlaylistExists(const std::string& name) const
{
    // Asks the database and not mPlaylists, so the answer does not depend on when the list was
    // last loaded.
    return !mBrowser.GetModel().GetPlaylistKey(name, InstrumentKey()).empty();
}

std::string IPlaylistController::GetNextDefaultPlaylistName() const
{
    // The singular word is the stem of the name, so a model that overrides GetPlaylistWord gets
    // its defaults in its own words.
    return PlaylistController(mBrowser).GetNextFreePlaylistName(GetPlaylistWord(false));
}

std::string IPlaylistController::GetNextDefaultSongName(const std::string& playlist) const
{
    return PlaylistController(mBrowser).GetNextFreeSongName(playlist, GetSongWord(false));
}

bool IPlaylistController::GetSongs(const std::string& name, std::vector<Song>& songs) const
{
    if (name.empty())
        return false;
    // Songs are appended to what the caller passed in. If two were there already, only those from
    // index 2 on get their presets read below.
    const std::size_t first = songs.size();
    const int result = mBrowser.GetModel().GetDatabase().query(
        "SELECT ps.idx, ps.name, ps.key_id FROM Playlist_Songs ps INNER JOIN Playlists_V2 p"
        " ON p.key_id = ps.playlist_key WHERE p.name = ?1 AND p.instrument_key = ?2 ORDER BY ps.idx ASC",
        {name, InstrumentKey()}, [&](const StatementRow& row) {
            if (row.Count() < 3)
                return;
            Song song;
            song.mIdx = Number(row, 0);
            // The row key is kept because the presets are looked up by it; neither name nor idx is
            // used for that.
            song.mKey = Number(row, 2);
            song.mName = row.Text(1);
            songs.push_back(std::move(song));
        });
    // The presets are read once the songs' statement is done: its connection is then free.
    for (std::size_t i = first; i < songs.size(); ++i)
        songs[i].mPresets = GetPresets(name, songs[i].mKey);
    // Reports the songs' statement alone, where 0 means success. A failure while reading presets
    // does not show in it.
    return result == 0;
}

std::vector<PlaylistPreset> IPlaylistController::GetPresets(const std::string& name, std::int32_t songKey) const
{
    // The order of the texts follows ?1, ?2 and ?3 of the statement; the song's key is bound as
    // text like the others.
    return QueryPresets(kPresetsOfSong, {name, InstrumentKey(), std::to_string(songKey)});
}

std::vector<PlaylistPreset> IPlaylistController::QueryPresets(const std::string& sql,
                                                              const std::vector<std::string>& parameters) const
{
    std::vector<PlaylistPreset> presets;
    mBrowser.GetModel().GetDatabase().query(sql, parameters, [this, &presets](const StatementRow& row) {
        // Columns are taken by position, 0 to 13, so a statement with fewer gives no presets at
        // all. A column added or moved in the SELECT has to be followed here.
        if (row.Count() < 14)
            return;
        PlaylistPreset preset;
        preset.mIdx = Number(row, 0);
        preset.mName = row.Text(1);
        preset.mFilePath = row.Text(2);
        preset.mType = row.Text(3);
        preset.mSubtype = row.Text(4);
        preset.mInstrumentKey = Number(row, 5);
        preset.mSongIdx = Number(row, 6);
        preset.mSongName = row.Text(7);
        preset.mUuid = row.Text(8);
        preset.mInstrumentKeyPart1 = Number(row, 9);
        preset.mInstrumentKeyPart2 = Number(row, 10);
        preset.mInstrumentVersion = row.Text(11);
        preset.mInstrumentVersionPart1 = row.Text(12);
        preset.mInstrumentVersionPart2 = row.Text(13);
        // Comes last because the check is handed the record with its path, keys and versions
        // filled in. The answer is a snapshot from the time of reading.
        preset.mAvailable = CanLoadPlaylistPreset(mBrowser, preset);
        presets.push_back(std::move(preset));
    });
    return presets;
}

std::string IPlaylistController::GetPlaylistInfo(const std::string& name) const
{
    if (name.empty())
        return {};
    // The database's mirror of the playlist: reading its file here could make it again.
    PresetBrowserModel& model = mBrowser.GetModel();
    const std::string key = model.GetPlaylistKey(name, InstrumentKey());
    if (key.empty())
        return {};
    std::size_t songs = 0;
    model.GetDatabase().query("SELECT COUNT(*) FROM Playlist_Songs WHERE playlist_key = ?1", {key},
                              [&songs](const StatementRow& row) { songs = static_cast<std::size_t>(row.Int64(0)); });
    // The plural is used for every count but one: "0 Songs", "1 Song", "2 Songs".
    std::string info = std::to_string(songs) + " " + GetSongWord(songs != 1) + " - Last updated on ";
    const std::string stored = model.GetPlaylistLastChange(key);
    // A time that cannot be shown is logged, and the text is still returned, ending after "on ".
    if (const std::optional<std::string> time = FormatLocalTime(stored))
        info += *time;
    else
        NORVANE_LOG("playlists", CLog::Error, kPlaylistModelErrorPrefix,
                    "GetCurrentPlaylistInfo() could not get the right time: \"", stored, "\" is not a time to show");
    return info;
}

void IPlaylistController::ExitPlaylists()
{
    // Cleared before the refresh is posted, so the menu lays itself out with the playlists already
    // closed.
    mOpenPlaylists = false;
    if (mMenu != nullptr)
        PostMenuRefresh(false);
}

void IPlaylistController::ForgetCopiedElements(const std::vector<std::string>& uuids)
{
    // Matched by uuid, so another copied entry with the same preset name stays on the clipboard.
    std::erase_if(mCopied, [&uuids](const PlaylistModel::PlaylistEntry& copied) {
        return std::find(uuids.begin(), uuids.end(), copied.mPreset.mUuid) != uuids.end();
    });
}

void IPlaylistController::FollowDelete(const std::string& name)
{
    // With no playlist current the current name is empty too, so without the first test an empty
    // name would match and the views would be told of a change for nothing.
    if (!name.empty() && GetCurrentPlaylistName() == name)
        SetPlaylist({});
}

void IPlaylistController::NotifyPlaylistUpdated() const
{
    ForEachView([](IView& view) { view.OnPlaylistUpdated(); });
}

void IPlaylistController::NotifyPlaylistRenamed(const std::string& oldName, const std::string& newName) const
{
    // The names can be captured by reference because ForEachView has made every call by the time
    // it returns; a posted task would need copies.
    ForEachView([&](IView& view) { view.OnPlaylistRenamed(oldName, newName); });
}

void IPlaylistController::NotifyCurrentEntryChanged(int entry) const
{
    ForEachView([entry](IView& view) { view.OnCurrentEntryChanged(entry); });
}

void IPlaylistController::NotifyScrollToEntry(int entry) const
{
    ForEachView([entry](IView& view) { view.ScrollToEntry(entry); });
}

void IPlaylistController::NotifySelectEntry(int entry) const
{
    // This is the views' SelectEntry, which announces the focused entry, and not the model's
    // method of the same name, which makes an entry current.
    ForEachView([entry](IView& view) { view.SelectEntry(entry); });
}

} // namespace Norvane::JuceNorvaneLib
