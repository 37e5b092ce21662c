/*
 * Drives CLog::ReadConfig and the AddUser/RemoveUser count with configuration files in a temporary
 * folder, and compares the resulting settings, the text echoed on standard output and the log
 * files on disk. Most tests go through the fixture: Config writes the text, Read parses it, and
 * TakeOut returns what was printed since its last call, so the order of readings and TakeOut calls
 * matters. Other tests put links, FIFOs and foreign files where the log or its counter belongs, or
 * hide /proc from a child process.
 */
#include "CLog.h"
#include "Resources.h"

#include "LogTestSupport.h"
#include "TempFolder.h"
#include "UserFolder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using TestSupport::ScopedEnv;
using TestSupport::TempFolder;

namespace {

// A file that cannot be opened yields an empty string, because the iterator over a failed stream
// is at its end from the start.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Fresh logger, standard output captured, HOME in a temporary folder with a desktop.
class CLogConfigTest : public ::testing::Test
{
protected:
    // HOME already points into mTemp here, since the members are built before SetUp runs.
    void SetUp() override { mTemp.MakeFolder("home/Desktop"); }
    // The whole test program shares std::cout, so a left alignment set during one test would
    // otherwise show up in the next.
    void TearDown() override { std::cout << std::right; }

    // Asks mLogger at each call instead of keeping a reference, because some tests destroy the
    // CLog instance midway and go on with a new one.
    CLog& Log() { return mLogger.Log(); }

    // Holds the logger's mutex for the whole of ReadConfig and releases it on return, so a test
    // can log or query levels straight afterwards.
    void Read(const std::string& config, const std::string& output = "", bool verbose = false, bool reportMissing = true)
    {
        std::lock_guard lock(Log().GetMutex());
        Log().ReadConfig(config, output, verbose, reportMissing);
    }
    // Uses one file name for every configuration, so a test that calls it again reads the new text
    // under the same path.
    std::string Config(const std::string& content) const { return mTemp.Write("log.conf", content); }
    std::string TakeOut() { return mOut.Take(); }
    std::string Desktop() const { return (mTemp.Path() / "home/Desktop/").string(); }

    TempFolder mTemp;
    // Must follow mTemp, whose path it reads while being constructed; destruction in reverse order
    // ends the override before the folder goes.
    ScopedEnv mHome{"HOME", (mTemp.Path() / "home").c_str()};
    TestSupport::StreamCapture mOut{std::cout};
    // Declared after the capture: the logger may write to standard output until it goes.
    TestSupport::FreshLogger mLogger;
};

} // namespace

TEST_F(CLogConfigTest, KeysAreAppliedAndEchoed)
{
    Read(Config("// a comment\n"
                "# another\n"
                "\t \n"
                "\n"
                "LogInRelease 1\r\n"
                "CsvFormat true\n"
                "LogOutputColors 0\n"
                "ExtendedFilename 0\n"
                "  gui\t debug  \n"
                "preset warning\n"
                "gui error\n"
                "PERF_LOGGER 1\n"
                "PERF_HISTO \"a b\"\n"));
    // The echo shows each value as written, minus the carriage return after the first key.
    // Category and PERF_ lines echo nothing unless the reading is verbose.
    EXPECT_EQ(TakeOut(), "## LogInRelease : 1\n"
                         "## CsvFormat : true\n"
                         "## LogOutputColors : 0\n"
                         "## ExtendedFilename : 0\n");
    const CLog::Settings& settings = Log().GetSettings();
    EXPECT_TRUE(settings.LogInRelease);
    // Values count as numbers, not words: true leaves the flag off although it is echoed, while 2
    // in the next reading turns it on.
    EXPECT_FALSE(settings.CsvFormat);
    EXPECT_FALSE(settings.LogOutputColors);
    EXPECT_FALSE(settings.ExtendedFilename);
    EXPECT_FALSE(settings.mFileOutputActive);
    // The first line for a category wins, so the later gui error does not replace gui debug.
    // Blanks and tabs around the words are dropped, and the PERF_ lines leave no entry.
    EXPECT_EQ(settings.mCategories, (std::map<std::string, int, std::less<>>{{"gui", CLog::Debug}, {"preset", CLog::Warning}}));
    // Logging is on through LogInRelease alone.
    EXPECT_TRUE(Log().IsEnabled("gui", CLog::Debug));

    Read(Config("CsvFormat 2\nLogRotate 3\nExtendedFilename 1\n"));
    EXPECT_TRUE(Log().GetSettings().CsvFormat);
    EXPECT_EQ(Log().GetSettings().LogRotate, 3);
    // Either value of this key leaves the flag false: 0 did so above and 1 does so here, while
    // fresh settings have it true.
    EXPECT_FALSE(Log().GetSettings().ExtendedFilename);
    EXPECT_EQ(TakeOut(), "## CsvFormat : 2\n## LogRotate : 3\n## ExtendedFilename : 1\n");
}

