// The machine-wide folder as several users of one machine meet it: what any of them may put in a folder an installer
// left open counts for nobody else. Another user's entries are made both ways ForeignEntry knows (a forged owner,
// and a real chown where the test runs as root).
#include "MachineWideFolder.h"

#include "CLog.h"
#include "ForeignEntry.h"
#include "LogTestSupport.h"
#include "Resources.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Norvane::FileRefusal;
using Norvane::MachineWideFolder;
using TestSupport::ForeignBy;

void WriteAt(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class MachineWideFolderTest : public ::testing::Test
{
protected:
    bool Logged(const std::string& text)
    {
        std::lock_guard lock(mRecorder.mutex);
        return std::any_of(mRecorder.lines.begin(), mRecorder.lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    std::size_t LoggedCount()
    {
        std::lock_guard lock(mRecorder.mutex);
        return mRecorder.lines.size();
    }

    TestSupport::TempFolder mTemp;
    std::string mProgramData = mTemp.MakeFolder("Library");
    std::string mFolder = mTemp.MakeFolder("Library/Norvane");
    MachineWideFolder mMachine{mProgramData};
    TestSupport::LogRecorder mRecorder;
    TestSupport::ScopedLogging mLogging{{{"description", CLog::Warning}}, &mRecorder};
};

// Each form a marker may take, and in what folder: only the user's or the administrator's file that nobody else may
// write, in a folder nobody else may change, counts. A refusal is logged with its path and reason; nothing is
// waited on (a FIFO is never opened).
TEST_F(MachineWideFolderTest, AMarkerCountsOnlyWhereNoOtherUserCouldHavePutIt)
{
    struct Case
    {
        const char* what;
        // Plants the marker at path; the folder is mFolder.
        std::function<void(const std::string& path)> plant;
        mode_t folderMode;
        bool foreignMarker;
        bool foreignFolder;
        FileRefusal expected;
        // The path the refusal names: the marker's, or the folder's.
        bool folderNamed = false;
    };
    const auto file = [](mode_t mode) {
        return [mode](const std::string& path) {
            WriteAt(path, "1");
            ::chmod(path.c_str(), mode);
        };
    };
    const std::string elsewhere = mTemp.Write("elsewhere/marker", "1");
    const std::vector<Case> cases = {
        {"the user's own", file(0644), 0755, false, false, FileRefusal::None},
        {"the user's own, read by its owner only", file(0600), 0755, false, false, FileRefusal::None},
        {"another user's", file(0644), 0755, true, false, FileRefusal::ForeignOwner},
        {"another user's, empty", [](const std::string& path) { WriteAt(path, ""); }, 0755,
         true, false, FileRefusal::ForeignOwner},
        {"the user's, writable by its group", file(0664), 0755, false, false, FileRefusal::OthersMayWrite},
        {"the user's, writable by anyone", file(0666), 0755, false, false, FileRefusal::OthersMayWrite},
        {"a FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); }, 0755, false, false,
         FileRefusal::NotRegular},
        {"a link to the user's file", [&](const std::string& path) { fs::create_symlink(elsewhere, path); }, 0755,
         false, false, FileRefusal::Link},
        {"the user's own in a folder open to all with the sticky bit", file(0644), 01777, false, false,
         FileRefusal::None},
        {"the user's own in a folder open to all without the sticky bit", file(0644), 0777, false, false,
         FileRefusal::OthersMayWrite, true},
        {"the user's own in another user's folder", file(0644), 0755, false, true, FileRefusal::ForeignOwner, true},
    };
    for (const Case& c : cases)
        for (const ForeignBy way : TestSupport::ForeignWays(c.foreignMarker || c.foreignFolder, c.what))
        {
            SCOPED_TRACE(c.what + TestSupport::Describe(way));
            const std::string marker = mFolder + "/sounddesignmode.txt";
            c.plant(marker);
            ::chmod(mFolder.c_str(), c.folderMode);
            std::optional<TestSupport::ForeignEntry> foreignMarker;
            std::optional<TestSupport::ForeignEntry> foreignFolder;
            if (c.foreignMarker)
                foreignMarker.emplace(marker, way);
            if (c.foreignFolder)
                foreignFolder.emplace(mFolder, way);

            const Norvane::FileText read = mMachine.ReadFile("sounddesignmode.txt", 4096);
            EXPECT_EQ(read.refusal, c.expected);
            EXPECT_EQ(mMachine.HasMarker("sounddesignmode.txt"), c.expected == FileRefusal::None);
            if (c.expected == FileRefusal::None)
                EXPECT_EQ(read.text, "1");
            else
                EXPECT_TRUE(Logged((c.folderNamed ? mFolder : marker) + " " +
                                   std::string(Norvane::DescribeFileRefusal(c.expected))));

            foreignFolder.reset();
            foreignMarker.reset();
            ::chown(mFolder.c_str(), ::geteuid(), ::getegid());
            ::chmod(mFolder.c_str(), 0755);
            fs::remove(marker);
        }
}

// A refusal is told once, however often the marker is asked for (the browser asks at every paint); nothing there is
// no refusal at all.
TEST_F(MachineWideFolderTest, ARefusalIsLoggedOnceAndAMissingMarkerNotAtAll)
{
    EXPECT_FALSE(mMachine.HasMarker("debugmode.txt"));
    EXPECT_EQ(LoggedCount(), 0u);
    const std::string marker = mTemp.Write("Library/Norvane/debugmode.txt", "");
    ::chmod(marker.c_str(), 0666);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(mMachine.HasMarker("debugmode.txt"));
    EXPECT_EQ(LoggedCount(), 1u);
}

// A folder whose files others read by path (pictures, samples, the tour converter) counts only when nobody but its
// owner may add to it: in a folder open to all, even with the sticky bit, anyone could put a file of their own.
TEST_F(MachineWideFolderTest, AFolderHandedOutWholeCountsOnlyWhenNobodyElseMayAddToIt)
{
    const std::string shared = mTemp.MakeFolder("Library/Norvane/Shared");
    struct Case
    {
        mode_t mode;
        FileRefusal expected;
    };
    for (const Case& c : {Case{0755, FileRefusal::None}, Case{01777, FileRefusal::OthersMayWrite},
                          Case{0775, FileRefusal::OthersMayWrite}})
    {
        SCOPED_TRACE(c.mode);
        ::chmod(shared.c_str(), c.mode);
        EXPECT_EQ(mMachine.CheckFolder("Shared"), c.expected);
        EXPECT_EQ(mMachine.Counts(shared), c.expected == FileRefusal::None);
    }
    EXPECT_EQ(mMachine.CheckFolder("Samples"), FileRefusal::Missing);
    EXPECT_TRUE(mMachine.Counts(mTemp.Path().string() + "/elsewhere")) << "outside the folder nothing is checked";
}

// The resource search of the process passes over what another user put in the machine-wide folder: a library there
// would be loaded into the host as the user's own code, a log configuration would choose where the user's log goes.
TEST_F(MachineWideFolderTest, TheResourceSearchPassesOverAnotherUsersFiles)
{
    const TestSupport::ScopedEnv root("NORVANE_SYSTEM_ROOT", mProgramData.c_str());
    Norvane::Resources resources(mTemp.Path().string() + "/wc/build/Plugins/Tarsel3.vst3/Contents/x86_64-linux/"
                                                          "Tarsel3.so");
    const std::string library = mTemp.Write("Library/Norvane/Shared/libsqlite.so", "");
    const std::string logConf = mTemp.Write("Library/Norvane/Tarsel3/log.conf", "LogInRelease 1\n");
    for (const ForeignBy way : TestSupport::ForeignWays(true, "a stranger's library and log configuration"))
    {
        SCOPED_TRACE(TestSupport::Describe(way));
        {
            const TestSupport::ForeignEntry foreignLibrary(library, way);
            const TestSupport::ForeignEntry foreignLogConf(logConf, way);
            EXPECT_THROW(resources.GetSharedLibraryPath("libsqlite"), std::runtime_error);
            std::string found;
            EXPECT_FALSE(resources.GetFilePath("log.conf", found, false, true)) << found;
        }
        ::chown(library.c_str(), ::geteuid(), ::getegid());
        ::chown(logConf.c_str(), ::geteuid(), ::getegid());
        EXPECT_EQ(resources.GetSharedLibraryPath("libsqlite"), library);
        std::string found;
        EXPECT_TRUE(resources.GetFilePath("log.conf", found, false, true));
        EXPECT_EQ(found, mProgramData + "/Norvane/Tarsel3/log.conf");
    }
}

} // namespace
