// The playlists' reordering by drag and drop: playlists among the instrument's, songs within a
// playlist, presets within and across its songs. All three place what moved right behind the item
// the drag ended after (MoveAfter).

#include "UserPresets/PlaylistController.h"

#include "Preset/InstrumentTable.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "UserPresets/IPlaylistHost.h"
#include "UserPresets/LivePlaylist.h"
#include "UserPresets/MoveAfter.h"
#include "UserPresets/PlaylistFile.h"

#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib {

namespace {

std::string OwnInstrumentKey()
{
    return std::to_string(static_cast<std::uint32_t>(GetInstrumentIdFromName(kPlaylistInstrument)));
}

bool NamesHold(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

std::vector<PlaylistController::PlaylistListEntry> PlaylistController::GetPlaylists()
{
    std::vector<PlaylistListEntry> playlists;
    mBrowser.GetModel().GetDatabase().query(
        "SELECT name, idx FROM Playlists_V2 WHERE instrument_key = " + OwnInstrumentKey() + " ORDER BY idx, name",
        [&playlists](const StatementRow& row) {
            playlists.push_back({std::string(row.Text(0)), static_cast<int>(row.Int64(1))});
        });
    return playlists;
}

bool PlaylistController::MovePlaylist(const std::string& name, int position)
{
    std::vector<PlaylistListEntry> playlists = GetPlaylists();
    if (!MoveAfter(playlists, [&name](const PlaylistListEntry& entry) { return entry.mName == name; }, position))
    {
        NORVANE_LOG("playlists", CLog::Error, "Trying to move playlist to invalid index ", position);
        return false;
    }
    // Every playlist takes its place in its file and its row, moved or not.
    bool written = true;
    for (std::size_t i = 0; i < playlists.size(); ++i)
        written = PlacePlaylist(playlists[i].mName, static_cast<std::int32_t>(i)) && written;
    mBrowser.GetLivePlaylist().ReloadPlaylists();
    return written;
}

bool PlaylistController::MovePresets(const std::string& playlist, const std::vector<std::string>& uuids, int position,
                                     std::string& error)
{
    NORVANE_LOG("playlists", CLog::Info, "Order Presets in playlist ", playlist, " moving to index ", position);
    // The refusal is logged here rather than in the edit, so that its line names this function.
    bool outside = false;
    const bool moved = EditPlaylist(playlist, error, [&](PlaylistFile& file) {
        std::vector<PlaylistFile::Row> rows = file.GetRows();
        const auto isMoved = [&](const PlaylistFile::Row& row) { return !row.mIsSong && NamesHold(uuids, row.mUuid); };
        outside = !MoveAfter(rows, isMoved, position);
        if (outside)
        {
            error = "The presets cannot be moved there.";
            return false;
        }
        return file.SetFromRows(rows, error);
    });
    if (outside)
        NORVANE_LOG("playlists", CLog::Error, "Trying to move presets to invalid index ", position);
    return moved;
}

bool PlaylistController::MoveSongs(const std::string& playlist, const std::vector<int>& songs, int position,
                                   std::string& error)
{
    bool outside = false;
    const bool moved = EditPlaylist(playlist, error, [&](PlaylistFile& file) {
        // Songs are told by their place, not their name: two songs of one name move apart.
        std::vector<std::size_t> order(file.mData.songs.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        const auto isMoved = [&](std::size_t song) {
            return std::find(songs.begin(), songs.end(), static_cast<int>(song)) != songs.end();
        };
        outside = !MoveAfter(order, isMoved, position);
        if (outside)
        {
            error = "The songs cannot be moved there.";
            return false;
        }
        return file.ReorderSongs(order, error);
    });
    if (outside)
        NORVANE_LOG("playlists", CLog::Error, "Trying to move songs to invalid index ", position);
    return moved;
}

} // namespace Norvane::JuceNorvaneLib
