// The preset index opened only as the user's own regular files: a link, a FIFO, another user's
// file or one others may write at the index or beside it is refused and left as it is.
#include "Database/Database.h"
#include "Database/LogSyncer.h"
#include "DatabaseTestSupport.h"
#include "ForeignEntry.h"
#include "LogTestSupport.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "SmallDisk.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace Norvane::JuceNorvaneLib;
namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Enough rows of 200 bytes each (pad the letter repeated) to spread the table over many pages.
constexpr int kFilledRows = 3000;
std::string FilledRows(char letter)
{
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kFilledRows) +
           ") INSERT INTO t (x, pad) SELECT i, replace(hex(zeroblob(100)), '0', '" + std::string(1, letter) +
           "') FROM n;";
}

// A database of the user's own that is not the index: one table of its own.
void MakeOwnDatabase(const fs::path& path)
{
    Database db(path.string(), 1000);
    db.execute("CREATE TABLE mine (x)");
}

} // namespace

TEST(PresetIndexFiles, ALinkOrAFileNotTheUsersAloneIsRefusedAndLeftAsItIs)
{
    struct Case
    {
        const char* what;
        // Puts the hostile entry in place; the decoy is a file of the user's outside the folder.
        std::function<void(const fs::path& folder, const fs::path& decoy)> arrange;
        const char* reason;
        // The entry given to another user: by a real chown where the test runs as root, and by a
        // forged owner (the file counted as another user's) in every run.
        const char* foreign = nullptr;
    };
    const Case cases[] = {
        {"a link to a database of the user's",
         [](const fs::path& folder, const fs::path& decoy) {
             MakeOwnDatabase(decoy);
             fs::create_symlink(decoy, folder / "db.db3");
         },
         "db.db3 is a symbolic link, which is never followed there"},
        {"a dangling link", [](const fs::path& folder, const fs::path& decoy) { fs::create_symlink(decoy, folder / "db.db3"); },
         "db.db3 is a symbolic link, which is never followed there"},
        {"a link to an empty file",
         [](const fs::path& folder, const fs::path& decoy) {
             std::ofstream(decoy).flush();
             fs::create_symlink(decoy, folder / "db.db3");
         },
         "db.db3 is a symbolic link, which is never followed there"},
        {"a FIFO", [](const fs::path& folder, const fs::path&) { ::mkfifo((folder / "db.db3").c_str(), 0600); },
         "db.db3 is not a regular file"},
        {"an index others may write",
         [](const fs::path& folder, const fs::path&) {
             MakeOwnDatabase(folder / "db.db3");
             fs::permissions(folder / "db.db3", fs::perms::others_write | fs::perms::group_write, fs::perm_options::add);
         },
         "db.db3 may be written by other users"},
        {"another user's index",
         [](const fs::path& folder, const fs::path&) {
             MakeOwnDatabase(folder / "db.db3");
         },
         "db.db3 belongs to another user", "db.db3"},
        {"a link at the write-ahead log",
         [](const fs::path& folder, const fs::path& decoy) {
             std::ofstream(decoy) << "the user's notes";
             fs::create_symlink(decoy, folder / "db.db3-wal");
         },
         "db.db3-wal is a symbolic link, which is never followed there"},
        {"another user's shared memory beside the user's index",
         [](const fs::path& folder, const fs::path&) {
             MakeOwnDatabase(folder / "db.db3");
             std::ofstream(folder / "db.db3-shm") << std::string(32768, '\x7f');
         },
         "db.db3-shm belongs to another user", "db.db3-shm"},
        {"another user's journal",
         [](const fs::path& folder, const fs::path&) {
             std::ofstream(folder / "db.db3-journal") << "a hot journal";
         },
         "db.db3-journal belongs to another user", "db.db3-journal"},
    };
    // The index read as it stands (a full disk) is held to the same rules as one opened as usual.
    for (const bool readOnly : {false, true})
    for (const Case& c : cases)
    {
        for (const TestSupport::ForeignBy way : TestSupport::ForeignWays(c.foreign != nullptr, c.what))
        {
            SCOPED_TRACE(std::string(c.what) + (c.foreign == nullptr ? "" : TestSupport::Describe(way)));
            SCOPED_TRACE(readOnly ? "read as it stands" : "opened as usual");
            TestSupport::TempFolder temp;
            const fs::path folder = temp.MakeFolder("presets");
            const fs::path decoy = temp.Path() / "private" / "mine.db";
            fs::create_directories(decoy.parent_path());
            c.arrange(folder, decoy);
            std::optional<TestSupport::ForeignEntry> foreign;
            if (c.foreign != nullptr)
            {
                foreign.emplace((folder / c.foreign).string(), way);
                ASSERT_TRUE(foreign->IsMade()) << c.foreign;
            }
            const auto listing = [](const fs::path& where) {
                std::map<std::string, std::string> files;
                for (const auto& entry : fs::directory_iterator(where))
                    files[entry.path().filename().string()] =
                        entry.is_symlink() ? "link" : (entry.is_regular_file() ? Bytes(entry.path()) : "other");
                return files;
            };
            const auto beforeFolder = listing(folder);
            const auto beforeDecoy = listing(decoy.parent_path());

            std::string refused;
            try
            {
                PresetBrowserModel model((folder / "db.db3").string(), 1000, DatabaseOpenOptions{.mReadOnly = readOnly});
            }
            catch (const DatabaseError& error)
            {
                refused = error.what();
            }
            EXPECT_NE(refused.find(c.reason), std::string::npos) << refused;
            EXPECT_EQ(listing(folder), beforeFolder) << "nothing made or changed beside the index";
            EXPECT_EQ(listing(decoy.parent_path()), beforeDecoy) << "the link's target and its folder are left alone";
        }
    }
}

