#include "UserPresets/PlaylistController.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "UserPresets/IPlaylistHost.h"
#include "UserPresets/LivePlaylist.h"
#include "UserPresets/PlaylistFile.h"
#include "UserPresets/PlaylistLegacyImporter.h"

#include "CLog.h"
#include "CSingleton.h"
#include "PresetFolderNames.h"

#include <filesystem>

namespace Norvane::JuceNorvaneLib {

namespace fs = std::filesystem;

namespace {
constexpr const char* kOwnInstrument = kPlaylistInstrument;

// Registers a copy as a hidden preset row, so that the playlist's mirror finds its key: the scan
// that would index it comes later in the same fill.
void RegisterCopy(IPlaylistHost& browser, const std::string& path)
{
    PresetData data;
    if (!PresetData::ReadPresetFile(path, data, 0))
        return;
    PresetBrowserModel& model = browser.GetModel();
    if (!browser.AddOrUpdatePreset(data.mId, path, 0, false))
        return;
    const std::string key = model.GetPresetKey(path);
    if (!key.empty())
        model.GetDatabase().execute("UPDATE Preset_Id SET hide_in_browser = 1 WHERE key_id = " + SqlKey(key));
}
} // namespace

PlaylistController::PlaylistController(IPlaylistHost& browser)
    : mBrowser(browser), mAlive(std::make_shared<PlaylistController*>(this))
{
}

PlaylistController::PlaylistController(IPlaylistHost& browser, const IPlaylistController& words)
    : mBrowser(browser), mWords(&words), mAlive(std::make_shared<PlaylistController*>(this))
{
}

const IPlaylistController& PlaylistController::Words() const
{
    return mWords != nullptr ? *mWords : mBrowser.GetLivePlaylist();
}

PlaylistController::~PlaylistController()
{
    mStopImport->store(true);
    mAlive.reset();
    if (mImportWorker.joinable())
        mImportWorker.join();
    if (mHiddenImportRows.empty())
        return;
    // Never waited for: while another instance holds the index, the rows stay for the next open, which removes them.
    const DatabaseWaitLimit noWait(std::chrono::milliseconds(0));
    if (!PlaylistFile::ForgetHiddenRows(mBrowser.GetModel(), kOwnInstrument, mHiddenImportRows))
        NORVANE_LOG("playlists", CLog::Error, "The hidden rows of a stopped playlist import stay until the next start");
}

void PlaylistController::CreateLegacyPlaylists(const std::map<std::string, std::vector<PlaylistSong>>& playlists)
{
    // The projects' folder is gone by now: the user learns of a playlist left unwritten, and where its projects are.
    const auto tell = [this](const std::string& name, const std::string& reason) {
        mBrowser.KeepForUser("The playlist \"" + name + "\" of an earlier version could not be written (" + reason +
                             "). Its projects are kept in " + PlaylistLegacyImporter::GetBackupPath() + ".");
    };
    for (const auto& [name, songs] : playlists)
    {
        try
        {
            PlaylistFile file(name, kOwnInstrument, mBrowser, mBrowser.GetModel(), true, false);
            for (const PlaylistSong& song : songs)
            {
                std::vector<PlaylistFile::FoundCopy> copies;
                for (const PlaylistSongPreset& preset : song.presets)
                    copies.emplace_back(preset.identifier, preset.path);
                file.AddPresets(song.name, copies);
                for (const auto& [uuid, path] : copies)
                    RegisterCopy(mBrowser, path);
            }
            // Its folder was made for it by the conversion: the file never goes over one another instance put there.
            if (!file.SaveNew(true))
                tell(name, "its file or its rows were refused");
        }
        catch (const std::exception& e)
        {
            NORVANE_LOG("playlists", CLog::Error, "Couldn't create playlist ", name, ": ", e.what());
            tell(name, e.what());
        }
    }
}

void PlaylistController::RemoveMissingPlaylists()
{
    // Only this instrument's rows: another instrument's playlists live in folders that instrument
    // names itself (the table's names need not be its folder's), so judging them from here would
    // drop rows whose folder is there and that instrument would add again at its next fill.
    PresetBrowserModel& model = mBrowser.GetModel();
    // What an import stopped or cut short between the parts of its rows left: never listed, gone now.
    if (!PlaylistFile::ForgetAllHiddenRows(model, kOwnInstrument))
        NORVANE_LOG("playlists", CLog::Error, "The hidden rows of an unfinished playlist import stay until the next start");
    struct Row
    {
        std::string key;
        std::string name;
    };
    std::vector<Row> rows;
    const std::string instrumentKey =
        std::to_string(static_cast<std::uint32_t>(GetInstrumentIdFromName(kOwnInstrument)));
    model.GetDatabase().query("SELECT key_id, name FROM Playlists_V2 WHERE instrument_key = ?1", {instrumentKey},
                              [&rows](const StatementRow& row) {
                                  rows.push_back({std::string(row.Text(0)), std::string(row.Text(1))});
                              });
    const fs::path playlists = fs::path(model.GetPresetsFolder()) / kOwnInstrument / PlaylistsFolderName;
    for (const Row& row : rows)
    {
        std::error_code error;
        if (fs::exists(playlists / row.name, error))
            continue;
        ScopedTransaction transaction(model.GetDatabase());
        const std::string key = SqlKey(row.key);
        model.GetDatabase().execute("DELETE FROM Playlists_V2 WHERE key_id = " + key);
        model.GetDatabase().execute("DELETE FROM Playlist_Songs WHERE playlist_key = " + key);
        model.GetDatabase().execute("DELETE FROM Playlist_Presets WHERE playlist_key = " + key);
        transaction.Commit();
    }
}

} // namespace Norvane::JuceNorvaneLib
