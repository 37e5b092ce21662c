#include "UserPresets/PlaylistFile.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/PresetBrowserModel.h"
#include "PresetBrowser/PresetQuery.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib {

namespace fs = std::filesystem;
using PresetQuery::Quote;

namespace {
CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

void RequirePlainName(const std::string& name, const char* what)
{
    if (!IsPlainFileName(name))
        throw std::invalid_argument(std::string("refused ") + what + " name: " + name);
}

std::string InstrumentKeyText(const std::string& instrument)
{
    return std::to_string(static_cast<std::uint32_t>(GetInstrumentIdFromName(instrument)));
}
} // namespace

bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

PlaylistFile::PlaylistFile(const std::string& name, const std::string& instrument, Browser::PresetBrowserController& controller,
                           PresetBrowserModel& model, bool local, bool keepIndices)
    : JsonFile(&controller, &model), mPresetsFolder(model.GetPresetsFolder()), mLocal(local), mKeepIndices(keepIndices)
{
    RequirePlainName(name, "playlist");
    RequirePlainName(instrument, "instrument");
    mStem = name;
    mPath = fs::weakly_canonical(fs::path(mPresetsFolder) / instrument / "Playlists" / name / (name + ".json")).string();
    mData = {};
    ParseJsonFile(JsonData::ReadPlaylist);
    if (mDocument.is_null())
        mData = {2, name, instrument, {}, 0};
    else if (!mKeepAsideBeforeWrite && (mData.name != name || mData.instrument != instrument))
    {
        // A file that names another playlist or instrument (one copied or renamed by hand, or a
        // name in another case) keeps its songs here, but the user's bytes are kept aside before
        // the first write puts the names right.
        mKeepAsideBeforeWrite = true;
        Log().Log("playlists", CLog::Error, "Repaired the playlist file ", mPath);
    }
    const std::int32_t fileVersion = mData.version;
    mData.version = 2;
    mData.name = mStem;
    mData.instrument = instrument;

    const std::string instrumentKey = InstrumentKeyText(instrument);
    const std::string lookUp =
        "SELECT key_id FROM Playlists_V2 WHERE name = " + Quote(mStem) + " AND instrument_key = " + instrumentKey;
    mPlaylistKey = mModel->QuerySingle(lookUp);
    if (mPlaylistKey.empty())
    {
        // A new playlist goes last among the instrument's playlists.
        if (mDocument.is_null() || fileVersion < 2)
            mData.idx = std::atoi(
                mModel->QuerySingle("SELECT count(*) FROM Playlists_V2 WHERE instrument_key = " + instrumentKey).c_str());
        mModel->GetDatabase().execute("INSERT OR IGNORE INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES (" +
                                      Quote(mStem) + ", " + instrumentKey + ", " + std::to_string(mData.idx) + ", " +
                                      NowSecondsText() + ")");
        mPlaylistKey = mModel->QuerySingle(lookUp);
    }
    for (const JsonData::Song& song : mData.songs)
        RegisterSongRow(song);
}

std::string PlaylistFile::GetPlaylistFolder() const
{
    return (fs::path(mPresetsFolder) / mData.instrument / "Playlists" / mData.name).string();
}

void PlaylistFile::RegisterSongRow(const JsonData::Song& song)
{
    mModel->GetDatabase().execute("INSERT OR IGNORE INTO Playlist_Songs (playlist_key, name, idx) VALUES (" +
                                  SqlKey(mPlaylistKey) + ", " + Quote(song.name) + ", " + std::to_string(song.idx) +
                                  ")");
}

JsonData::Song* PlaylistFile::FindSong(const std::string& name)
{
    const auto it = std::find_if(mData.songs.begin(), mData.songs.end(),
                                 [&](const JsonData::Song& song) { return song.name == name; });
    return it == mData.songs.end() ? nullptr : &*it;
}

JsonData::Song& PlaylistFile::AddSong(const std::string& name, int index)
{
    RequirePlainName(name, "song");
    JsonData::Song& song = mData.songs.emplace_back();
    song.name = name;
    song.idx = index < 0 ? static_cast<std::int32_t>(mData.songs.size() - 1) : index;
    fs::create_directories(fs::path(GetPlaylistFolder()) / name);
    RegisterSongRow(song);
    return song;
}