// The index's own thread syncs the write-ahead log only as a regular file of the user's own, opened without following
// a link and without waiting: a link, a FIFO or another user's file put at db.db3-wal after the index opened is
// refused, the log saying why, and a FIFO never holds the thread (the sync asked is done, nothing synced).
TEST(PresetIndexFiles, TheLogIsSyncedBesideOnlyAsARegularFileOfTheUsersOwn)
{
    struct Case
    {
        const char* what;
        std::function<void(const fs::path& log, const fs::path& decoy)> arrange;
        std::string reason;
        bool foreign = false;
    };
    const Case cases[] = {
        {"a link to a file of the user's",
         [](const fs::path& log, const fs::path& decoy) {
             std::ofstream(decoy) << "the user's notes";
             fs::create_symlink(decoy, log);
         },
         std::strerror(ELOOP)},
        {"a FIFO", [](const fs::path& log, const fs::path&) { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); },
         "it is not a regular file of the user's own"},
        {"another user's file", [](const fs::path& log, const fs::path&) { std::ofstream(log) << "a log"; },
         "it is not a regular file of the user's own", true},
    };
    for (const Case& c : cases)
        for (const TestSupport::ForeignBy way : TestSupport::ForeignWays(c.foreign, c.what))
        {
            SCOPED_TRACE(std::string(c.what) + (c.foreign ? TestSupport::Describe(way) : ""));
            TestSupport::TempFolder temp;
            const fs::path log = temp.Path() / "db.db3-wal";
            c.arrange(log, temp.Path() / "mine.txt");
            std::optional<TestSupport::ForeignEntry> foreign;
            if (c.foreign)
            {
                foreign.emplace(log.string(), way);
                ASSERT_TRUE(foreign->IsMade());
            }
            TestSupport::LogRecorder lines;
            {
                const TestSupport::ScopedLogCapture logging({{"database", CLog::Debug}}, &lines);
                LogSyncer syncer(log.string());
                syncer.Ask();
                EXPECT_EQ(syncer.WaitForSyncs(), 1u);
            }
            const std::string said = "The preset index's log " + log.string() + " was not synced to disk: " + c.reason;
            EXPECT_EQ(std::count_if(lines.lines.begin(), lines.lines.end(),
                                    [&](const std::string& line) { return line.find(said) != std::string::npos; }),
                      1)
                << said << "\n" << ::testing::PrintToString(lines.lines);
        }
}

TEST(PresetIndexFiles, TheUsersOwnIndexOpensWhereverTheFolderAboveItIsReachedFrom)
{
    TestSupport::TempFolder temp;
    const fs::path real = temp.MakeFolder("disk/presets");
    // A presets folder reached through a link above it (a home on another disk): the folder is the
    // installation's or the user's choice; only the index's own name is never followed.
    fs::create_directory_symlink(temp.Path() / "disk", temp.Path() / "home");
    const std::string path = (temp.Path() / "home/presets/db.db3").string();
    {
        PresetBrowserModel model(path, 1000);
        model.CheckSchema();
        EXPECT_EQ(model.GetPresetsFolder(), real.string());
    }
    ASSERT_TRUE(fs::is_regular_file(real / "db.db3"));
    PresetBrowserModel again(path, 1000);
    EXPECT_EQ(TestSupport::SingleValue(again.GetDatabase(), "PRAGMA journal_mode"), "wal");
    EXPECT_NE(TestSupport::SingleValue(again.GetDatabase(), "SELECT count(*) FROM sqlite_master"), "0");
}