TEST_F(CLogConfigTest, CommentsAndPerfLinesOnlyLeaveFreshSettings)
{
    // Logging starts switched on with a level for gui, so the empty map and the cleared
    // LogInRelease below show that a reading replaces the old settings instead of adding to them.
    TestSupport::SwitchLoggingOn({{"gui", CLog::Debug}});
    // The PERF_HISTO line has four words, yet it passes without the warning that other lines with
    // extra words get.
    Read(Config("# only comments\n//PERF_LOGGER 1\nPERF_LOGGER 1\nPERF_HISTO two words here\n   \n"));
    EXPECT_EQ(TakeOut(), "");
    const CLog::Settings& settings = Log().GetSettings();
    EXPECT_TRUE(settings.mCategories.empty());
    EXPECT_EQ(settings.OutputFile, "");
    EXPECT_FALSE(settings.LogInRelease);
    EXPECT_TRUE(settings.ExtendedFilename);
    EXPECT_TRUE(settings.LogOutputColors);
    EXPECT_FALSE(Log().IsEnabled("gui", CLog::Assert));
}

TEST_F(CLogConfigTest, MalformedLinesAndUnknownLevels)
{
    Read(Config("  # note\n"
                "OutputFile /tmp/with blank.txt\n"
                "lonely\n"
                "gui debug extra\n"));
    EXPECT_EQ(TakeOut(), "Log level note not existing.\n"
                         "## WARNING : this line is ignored as not well-formed OutputFile /tmp/with blank.txt\n"
                         "## WARNING : this line is ignored as not well-formed lonely\n"
                         "## WARNING : this line is ignored as not well-formed gui debug extra\n");
    // Only a # at the very start of a line makes a comment. After two blanks it is read as a
    // category named # with the level note, which is unknown, so it is reported and stored as
    // Error.
    EXPECT_EQ(Log().GetSettings().mCategories, (std::map<std::string, int, std::less<>>{{"#", CLog::Error}}));
    // The blank in the path makes three words, so the whole line is dropped and no part of the
    // path is kept.
    EXPECT_EQ(Log().GetSettings().OutputFile, "");
}

TEST_F(CLogConfigTest, DebugAllFlagAppliesOnlyToLaterCategories)
{
    // Once the flag is on, the level word of a category line no longer counts: bogus gives Debug
    // without any message about an unknown level, and warning gives Debug too. The gui line came
    // before the flag and keeps Error.
    Read(Config("gui error\nDebugAllFlag 1\npreset bogus\nmidi warning\n"));
    EXPECT_EQ(TakeOut(), "## DebugAllFlag : 1\n");
    EXPECT_EQ(Log().GetSettings().mCategories,
              (std::map<std::string, int, std::less<>>{{"gui", CLog::Error}, {"preset", CLog::Debug}, {"midi", CLog::Debug}}));

    // Neither a number too large for an int nor a word switches the flag on, so gui and preset get
    // the levels written beside them.
    Read(Config("DebugAllFlag 99999999999\ngui info\nDebugAllFlag yes\npreset notice\n"));
    EXPECT_EQ(Log().GetSettings().mCategories,
              (std::map<std::string, int, std::less<>>{{"gui", CLog::Info}, {"preset", CLog::Notice}}));
}