bool PlaylistFile::ConvertPresetToPlaylistPreset(PresetData& data, const std::string& source,
                                                 const std::string& destination)
{
    if (!PresetData::ReadPresetFile(source, data, PresetData::UpgradeOnRead))
    {
        Log().Log("internal", CLog::Error, "Preset ", source, " could not be read");
        return false;
    }
    PresetDataId& id = data.mId;
    if (id.mIsFactory)
    {
        id.mOriginalPackName = id.mBank;
        id.mOriginalPresetName = id.mName;
        id.mOriginalFactory = true;
    }
    id.mPlaylistPreset = 1;
    id.mIsFactory = false;
    id.mIsFavorite = false;
    id.mBank = "User";
    if (id.mInstrument == TimbrehallId)
    {
        for (PresetDataId& child : data.mChildren)
        {
            child.mIsFactory = false;
            child.mBank = "User";
            child.mPlaylistPreset = 1;
        }
        Log().Log("playlists", CLog::Warning, "[Playlist] Convert preset ", id.mName,
                  " from a (by mistake) Timbrehall preset to a ", mData.instrument, " preset.");
        if (!data.ConvertTimbrehallSlotToPluginSingle(1, true))
            return false;
    }
    if (!PresetData::SaveToFileFromFullPath(data, destination))
    {
        Log().Log("internal", CLog::Error, "Preset ", destination, " could not be written");
        return false;
    }
    return true;
}

void PlaylistFile::AddPresets(const std::string& songName, const std::vector<FoundCopy>& copies)
{
    JsonData::Song* found = FindSong(songName);
    JsonData::Song& song = found != nullptr ? *found : AddSong(songName, -1);
    // AddSong may have moved the songs: keep the index, not the reference, across conversions.
    const auto songIndex = static_cast<std::size_t>(&song - mData.songs.data());
    for (const auto& [uuid, path] : copies)
    {
        const std::string relative = mModel->GetRelativePresetPath(path, true);
        const bool present = std::any_of(mData.songs.begin(), mData.songs.end(), [&](const JsonData::Song& s) {
            return std::any_of(s.presets.begin(), s.presets.end(),
                               [&](const JsonData::PlaylistPreset& p) { return p.path == relative; });
        });
        if (present)
            continue;
        PresetData data;
        if (mLocal && !ConvertPresetToPlaylistPreset(data, path, path))
            continue;
        JsonData::Song& target = mData.songs[songIndex];
        target.presets.push_back(
            {fs::path(path).filename().string(), uuid, relative, static_cast<std::int32_t>(target.presets.size())});
    }
}

std::vector<std::vector<std::string>> PlaylistFile::CheckPresets()
{
    std::vector<std::vector<std::string>> keys;
    for (JsonData::Song& song : mData.songs)
    {
        std::vector<std::string>& songKeys = keys.emplace_back();
        std::vector<JsonData::PlaylistPreset> kept;
        for (JsonData::PlaylistPreset& entry : song.presets)
        {
            const std::string full = mPresetsFolder + entry.path;
            const std::string key = mModel->GetPresetKey(full);
            std::error_code error;
            // A copy that is there stays even while it has no row yet (a database rebuilt since,
            // a fill still running): the index leaves it out until the scan has indexed it.
            if (fs::exists(full, error) || (!mLocal && !key.empty()))
            {
                songKeys.push_back(key);
                kept.push_back(std::move(entry));
                continue;
            }
            Log().Log("playlists", CLog::Error, "[PlaylistFile::CheckPresets] Couldn't find preset key or file : ", full);
            if (!key.empty())
                mController->DeletePreset(full);
        }
        const bool removed = kept.size() != song.presets.size();
        song.presets = std::move(kept);
        if (removed && !mKeepIndices)
            for (std::size_t i = 0; i < song.presets.size(); ++i)
                song.presets[i].idx = static_cast<std::int32_t>(i);
    }
    return keys;
}

bool PlaylistFile::UpdateDatabase()
{
    const std::vector<std::vector<std::string>> keys = CheckPresets();
    Database& database = mModel->GetDatabase();
    ScopedTransaction transaction(database);
    database.execute("DELETE FROM Playlist_Presets WHERE playlist_key = " + SqlKey(mPlaylistKey));
    std::string values;
    for (std::size_t s = 0; s < mData.songs.size(); ++s)
    {
        const JsonData::Song& song = mData.songs[s];
        if (song.presets.empty())
            continue;
        values.reserve(values.size() + 42 * song.presets.size());
        const std::string songKey = mModel->QuerySingle("SELECT key_id FROM Playlist_Songs WHERE playlist_key = " +
                                                        SqlKey(mPlaylistKey) + " AND name = " + Quote(song.name));
        for (std::size_t p = 0; p < song.presets.size(); ++p)
            if (!keys[s][p].empty())
                values += "(" + SqlKey(keys[s][p]) + ", " + SqlKey(mPlaylistKey) + ", " + SqlKey(songKey) + ", " +
                          std::to_string(song.presets[p].idx) + ", " + Quote(song.presets[p].uuid) + "),";
    }
    bool ok = true;
    if (!values.empty())
    {
        values.pop_back();
        ok = database.execute("INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, idx, uuid) VALUES " +
                              values) == 0;
    }
    if (ok)
        ok = !transaction.Began() || transaction.Commit();
    return ok;
}

bool PlaylistFile::Save(bool updateDatabase)
{
    if (updateDatabase && !UpdateDatabase())
        return false;
    Log().Log("playlists", CLog::Info, "Saving playlist ", mData.name);
    return SerializeJsonFile();
}

} // namespace Norvane::JuceNorvaneLib
