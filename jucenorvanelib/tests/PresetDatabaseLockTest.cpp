// The preset browser's database while another process holds it locked, and a database file whose
// tables are not the ones the browser queries: real files, a real second process.
#include "DatabaseLockHolderProcess.h"
#include "DatabaseTestSupport.h"
#include "FixturePresetTree.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetFile.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

using namespace Norvane::JuceNorvaneLib;
using BrowserController = Norvane::JuceNorvaneLib::Browser::PresetBrowserController;
using TestSupport::DatabaseLockHolder;
namespace fs = std::filesystem;

DATABASE_LOCK_HOLDER_TEST()

namespace {

class TestController : public BrowserController
{
public:
    using BrowserController::BrowserController;

protected:
    void RequestLoad(const std::string&) override {}
};

// A file nobody may write while the object lives, root included (the tests run as root, who
// ignores a file's mode): the immutable flag, where the file system has one.
class ImmutableFile
{
public:
    explicit ImmutableFile(const std::string& path) : mPath(path) { mSet = Change(true); }
    ~ImmutableFile()
    {
        if (mSet)
            Change(false);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    bool IsSet() const { return mSet; }

private:
    bool Change(bool on) const
    {
        const int file = ::open(mPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(file);
        return ok;
    }

    std::string mPath;
    bool mSet = false;
};

class PresetDatabaseLock : public ::testing::Test
{
protected:
    TestSupport::TempFolder mFolder;
    juce::ScopedJuceInitialiser_GUI mJuce;
    std::string mRoot = mFolder.MakeFolder("presets");
    std::string mDatabase = mRoot + "/db.db3";
    std::string mOwn = mRoot + "/" + GetInstrumentName(ThisInstrumentId, true);

    std::string WritePreset(const std::string& bank, const std::string& name)
    {
        return CanonicalPath(TestSupport::WriteFixturePreset(mOwn, {.kind = "User", .bank = bank, .name = name}), true);
    }

    std::unique_ptr<TestController> Open()
    {
        return std::make_unique<TestController>(mDatabase, nullptr, std::vector<std::string>{GetInstrumentName(2, true)});
    }

    std::unique_ptr<TestController> Populated()
    {
        auto controller = Open();
        controller->Initialize(true, false);
        controller->filterPresetList(true, false);
        return controller;
    }

    std::vector<std::string> SetAsideFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(mRoot))
            if (const std::string name = entry.path().filename().string(); name.rfind("db.db3.corrupt-", 0) == 0)
                names.push_back(name);
        return names;
    }

    // The record of a preset file the fixture wrote.
    static PresetData Record(const std::string& path)
    {
        PresetData preset;
        EXPECT_TRUE(PresetData::ReadPresetFile(path, preset, 0)) << path;
        return preset;
    }

    static std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

} // namespace

// A rollback-journal file locked by another process cannot even be read: the browser is refused
// at once instead of waiting for the lock (the host waits for it), and starts once it is free.
TEST_F(PresetDatabaseLock, ABrowserIsRefusedAtOnceWhileAnotherProcessLocksTheFileAndStartsOnceItIsFree)
{
    WritePreset("Mine", "Kept");
    Populated().reset();
    {
        DatabaseLockHolder holder(mDatabase, DatabaseLockHolder::Journal::Rollback);
        EXPECT_THROW(Open(), DatabaseBusy);
        EXPECT_TRUE(holder.StillHeld()) << "the browser waited for the lock";
    }
    const auto controller = Populated();
    EXPECT_EQ(controller->GetResultRows().size(), 1u);
    EXPECT_TRUE(SetAsideFiles().empty()) << "a locked file is no damaged file";
}

// In WAL mode the file can be read while another process writes: the browser opens, and the
// claim to fill it, which must write, is made again by the timer once the lock is gone.
TEST_F(PresetDatabaseLock, AClaimThatMeetsALockIsMadeAgainByTheTimer)
{
    WritePreset("Mine", "Early");
    Populated().reset();
    WritePreset("Mine", "Late");
    std::unique_ptr<TestController> controller;
    {
        DatabaseLockHolder holder(mDatabase, DatabaseLockHolder::Journal::Wal);
        controller = Open();
        controller->Initialize(true, false);
        EXPECT_TRUE(holder.StillHeld()) << "the claim waited for the lock";
        EXPECT_TRUE(controller->IsClaimPending());
        EXPECT_EQ(controller->GetHeaderReadCount(), 0u);
    }
    controller->timerCallback(0);
    EXPECT_FALSE(controller->IsClaimPending());
    EXPECT_EQ(TestSupport::SingleValue(controller->GetModel().GetDatabase(), "SELECT count(*) FROM Preset_Id"), "2");
}

namespace {

// Takes another process's lock after the fill's first batch of rows and lets it go when the own
// folder's scan ends, so that the rest of that folder's rows are refused.
class LockedMidFillController : public TestController
{
public:
    LockedMidFillController(const std::string& database, std::string lockedPath)
        : TestController(database, nullptr, std::vector<std::string>{GetInstrumentName(2, true)}),
          mLockedPath(std::move(lockedPath))
    {
    }