TEST_F(CLogConfigTest, VerboseReadingPrintsEverythingAndLogsIntoTheFile)
{
    const std::string logFile = (mTemp.Path() / "out/app_Log.txt").string();
    mTemp.MakeFolder("out");
    const std::string config = Config("OutputFile " + logFile + "\nExtendedFilename 0\ngui debug\n");
    Read(config, "", true);
    EXPECT_EQ(TakeOut(), "## Config File : " + config + "\n"
                         "###################### \n"
                         "## Log Conf parsing ## \n"
                         "###################### \n"
                         "## OutputFile : " + logFile + "\n"
                         "## ExtendedFilename : 0\n"
                         "## Category : gui          level : debug\n"
                         "###################### \n"
                         "## Final Output File : " + logFile + "\n"
                         "#### Log file " + logFile + "\n");
    EXPECT_TRUE(Log().GetSettings().mFileOutputActive);
    Log().Log("gui", CLog::Info, "into the file");
    // Inside a host, standard output is the host's: the open log file never takes it.
    std::cout << "the host's own line" << std::flush;
    EXPECT_EQ(TakeOut(), "the host's own line");
    // SetCategoryLevel logs the change itself, and with the file open that line goes there too.
    Log().SetCategoryLevel("preset", CLog::Debug);
    // Ends the logger's hold on the file before it is read back, so nothing is left waiting in a
    // buffer.
    CSingleton<CLog>::DestroyInstance();
    const std::string written = ReadFile(logFile);
    EXPECT_TRUE(written.starts_with("#### Log file " + logFile + "\n")) << written;
    EXPECT_NE(written.find("| info    | into the file\n"), std::string::npos) << written;
    EXPECT_NE(written.find("[LOG] Setting category preset to level debug\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("the host's own line"), std::string::npos) << written;
    // With the file active, neither Log nor SetCategoryLevel has printed anything on standard
    // output.
    EXPECT_EQ(TakeOut(), "");
}

TEST_F(CLogConfigTest, MissingConfigurationKeepsSettings)
{
    // LogInRelease is on beforehand, so finding it still on at the end shows that a missing file
    // leaves the settings alone, whereas a file holding only comments resets them.
    TestSupport::SwitchLoggingOn({});
    const std::string missing = (mTemp.Path() / "none.conf").string();
    Read(missing, "", true, true);
    EXPECT_EQ(TakeOut(), "## Config File : " + missing + "\nConf file " + missing + " not found.\n## Final Output File : \n"
                         "#### Output file not open ()\n");
    // With verbose and reportMissing both off, the same missing file is passed over in silence.
    Read(missing, "", false, false);
    EXPECT_EQ(TakeOut(), "");
    EXPECT_TRUE(Log().GetSettings().LogInRelease);
}

TEST_F(CLogConfigTest, RotationCyclesThroughIndices)
{
    const std::string base = (mTemp.Path() / "app_Log.txt").string();
    const std::string config = Config("LogRotate 3\nOutputFile " + base + "\n");
    std::vector<std::string> opened;
    // One reading more than LogRotate allows indices, so the wrap is seen: 0, 1, 2 and then 0
    // again.
    for (int reading = 0; reading < 4; ++reading)
    {
        Read(config);
        opened.push_back(Log().GetSettings().OutputFile);
        // The counter file holds the index just used, not the next one: after the first reading it
        // says 0 and app_Log_0.txt is the file in use.
        EXPECT_EQ(ReadFile((mTemp.Path() / "app_Log_N.txt").string()), std::to_string(reading % 3));
    }
    const std::string stem = (mTemp.Path() / "app_Log_").string();
    EXPECT_EQ(opened, (std::vector<std::string>{stem + "0.txt", stem + "1.txt", stem + "2.txt", stem + "0.txt"}));
    EXPECT_TRUE(std::filesystem::exists(stem + "2.txt"));

    // No extension (or a dot in a folder name) puts the index at the end.
    const std::string dotted = (mTemp.Path() / "v1.2/log").string();
    mTemp.MakeFolder("v1.2");
    Read(Config("LogRotate 2\nOutputFile " + dotted + "\n"));
    EXPECT_EQ(Log().GetSettings().OutputFile, dotted + "_0");
    // The counter is named after its own log, so this one starts at 0 whatever index app_Log had
    // reached.
    EXPECT_EQ(ReadFile(dotted + "_N"), "0");
}

// The log may go to a folder others write: the rotation counter is never read or written through a
// link, never waited on as a FIFO, and another user's counter there is left as it is.
TEST_F(CLogConfigTest, TheRotationCounterIsNeverWrittenThroughALinkOrOverAFifoOrAnotherUsersFile)
{
    const std::string outside = mTemp.Write("outside/notes.txt", "7");
    const std::string folder = mTemp.MakeFolder("logs");
    const std::string counter = folder + "/app_Log_N.txt";
    const std::string config = Config("LogRotate 3\nOutputFile " + folder + "/app_Log.txt\n");
    struct Case
    {
        const char* what;
        std::function<void()> plant;
        bool strangerOwnsIt;
    };
    const Case cases[] = {
        {"a link to a file elsewhere", [&] { std::filesystem::create_symlink(outside, counter); }, false},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(counter.c_str(), 0600), 0); }, false},
        {"another user's counter in a shared folder", [&] { std::ofstream(counter) << "1"; }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the name planted by the previous case. For a link this removes the link and not
        // its target, and an absent file is no error.
        std::filesystem::remove(counter);
        c.plant();
        std::optional<Norvane::ScopedTrustedOwnersForTesting> stranger;
        if (c.strangerOwnsIt)
        {
            ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
            // Files made here belong to the user running the test, so a different uid is put in as
            // the trusted owner. That makes the counter count as someone else's without needing
            // root or a second account.
            stranger.emplace(std::initializer_list<uid_t>{::geteuid() + 1000});
        }
        Read(config);
        // Index 0 shows that the planted counter was not used: the stranger's 1, if believed,
        // would have led to index 2.
        EXPECT_EQ(Log().GetSettings().OutputFile, folder + "/app_Log_0.txt");
        stranger.reset();
        EXPECT_EQ(ReadFile(outside), "7");
        // symlink_status looks at the name itself, so this holds only if the planted entry was not
        // removed; a plain status would follow the link to its target.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(counter)));
        // The content is read in this case alone, because opening the FIFO for reading would block
        // with no writer.
        if (c.strangerOwnsIt)
        {
            EXPECT_EQ(ReadFile(counter), "1");
        }
        EXPECT_NE(TakeOut().find("rotation counter " + counter), std::string::npos);
    }
}

