// The accessibility state file on its own, in a program-data folder of the test's: the answer a
// start settles on and writes for the next one, the first line that decides, the entries another
// user could have put in a folder an installer left open to everyone (left as they are, the
// instance's own value used), and a folder nothing can be written in.

#include "Startup/AccessibilityStateFile.h"

#include "CLog.h"
#include "ForeignEntry.h"
#include "LogTestSupport.h"
#include "SmallDisk.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Norvane::WrapperLib::AccessibilityStateFile;
using TestSupport::ForeignBy;

std::string StateFileContents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AccessibilityStateFileTest : public ::testing::Test
{
protected:
    bool Logged(const std::string& text)
    {
        const std::lock_guard lock(mRecorder.mutex);
        return std::any_of(mRecorder.lines.begin(), mRecorder.lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    void ForgetLogged()
    {
        const std::lock_guard lock(mRecorder.mutex);
        mRecorder.lines.clear();
    }
    // The maker's folder as an installer may leave it: open to every user's writes, sticky.
    void MakeFolderOpenToEveryone() const
    {
        fs::create_directories(mFolder);
        ASSERT_EQ(::chmod(mFolder.c_str(), 01777), 0);
    }

    TestSupport::TempFolder mTemp;
    // The layout the instrument uses: <program-data folder>/Norvane/AccessibilityState.txt.
    fs::path mFolder = fs::path(mTemp.MakeFolder("Library")) / "Norvane";
    fs::path mPath = mFolder / "AccessibilityState.txt";
    AccessibilityStateFile mFile{mPath.string()};
    TestSupport::LogRecorder mRecorder;
    TestSupport::ScopedLogging mLogging{{{"init", CLog::Warning}, {"description", CLog::Warning}}, &mRecorder};
};

// A first start finds nothing: it uses its own value and writes it (the maker's folder made), and
// the next start, whatever its own value, settles on what the first one wrote.
TEST_F(AccessibilityStateFileTest, AMissingStateIsWrittenWithTheInstancesValueAndSettlesTheNextStart)
{
    for (const bool own : {true, false})
    {
        SCOPED_TRACE(own ? "on" : "off");
        fs::remove_all(mFolder);
        EXPECT_EQ(mFile.Settle(own), own);
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(mPath)));
        EXPECT_EQ(StateFileContents(mPath), own ? "1" : "0");

        EXPECT_EQ(AccessibilityStateFile(mPath.string()).Settle(!own), own);
        EXPECT_EQ(StateFileContents(mPath), own ? "1" : "0") << "a state that counts is not written again";
    }
    EXPECT_FALSE(Logged("accessibility state was not"));
}

// Only "1" alone on the first line switches it on; a toggle replaces the file with its own answer,
// which the next start reads back.
TEST_F(AccessibilityStateFileTest, TheFirstLineDecidesAndAToggleIsWhatTheNextStartReads)
{
    struct Case
    {
        const char* text;
        bool on;
    };
    fs::create_directories(mFolder);
    for (const Case& c : {Case{"1", true}, Case{"1\n0", true}, Case{"1\n", true}, Case{"0", false},
                          Case{"0\n1", false}, Case{"11", false}, Case{"on", false}, Case{" 1", false}})
    {
        SCOPED_TRACE(c.text);
        std::ofstream(mPath, std::ios::binary) << c.text;
        EXPECT_EQ(mFile.Settle(!c.on), c.on);
        EXPECT_EQ(StateFileContents(mPath), c.text) << "a state that counts is left as it is";
    }
    for (const bool on : {true, false, true})
    {
        mFile.Write(on);
        EXPECT_EQ(StateFileContents(mPath), on ? "1" : "0");
        EXPECT_EQ(mFile.Settle(!on), on);
    }
    EXPECT_FALSE(Logged("accessibility state was not"));
}