    int mBatches = 0;
    bool mLockMet = false;

protected:
    void OnPresetBatchCommitted() override
    {
        if (++mBatches == 1)
            mHolder.emplace(mLockedPath, DatabaseLockHolder::Journal::Wal);
    }
    void OnPresetsScanned() override
    {
        if (mHolder)
        {
            mLockMet = mHolder->StillHeld();
            mHolder.reset();
        }
    }

private:
    std::string mLockedPath;
    std::optional<DatabaseLockHolder> mHolder;
};

} // namespace

// A fill whose writes met a lock is incomplete: once the lock is gone the timer releases its claim
// and fills again, and every preset file is listed.
TEST_F(PresetDatabaseLock, AFillThatMeetsALockPartWayIsMadeAgainOnceTheLockIsGone)
{
    // One more than a batch, so that the lock meets the last row.
    constexpr int kPresets = 34;
    for (int index = 0; index < kPresets; ++index)
        WritePreset("Mine", "Preset " + std::to_string(index));
    LockedMidFillController controller(mDatabase, mDatabase);
    controller.Initialize(true, false);
    ASSERT_GE(controller.mBatches, 1);
    ASSERT_TRUE(controller.mLockMet) << "the lock holder let the lock go before the scan ended";
    Database& db = controller.GetModel().GetDatabase();
    const auto indexed = [&] { return std::stoi(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id")); };
    ASSERT_LT(indexed(), kPresets) << "the lock refused no row";

    controller.timerCallback(0);
    std::string value;
    std::uint64_t stamp = 0;
    ASSERT_EQ(controller.GetModel().GetStatus("DBUpdate", value, stamp), 0);
    EXPECT_EQ(value, "0");
    EXPECT_EQ(indexed(), kPresets);
    controller.filterPresetList(true, false);
    EXPECT_EQ(controller.GetResultRows().size(), static_cast<std::size_t>(kPresets));
    // Complete now: a later tick fills no more.
    const std::size_t reads = controller.GetHeaderReadCount();
    controller.timerCallback(0);
    EXPECT_EQ(controller.GetHeaderReadCount(), reads);
}

// A save gives the row up when another process holds the write lock (the file is written by the
// preset manager before); the next scan finds the file and indexes it.
TEST_F(PresetDatabaseLock, ASaveGivesUpTheRowWhileLockedAndTheNextScanIndexesTheFile)
{
    WritePreset("Mine", "First");
    auto controller = Populated();
    const std::string saved = WritePreset("Mine", "Saved");
    const PresetData preset = Record(saved);
    Database& db = controller->GetModel().GetDatabase();
    {
        DatabaseLockHolder holder(mDatabase, DatabaseLockHolder::Journal::Wal);
        // The save itself succeeds: only its row waits for the next scan.
        EXPECT_TRUE(controller->AddOrUpdatePreset(preset.mId, saved, 0, true));
        EXPECT_TRUE(controller->AddOrUpdatePreset(preset.mId, saved, 0, false));
        controller->UpdateTimeLastOpen(saved);
        EXPECT_TRUE(holder.StillHeld()) << "the save waited for the lock";
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id"), "1");
    }
    controller->Initialize(true, false);
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE file_path = " +
                                               controller->GetModel().StoredPathLiteral(saved)),
              "1");
}

// A row put off by a lock (another process's, or the instance's own fill) is written at the
// timer's next tick once the lock is gone: the saved preset is listed without a restart.
TEST_F(PresetDatabaseLock, ARowPutOffByALockIsWrittenByTheTimerOnceTheLockIsGone)
{
    WritePreset("Mine", "First");
    auto controller = Populated();
    const std::string saved = WritePreset("Mine", "Saved");
    const PresetData preset = Record(saved);
    const std::string gone = WritePreset("Mine", "Gone");
    const PresetData gonePreset = Record(gone);
    Database& db = controller->GetModel().GetDatabase();
    const auto indexed = [&] { return TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id"); };
    {
        DatabaseLockHolder holder(mDatabase, DatabaseLockHolder::Journal::Wal);
        ASSERT_TRUE(controller->AddOrUpdatePreset(preset.mId, saved, 0, false));
        ASSERT_TRUE(controller->AddOrUpdatePreset(preset.mId, saved, 0, false));
        ASSERT_TRUE(controller->AddOrUpdatePreset(gonePreset.mId, gone, 0, false));
        EXPECT_EQ(controller->GetDeferredRowCount(), 2u) << "one row per file";
        controller->timerCallback(0);
        EXPECT_TRUE(holder.StillHeld()) << "the timer waited for the lock";
        EXPECT_EQ(controller->GetDeferredRowCount(), 2u);
        EXPECT_EQ(indexed(), "1");
    }
    fs::remove(gone);
    controller->timerCallback(0);
    EXPECT_EQ(controller->GetDeferredRowCount(), 0u);
    EXPECT_EQ(indexed(), "2") << "the file that went meanwhile gets no row";
    std::vector<std::string> names;
    for (const auto& row : controller->GetResultRows())
        names.push_back(row.mId.mName);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Saved"}));
}

// A db.db3 that cannot be written (read-only for its user) still lists what it holds, but a save's
// row is refused, not taken for one another process's lock put off: the caller reports the save.
TEST_F(PresetDatabaseLock, AnIndexThatCannotBeWrittenListsItsPresetsAndRefusesTheRowOfASave)
{
    const std::string first = WritePreset("Mine", "First");
    Populated().reset();
    const std::string saved = WritePreset("Mine", "Saved");
    const PresetData preset = Record(saved);
    const std::string bytes = Bytes(mDatabase);
    {
        const ImmutableFile readOnly(mDatabase);
        if (!readOnly.IsSet())
            GTEST_SKIP() << "the file system cannot make a file read-only for root";
        const auto controller = Open();
        controller->Initialize(true, false);
        controller->filterPresetList(true, false);
        ASSERT_EQ(controller->GetResultRows().size(), 1u);
        EXPECT_FALSE(controller->AddOrUpdatePreset(preset.mId, saved, 0, false));
        EXPECT_FALSE(controller->AddOrUpdatePreset(preset.mId, saved, 0, true));
        EXPECT_FALSE(controller->DeletePreset(first)) << "a row that cannot go keeps its file";
        EXPECT_TRUE(fs::exists(first));
    }
    EXPECT_EQ(Bytes(mDatabase), bytes);
    EXPECT_TRUE(SetAsideFiles().empty()) << "a file that cannot be written is no damaged file";
}

// Deleting a preset or a bank and renaming a bank change files and rows together: while another
// process holds the write lock they are refused at once and leave files and rows as they were;
// once the lock is gone they go through.
TEST_F(PresetDatabaseLock, DeletionsAndBankRenamesAreRefusedAtOnceWhileLockedAndChangeNothing)
{
    const std::string p1 = WritePreset("Mine", "P1");
    WritePreset("Mine", "P2");
    auto controller = Populated();
    Database& db = controller->GetModel().GetDatabase();
    const auto rows = [&](const std::string& bank) {
        return TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack "
                                            "WHERE p.name = '" + bank + "' AND pi.file_path LIKE '%/User/" + bank + "/%'");
    };
    {
        DatabaseLockHolder holder(mDatabase, DatabaseLockHolder::Journal::Wal);
        EXPECT_FALSE(controller->DeletePreset(p1));
        EXPECT_FALSE(controller->DeleteBank("Mine"));
        EXPECT_FALSE(controller->RenameBank("Mine", "Ours"));
        EXPECT_TRUE(holder.StillHeld()) << "a deletion or a rename waited for the lock";
        EXPECT_TRUE(fs::exists(p1));
        EXPECT_TRUE(fs::exists(mOwn + "/User/Mine/P2"));
        EXPECT_FALSE(fs::exists(mOwn + "/User/Ours"));
        EXPECT_EQ(rows("Mine"), "2");
    }
    ASSERT_TRUE(controller->RenameBank("Mine", "Ours"));
    EXPECT_EQ(rows("Ours"), "2");
    ASSERT_TRUE(controller->DeletePreset(mOwn + "/User/Ours/P1"));
    EXPECT_EQ(rows("Ours"), "1");
    ASSERT_TRUE(controller->DeleteBank("Ours"));
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id"), "0");
    EXPECT_FALSE(fs::exists(mOwn + "/User/Ours"));
}

// A file of the current version whose tables are not ours answers every query with an error:
// it is kept aside and the index rebuilt from the preset files, which stay as they are. Tables
// and columns of the file's own beside ours do no harm and keep the file.
TEST_F(PresetDatabaseLock, TablesOfAnotherShapeAreSetAsideAndRebuiltFromThePresetFiles)
{
    const std::string preset = WritePreset("Mine", "P1");
    const std::string bytes = Bytes(preset);
    struct Case
    {
        const char* change;
        bool rebuilt;
    };
    const Case cases[] = {
        {"DROP TABLE Preset_Id; CREATE TABLE Preset_Id(x TEXT);", true},
        {"DROP TABLE Packs;", true},
        {"ALTER TABLE Status RENAME COLUMN timestamp TO stamp;", true},
        {"CREATE TABLE Notes(x TEXT); ALTER TABLE Packs ADD COLUMN note TEXT;", false},
    };
    for (const Case& damage : cases)
    {
        SCOPED_TRACE(damage.change);
        for (const std::string& aside : SetAsideFiles())
            fs::remove(mRoot + "/" + aside);
        fs::remove(mDatabase);
        Populated().reset();
        {
            Database file(mDatabase, 1000);
            ASSERT_EQ(file.execute(damage.change), 0);
        }
        const auto controller = Populated();
        EXPECT_EQ(controller->GetResultRows().size(), 1u);
        EXPECT_EQ(SetAsideFiles().size(), damage.rebuilt ? 1u : 0u);
        EXPECT_EQ(Bytes(preset), bytes);
        // The next start keeps the rebuilt file.
        Open().reset();
        EXPECT_EQ(SetAsideFiles().size(), damage.rebuilt ? 1u : 0u);
    }
}