// The log file itself goes where log.conf says, often a folder others write: never opened through
// a link, never a FIFO (opening one to write waits for a reader for ever), never another user's
// file; a plain file of the user's is emptied and logged into.
TEST_F(CLogConfigTest, TheLogFileIsNeverOpenedThroughALinkOrAFifoOrAnotherUsersFile)
{
    const std::string outside = mTemp.Write("outside/notes.txt", "my notes");
    const std::string folder = mTemp.MakeFolder("logs");
    const std::string file = folder + "/app_Log.txt";
    const std::string config = Config("ExtendedFilename 0\nOutputFile " + file + "\n");
    struct Case
    {
        const char* what;
        std::function<void()> plant;
        bool strangerOwnsIt;
    };
    const Case cases[] = {
        {"a link to a file elsewhere", [&] { std::filesystem::create_symlink(outside, file); }, false},
        {"a dangling link", [&] { std::filesystem::create_symlink(folder + "/nowhere", file); }, false},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, false},
        {"another user's file", [&] { std::ofstream(file) << "theirs"; }, true},
        // A second name of a file elsewhere: emptying the log would empty that file.
        {"a hard link to a file elsewhere", [&] { std::filesystem::create_hard_link(outside, file); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file);
        c.plant();
        {
            std::optional<Norvane::ScopedTrustedOwnersForTesting> stranger;
            if (c.strangerOwnsIt)
                stranger.emplace(std::initializer_list<uid_t>{::geteuid() + 1000});
            Read(config);
        }
        EXPECT_FALSE(Log().GetSettings().mFile.is_open());
        EXPECT_EQ(ReadFile(outside), "my notes");
        // Opening the dangling link for writing would have created its target.
        EXPECT_FALSE(std::filesystem::exists(folder + "/nowhere"));
        // The refused entry also stays in place: it is not deleted to make room for a log.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(file)));
        if (c.strangerOwnsIt)
        {
            EXPECT_EQ(ReadFile(file), "theirs");
        }
        EXPECT_NE(TakeOut().find("the log file " + file), std::string::npos);
    }

    // The user's own old log is emptied and written.
    std::filesystem::remove(file);
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the logger opens the file.
    std::ofstream(file) << "an old session";
    Read(config);
    ASSERT_TRUE(Log().GetSettings().mFile.is_open());
    // The configuration sets neither LogInRelease nor a level for gui. The open log file is enough
    // to switch logging on, and Error passes the Warning threshold that an unknown category gets.
    Log().Log("gui", CLog::Error, "a new session");
    EXPECT_EQ(ReadFile(file).find("an old session"), std::string::npos);
    EXPECT_NE(ReadFile(file).find("a new session"), std::string::npos);
}

