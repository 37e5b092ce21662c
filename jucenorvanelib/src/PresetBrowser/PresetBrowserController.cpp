#include "PresetBrowser/PresetBrowserController.h"

#include "CException.h"
#include "CLog.h"
#include "CTiming.h"
#include "Database/StatementRow.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetFile.h"
#include "PresetBrowser/PresetQuery.h"

#include <chrono>
#include <optional>
#include <sys/stat.h>
#include <filesystem>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::Browser {

using PresetQuery::Quote;

namespace {

constexpr const char* kCategory = "database";
constexpr int kBusyTimeoutMs = 1000;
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

} // namespace

std::unique_ptr<PresetBrowserModel> PresetBrowserController::OpenModel(const std::string& path)
{
    auto model = std::make_unique<PresetBrowserModel>(path, kBusyTimeoutMs);
    const int probe = model->GetDatabase().execute("SELECT count(*) FROM sqlite_master");
    if (!IsCorruptionCode(probe))
        return model;
    // The file only indexes the preset files: keep the damaged copy aside and build it anew.
    model.reset();
    const std::string aside = path + ".corrupt-" + NowSecondsText();
    std::error_code error;
    fs::rename(path, aside, error);
    for (const char* suffix : {"-wal", "-shm"})
        fs::rename(path + suffix, aside + suffix, error);
    Log().Log(kCategory, CLog::Error, "The preset database was damaged (code ", probe, "); kept as ", aside,
              " and rebuilt from the preset files");
    return std::make_unique<PresetBrowserModel>(path, kBusyTimeoutMs);
}

PresetBrowserController::PresetBrowserController(const std::string& databasePath, IPresetManager* manager,
                                                 const std::vector<std::string>& instrumentNames)
    : mManager(manager), mModel(OpenModel(databasePath))
{
    std::random_device device("/dev/urandom");
    mRandom.seed(device());
    mModel->CheckSchema();
    mModel->MakePresetPathsRelative();
    RegisterInstruments(instrumentNames);
    InitFilters();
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
        if (held != std::vector<std::string>{info->name, info->name, version, category})
            db.execute("INSERT OR REPLACE INTO Instruments (key_id, name, display_name, version, category_id) VALUES (" +
                       std::to_string(id) + ", " + Quote(info->name) + ", " + Quote(info->name) + ", " + Quote(version) +
                       ", " + category + ")");
        mModel->mInstrumentKeys.push_back(std::to_string(id));
    }
    Log().Log(kCategory, CLog::Notice, "-> success");
}

