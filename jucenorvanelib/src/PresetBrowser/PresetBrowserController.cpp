#include "PresetBrowser/PresetBrowserController.h"

#include "CException.h"
#include "CLog.h"
#include "CTiming.h"
#include "Database/ScopedUnsyncedCommits.h"
#include "Database/StatementRow.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetFile.h"
#include "PresetBrowser/IBrowserPage.h"
#include "PresetFolderNames.h"
#include "PresetIndex/PresetQuery.h"
#include "UserFolder.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <sys/stat.h>
#include <filesystem>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::Browser {

using PresetQuery::Quote;

namespace {

constexpr const char* kCategory = "database";
constexpr int kBusyTimeoutMs = 1000;
// The first look for a background fill's end; later looks come every 5000 ms.
constexpr int kFillCollectMs = 1000;
// How long a call a host waits for may wait for the database in all.
constexpr std::chrono::milliseconds kHostCallWaitLimit{50};
// An instance that finished filling less than this long ago is trusted; one that claimed the
// database longer ago than the stale age is taken to have died.
constexpr std::uint64_t kRecentlyFinishedSeconds = 10;
constexpr std::uint64_t kStaleClaimSeconds = 121;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

std::uint64_t Age(std::uint64_t timestamp)
{
    const std::uint64_t now = NowSeconds();
    return now > timestamp ? now - timestamp : timestamp - now;
}

bool IsCorruptionCode(int code)
{
    // SQLITE_CORRUPT and SQLITE_NOTADB.
    return code == 11 || code == 26;
}

// SQLITE_IOERR and SQLITE_FULL: the index's files could not be read or grown.
bool IsStorageFailureCode(int code)
{
    return (code & 0xFF) == 10 || (code & 0xFF) == 13;
}

// Whether the folder holding the index at databasePath has no room left for the user.
bool IsDiskFull(const std::string& databasePath)
{
    return !DiskFullReason(fs::path(databasePath).parent_path().string()).empty();
}

// Why the index at databasePath could not be used, in the user's words: a full disk when the folder holding it has no
// room left, otherwise the storage's error.
std::string StorageFailureReason(const std::string& databasePath)
{
    const std::string folder = fs::path(databasePath).parent_path().string();
    if (std::string full = DiskFullReason(folder); !full.empty())
        return full;
    return "the disk holding " + folder + " reported an error";
}

// The indexes of this process that a full disk kept from opening at their last try (no room to make their tables, nor
// to read them as they stand). While the disk stays full a try again ends at once, saying so: the engine's failures
// the first try logged (a line for each table it could not make) are not logged again every few seconds.
std::mutex gRoomlessMutex;
std::set<std::string> gRoomless;

void NoteRoomless(const std::string& databasePath, bool roomless)
{
    const std::lock_guard lock(gRoomlessMutex);
    if (roomless)
        gRoomless.insert(databasePath);
    else
        gRoomless.erase(databasePath);
}

bool WasRoomless(const std::string& databasePath)
{
    const std::lock_guard lock(gRoomlessMutex);
    return gRoomless.count(databasePath) != 0;
}

// The file's identity, to tell the file a connection opened from one put in its place since.
std::optional<std::pair<dev_t, ino_t>> FileIdentity(const std::string& path)
{
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return std::pair{status.st_dev, status.st_ino};
}

// The index holds nothing the preset files do not: a file it cannot use is kept aside for
// whoever wants to look at it, and the caller builds it anew. Another instance may have done so
// already since this one opened it; that instance's new file is left alone.
void SetAside(const std::string& path, const std::optional<std::pair<dev_t, ino_t>>& opened, const std::string& why)
{
    if (FileIdentity(path) != opened)
    {
        Log().Log(kCategory, CLog::Notice, "The preset database ", why, "; another instance has replaced it already");
        return;
    }
    // Never over an index kept aside before (another instance's, in the same second): each keeps a name of its own.
    const fs::path file(path);
    const std::string name = file.filename().string();
    const UserFolder folder = UserFolder::Open(file.parent_path().string(), "");
    std::string keptAs;
    if (const FileRefusal kept = folder.KeepAside(name, keptAs); kept != FileRefusal::None)
    {
        Log().Log(kCategory, CLog::Error, "The preset database ", why, "; it could not be kept aside: ", path, " ",
                  DescribeFileRefusal(kept));
        return;
    }
    for (const char* suffix : {"-wal", "-shm"})
        folder.Rename(name + suffix, keptAs + suffix);
    Log().Log(kCategory, CLog::Error, "The preset database ", why, "; kept as ", folder.PathOf(keptAs),
              " and rebuilt from the preset files");
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// What a start writes to the index on the host's thread (its tables where missing, its instruments) does not wait
// for the disk: the index's syncer thread brings the log there after it. A power cut meanwhile may cost what was
// just written, which the next start writes again, never the index's consistency; an index made just now holds
// nothing to lose at all.
ScopedUnsyncedCommits::Options StartCommits(Database& database)
{
    return {.nothingToLose = database.WasMadeNow()};
}

void CheckSchemaUnsynced(PresetBrowserModel& model)
{
    const ScopedUnsyncedCommits unsynced(model.GetDatabase(), StartCommits(model.GetDatabase()));
    model.CheckSchema();
}

} // namespace

std::unique_ptr<PresetBrowserModel> PresetBrowserController::OpenModel(const std::string& path)
{
    auto opened = FileIdentity(path);
    auto model = std::make_unique<PresetBrowserModel>(path, kBusyTimeoutMs);
    const int probe = model->GetDatabase().execute("SELECT count(*) FROM sqlite_master");
    // An index that cannot be read at all now (a full disk) is neither checked nor rebuilt.
    if (IsStorageFailureCode(probe))
        return model;
    if (IsCorruptionCode(probe))
    {
        model.reset();
        SetAside(path, opened, "was damaged (code " + std::to_string(probe) + ")");
        model = std::make_unique<PresetBrowserModel>(path, kBusyTimeoutMs);
        opened = FileIdentity(path);
    }
    CheckSchemaUnsynced(*model);
    // A file of the current version whose tables differ from ours would answer every query with
    // an error for ever. Only a check that met no lock can tell that: a table another instance is
    // still creating is not missing.
    const DatabaseWaitLimit* limit = DatabaseWaitLimit::Current();
    if (limit != nullptr && limit->MetBusy())
        return model;
    const std::optional<std::vector<std::string>> missing = model->FindMissingColumns();
    if (!missing || missing->empty() || model->CountTables() == 0)
        return model;
    model.reset();
    SetAside(path, opened, "lacks columns of the current schema (" + Joined(*missing) + ")");
    model = std::make_unique<PresetBrowserModel>(path, kBusyTimeoutMs);
    CheckSchemaUnsynced(*model);
    return model;
}

std::unique_ptr<PresetBrowserModel> PresetBrowserController::OpenReadOnlyModel(const std::string& path, int result)
{
    const std::string reason = StorageFailureReason(path);
    const std::string refusal = "The preset database " + path + " cannot be read: " + reason;
    if (!IsDiskFull(path))
        throw DatabaseError(result, refusal);
    std::unique_ptr<PresetBrowserModel> model;
    try
    {
        model = std::make_unique<PresetBrowserModel>(path, kBusyTimeoutMs, DatabaseOpenOptions{.mReadOnly = true});
    }
    catch (const DatabaseError& e)
    {
        Log().Log(kCategory, CLog::Error, "The preset database ", path, " could not be read either: ", e.what());
        throw DatabaseDiskFull(reason);
    }
    Database& database = model->GetDatabase();
    // Only an index of the current tables can be read as it stands: any other would have to be rebuilt, which needs
    // room.
    if (database.GetUserVersion() != kSchemaVersion || database.execute("SELECT count(*) FROM Preset_Id") != 0)
        throw DatabaseDiskFull(reason);
    mReadOnlyReason = reason;
    Log().Log(kCategory, CLog::Error, "The preset database ", path, " is only read, its changes refused: ", reason);
    return model;
}

bool PresetBrowserController::TryIndexWritableAgain()
{
    if (!IsIndexReadOnly())
        return true;
    {
        DatabaseWaitLimit limit(kHostCallWaitLimit);
        // The start's checks first, on a model of their own: a file damaged or changed meanwhile is kept aside and
        // made anew, as a start would, before this one's model opens it.
        OpenModel(mModel->GetDatabasePath());
        if (!mModel->GetDatabase().ReopenWritable())
            return false;
        mReadOnlyReason.clear();
        mModel->CheckSchema();
        mModel->MakePresetPathsRelative();
        mModel->RemoveRowsOutsidePresetsFolder();
    }
    Log().Log(kCategory, CLog::Notice, "The preset database ", mModel->GetDatabasePath(), " is writable again");
    Initialize(mFillWanted, mPopulateInBackground.load());
    RefreshPresetList();
    return true;
}

PresetBrowserController::PresetBrowserController(const std::string& databasePath, IPresetManager* manager,
                                                 const std::vector<std::string>& instrumentNames)
    : mManager(manager)
{
    std::random_device device("/dev/urandom");
    mRandom.seed(device());
    if (WasRoomless(databasePath) && IsDiskFull(databasePath))
        throw DatabaseDiskFull(StorageFailureReason(databasePath));
    try
    {
        OpenIndex(databasePath, instrumentNames);
    }
    catch (const DatabaseDiskFull&)
    {
        NoteRoomless(databasePath, true);
        throw;
    }
    NoteRoomless(databasePath, false);
    InitFilters();
}

void PresetBrowserController::OpenIndex(const std::string& databasePath,
                                        const std::vector<std::string>& instrumentNames)
{
    {
        // The host waits for this constructor: a database held locked by another instance or
        // process is treated as not there yet, and the caller tries again later.
        DatabaseWaitLimit limit(kHostCallWaitLimit);
        mModel = OpenModel(databasePath);
        // An index that cannot be read as usual lists nothing and finds no bank: on a full disk SQLite has no room
        // for the memory its connections share. It is read as it stands then, every write refused with the reason.
        if (const int result = mModel->GetDatabase().execute("SELECT count(*) FROM Preset_Id");
            IsStorageFailureCode(result))
        {
            mModel.reset();
            mModel = OpenReadOnlyModel(databasePath, result);
        }
        else if (result != 0 && IsDiskFull(databasePath))
        {
            // No index yet, or one whose tables had to be made anew: the engine made the file but found no room for
            // its tables.
            mModel.reset();
            throw DatabaseDiskFull(StorageFailureReason(databasePath));
        }
        {
            const ScopedUnsyncedCommits unsynced(mModel->GetDatabase(), StartCommits(mModel->GetDatabase()));
            if (!IsIndexReadOnly())
            {
                mModel->MakePresetPathsRelative();
                mModel->RemoveRowsOutsidePresetsFolder();
            }
            RegisterInstruments(instrumentNames);
        }
        // The playlists menu and the default names need the list before any edit reads it again.
        mLivePlaylist.LoadPlaylists();
        if (limit.MetBusy())
            throw DatabaseBusy("The preset database " + databasePath + " is locked by another process");
    }
}

void PresetBrowserController::RegisterInstruments(const std::vector<std::string>& names)
{
    mModel->mInstrumentKeys.clear();
    if (names.empty())
        return;
    Log().Log(kCategory, CLog::Notice, "Adding Instruments : ");
    for (const std::string& name : names)
    {
        std::int32_t id = 0;
        for (std::int32_t candidate = 1; candidate < kInstrumentCount && id == 0; ++candidate)
            if (GetInstrumentName(candidate, true) == name)
                id = candidate;
        for (std::int32_t candidate = 0; candidate < kInstrumentCount && id == 0; ++candidate)
            if (const InstrumentInfo* info = FindInstrumentInfo(candidate); info && info->name == name)
                id = candidate;
        if (id == 0)
        {
            Log().Log(kCategory, CLog::Notice, "No valid instrument id found for instrument: ", name);
            continue;
        }
        const InstrumentInfo* info = FindInstrumentInfo(id);
        if (name.empty())
            throw CException("ERROR: Instrument name is not defined", "PresetBrowser/PresetBrowserModel", 642);
        if (info == nullptr || info->majorVersion == 0)
            throw CException("ERROR: Instrument major version will never be 0", "PresetBrowser/PresetBrowserModel", 645);
        const std::string version = std::to_string(info->majorVersion);
        const std::string category = std::to_string(static_cast<std::uint32_t>(info->category));
        // Lists show an instrument by its short name where the full one is too long.
        const std::string displayName = GetInstrumentDisplayName(id);
        // Every start registers the instrument; a write commits to disk, a read does not, so the
        // row is only written when it differs.
        Database& db = mModel->GetDatabase();
        std::vector<std::string> held;
        db.query("SELECT name, display_name, version, category_id FROM Instruments WHERE key_id = " +
                     std::to_string(id),
                 [&held](const StatementRow& row) {
                     if (held.empty())
                         for (int column = 0; column < row.Count(); ++column)
                             held.emplace_back(row.Text(column));
                 });
        if (held != std::vector<std::string>{info->name, displayName, version, category})
            db.execute("INSERT OR REPLACE INTO Instruments (key_id, name, display_name, version, category_id) VALUES (" +
                       std::to_string(id) + ", " + Quote(info->name) + ", " + Quote(displayName) + ", " + Quote(version) +
                       ", " + category + ")");
        mModel->mInstrumentKeys.push_back(std::to_string(id));
    }
    Log().Log(kCategory, CLog::Notice, "-> success");
}

std::vector<std::string> PresetBrowserController::GetInstrumentKeys() const
{
    return mModel->mInstrumentKeys;
}

PresetBrowserController::~PresetBrowserController()
{
    // A read of result rows beside the message thread ends first: it reads the index this object holds. Whoever
    // waited for its rows hears nothing.
    stopTimer(kResultRowsTimer);
    mWhenRowsShown.clear();
    mPendingResult.reset();
    StopPopulation();
}

void PresetBrowserController::StopPopulation()
{
    stopTimer(0);
    if (mPopulation.valid())
    {
        mStopRequested.store(true);
        try
        {
            mPopulation.get();
        }
        catch (...)
        {
        }
    }
}

std::string PresetBrowserController::OwnFolder() const
{
    return mModel->GetPresetsFolder() + "/" + GetInstrumentName(mOwnInstrument, true);
}

std::string PresetBrowserController::GetDefaultPresetPath() const
{
    const std::string root = mManager != nullptr ? mManager->GetPresetsFolder() : GetPresetsRootFolder();
    const InstrumentInfo* own = FindInstrumentInfo(mOwnInstrument);
    const bool effect = own != nullptr && own->category == InstrumentCategory::Effects;
    // An effect keeps one default per variation, in the bank named after it.
    const std::string bank = effect && !mVariationName.empty() ? mVariationName : std::string(FactoryFolderName);
    return root + "/" + GetInstrumentName(mOwnInstrument, true) + "/" + std::string(FactoryFolderName) + "/" + bank + "/" +
           GetDefaultPresetName();
}

std::string PresetBrowserController::GetUserFolder() const
{
    return OwnFolder() + "/" + std::string(UserFolderName);
}

// ---- life cycle

void PresetBrowserController::Initialize(bool populate, bool inBackground, bool)
{
    mBackground.store(inBackground);
    mPopulateInBackground = inBackground;
    mFillWanted = populate;
    if (populate)
        ClaimAndPopulate(inBackground);
    mIndexVersion = ReadIndexVersion();
}

void PresetBrowserController::ClaimAndPopulate(bool inBackground)
{
    // Every fill starts here: an index that can only be read is filled once it is writable again.
    if (IsIndexReadOnly())
    {
        mBackground.store(false);
        Log().Log(kCategory, CLog::Warning, "The preset database is not filled: ", mReadOnlyReason);
        return;
    }
    if (inBackground)
    {
        // The claim writes and checkpoints the index, which waits for the disk: it is the task's first step, so that
        // the host's thread (initialize, the message thread's turn) never waits for a sync. The timer takes up
        // what the claim decided once the task has ended.
        StartPopulationTask();
        startTimer(0, kFillCollectMs);
        return;
    }
    if (!TakeUpClaim(Claim(false)))
        return;
    populateDatabase();
    // The fill may have made playlists (legacy ones) or dropped those whose folder went, and
    // stored descriptions the filters did not find when they were set up.
    mLivePlaylist.ReloadPlaylists();
    LoadFilterDescriptions();
    if (mFillIncomplete.exchange(false))
    {
        mReleasePending = true;
        startTimer(0, 500);
    }
}

void PresetBrowserController::ReleaseIncompleteFill()
{
    {
        std::optional<DatabaseWaitLimit> limit;
        LimitHostWait(limit);
        if (mModel->SetStatus("DBUpdate", "0") != 0 || (limit && limit->MetBusy()))
        {
            startTimer(0, 500);
            return;
        }
    }
    mReleasePending = false;
    // The "0" just written is this instance's own: the claim must not take it for a fill that
    // finished a moment ago.
    mRefillForced = true;
    const bool inBackground = mPopulateInBackground.load();
    mBackground.store(inBackground);
    ClaimAndPopulate(inBackground);
}

bool PresetBrowserController::RecentFillHasAged()
{
    std::string update;
    std::uint64_t stamp = 0;
    return mModel->GetStatus("DBUpdate", update, stamp) == 0 && (update != "0" || Age(stamp) >= kRecentlyFinishedSeconds);
}

PresetBrowserController::ClaimOutcome PresetBrowserController::Claim(bool inBackground)
{
    // On a thread of the host's the claim waits for another process's lock only briefly: a claim that met it is made
    // again at the timer's next tick.
    std::optional<DatabaseWaitLimit> limit;
    LimitHostWait(limit);
    ClaimOutcome outcome;
    outcome.mFill = ClaimPopulation(inBackground, outcome);
    outcome.mMetBusy = !outcome.mFill && limit && limit->MetBusy();
    return outcome;
}

bool PresetBrowserController::TakeUpClaim(const ClaimOutcome& outcome)
{
    mClaimPending = outcome.mMetBusy;
    // A refill after an incomplete fill stays forced only while its claim meets the lock.
    if (!mClaimPending)
        mRefillForced = false;
    if (outcome.mRescan)
        mRescanPending = true;
    if (outcome.mRetry)
        startTimer(0, 500);
    return outcome.mFill;
}

bool PresetBrowserController::ClaimPopulation(bool inBackground, ClaimOutcome& outcome)
{
    PresetBrowserModel& model = *mModel;
    Database& db = model.GetDatabase();
    std::string previous;
    std::uint64_t timestamp = 0;
    bool readOk = false;
    bool writeOk = false;
    // The "1" stands although the claim failed: written outside a transaction that never began.
    bool strayClaim = false;
    db.Checkpoint(1);
    {
        ScopedTransaction transaction(db);
        readOk = model.GetStatus("DBUpdate", previous, timestamp) == 0;
        if (readOk)
            writeOk = model.SetStatus("DBUpdate", "1") == 0;
        strayClaim = writeOk && !transaction.Began();
        if (!transaction.Commit())
            writeOk = false;
    }
    if (readOk)
        db.Checkpoint(1);
    mWaiting = true;
    const std::uint64_t age = Age(timestamp);

    if (!readOk || !writeOk)
    {
        // The row keeps what it held where the claim left it as it was: a "0" written again would
        // look like a fill that just ended to other instances.
        if (readOk && previous == "0")
        {
            if (strayClaim)
                model.SetStatus("DBUpdate", "0");
            mBackground.store(false);
        }
        outcome.mRetry = true;
        return false;
    }
    if (previous == "0" && timestamp != 0 && inBackground && age < kRecentlyFinishedSeconds && !mRefillForced)
    {
        // Another instance's fill ended a moment ago: files added since are still to be listed, so
        // this instance fills once the moment has passed rather than never.
        model.SetStatus("DBUpdate", "0", timestamp);
        mBackground.store(false);
        mWaiting = false;
        outcome.mRescan = true;
        outcome.mRetry = true;
        return false;
    }
    if (!previous.empty() && previous != "0" && age < kStaleClaimSeconds)
    {
        Log().Log(kCategory, CLog::Notice, "Another instance fills the preset database; waiting for it");
        outcome.mRetry = true;
        return false;
    }
    return true;
}

void PresetBrowserController::StartPopulationTask()
{
    mTaskClaim.reset();
    mPopulation = std::async(std::launch::async, [this] {
        Database& db = mModel->GetDatabase();
        try
        {
            db.OpenThreadConnection();
        }
        catch (...)
        {
            db.CloseThreadConnection();
            throw;
        }
        try
        {
            // An instance closed before its fill began (a host's short-lived scan instance) claims nothing, so that
            // its close releases nothing either. The claim is read on the message thread once the task has ended.
            if (!mStopRequested.load())
                mTaskClaim = Claim(true);
            if (mTaskClaim && mTaskClaim->mFill)
                populateDatabase();
        }
        catch (...)
        {
            mBackground.store(false);
            db.CloseThreadConnection();
            throw;
        }
        mBackground.store(false);
        db.CloseThreadConnection();
    });
}

void PresetBrowserController::ReadAgainAfterFill()
{
    if (mManager)
        mManager->OnDatabaseReady();
    // The fill wrote the default tags into a new or rebuilt database: a tags list read while it ran
    // would otherwise stay without them until some later edit.
    mTagsController.Reload();
    mLivePlaylist.ReloadPlaylists();
    LoadFilterDescriptions();
    // However the page was shown (before the fill began, while it ran, or between its end and
    // now), the filter lists it read lack what the fill added: they are read again with the
    // results. While the page has never been shown only the results are, which the toolbar steps
    // through.
    UpdateSmartFilledControllers(false);
    filterPresetList(true, true);
    TellPageFillEnded();
    ShowKeptForUser();
}

bool PresetBrowserController::TakePopulationResult()
{
    std::future<void> task = std::move(mPopulation);
    try
    {
        task.get();
    }
    catch (...)
    {
        // A task that claimed and then failed leaves the claim behind: release it here so that
        // neither this instance nor another waits for a population that will never end. One
        // that never got its connection claimed nothing.
        if (mTaskClaim && mTaskClaim->mFill)
        {
            mModel->SetStatus("DBUpdate", "0");
            mWaiting = false;
        }
        mBackground.store(false);
        throw;
    }
    // A claim that did not lead to a fill: what it decided (try again, fill once another's has aged) is taken up.
    if (mTaskClaim && !TakeUpClaim(*std::exchange(mTaskClaim, std::nullopt)))
        return false;
    mRefreshRequested.store(false);
    ReadAgainAfterFill();
    if (mFillIncomplete.exchange(false))
    {
        mReleasePending = true;
        startTimer(0, 500);
    }
    return true;
}

void PresetBrowserController::TellPageFillEnded()
{
    // Until the page first opens nothing was read for it: its opening reads the rows.
    if (mPage != nullptr && mCompletionDone)
        mPage->OnFillEnded();
}

void PresetBrowserController::timerCallback(int timerId)
{
    if (timerId == kResultRowsTimer)
    {
        try
        {
            // An import's results' step may have taken the rows meanwhile (and told the callers then).
            if (!mPendingResult)
                RunWhenRowsShown();
            else
                FinishResultRows();
        }
        catch (const std::exception& e)
        {
            Log().Log(kCategory, CLog::Error, "The result rows read beside the message thread were not shown: ",
                      e.what());
        }
        return;
    }
    if (timerId != 0)
        return;
    // Another instance's saves and fills are looked for only while the browser shows (its opening
    // looks at once); hidden, the timer runs on only for what this instance has pending (a fill, a
    // claim, rows a lock put off), whichever way this tick ends.
    struct StopWhenIdle
    {
        PresetBrowserController& browser;
        ~StopWhenIdle()
        {
            if (!browser.mBrowserOpen && !browser.HasPendingIndexWork())
                browser.stopTimer(0);
        }
    } const stopWhenIdle{*this};
    startTimer(0, 5000);
    try
    {
        if (!mDeferredRows.empty())
        {
            if (RetryDeferredRows())
                filterPresetList(true, true);
            if (!mDeferredRows.empty())
                startTimer(0, 500);
        }
        if (mReleasePending)
        {
            ReleaseIncompleteFill();
            return;
        }
        if (mClaimPending || (mRescanPending && RecentFillHasAged()))
        {
            mRescanPending = false;
            const bool inBackground = mPopulateInBackground.load();
            mBackground.store(inBackground);
            ClaimAndPopulate(inBackground);
            return;
        }
        if (mPopulation.valid())
        {
            if (mPopulation.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready)
            {
                TakePopulationResult();
                return;
            }
        }
        if (mRefreshRequested.exchange(false))
        {
            UpdateSmartFilledControllers(false);
            filterPresetList(true, true);
            return;
        }
        if (mPopulation.valid())
            return;
        const std::optional<std::int64_t> version = ReadIndexVersion();
        const bool othersWrote = version && mIndexVersion && *version != *mIndexVersion;
        mIndexVersion = version;
        std::string counter;
        std::uint64_t stamp = 0;
        const bool counterRead = mModel->GetStatus("UpdateCounter", counter, stamp) == 0;
        const bool changed = (counterRead && counter != mLastUpdateCounter) || othersWrote;
        bool done = false;
        if (mWaiting)
        {
            std::string update;
            done = mModel->GetStatus("DBUpdate", update, stamp) == 0 && update == "0";
            // Released without a time: the fill waited for stopped before its end; this one fills.
            if (done && stamp == 0 && mFillWanted)
            {
                const bool inBackground = mPopulateInBackground.load();
                mBackground.store(inBackground);
                ClaimAndPopulate(inBackground);
                return;
            }
        }
        if (!changed && !done)
            return;
        mLastUpdateCounter = counterRead ? counter : std::string();
        if (done)
        {
            mWaiting = false;
            mBackground.store(false);
            // Another instance's fill: read again as at the end of this instance's own.
            ReadAgainAfterFill();
        }
        else
        {
            UpdateSmartFilledControllers(false);
            // Another instance's saves join the list where it stands, and the open page shows them.
            filterPresetList(true, false);
            RefreshBrowserWidget();
        }
    }
    catch (const std::exception& e)
    {
        Log().Log(kCategory, CLog::Error, "Exception caught in PresetBrowserController::timerCallback: ", e.what());
    }
    catch (...)
    {
        Log().Log(kCategory, CLog::Error, "Unknown Exception caught in PresetBrowserController::timerCallback");
    }
}

void PresetBrowserController::CompletePopulationOnce()
{
    if (mCompletionDone)
        return;
    mCompletionDone = true;
    if (mPopulation.valid() && mPopulation.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    {
        try
        {
            if (TakePopulationResult())
                return;
        }
        catch (const std::exception& e)
        {
            Log().Log(kCategory, CLog::Error, "The preset database population failed: ", e.what());
            return;
        }
    }
    UpdateSmartFilledControllers(true);
}

void PresetBrowserController::SetBrowserOpen(bool open)
{
    mBrowserOpen = open;
    if (!open)
        return;
    CompletePopulationOnce();
    // What other instances saved while the browser was hidden shows at once.
    startTimer(0, kOpeningLookMs);
}

std::optional<std::int64_t> PresetBrowserController::ReadIndexVersion()
{
    std::optional<std::int64_t> version;
    try
    {
        const int result = mModel->GetDatabase().query("PRAGMA data_version", [&](const StatementRow& row) {
            if (row.Count() > 0)
                version = row.Int64(0);
        });
        return result == 0 ? version : std::nullopt;
    }
    catch (const std::exception& e)
    {
        // An index that cannot be read is looked at again at the next tick.
        Log().Log(kCategory, CLog::Warning, "The preset database's version could not be read: ", e.what());
        return std::nullopt;
    }
}

bool PresetBrowserController::HasPendingIndexWork() const
{
    return !mDeferredRows.empty() || mReleasePending || mClaimPending || mRescanPending || mPopulation.valid() ||
           mWaiting || mRefreshRequested.load();
}

std::string PresetBrowserController::MakeLikePattern(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return "'%" + EscapeSqlString(lower) + "%' ";
}

// ---- base-class questions

void PresetBrowserController::LimitHostWait(std::optional<DatabaseWaitLimit>& limit)
{
    if (!mModel->GetDatabase().HasThreadConnection())
        limit.emplace(kHostCallWaitLimit);
}

int PresetBrowserController::WritePresetRow(const PresetDataId& id, const std::string& path, std::uint64_t stamp,
                                            bool ownTransaction)
{
    // A save must not hang the host on another process's lock: the row is given up then, and the
    // next scan finds the file newer than its row (or without one) and indexes it.
    std::optional<DatabaseWaitLimit> limit;
    LimitHostWait(limit);
    if (stamp == 0)
    {
        struct stat status
        {
        };
        stamp = ::stat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_mtime) : NowSeconds();
    }
    // Saves and imports of a preset without a sound designer index it as the scan does.
    PresetDataId row = id;
    if (row.mSoundDesigner.empty())
        row.mSoundDesigner = DefaultSoundDesigner(path);
    std::optional<ScopedTransaction> transaction;
    if (ownTransaction && !mBackground.load())
        transaction.emplace(mModel->GetDatabase());
    const int key = mModel->AddOrUpdatePreset(row, path, stamp);
    auto characteristicKeys = mModel->LoadCharacteristicKeys();
    mModel->LinkPresetToCharacteristics(row.mCharacteristics, std::to_string(key), characteristicKeys);
    if (transaction && transaction->Began() && !transaction->Commit())
        return 0;
    if (limit && limit->MetBusy())
    {
        // Another process, or this instance's own fill, holds the write lock: the row is written
        // by the timer once the lock is gone, so that the preset is listed without a restart.
        Log().Log(kCategory, CLog::Warning, "The preset database is locked: ", path, " is indexed later");
        std::erase_if(mDeferredRows, [&](const DeferredRow& deferred) { return deferred.mPath == path; });
        mDeferredRows.push_back({id, path, stamp});
        startTimer(0, 500);
        return kRowDeferred;
    }
    return key;
}

PresetBrowserController::RowsWrite PresetBrowserController::WriteRowsTogether(const std::function<void()>& writes)
{
    std::optional<DatabaseWaitLimit> limit;
    LimitHostWait(limit);
    // An import's part: its commit waits neither for the disk nor for a checkpoint of the whole log.
    const ScopedUnsyncedCommits unsynced(mModel->GetDatabase());
    std::optional<ScopedTransaction> transaction;
    if (!mBackground.load())
    {
        // The write lock first: while another instance writes, no row is written, none put off for later.
        transaction.emplace(mModel->GetDatabase(), TransactionOptions{.mWriteLockFirst = true});
        // Busy, or refused for another reason: the rows would each commit on their own.
        if (transaction->Refused())
            return RowsWrite::Refused;
    }
    writes();
    return !transaction || !transaction->Began() || transaction->Commit() ? RowsWrite::Committed
                                                                           : RowsWrite::NotCommitted;
}

void PresetBrowserController::CheckpointAfterImport()
{
    mModel->GetDatabase().CheckpointLater();
}

bool PresetBrowserController::RetryDeferredRows()
{
    // One host call's wait for all of them: what is put off again waits for the next tick.
    std::optional<DatabaseWaitLimit> limit;
    LimitHostWait(limit);
    std::vector<DeferredRow> waiting;
    waiting.swap(mDeferredRows);
    bool written = false;
    for (const DeferredRow& deferred : waiting)
    {
        std::error_code error;
        if (!fs::exists(deferred.mPath, error))
            continue;
        // Put off again, the row goes back to the list.
        const int key = WritePresetRow(deferred.mId, deferred.mPath, deferred.mStamp, true);
        if (key > 0)
        {
            written = true;
            IncrementUpdateCounter();
        }
        else if (key == 0)
            Log().Log(kCategory, CLog::Error, "The preset database refused the row of ", deferred.mPath);
    }
    return written;
}

bool PresetBrowserController::AddOrUpdatePreset(const PresetDataId& id, const std::string& path, std::int64_t time,
                                                bool inTransaction)
{
    // A row put off by another process's lock is no failure of the save: the file is written and
    // the next scan indexes it. A row the database refused (a read-only file) is one.
    const int key = WritePresetRow(id, path, static_cast<std::uint64_t>(time), !inTransaction);
    return key > 0 || key == kRowDeferred;
}

int PresetBrowserController::AddPresetWithCharacteristics(const PresetDataId& id, const std::string& path,
                                                          const PresetRowWrite& write)
{
    return WritePresetRow(id, path, write.time, write.useTransaction);
}

void PresetBrowserController::OnPresetLoaded(const PresetData& preset)
{
    // The manager made the loaded file its current one before telling of it.
    if (mManager != nullptr)
        mLivePlaylist.TakeLoadAsDone(mManager->mCurrentPath);
    NotifyPresetLoaded(preset.mId.mName.empty());
}

void PresetBrowserController::UpdateTimeLastOpen(const std::string& path)
{
    std::optional<DatabaseWaitLimit> limit;
    LimitHostWait(limit);
    const std::string canonical = CanonicalPath(path, true);
    const std::string key = mModel->GetPresetKey(canonical);
    if (const auto parsed = ParseSqlKey(key); parsed && *parsed > 0)
        mModel->GetDatabase().execute("UPDATE Preset_Id SET time_last_open='" + NowSecondsText() +
                                      "' WHERE key_id = " + std::to_string(*parsed));
}

std::string PresetBrowserController::FindPresetPath(const PresetDataId& id, bool onlyVisible) const
{
    std::string sql = "SELECT " + mModel->FullPathColumn("pi.file_path") +
                      " FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE pi.name = " +
                      Quote(id.mName) + " AND pi.instrument_key = " + std::to_string(id.mInstrument) +
                      " AND p.name = " + Quote(id.mBank) + " AND p.factory = " + (id.mIsFactory ? "1" : "0");
    if (onlyVisible)
        sql += " AND pi.hide_in_browser = 0";
    return mModel->QuerySingle(sql);
}

bool PresetBrowserController::PresetExists(const PresetDataId& id, bool compareFactory) const
{
    return !GetPresetFilePath(id, compareFactory).empty();
}

bool PresetBrowserController::PresetNameExists(const std::string& name) const
{
    return !mModel->QuerySingle("SELECT file_path FROM Preset_Id WHERE name=" + Quote(name)).empty();
}

bool PresetBrowserController::BankExists(const std::string& name) const
{
    return !mModel->QuerySingle("SELECT name FROM Packs WHERE name=" + Quote(name)).empty();
}

void PresetBrowserController::RequestLoad(const std::string& path)
{
    JuceNorvaneLib::PresetBrowserController::LoadPresetFromPath(0, -1, path, 0, true);
}

} // namespace Norvane::JuceNorvaneLib::Browser
