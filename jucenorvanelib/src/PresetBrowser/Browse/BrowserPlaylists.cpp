#include "PresetBrowser/Browse/BrowserPlaylists.h"

#include "Database/Database.h"
#include "Database/StatementRow.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetIndex/PresetBrowserModel.h"

#include <algorithm>
#include <filesystem>

namespace Norvane::JuceNorvaneLib {

void BrowserPlaylists::LeavePlaylistMode()
{
    mOpen = false;
    mOpenName.clear();
    mSongs.clear();
    mSong = 0;
    mSelected = nullptr;
}

std::vector<std::string> BrowserPlaylists::GetPlaylistNames() const
{
    std::vector<std::string> names;
    mBrowser.GetModel().GetDatabase().query(
        "SELECT name FROM Playlists_V2 WHERE instrument_key = ?1 ORDER BY idx, key_id", {std::to_string(mInstrument)},
        [&](const StatementRow& row) { names.emplace_back(row.Text(0)); });
    return names;
}

void BrowserPlaylists::OpenPlaylist(const std::string& name)
{
    Database& database = mBrowser.GetModel().GetDatabase();
    std::string key;
    database.query("SELECT key_id FROM Playlists_V2 WHERE name = ?1 AND instrument_key = ?2",
                   {name, std::to_string(mInstrument)}, [&](const StatementRow& row) { key = row.Text(0); });
    if (key.empty())
        return;
    LeavePlaylistMode();
    std::vector<std::string> songKeys;
    database.query("SELECT key_id, name FROM Playlist_Songs WHERE playlist_key = ?1 ORDER BY idx, key_id", {key},
                   [&](const StatementRow& row) {
                       songKeys.emplace_back(row.Text(0));
                       mSongs.push_back({std::string(row.Text(1)), {}});
                   });
    for (std::size_t i = 0; i < songKeys.size(); ++i)
        database.query("SELECT pi.name, pi.file_path FROM Playlist_Presets pp JOIN Preset_Id pi ON pi.key_id = "
                       "pp.preset_key WHERE pp.song_key = ?1 ORDER BY pp.idx",
                       {songKeys[i]}, [&](const StatementRow& row) {
                           mSongs[i].mEntries.push_back({std::string(row.Text(0)), std::string(row.Text(1))});
                       });
    mOpen = true;
    mOpenName = name;
}

std::string BrowserPlaylists::GetCurrentSongName() const
{
    return mSong < mSongs.size() ? mSongs[mSong].mName : std::string();
}

std::vector<std::pair<std::size_t, std::size_t>> BrowserPlaylists::Positions() const
{
    std::vector<std::pair<std::size_t, std::size_t>> positions;
    for (std::size_t song = 0; song < mSongs.size(); ++song)
        for (std::size_t entry = 0; entry < mSongs[song].mEntries.size(); ++entry)
            positions.emplace_back(song, entry);
    return positions;
}

void BrowserPlaylists::SelectFirstPresetEntry()
{
    const auto positions = Positions();
    if (positions.empty())
        return;
    mSong = positions.front().first;
    mSelected = &mSongs[mSong].mEntries[positions.front().second];
}

bool BrowserPlaylists::StepPresetEntry(int direction)
{
    const auto positions = Positions();
    const auto at = std::find_if(positions.begin(), positions.end(), [&](const auto& position) {
        return &mSongs[position.first].mEntries[position.second] == mSelected;
    });
    if (at == positions.end())
    {
        const Entry* before = mSelected;
        SelectFirstPresetEntry();
        return mSelected != before;
    }
    const auto index = static_cast<std::ptrdiff_t>(at - positions.begin()) + (direction < 0 ? -1 : 1);
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(positions.size()))
        return false;
    const auto& [song, entry] = positions[static_cast<std::size_t>(index)];
    mSong = song;
    mSelected = &mSongs[song].mEntries[entry];
    return true;
}

bool BrowserPlaylists::StepSong(int direction, bool wrap)
{
    const auto count = static_cast<std::ptrdiff_t>(mSongs.size());
    // With wrap every other song is tried once, from the neighbour on round the ends.
    for (std::ptrdiff_t offset = 1; offset < count; ++offset)
    {
        std::ptrdiff_t song = static_cast<std::ptrdiff_t>(mSong) + direction * offset;
        if (wrap)
            song = ((song % count) + count) % count;
        else if (song < 0 || song >= count)
            return false;
        if (!mSongs[static_cast<std::size_t>(song)].mEntries.empty())
        {
            mSong = static_cast<std::size_t>(song);
            mSelected = &mSongs[mSong].mEntries.front();
            return true;
        }
    }
    return false;
}

std::string BrowserPlaylists::GetSelectedPath() const
{
    if (mSelected == nullptr)
        return {};
    // The database keeps the copies' paths below the presets folder.
    const std::filesystem::path path(mSelected->mPath);
    return (path.is_absolute() ? path : mBrowser.GetModel().GetPresetsFolder() / path).string();
}

void BrowserPlaylists::LoadSelectedEntry()
{
    if (mSelected == nullptr)
        return;
    mBrowser.LoadPresetFromPath(false, 0, GetSelectedPath(), 0);
}

std::string BrowserPlaylists::GetSelectedLabel() const
{
    return mSelected != nullptr ? mSelected->mName : std::string();
}

} // namespace Norvane::JuceNorvaneLib