// In a folder open to everyone, an entry another user could have put at the name never counts: the
// start uses its own value and says why, and neither the start nor a toggle writes through it,
// waits on it or replaces it.
TEST_F(AccessibilityStateFileTest, AnEntryAnotherUserCouldHavePutIsLeftAsItIsAndTheInstanceUsesItsOwnValue)
{
    MakeFolderOpenToEveryone();
    const fs::path victim = mTemp.Path() / "victim.txt";
    struct Case
    {
        const char* what;
        std::function<void()> plant;
        bool givesAway;
        // A file of the user's that others may write stays unread, but a toggle may replace it.
        bool toggleRefused;
    };
    const Case cases[] = {
        {"a link to a file", [&] { fs::create_symlink(victim, mPath); }, false, true},
        {"a link to nowhere",
         [&] {
             fs::remove(victim);
             fs::create_symlink(victim, mPath);
         },
         false, true},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(mPath.c_str(), 0600), 0); }, false, true},
        {"another user's file", [&] { std::ofstream(mPath, std::ios::binary) << "1"; }, true, true},
        {"a file others may write",
         [&] {
             std::ofstream(mPath, std::ios::binary) << "1";
             ASSERT_EQ(::chmod(mPath.c_str(), 0666), 0);
         },
         false, false},
    };
    for (const Case& c : cases)
        for (const ForeignBy way : TestSupport::ForeignWays(c.givesAway, c.what))
        {
            SCOPED_TRACE(std::string(c.what) + (c.givesAway ? TestSupport::Describe(way) : ""));
            std::ofstream(victim, std::ios::binary) << "1";
            c.plant();
            const fs::file_status planted = fs::symlink_status(mPath);
            std::optional<TestSupport::ForeignEntry> foreign;
            if (c.givesAway)
            {
                foreign.emplace(mPath.string(), way);
                ASSERT_TRUE(foreign->IsMade());
            }
            ForgetLogged();

            EXPECT_FALSE(mFile.Settle(false)) << "the entry's \"1\" does not count";
            EXPECT_TRUE(Logged("The accessibility state was not read")) << "the start says why";
            EXPECT_EQ(fs::symlink_status(mPath).type(), planted.type()) << "the start writes nothing";
            if (c.toggleRefused)
            {
                mFile.Write(false);
                EXPECT_TRUE(Logged("The accessibility state was not written"));
                EXPECT_EQ(fs::symlink_status(mPath).type(), planted.type());
                if (fs::is_symlink(planted))
                {
                    EXPECT_EQ(fs::read_symlink(mPath), victim);
                }
                if (fs::is_regular_file(planted))
                {
                    EXPECT_EQ(StateFileContents(mPath), "1");
                }
            }
            if (fs::exists(fs::symlink_status(victim)))
            {
                EXPECT_EQ(StateFileContents(victim), "1") << "what a link points to keeps its bytes";
            }
            foreign.reset();
            fs::remove(mPath);
            fs::remove(victim);
        }
}

// A state that cannot be written is said in the log and the start goes on with its own value, again
// at the next start, which still finds none.
TEST_F(AccessibilityStateFileTest, AStateThatCannotBeWrittenIsLoggedAndTheStartGoesOnWithItsOwnValue)
{
    fs::create_directories(mFolder);
    // Nothing can be made in the folder: without write permission, or, for the superuser whom
    // permissions do not stop, on a small disk of its own with no entry left.
    std::optional<TestSupport::SmallDisk> disk;
    if (::geteuid() == 0)
    {
        disk.emplace(mFolder.string(), "64k", 4);
        if (!disk->IsMounted())
            GTEST_SKIP() << disk->Why();
        disk->FillEntries();
    }
    else
        ASSERT_EQ(::chmod(mFolder.c_str(), 0555), 0);

    EXPECT_TRUE(mFile.Settle(true));
    EXPECT_TRUE(Logged("The accessibility state was not written: " + mPath.string()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(mPath)));
    EXPECT_FALSE(mFile.Settle(false));
    ForgetLogged();
    mFile.Write(true);
    EXPECT_TRUE(Logged("The accessibility state was not written: " + mPath.string()));

    if (disk)
        disk->Free();
    else
        ::chmod(mFolder.c_str(), 0755);
}

} // namespace