PresetBrowserController::~PresetBrowserController()
{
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

std::string PresetBrowserController::GetUserFolder() const
{
    return OwnFolder() + "/User";
}

// ---- life cycle

void PresetBrowserController::Initialize(bool populate, bool inBackground, bool)
{
    mBackground.store(inBackground);
    if (!populate)
        return;
    PresetBrowserModel& model = *mModel;
    Database& db = model.GetDatabase();
    std::string previous;
    std::uint64_t timestamp = 0;
    bool readOk = false;
    bool writeOk = false;
    db.Checkpoint(1);
    {
        ScopedTransaction transaction(db);
        readOk = model.GetStatus("DBUpdate", previous, timestamp) == 0;
        if (readOk)
            writeOk = model.SetStatus("DBUpdate", "1") == 0;
        if (!transaction.Commit())
            writeOk = false;
    }
    if (readOk)
        db.Checkpoint(1);
    mWaiting = true;
    const std::uint64_t age = Age(timestamp);

    bool fill = false;
    if (!readOk || !writeOk)
    {
        if (readOk && previous == "0")
        {
            model.SetStatus("DBUpdate", "0");
            mBackground.store(false);
        }
        startTimer(0, 500);
        return;
    }
    if (previous.empty())
        fill = true;
    else if (previous == "0")
    {
        if (timestamp != 0 && inBackground && age < kRecentlyFinishedSeconds)
        {
            model.SetStatus("DBUpdate", "0");
            mBackground.store(false);
            mWaiting = false;
            startTimer(0, 500);
            return;
        }
        fill = true;
    }
    else if (age < kStaleClaimSeconds)
    {
        Log().Log(kCategory, CLog::Notice, "Another instance fills the preset database; waiting for it");
        startTimer(0, 500);
        return;
    }
    else
        fill = true;

    if (!fill)
        return;
    if (inBackground)
    {
        StartPopulationTask();
        startTimer(0, 1000);
    }
    else
        populateDatabase();
}

void PresetBrowserController::StartPopulationTask()
{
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

void PresetBrowserController::TakePopulationResult()
{
    std::future<void> task = std::move(mPopulation);
    try
    {
        task.get();
    }
    catch (...)
    {
        // A task that never got its connection leaves the claim behind: release it here so that
        // neither this instance nor another waits for a population that will never end.
        mModel->SetStatus("DBUpdate", "0");
        mBackground.store(false);
        mWaiting = false;
        throw;
    }
    if (mManager)
        mManager->OnDatabaseReady();
    mRefreshRequested.store(false);
}

void PresetBrowserController::timerCallback(int timerId)
{
    if (timerId != 0)
        return;
    startTimer(0, 5000);
    try
    {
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
        std::string counter;
        std::uint64_t stamp = 0;
        const bool counterRead = mModel->GetStatus("UpdateCounter", counter, stamp) == 0;
        const bool changed = counterRead && counter != mLastUpdateCounter;
        bool done = false;
        if (mWaiting)
        {
            std::string update;
            done = mModel->GetStatus("DBUpdate", update, stamp) == 0 && update == "0";
        }
        if (!changed && !done)
            return;
        mLastUpdateCounter = counterRead ? counter : std::string();
        if (done)
        {
            mWaiting = false;
            mBackground.store(false);
            if (mManager)
                mManager->OnDatabaseReady();
            filterPresetList(true, true);
        }
        else
            UpdateSmartFilledControllers(false);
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
            TakePopulationResult();
        }
        catch (const std::exception& e)
        {
            Log().Log(kCategory, CLog::Error, "The preset database population failed: ", e.what());
        }
        return;
    }
    UpdateSmartFilledControllers(true);
}

void PresetBrowserController::SetBrowserOpen(bool open)
{
    mBrowserOpen = open;
    if (open)
        CompletePopulationOnce();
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

int PresetBrowserController::WritePresetRow(const PresetDataId& id, const std::string& path, std::uint64_t stamp,
                                            bool ownTransaction)
{
    if (stamp == 0)
    {
        struct stat status
        {
        };
        stamp = ::stat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_mtime) : NowSeconds();
    }
    std::optional<ScopedTransaction> transaction;
    if (ownTransaction && !mBackground.load())
        transaction.emplace(mModel->GetDatabase());
    const int key = mModel->AddOrUpdatePreset(id, path, stamp);
    auto characteristicKeys = mModel->LoadCharacteristicKeys();
    mModel->LinkPresetToCharacteristics(id.mCharacteristics, std::to_string(key), characteristicKeys);
    if (transaction && transaction->Began() && !transaction->Commit())
        return 0;
    return key;
}

bool PresetBrowserController::AddOrUpdatePreset(const PresetDataId& id, const std::string& path, std::int64_t time,
                                                bool inTransaction)
{
    return WritePresetRow(id, path, static_cast<std::uint64_t>(time), !inTransaction) > 0;
}

int PresetBrowserController::AddPresetWithCharacteristics(const PresetDataId& id, const std::string& path)
{
    return WritePresetRow(id, path, 0, true);
}

void PresetBrowserController::OnPresetLoaded(const PresetData& preset)
{
    NotifyPresetLoaded(preset.mId.mName.empty());
}

void PresetBrowserController::UpdateTimeLastOpen(const std::string& path)
{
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
    return !mModel->GetPresetFilePath(id, compareFactory).empty();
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
