#include "UserPresets/PlaylistController.h"

#include "Database/ScopedUnsyncedCommits.h"
#include "Preset/InstrumentTable.h"
#include "Preset/StepDeadline.h"

#include "UserPresets/IPlaylistHost.h"
#include "UserPresets/LivePlaylist.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "UserPresets/PlaylistFile.h"
#include "UserPresets/PlaylistImport.h"
#include "Streams/DescriptorInputStream.h"

#include "CLog.h"
#include "CSingleton.h"
#include "PresetFolderNames.h"
#include "UserFolder.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <optional>

namespace Norvane::JuceNorvaneLib {

namespace fs = std::filesystem;

namespace {
constexpr const char* kInstrument = kPlaylistInstrument;

// One import in the whole process: two would race for the same free playlist name.
std::atomic<bool> gImportRunning{false};

// The parts in a row that find the playlist file's lock held, or the index written, by another instance before the
// import is refused: at the editor's and the console's pace (kLockRetry apart) about ten seconds, as long as an edit
// waits for the lock.
constexpr int kMostWaitingParts = 200;

// How many entries of the playlist name the index lists.
std::size_t IndexedImportEntries(Database& database, const std::string& name)
{
    std::size_t count = 0;
    database.query("SELECT count(*) FROM Playlist_Presets pp JOIN Playlists_V2 p ON p.key_id = pp.playlist_key"
                   " WHERE p.name = ?1 AND p.instrument_key = ?2",
                   {name, std::to_string(static_cast<std::uint32_t>(GetInstrumentIdFromName(kInstrument)))},
                   [&count](const StatementRow& row) { count = static_cast<std::size_t>(row.Int(0)); });
    return count;
}

std::size_t EntriesOf(const PlaylistFile& file)
{
    std::size_t count = 0;
    for (const JsonData::Song& song : file.mData.songs)
        count += song.presets.size();
    return count;
}

// Whether another connection holds the index for writing now: asked without waiting.
bool IsIndexHeldElsewhere(Database& database)
{
    const DatabaseWaitLimit noWait(std::chrono::milliseconds(0));
    if (database.execute("BEGIN IMMEDIATE") == 0)
        database.execute("ROLLBACK");
    return noWait.MetBusy();
}

// Why an imported playlist is not listed: its files were placed, the index did not take its rows.
// The files stay: the next start's fill finds the playlist's folder and indexes it, so the import
// is not lost, only not listed yet.
std::string DescribeNotIndexed(const std::string& name, const std::string& file, PresetBrowserModel& model,
                               std::string reason = {})
{
    if (reason.empty())
        reason = DiskFullReason(model.GetPresetsFolder());
    if (reason.empty())
        reason = IsIndexHeldElsewhere(model.GetDatabase()) ? "another instance of the instrument holds the index"
                                                           : "the index refused the playlist's rows (the log says why)";
    return "The playlist " + name + " was placed in " + fs::path(file).parent_path().string() +
           ", but the preset browser's index could not take it: " + reason +
           ". Its files stay there, and the instrument indexes them at its next start.";
}

// The indexing lets go of its reading of the placed file (to read it again): the parsed playlist, megabytes for a long
// one, joins what the import is done with (spent), which the caller's thread frees when it reads the file again
// (ReadImportAhead) or at the import's end; the file object itself ends here.
void LetGoOfReading(std::shared_ptr<PlaylistFile>& file, std::shared_ptr<void>& spent)
{
    if (!file)
        return;
    struct Kept
    {
        std::shared_ptr<void> mBefore;
        std::shared_ptr<void> mParsed;
    };
    spent = std::make_shared<Kept>(Kept{std::move(spent), file->TakeParsed()});
    file.reset();
}

std::function<void(const std::string&)>& BeforePlacing()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

// The archive opened once, without waiting: a FIFO or a device named ".nplst" would hold the
// import (and the instance's end, which joins it) for good. Refused with the reason otherwise.
RegularFileHandle OpenArchive(const std::string& archivePath, std::string& error)
{
    RegularFileHandle archive = RegularFileHandle::Open(archivePath, {.maxBytes = PlaylistImport::kMaxArchiveBytes});
    if (archive.IsOpen())
        return archive;
    if (archive.GetRefusal() == FileRefusal::Missing)
        error = "The playlist file could not be found.";
    else if (archive.GetRefusal() == FileRefusal::TooLarge)
        error = archivePath + " is larger than a playlist archive may be (" +
                std::to_string(PlaylistImport::kMaxArchiveBytes >> 20) + " MB)";
    else
        error = archive.Reason(archivePath);
    NORVANE_LOG("playlists", CLog::Error, "Playlist import refused: ", error);
    return archive;
}

PlaylistController::ImportResult Refused(const std::string& reason)
{
    NORVANE_LOG("playlists", CLog::Error, "Playlist import refused: ", reason);
    return {false, {}, "The playlist could not be imported: " + reason};
}

PlaylistController::ImportResult RunImport(RegularFileHandle archive, const std::string& archivePath,
                                           const std::string& presetsFolder, const std::function<bool()>& stop)
{
    // A scratch folder of its own, so that nothing another import or the database fill left in
    // "tmp" is taken in, and nothing of theirs is deleted. Both are opened without following a
    // link and, in a shared root, only when they are the user's; the unpacking then goes through
    // the opened folder itself, so that nothing put in place of "tmp" meanwhile receives a file.
    const UserFolder tmp = UserFolder::Open(presetsFolder, std::string(TempFolderName), {.create = true});
    if (!tmp.IsOpen())
        return Refused(tmp.RefusalReason());
    const std::string scratchName = "playlist-import-" + MakePlaylistUuid();
    PlaylistController::ImportResult result;
    {
        const UserFolder scratch = tmp.OpenFolder(scratchName, {.create = true});
        if (!scratch.IsOpen())
            return Refused(scratch.RefusalReason());
        try
        {
            const std::uint64_t size = archive.GetSize();
            DescriptorInputStream in(archive.Release(), size);
            const PlaylistImport::Outcome unpacked = PlaylistImport::UnpackArchive(&in, scratch.DescriptorPath(), {}, stop);
            if (!unpacked.mOk)
            {
                NORVANE_LOG("playlists", CLog::Error, "[PlaylistController::Import] Couldn't unzip : ", archivePath,
                            " to ", tmp.PathOf(scratchName), " : ", unpacked.mError);
                result.mError = unpacked.mError;
            }
            else
            {
                if (BeforePlacing())
                    BeforePlacing()(tmp.PathOf(scratchName));
                const PlaylistImport::Outcome placed =
                    PlaylistImport::PreparePlaylist(scratch.DescriptorPath(), fs::path(archivePath).stem().string(),
                                                    unpacked.mName, presetsFolder, kInstrument, stop);
                result = {placed.mOk, placed.mName, placed.mError, placed.mLeftOut, placed.mCopies};
            }
        }
        catch (const std::exception& e)
        {
            result = {false, {}, std::string("The playlist could not be imported: ") + e.what()};
        }
    }
    PlaylistImport::RemoveScratchFolder(tmp, scratchName, {.stop = stop});
    return result;
}
} // namespace

bool PlaylistController::Import(const std::string& archivePath, ImportDone done, std::string& error)
{
    RegularFileHandle archive = OpenArchive(archivePath, error);
    if (!archive.IsOpen())
        return false;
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
    // The browser outlives this controller, whose destructor joins the worker.
    IPlaylistHost& browser = mBrowser;
    mImportWorker = std::thread([alive, archive = std::move(archive), archivePath, presetsFolder, &browser,
                                 stop = mStopImport, done = std::move(done)]() mutable {
        const auto stopped = [stop] { return stop->load(); };
        ImportResult result = RunImport(std::move(archive), archivePath, presetsFolder, stopped);
        ReadImportAhead(result, browser, presetsFolder, stopped);
        gImportRunning = false;
        // Never waits for the message thread: the completion is posted and the worker ends.
        juce::MessageManager::callAsync([alive, result = std::move(result), done]() mutable {
            if (const auto self = alive.lock())
                (*self)->ContinueImport(std::move(result), std::move(done));
        });
    });
    return true;
}

void PlaylistController::RunOnImportWorker(std::function<void()> work)
{
    // The worker before has posted its last message and ends.
    if (mImportWorker.joinable())
        mImportWorker.join();
    mImportWorker = std::thread(std::move(work));
}

void PlaylistController::ContinueImport(ImportResult result, ImportDone done)
{
    const bool registering = result.mOk && result.mCopiesRegistered < result.mCopies.size();
    StepDeadline deadline({}, registering ? StepDeadline::kCommittedPart : StepDeadline::kMessageThreadPart);
    const auto more = [&deadline] { return deadline.More(); };
    bool finished = false;
    if (registering)
        RegisterImportedCopies(result, more);
    else
        finished = IndexImportPart(result, more);
    if (!finished && result.mReadWanted)
    {
        // The file read again beside the message thread, as the first time; the next part takes it.
        std::weak_ptr<PlaylistController*> alive = mAlive;
        IPlaylistHost& browser = mBrowser;
        RunOnImportWorker([alive, &browser, presetsFolder = mBrowser.GetModel().GetPresetsFolder(), stop = mStopImport,
                           result = std::move(result), done = std::move(done)]() mutable {
            ReadImportAhead(result, browser, presetsFolder, [stop] { return stop->load(); });
            juce::MessageManager::callAsync([alive, result = std::move(result), done = std::move(done)]() mutable {
                if (const auto self = alive.lock())
                    (*self)->ContinueImport(std::move(result), std::move(done));
            });
        });
        return;
    }
    if (!finished)
    {
        std::weak_ptr<PlaylistController*> alive = mAlive;
        const bool waiting = result.mWaitingForLock;
        auto next = [alive, result = std::move(result), done = std::move(done)]() mutable {
            if (const auto self = alive.lock())
                (*self)->ContinueImport(std::move(result), std::move(done));
        };
        // A lock another instance holds is tried again after a while, not at once in every turn of the thread.
        if (waiting)
            juce::Timer::callAfterDelay(static_cast<int>(kLockRetry.count()),
                                        [next = std::make_shared<decltype(next)>(std::move(next))] { (*next)(); });
        else
            juce::MessageManager::callAsync(std::move(next));
        return;
    }
    if (result.mSpent)
        RunOnImportWorker([spent = std::move(result.mSpent)]() mutable { spent.reset(); });
    if (done)
        done(result);
}

std::string PlaylistController::PlacedFile(const std::string& presetsFolder, const std::string& name)
{
    return (fs::path(presetsFolder) / kInstrument / PlaylistsFolderName / name / (name + ".json")).string();
}

void PlaylistController::RegisterImportedCopies(ImportResult& unpacked, const std::function<bool()>& more)
{
    if (!unpacked.mOk || unpacked.mCopiesRegistered >= unpacked.mCopies.size())
        return;
    unpacked.mWaitingForLock = false;
    PresetBrowserModel& model = mBrowser.GetModel();
    const std::string presetsFolder = model.GetPresetsFolder();
    // Another instance's write is waited for only briefly, all statements together: the part then ends, nothing of
    // it written, and is tried again later.
    const DatabaseWaitLimit limit(StepDeadline::kIndexWait);
    // A part's commit waits neither for the disk nor for a checkpoint of the whole log on the message thread.
    const ScopedUnsyncedCommits unsynced(model.GetDatabase());
    // The write lock first: a copy's row never waits for it, nor is put off for a later write.
    ScopedTransaction transaction(model.GetDatabase(), {.mWriteLockFirst = true});
    if (!transaction.Began() && limit.MetBusy())
    {
        WaitForIndex(unpacked);
        return;
    }
    if (transaction.Refused())
    {
        // Refused for another reason: the copies' rows would each commit on their own, for a half-registered import
        // to be listed. Nothing of the import is listed; its files stay for the next start's fill.
        RefuseImport(unpacked, DescribeNotIndexed(unpacked.mName, PlacedFile(presetsFolder, unpacked.mName), model));
        return;
    }
    unpacked.mIndexBusyParts = 0;
    for (; unpacked.mCopiesRegistered < unpacked.mCopies.size() && more(); ++unpacked.mCopiesRegistered)
        unpacked.mCopyKeys.push_back(PlaylistFile::RegisterCopy(
            mBrowser, model, presetsFolder + unpacked.mCopies[unpacked.mCopiesRegistered]));
    if (transaction.Began())
        transaction.Commit();
}

std::string PlaylistController::DescribeLeftOut(const std::vector<std::string>& leftOut)
{
    if (leftOut.empty())
        return {};
    constexpr std::size_t kNamed = 10;
    std::string text = std::to_string(leftOut.size()) + (leftOut.size() == 1 ? " entry was" : " entries were") +
                       " left out, as " + (leftOut.size() == 1 ? "it names" : "they name") +
                       " no preset copy of the playlist's own: ";
    for (std::size_t i = 0; i < std::min(leftOut.size(), kNamed); ++i)
        text += (i == 0 ? "" : ", ") + PlaylistImport::QuotePathForLog(leftOut[i]);
    if (leftOut.size() > kNamed)
        text += " and " + std::to_string(leftOut.size() - kNamed) + " more";
    return text + ".";
}

PlaylistController::ImportResult PlaylistController::UnpackImport(const std::string& archivePath,
                                                                 const std::string& presetsFolder,
                                                                 const std::function<bool()>& stop)
{
    std::string error;
    RegularFileHandle archive = OpenArchive(archivePath, error);
    if (!archive.IsOpen())
        return {false, {}, error};
    bool expected = false;
    if (!gImportRunning.compare_exchange_strong(expected, true))
        return {false, {}, "A playlist is being imported. Please wait until it has finished."};
    ImportResult result = RunImport(std::move(archive), archivePath, presetsFolder, stop);
    gImportRunning = false;
    return result;
}

void PlaylistController::ReadImportAhead(ImportResult& unpacked, IPlaylistHost& browser,
                                         const std::string& presetsFolder, const std::function<bool()>& stop)
{
    // A reading the indexing let go of is freed here, beside the message thread.
    unpacked.mSpent.reset();
    unpacked.mReadFailure.clear();
    if (!unpacked.mOk || (stop && stop()))
        return;
    try
    {
        unpacked.mReadAhead = std::make_shared<PlaylistFile>(PlaylistFile::ReadBeside{}, unpacked.mName, kInstrument,
                                                             presetsFolder, browser, browser.GetModel());
        return;
    }
    catch (const std::exception& e)
    {
        unpacked.mReadFailure = e.what();
    }
    catch (...)
    {
        unpacked.mReadFailure = "an unknown error";
    }
    NORVANE_LOG("playlists", CLog::Error, "The imported playlist ", unpacked.mName,
                " could not be read: ", unpacked.mReadFailure);
}

void PlaylistController::SetBeforePlacingForTesting(std::function<void(const std::string& scratchFolder)> hook)
{
    BeforePlacing() = std::move(hook);
}

// Where the indexing of an import stands between its parts: the playlist's file opened for reading
// (no lock held), the check of its entries so far, and how often it was read.
struct PlaylistController::ImportIndexing
{
    PlaylistFile::KnownKeys mKnown;
    std::shared_ptr<PlaylistFile> mFile;
    PlaylistFile::EntryCheck mCheck;
    bool mChecked = false;
    // The copies the check found rechecked, in the parts just before the rows are written.
    bool mRechecked = false;
    // The rows written in parts that nobody lists (no lock held), then shown and counted in a part of their own, the
    // only one that holds the file's lock.
    PlaylistFile::HiddenRows mHidden;
    bool mHiddenWritten = false;
    // The rows of copies found gone that the part showing the rows left to the parts after it.
    PlaylistFile::GoneRows mGoneLeft;
    bool mWritten = false;
    // The rows written in the one part that shows them, as before the hidden rows: the index refused a part of the
    // hidden rows twice (another instance's open removes them).
    bool mInOnePart = false;
    bool mHiddenRefused = false;
    int mReads = 0;
    // The parts that found the file's lock held.
    int mLockTries = 0;
};

bool PlaylistController::ForgetHiddenImportRows(ImportIndexing& indexing)
{
    if (!indexing.mHidden.mKey.empty() &&
        !PlaylistFile::ForgetHiddenRows(mBrowser.GetModel(), kInstrument, indexing.mHidden.mKey))
    {
        // Kept: a later part (or the close, or else the next start) deletes them once the index may be written.
        if (DatabaseWaitLimit::MetBusyHere())
            return false;
        NORVANE_LOG("playlists", CLog::Error, "The hidden rows of an imported playlist stay until the next start");
    }
    indexing.mHidden = {};
    indexing.mHiddenWritten = false;
    mHiddenImportRows.clear();
    return true;
}

bool PlaylistController::WaitForIndex(ImportResult& result)
{
    if (++result.mIndexBusyParts < kMostWaitingParts)
    {
        result.mWaitingForLock = true;
        return false;
    }
    if (result.mIndexing)
        ForgetHiddenImportRows(*result.mIndexing);
    PresetBrowserModel& model = mBrowser.GetModel();
    RefuseImport(result, DescribeNotIndexed(result.mName, PlacedFile(model.GetPresetsFolder(), result.mName), model,
                                            "another instance of the instrument kept the index busy"));
    return true;
}

void PlaylistController::RefuseImport(ImportResult& result, std::string error)
{
    auto before = std::make_shared<ImportResult>(std::move(result));
    result = {false, before->mName, std::move(error)};
    // The parsed playlist stays with the result until the part ends, which hands it to the caller (the file objects
    // end there, on this thread); the rest of what the import held goes with it.
    result.mIndexing = std::move(before->mIndexing);
    result.mReadAhead = std::move(before->mReadAhead);
    result.mSpent = std::move(before);
}

PlaylistController::ImportResult PlaylistController::IndexImport(const ImportResult& unpacked)
{
    ImportResult result = unpacked;
    result.mIndexing.reset();
    while (!IndexImportPart(result, [] { return true; }))
    {
    }
    return result;
}

bool PlaylistController::IndexImportPart(ImportResult& result, const std::function<bool()>& more)
{
    // Each part that writes takes the index's write lock first, waiting for another instance only briefly: then the
    // part ends with nothing written (result.mWaitingForLock) and is tried again later.
    const DatabaseWaitLimit limit(StepDeadline::kIndexWait);
    const ScopedUnsyncedCommits unsynced(mBrowser.GetModel().GetDatabase());
    result.mWaitingForLock = false;
    // Held until the end of the part: an outcome given in it lets go of the result's own.
    std::shared_ptr<ImportIndexing> indexing = result.mIndexing;
    const bool done = !result.mOk || IndexEntriesPart(result, more);
    // Counted in a row: a part that wrote, or needed no write, starts the count again.
    if (!limit.MetBusy())
        result.mIndexBusyParts = 0;
    if (!done)
        return false;
    mImporting = false;
    // The parsed file and the rest of the indexing go to the caller, which may free them beside the message thread,
    // whether the import succeeded or not; the file objects themselves end here.
    if (result.mIndexing)
        indexing = std::move(result.mIndexing);
    if (indexing || result.mReadAhead)
    {
        struct Spent
        {
            std::shared_ptr<void> mBefore;
            std::shared_ptr<void> mParsed;
            std::shared_ptr<void> mReadAhead;
            std::shared_ptr<ImportIndexing> mIndexing;
        };
        std::shared_ptr<void> parsed = indexing && indexing->mFile ? indexing->mFile->TakeParsed() : nullptr;
        if (indexing)
            indexing->mFile.reset();
        std::shared_ptr<void> readAhead = result.mReadAhead ? result.mReadAhead->TakeParsed() : nullptr;
        result.mReadAhead.reset();
        result.mSpent = std::make_shared<Spent>(
            Spent{std::move(result.mSpent), std::move(parsed), std::move(readAhead), std::move(indexing)});
    }
    result.mIndexing.reset();
    // The import's last part: what its parts left in the log is checkpointed off this thread.
    mBrowser.GetModel().GetDatabase().CheckpointLater();
    NORVANE_LOG("playlists", result.mOk ? CLog::Info : CLog::Error, "Playlist import ",
                                        result.mOk ? "done: " + result.mName : "failed: " + result.mError);
    // The menu lists it also when the import came from elsewhere (the console).
    if (result.mOk)
        mBrowser.GetLivePlaylist().ReloadPlaylists();
    return true;
}

void PlaylistController::CheckIndexed(ImportResult& result, PlaylistFile& file, bool indexed)
{
    // Rows the index did not take (a copy it could not register included) are no success: the
    // user would look for the playlist, or some of its entries, in vain.
    PresetBrowserModel& model = mBrowser.GetModel();
    if (indexed && IndexedImportEntries(model.GetDatabase(), result.mName) >= EntriesOf(file))
        return;
    RefuseImport(result, DescribeNotIndexed(result.mName, file.GetPath(), model));
    // No row of it stays for the menu to list, empty: the next fill indexes it whole.
    if (!file.ForgetRows())
        NORVANE_LOG("playlists", CLog::Error, "The rows of the playlist ", result.mName,
                    " the index took in part stay until the next fill");
}

bool PlaylistController::IndexEntriesPart(ImportResult& result, const std::function<bool()>& more)
{
    // Another instance that changes the playlist between the parts has it checked again; one that
    // keeps changing it has the import refused after this many reads.
    constexpr int kMostReads = 3;
    PresetBrowserModel& model = mBrowser.GetModel();
    try
    {
        // A playlist left without entries (all of them left out) takes the same parts as any: its songs are written
        // in parts, and the part that lists it tries the file's lock, never waiting for another instance's.
        RegisterImportedCopies(result, [] { return true; });
        if (result.mWaitingForLock || !result.mOk)
            return !result.mOk;
        if (!result.mIndexing)
        {
            result.mIndexing = std::make_shared<ImportIndexing>();
            // The copies' keys were found while they were registered, a part at a time.
            const std::string presetsFolder = model.GetPresetsFolder();
            for (std::size_t i = 0; i < result.mCopyKeys.size(); ++i)
                if (!result.mCopyKeys[i].empty())
                    result.mIndexing->mKnown.emplace(presetsFolder + result.mCopies[i], result.mCopyKeys[i]);
        }
        // Held here: a result given its outcome below lets go of its own.
        const std::shared_ptr<ImportIndexing> indexing = result.mIndexing;
        const std::string placed = PlacedFile(model.GetPresetsFolder(), result.mName);
        if (!indexing->mFile)
        {
            // Rows written from an earlier reading are no longer this file's.
            if (!ForgetHiddenImportRows(*indexing))
                return WaitForIndex(result);
            if (indexing->mReads == kMostReads)
            {
                RefuseImport(result, DescribeNotIndexed(result.mName, placed, model,
                                                        "another instance kept changing the playlist while it was "
                                                        "indexed"));
                return true;
            }
            // Read again: asked of the caller's thread first, as the first read was (a long playlist's parse takes
            // tens of milliseconds); a caller that did not read it (or whose read failed) has it read here.
            if (indexing->mReads > 0 && !result.mReadAhead && !result.mReadWanted)
            {
                result.mReadWanted = true;
                return false;
            }
            result.mReadWanted = false;
            // The caller's thread could not read it: read here it would hold the message thread for tens of
            // milliseconds, likely to fail the same way. Refused with the reason instead.
            if (!result.mReadAhead && !result.mReadFailure.empty())
            {
                RefuseImport(result, DescribeNotIndexed(result.mName, placed, model,
                                                        "its file could not be read (" + result.mReadFailure + ")"));
                return true;
            }
            ++indexing->mReads;
            // Read without its lock: another instance may edit the playlist between the parts. The reads are the
            // worker's, when it made them; the index's part of each is asked here.
            if (result.mReadAhead)
            {
                indexing->mFile = std::move(result.mReadAhead);
                indexing->mFile->LookUpRows();
            }
            else
                indexing->mFile = std::make_shared<PlaylistFile>(result.mName, kInstrument, mBrowser, model, true,
                                                                 false, UserFileAccess::Read);
            result.mReadAhead.reset();
            const PlaylistFile& file = *indexing->mFile;
            indexing->mCheck = {};
            indexing->mChecked = false;
            indexing->mRechecked = false;
            indexing->mWritten = false;
            if (file.GetDocument().is_null() || file.IsRefused())
            {
                RefuseImport(result, "The playlist " + result.mName + " was placed in " +
                                         fs::path(placed).parent_path().string() +
                                         ", but its file was removed or could not be read before the preset "
                                         "browser's index took it.");
                return true;
            }
        }
        PlaylistFile& file = *indexing->mFile;
        if (!indexing->mChecked)
        {
            // The rows are written in a part of their own, the only one that holds the file's lock.
            indexing->mChecked = file.CheckEntriesPart(indexing->mCheck, &indexing->mKnown, more);
            return false;
        }
        // The file is reread when the rows are written, but a copy its check found may have been removed or
        // replaced since (by hand, by another program): the copies are rechecked in the parts just before the rows',
        // and on a change the entries are checked again, a copy gone by then left out and named.
        if (!indexing->mRechecked)
        {
            std::string changed;
            indexing->mRechecked = file.RecheckCopiesPart(indexing->mCheck, more, changed);
            if (!changed.empty())
            {
                NORVANE_LOG("playlists", CLog::Warning, "The copy ", PlaylistImport::QuotePathForLog(changed),
                            " of the playlist ", result.mName,
                            " was removed or replaced while it was indexed: its entries are checked again");
                indexing->mKnown.erase(changed);
                LetGoOfReading(indexing->mFile, result.mSpent);
            }
            return false;
        }
        // The rows are written a part at a time under a playlist row nobody lists, so that no part of a long
        // playlist's write holds the message thread long, nor the file's lock at all.
        if (!indexing->mInOnePart && !indexing->mHiddenWritten)
        {
            const PlaylistFile::HiddenPart part = file.WriteHiddenRowsPart(indexing->mCheck, indexing->mHidden, more);
            if (part == PlaylistFile::HiddenPart::Busy)
                return WaitForIndex(result);
            mHiddenImportRows = indexing->mHidden.mKey;
            if (part == PlaylistFile::HiddenPart::Refused)
            {
                // Read and checked again, the rows written anew in parts (another instance's start removes every
                // hidden row); refused a second time, written as before in the part that shows them.
                ForgetHiddenImportRows(*indexing);
                indexing->mInOnePart = indexing->mHiddenRefused;
                indexing->mHiddenRefused = true;
                LetGoOfReading(indexing->mFile, result.mSpent);
            }
            indexing->mHiddenWritten = part == PlaylistFile::HiddenPart::Done;
            return false;
        }
        if (!indexing->mWritten)
        {
            const PlaylistFile::AsRead taken = file.EditAsRead();
            if (taken == PlaylistFile::AsRead::Held)
            {
                // Never waited for: the thread goes back to the host, and a later part tries again.
                if (++indexing->mLockTries < kMostWaitingParts)
                {
                    result.mWaitingForLock = true;
                    return false;
                }
                ForgetHiddenImportRows(*indexing);
                RefuseImport(result, DescribeNotIndexed(result.mName, placed, model,
                                                        "another instance of the instrument kept the playlists "
                                                        "locked"));
                return true;
            }
            // Taken: a later hold (after a re-read) has its own tries.
            indexing->mLockTries = 0;
            if (taken == PlaylistFile::AsRead::Changed)
            {
                NORVANE_LOG("playlists", CLog::Warning, "The playlist ", result.mName,
                            " changed while it was indexed: its entries are checked again");
                LetGoOfReading(indexing->mFile, result.mSpent);
                return false;
            }
            std::vector<std::string> gone;
            PlaylistFile::CheckedWrite written = PlaylistFile::CheckedWrite::Written;
            if (indexing->mInOnePart)
            {
                gone = file.GoneEntries(indexing->mCheck);
                PlaylistFile::GoneRows goneLeft;
                written = file.UpdateDatabase(indexing->mCheck, goneLeft);
                if (written == PlaylistFile::CheckedWrite::Busy)
                {
                    // The file as it was read, its lock let go: the next part takes both again.
                    file.PutBackAsRead();
                    return WaitForIndex(result);
                }
                // Of very many copies found gone the rows the part left go in the parts after it, as when shown.
                if (written == PlaylistFile::CheckedWrite::Written)
                    indexing->mGoneLeft = std::move(goneLeft);
            }
            else
            {
                gone = indexing->mHidden.mGone;
                const PlaylistFile::Shown shown = file.ShowHiddenRows(indexing->mHidden);
                if (shown == PlaylistFile::Shown::Busy)
                {
                    file.PutBackAsRead();
                    return WaitForIndex(result);
                }
                written = shown == PlaylistFile::Shown::Shown    ? PlaylistFile::CheckedWrite::Written
                          : shown == PlaylistFile::Shown::Outdated ? PlaylistFile::CheckedWrite::Outdated
                                                                   : PlaylistFile::CheckedWrite::Refused;
                if (shown == PlaylistFile::Shown::Shown)
                {
                    indexing->mGoneLeft = std::move(indexing->mHidden.mGoneRows);
                    indexing->mHidden = {};
                    mHiddenImportRows.clear();
                }
                else
                    ForgetHiddenImportRows(*indexing);
            }
            if (written == PlaylistFile::CheckedWrite::Outdated)
            {
                NORVANE_LOG("playlists", CLog::Warning, "The index changed while the playlist ", result.mName,
                            " was indexed: its entries are checked again");
                // Looked up anew: a key found before may be gone.
                indexing->mKnown.clear();
                LetGoOfReading(indexing->mFile, result.mSpent);
                return false;
            }
            // Counted while the lock is held: no other instance's rows are taken for ours, nor taken away.
            CheckIndexed(result, file, written == PlaylistFile::CheckedWrite::Written);
            if (!result.mOk)
                return true;
            result.mLeftOut.insert(result.mLeftOut.end(), std::make_move_iterator(gone.begin()),
                                   std::make_move_iterator(gone.end()));
            // The lock goes with the part; the file's release and the menu's reload come in the next.
            file.LetGoOfLock();
            indexing->mWritten = true;
            return false;
        }
        // Rows of very many copies found gone that the part showing the rows left, in parts of their own; while
        // another instance writes the index they wait, and after as many tries as a lock they are left to the next
        // fill. An index that refuses their transaction for another reason would refuse every try the same way:
        // they are left to the next fill at once (the playlist itself is listed already).
        if (!indexing->mGoneLeft.Done())
        {
            const PlaylistFile::GoneDeletion deleted = file.DeleteGoneRowsPart(indexing->mGoneLeft, more);
            if (deleted == PlaylistFile::GoneDeletion::Deleted)
                indexing->mLockTries = 0;
            else if (deleted == PlaylistFile::GoneDeletion::Busy && ++indexing->mLockTries < kMostWaitingParts)
                result.mWaitingForLock = true;
            else
            {
                NORVANE_LOG("playlists", CLog::Warning, "The rows of copies of the playlist ", result.mName,
                            " found gone stay until the next fill: ",
                            deleted == PlaylistFile::GoneDeletion::Busy ? "another instance kept the index busy"
                                                                        : "the index refused their transaction");
                indexing->mGoneLeft = {};
            }
            return false;
        }
    }
    catch (const std::exception& e)
    {
        if (result.mIndexing)
            ForgetHiddenImportRows(*result.mIndexing);
        NORVANE_LOG("playlists", CLog::Error, "[PlaylistController::Import] Failed to processPresetsFiles : ",
                    e.what());
        RefuseImport(result, std::string("The imported playlist could not be indexed: ") + e.what());
    }
    return true;
}

} // namespace Norvane::JuceNorvaneLib