// The log is written through the very descriptor whose file was checked, not reopened by a name:
// a process without /proc (a sandbox, a container) logs as well. A child process hides /proc in a
// mount namespace of its own and logs there.
TEST_F(CLogConfigTest, TheLogIsWrittenThroughItsCheckedDescriptorEvenWithoutProc)
{
    const std::string file = mTemp.MakeFolder("logs") + "/app_Log.txt";
    const std::string config = Config("ExtendedFilename 0\nOutputFile " + file + "\n");
    // Exit code by which the child says that hiding /proc was refused, kept apart from 0 for
    // success and 1 for a log file that did not open.
    constexpr int kCannotHideProc = 77;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit at each end, so it runs no destructors and cannot delete the
    // temporary folder that the parent still reads. A mount namespace alone needs privilege, so a
    // user namespace is requested along with it when the first attempt fails.
    if (child == 0)
    {
        // Private mounts first, so that nothing done here reaches the machine's own namespace.
        if ((::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0 || std::filesystem::exists("/proc/self"))
            ::_exit(kCannotHideProc);
        Read(config);
        if (!Log().GetSettings().mFile.is_open())
            ::_exit(1);
        // _exit flushes no C++ stream, so the parent finds this line only if Log has handed it to
        // the system before returning.
        Log().Log("gui", CLog::Error, "logged without proc");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, and the comparisons below would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotHideProc)
        GTEST_SKIP() << "this machine lets no process hide /proc in a mount namespace of its own";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the log file did not open";
    EXPECT_NE(ReadFile(file).find("| logged without proc\n"), std::string::npos) << ReadFile(file);
}

TEST_F(CLogConfigTest, BareOutputNameGoesToDesktopWithStartTimeSuffix)
{
    Read("", "Tarsel3_Log.txt", false, false);
    const std::string output = Log().GetSettings().OutputFile;

    // The suffix comes from the logger's start time and not from the moment of reading, so the
    // expected text is the same however long the test takes.
    const std::time_t start = std::chrono::system_clock::to_time_t(Log().GetStartTime());
    std::tm local{};
    localtime_r(&start, &local);
    char classic[32];
    std::strftime(classic, sizeof classic, "%a %b %e %H:%M:%S %Y", &local);
    // Built the long way from the classic 24-character form.
    std::string date = classic;
    std::replace(date.begin(), date.end(), ' ', '_');
    std::replace(date.begin(), date.end(), ':', '-');
    // Position 20 starts the four-digit year, and the 16 characters from position 3 are the month,
    // day and time with their leading underscore. The weekday and the last separator drop out.
    date = date.substr(20, 4) + date.substr(3, 16);
    EXPECT_EQ(output, Desktop() + "Tarsel3_Log.txt_" + date);
    // %e pads a one-digit day with a blank, which has become an underscore: day 4 reads __4 and
    // day 14 reads _14.
    EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d{4}_[A-Z][a-z]{2}_(_\d|\d\d)_\d\d-\d\d-\d\d)"))) << date;
    EXPECT_EQ(TakeOut(), "#### Log conf file empty.\n#### Log file " + output + "\n");
    EXPECT_TRUE(Log().GetSettings().mFileOutputActive);
    EXPECT_TRUE(std::filesystem::exists(output));
}