// The folder above the index may be reached through a link (a home on another disk), but only through one the user
// or the administrator made, leading through folders no other user may change: otherwise another user could choose,
// or later swap, the folder the instrument writes its index into. A refused index is left unmade, the reason said.
TEST(PresetIndexFiles, TheFolderAboveTheIndexIsReachedOnlyThroughLinksNoOtherUserCanTurnElsewhere)
{
    struct Case
    {
        const char* what;
        // Lays out temp/target (the folder the link leads to, inside temp/place) and the link temp/home.
        std::function<std::unique_ptr<TestSupport::ForeignEntry>(const fs::path& temp, TestSupport::ForeignBy way)> make;
        bool givesAnEntryAway;
        const char* refusal;
    };
    const auto link = [](const fs::path& temp) {
        fs::create_directories(temp / "place/target");
        fs::create_directory_symlink(temp / "place", temp / "home");
    };
    const std::vector<Case> cases = {
        {"a link of the user's into folders of the user's alone",
         [&](const fs::path& temp, TestSupport::ForeignBy) {
             link(temp);
             return std::unique_ptr<TestSupport::ForeignEntry>();
         },
         false, nullptr},
        {"a link into a folder open to all with the sticky bit",
         [&](const fs::path& temp, TestSupport::ForeignBy) {
             link(temp);
             fs::permissions(temp / "place", fs::perms::all | fs::perms::sticky_bit);
             return std::unique_ptr<TestSupport::ForeignEntry>();
         },
         false, nullptr},
        {"another user's link",
         [&](const fs::path& temp, TestSupport::ForeignBy way) {
             link(temp);
             std::unique_ptr<TestSupport::ForeignEntry> entry;
             if (way == TestSupport::ForeignBy::Forged)
                 entry = std::make_unique<TestSupport::ForeignEntry>((temp / "home").string(), way);
             else
                 EXPECT_EQ(::lchown((temp / "home").c_str(), TestSupport::kOtherUser, TestSupport::kOtherUser), 0);
             return entry;
         },
         true, "home is a symbolic link of another user"},
        {"a link into a folder others may write",
         [&](const fs::path& temp, TestSupport::ForeignBy) {
             link(temp);
             fs::permissions(temp / "place", fs::perms::all);
             return std::unique_ptr<TestSupport::ForeignEntry>();
         },
         false, "place may be written by other users, and a symbolic link on the way to"},
        {"a link to a folder others may write",
         [&](const fs::path& temp, TestSupport::ForeignBy) {
             link(temp);
             fs::permissions(temp / "place/target", fs::perms::all);
             return std::unique_ptr<TestSupport::ForeignEntry>();
         },
         false, "target may be written by other users, and a symbolic link on the way to"},
        {"a link into another user's folder",
         [&](const fs::path& temp, TestSupport::ForeignBy way) {
             link(temp);
             return std::make_unique<TestSupport::ForeignEntry>((temp / "place").string(), way);
         },
         true, "place belongs to another user, and a symbolic link on the way to"},
    };
    for (const Case& c : cases)
        for (const TestSupport::ForeignBy way : TestSupport::ForeignWays(c.givesAnEntryAway, c.what))
        {
            SCOPED_TRACE(std::string(c.what) + TestSupport::Describe(way));
            TestSupport::TempFolder temp;
            const std::unique_ptr<TestSupport::ForeignEntry> foreign = c.make(temp.Path(), way);
            ASSERT_TRUE(!foreign || foreign->IsMade());
            const std::string path = (temp.Path() / "home/target/db.db3").string();
            std::string error;
            try
            {
                PresetBrowserModel model(path, 1000);
                model.CheckSchema();
                EXPECT_EQ(model.GetPresetsFolder(), (temp.Path() / "place/target").string());
            }
            catch (const DatabaseError& refused)
            {
                error = refused.what();
            }
            if (c.refusal == nullptr)
            {
                EXPECT_EQ(error, "");
                EXPECT_TRUE(fs::is_regular_file(temp.Path() / "place/target/db.db3"));
                continue;
            }
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            EXPECT_FALSE(fs::exists(temp.Path() / "place/target/db.db3")) << "nothing made where the link leads";
        }
}

