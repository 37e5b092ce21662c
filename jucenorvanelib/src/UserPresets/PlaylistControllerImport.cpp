#include "UserPresets/PlaylistController.h"

#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/PresetBrowserModel.h"
#include "UserPresets/PlaylistFile.h"
#include "UserPresets/PlaylistImport.h"

#include "CLog.h"
#include "CSingleton.h"
#include "PresetFolderNames.h"

#include <juce_events/juce_events.h>

#include <filesystem>

namespace Norvane::JuceNorvaneLib {

namespace fs = std::filesystem;

namespace {
constexpr const char* kInstrument = kPlaylistInstrument;

// One import in the whole process: two would race for the same free playlist name.
std::atomic<bool> gImportRunning{false};

PlaylistController::ImportResult RunImport(const std::string& archivePath, const std::string& presetsFolder)
{
    // A scratch folder of its own, so that nothing another import or the database fill left in
    // "tmp" is taken in, and nothing of theirs is deleted.
    const fs::path scratch = fs::path(presetsFolder) / TempFolderName / ("playlist-import-" + MakePlaylistUuid());
    PlaylistController::ImportResult result;
    try
    {
        juce::FileInputStream in{juce::File(archivePath)};
        const PlaylistImport::Outcome unpacked =
            PlaylistImport::UnpackArchive(in.openedOk() ? &in : nullptr, scratch.string());
        if (!unpacked.mOk)
            result.mError = unpacked.mError;
        else
        {
            const PlaylistImport::Outcome placed = PlaylistImport::PreparePlaylist(
                scratch.string(), fs::path(archivePath).stem().string(), unpacked.mName, presetsFolder, kInstrument);
            result = {placed.mOk, placed.mName, placed.mError};
        }
    }
    catch (const std::exception& e)
    {
        result = {false, {}, std::string("The playlist could not be imported: ") + e.what()};
    }
    std::error_code error;
    fs::remove_all(scratch, error);
    return result;
}
} // namespace

bool PlaylistController::Import(const std::string& archivePath, ImportDone done, std::string& error)
{
    if (!juce::File(archivePath).existsAsFile())
    {
        error = "The playlist file could not be found.";
        return false;
    }
    bool expected = false;
    // Until its completion has run here, an import still counts as running.
    if (mImporting || !gImportRunning.compare_exchange_strong(expected, true))
    {
        error = "A playlist is being imported. Please wait until it has finished.";
        return false;
    }
    if (mImportWorker.joinable())
        mImportWorker.join();
    mImporting = true;
    std::weak_ptr<PlaylistController*> alive = mAlive;
    const std::string presetsFolder = mBrowser.GetModel().GetPresetsFolder();
    mImportWorker = std::thread([alive, archivePath, presetsFolder, done = std::move(done)] {
        const ImportResult result = RunImport(archivePath, presetsFolder);
        gImportRunning = false;
        // Never waits for the message thread: the completion is posted and the worker ends.
        juce::MessageManager::callAsync([alive, result, done] {
            if (const auto self = alive.lock())
                (*self)->FinishImport(result, done);
        });
    });
    return true;
}

PlaylistController::ImportResult PlaylistController::UnpackImport(const std::string& archivePath,
                                                                 const std::string& presetsFolder)
{
    if (!juce::File(archivePath).existsAsFile())
        return {false, {}, "The playlist file could not be found."};
    bool expected = false;
    if (!gImportRunning.compare_exchange_strong(expected, true))
        return {false, {}, "A playlist is being imported. Please wait until it has finished."};
    ImportResult result = RunImport(archivePath, presetsFolder);
    gImportRunning = false;
    return result;
}

PlaylistController::ImportResult PlaylistController::IndexImport(const ImportResult& unpacked)
{
    ImportResult result = unpacked;
    FinishImport(unpacked, [&result](const ImportResult& indexed) { result = indexed; });
    return result;
}

void PlaylistController::FinishImport(const ImportResult& worker, const ImportDone& done)
{
    mImporting = false;
    ImportResult result = worker;
    if (result.mOk)
    {
        try
        {
            PlaylistFile file(result.mName, kInstrument, mBrowser, mBrowser.GetModel(), true, false);
            file.RegisterCopies();
            file.UpdateDatabase();
        }
        catch (const std::exception& e)
        {
            result = {false, result.mName, std::string("The imported playlist could not be indexed: ") + e.what()};
        }
    }
    CSingleton<CLog>::GetInstance().Log("playlists", result.mOk ? CLog::Info : CLog::Error, "Playlist import ",
                                        result.mOk ? "done: " + result.mName : "failed: " + result.mError);
    if (done)
        done(result);
}

} // namespace Norvane::JuceNorvaneLib