TEST_F(CLogConfigTest, OverlongLineEndsAndReadingGoesOn)
{
    Read(Config("gui " + std::string(400, 'x') + "\npreset info\n"));
    EXPECT_EQ(Log().GetSettings().mCategories.at("preset"), CLog::Info);
    EXPECT_EQ(Log().GetSettings().mCategories.at("gui"), CLog::Error);
    // The line is cut at 255 characters: gui and its blank take 4, which leaves 251 for the level.
    // The other 149 are discarded; read as a line of their own they would bring a second warning.
    EXPECT_EQ(TakeOut(), "Log level " + std::string(251, 'x') + " not existing.\n");
}

TEST_F(CLogConfigTest, FirstUserReadsLogConfAndLastUserDestroysLogger)
{
    const std::string folder = mTemp.MakeFolder("res");
    mTemp.Write("res/log.conf", "LogInRelease 1\ngui debug\n");
    // AddUser is given no path: it finds log.conf through the folders registered with Resources,
    // so this has to come first.
    CSingleton<Norvane::Resources>::GetInstance().AddNewResourcesPath(folder);

    CLog::AddUser();
    EXPECT_EQ(TakeOut(), "## LogInRelease : 1\n");
    EXPECT_TRUE(Log().IsEnabled("gui", CLog::Debug));
    CLog::AddUser();
    // Only the first user causes a reading, so the second one adds no echo.
    EXPECT_EQ(TakeOut(), "");

    // A later reading by someone else stays until the last user goes.
    {
        CLog::Settings off;
        std::lock_guard lock(Log().GetMutex());
        Log().ReplaceSettings(std::move(off));
    }
    // The result tells whether the last user has gone: two users were added, so the first call
    // gives false and the second true.
    EXPECT_FALSE(CLog::RemoveUser());
    EXPECT_FALSE(Log().IsEnabled("gui", CLog::Assert));
    EXPECT_TRUE(CLog::RemoveUser());
    // A fresh logger is off; the next first user reads the file again.
    EXPECT_FALSE(Log().IsEnabled("gui", CLog::Assert));
    CLog::AddUser();
    EXPECT_TRUE(Log().IsEnabled("gui", CLog::Debug));
    EXPECT_TRUE(CLog::RemoveUser());
    // An extra call does not push the count below zero.
    EXPECT_TRUE(CLog::RemoveUser());
    CLog::AddUser();
    EXPECT_TRUE(Log().IsEnabled("gui", CLog::Debug));
    EXPECT_TRUE(CLog::RemoveUser());

    // This singleton would outlive the test and go on naming a temporary folder that is about to
    // be removed.
    CSingleton<Norvane::Resources>::DestroyInstance();
}