// Run only as the other instance of the test below: rewrites every row of the index at the path it is given and
// hands what it wrote to the file, as an instance that found room again does.
TEST(PresetIndexFiles, DISABLED_AnotherInstanceRewritesTheIndex)
{
    const char* path = std::getenv("TARSEL_REWRITTEN_INDEX");
    ASSERT_NE(path, nullptr);
    Database writer(path, 1000);
    ASSERT_EQ(writer.execute(std::string("BEGIN; DELETE FROM t; ") + FilledRows('y') + " COMMIT;"), 0);
    writer.Checkpoint(0);
}

// On a full disk the index is read as it stood when it opened, while another instance that found room again writes
// the same file: every row read is the one the index held then, none torn by the other's writes; what is read refuses
// to be written; and the other's rows are whole in the file afterwards.
TEST(PresetIndexFiles, AnIndexReadOnAFullDiskStaysWholeWhileAnotherInstanceWritesTheFile)
{
    TestSupport::TempFolder temp;
    const std::string folder = temp.MakeFolder("disk");
    const TestSupport::SmallDisk disk(folder, "4m");
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Why();
    const std::string path = folder + "/db.db3";
    {
        Database made(path, 1000);
        ASSERT_EQ(made.execute("CREATE TABLE t (x INTEGER, pad TEXT); " + FilledRows('x')), 0);
    }
    disk.Fill();
    Database reader(path, 1000, {.mReadOnly = true});
    // A first row only: a read of every page now would leave nothing to tear afterwards.
    ASSERT_EQ(TestSupport::SingleValue(reader, "SELECT x FROM t LIMIT 1"), "1");

    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string output = temp.Slash() + "writer.txt";
    const std::string command = "TARSEL_REWRITTEN_INDEX='" + path + "' '" + self +
                                "' --gtest_also_run_disabled_tests"
                                " --gtest_filter=PresetIndexFiles.DISABLED_AnotherInstanceRewritesTheIndex > '" +
                                output + "' 2>&1";
    int status = -1;
    int rows = 0;
    std::map<char, int> pads;
    const int result = reader.query("SELECT x, pad FROM t", [&](const StatementRow& row) {
        // The other instance writes while this read is under way.
        if (status == -1)
        {
            disk.Free();
            status = std::system(command.c_str());
        }
        ++rows;
        const std::string_view pad = row.Text(1);
        ++pads[pad.empty() ? '?' : pad.front()];
    });
    ASSERT_EQ(status, 0) << Bytes(output);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(rows, kFilledRows);
    EXPECT_EQ(pads, (std::map<char, int>{{'x', kFilledRows}}));
    EXPECT_EQ(TestSupport::SingleValue(reader, "SELECT count(*) FROM t WHERE pad LIKE 'x%'"),
              std::to_string(kFilledRows));
    EXPECT_NE(reader.execute("INSERT INTO t (x, pad) VALUES (0, 'z')"), 0) << "what is read is never written";

    Database again(path, 1000);
    EXPECT_EQ(TestSupport::SingleValue(again, "SELECT count(*) FROM t WHERE pad LIKE 'y%'"),
              std::to_string(kFilledRows));
    EXPECT_EQ(TestSupport::SingleValue(again, "PRAGMA integrity_check"), "ok");
}

// The engine's in-memory database is no file: checking the index's files and resolving its folder
// must leave that name alone, or a file called ":memory:" would appear wherever the program runs.
TEST(PresetIndexFiles, AnInMemoryDatabaseLeavesNoFileBehind)
{
    TestSupport::TempFolder temp;
    const fs::path before = fs::current_path();
    fs::current_path(temp.Path());
    {
        Database memory(":memory:", 0);
        EXPECT_EQ(memory.execute("CREATE TABLE t (x INTEGER)"), 0);
        EXPECT_EQ(TestSupport::SingleValue(memory, "SELECT count(*) FROM sqlite_master"), "1");
    }
    const bool left = fs::exists(temp.Path() / ":memory:");
    fs::current_path(before);
    EXPECT_FALSE(left);
}
