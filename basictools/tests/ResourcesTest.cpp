/*
 * Builds a plug-in bundle's paths inside a temporary folder and checks which folders, names and
 * files Resources derives from them. The fixture moves the system root into the same tree and
 * records the log of the "description" category. Many checks come in pairs: a returned value, then
 * the lines logged on the way, fetched with TakeMessages, which also empties the recorder. Tests
 * therefore call TakeMessages just before the step they examine, so that lines from construction
 * or from building the search list are not counted.
 */
#include "CLog.h"
#include "Resources.h"

#include "LogTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

using Norvane::Resources;
using TestSupport::ScopedEnv;
using TestSupport::TempFolder;

namespace {

// A module inside a plug-in bundle inside a working copy:
// <tmp>/wc/build/Plugins/Tarsel3.vst3/Contents/x86_64-linux/Tarsel3.so, with the system root
// moved to <tmp>/System.
class ResourcesTest : public ::testing::Test
{
protected:
    std::string T() const { return mTemp.Path().string(); }
    std::string Module() const { return T() + "/wc/build/Plugins/Tarsel3.vst3/Contents/x86_64-linux/Tarsel3.so"; }
    std::string Bundle() const { return T() + "/wc/build/Plugins/Tarsel3.vst3"; }

    // Message part of each line logged since the last call, with its level.
    std::vector<std::string> TakeMessages()
    {
        std::vector<std::string> messages;
        for (const auto& line : mRecorder.lines)
        {
            // A recorded line ends in " | level | message" and a line feed. Searching back from
            // just before the last separator finds the one ahead of the level. A message that
            // itself held " | " would be cut in the wrong place.
            const auto levelStart = line.rfind(" | ", line.rfind(" | ") - 1) + 3;
            const std::string level = line.substr(levelStart, line.find(' ', levelStart) - levelStart);
            // The 4 is the separator's three characters and the line feed: in a line of 30
            // characters with the last separator at 20, the message starts at 23 and is 6 long,
            // which leaves out the feed at 29.
            messages.push_back(level + ": " + line.substr(line.rfind(" | ") + 3, line.size() - line.rfind(" | ") - 4));
        }
        mRecorder.lines.clear();
        return messages;
    }

    // The order of these members matters. mSystemRoot takes its value from mTemp and mLogging is
    // given the address of mRecorder, so both must come later; destruction runs in reverse and
    // ends the logging before its recorder goes.
    TempFolder mTemp;
    ScopedEnv mSystemRoot{"NORVANE_SYSTEM_ROOT", (mTemp.Path() / "System").c_str()};
    TestSupport::StreamCapture mSink{std::cout};
    TestSupport::LogRecorder mRecorder;
    TestSupport::ScopedLogging mLogging{{{"description", CLog::Debug}}, &mRecorder};
};

} // namespace

TEST_F(ResourcesTest, ConstructionDerivesProductAndSearchListFromModule)
{
    Resources resources(Module());
    EXPECT_EQ(resources.GetProductName(), "Tarsel3");
    EXPECT_EQ(resources.GetProgramDataFolder(), T() + "/System");
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{
                                  "info: [CONF] ProgramData Path : " + T() + "/System/",
                                  "notice: [CONF] GetDyLibFullPath filename:" + Module(),
                                  "notice: [CONF] productname:Tarsel3",
                              }));

    const std::string contents = Bundle() + "/Contents";
    // Eleven entries in the order they are tried. The empty one makes a file name be tried as it
    // stands, relative to the working folder. The entries are compared as text, so the closing
    // slashes and the double slash in the last one count.
    EXPECT_EQ(resources.GetSearchPaths(), (std::vector<std::string>{
                                              contents + "/x86_64-linux/",
                                              contents + "/x86_64-linux/resources/",
                                              T() + "/wc/build/Plugins/",
                                              T() + "/wc/build/Plugins/resources/",
                                              contents + "/Resources/",
                                              contents + "/Resources/resources/",
                                              T() + "/wc/data/resources/",
                                              "",
                                              Bundle() + "/data/resources/",
                                              T() + "/System/Norvane/Tarsel3/",
                                              T() + "/System/Norvane/Tarsel3//resources/",
                                          }));
    // The list is built by the first GetSearchPaths, not by the constructor. Six folders are
    // logged; the "resources/" subfolders paired with a folder and the empty entry add no line.
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{
                                  "notice: [CONF] Get Current Binary Folder absolute path:" + contents + "/x86_64-linux/",
                                  "notice: [CONF] Get Current Bundle absolute path:" + T() + "/wc/build/Plugins/",
                                  "notice: [CONF] Get Current Bundle Resources path:" + contents + "/Resources/",
                                  "notice: [CONF] Get Working copy resources folder:" + T() + "/wc/data/resources/",
                                  "notice: [CONF] Get Working copy resources folder:" + Bundle() + "/data/resources/",
                                  "notice: [CONF] Get Program Data Product Absolute path:" + T() + "/System/Norvane/Tarsel3/",
                              }));
}

TEST_F(ResourcesTest, ProductNameRenamingAndUnknownModule)
{
    EXPECT_EQ(Resources(T() + "/Timbrehall 3.so").GetProductName(), "Timbrehall 4");
    EXPECT_EQ(Resources(T() + "/Timbrehall 3x.so").GetProductName(), "Timbrehall 3x");
    TakeMessages();

    // An empty module path is accepted and still gives eleven entries. The missing parts show in
    // the text: the binary folder is a bare slash, and program data ends in two slashes with no
    // product name between them.
    Resources unknown("");
    EXPECT_EQ(unknown.GetProductName(), "");
    EXPECT_EQ(TakeMessages().back(), "notice: [CONF] DyLibFullPath not found - Path : ");
    const auto paths = unknown.GetSearchPaths();
    ASSERT_EQ(paths.size(), 11u);
    EXPECT_EQ(paths[0], "/");
    EXPECT_EQ(paths[9], T() + "/System/Norvane//");
}

TEST_F(ResourcesTest, FindsFilesInResourcesFolderFirstThenInSearchOrder)
{
    Resources resources(Module());
    const std::string inBundle = mTemp.Write("wc/build/Plugins/Tarsel3.vst3/Contents/Resources/log.conf");
    // gui.xml lies in two folders of the list, at index 5 and at index 1. The copy at index 1 must
    // be found first.
    mTemp.Write("wc/build/Plugins/Tarsel3.vst3/Contents/Resources/resources/gui.xml");
    mTemp.Write("wc/build/Plugins/Tarsel3.vst3/Contents/x86_64-linux/resources/gui.xml");

    std::string path;
    ASSERT_TRUE(resources.GetFilePath("log.conf", path, true, false));
    EXPECT_EQ(path, inBundle);
    ASSERT_TRUE(resources.GetFilePath("gui.xml", path, true, false));
    EXPECT_EQ(path, Bundle() + "/Contents/x86_64-linux/resources/gui.xml");
    TakeMessages();

    // The folder set here is tried before the list, so the copy at index 5 now wins. It is given
    // without a closing slash and returned with one.
    resources.SetResourcesFolder(Bundle() + "/Contents/Resources/resources");
    EXPECT_EQ(resources.GetResourcesFolder(), Bundle() + "/Contents/Resources/resources/");
    ASSERT_TRUE(resources.GetFilePath("gui.xml", path, true, false));
    EXPECT_EQ(path, Bundle() + "/Contents/Resources/resources/gui.xml");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"info: [CONF] File found on " + path});

    ASSERT_TRUE(resources.GetFilePath("log.conf", path, true, true));
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ResourcesTest, MissingFilesAreLoggedAndLeaveOutputAlone)
{
    Resources resources(Module());
    resources.SetResourcesFolder(T() + "/res/");
    // Building the list logs lines of its own, so it is done before TakeMessages. The failed
    // lookup below then leaves exactly one line, as the later GetSearchPaths reuses the list and
    // logs nothing.
    resources.GetSearchPaths();
    TakeMessages();

    std::string path = "unchanged";
    EXPECT_FALSE(resources.GetFilePath("none.xml", path, true, false));
    EXPECT_EQ(path, "unchanged");
    std::string tried;
    for (const auto& entry : resources.GetSearchPaths())
        tried += entry + "none.xml\n";
    // The message runs to the end of the tried list, whose last line feed ends the log line.
    ASSERT_EQ(mRecorder.lines.size(), 1u);
    EXPECT_NE(mRecorder.lines[0].find("| warning | [CONF] File not found on " + tried), std::string::npos)
        << mRecorder.lines[0];
    TakeMessages();

    // The third argument picks the level for a missing file, true for a warning and false for
    // info. The fourth silences the line even when a warning is asked for.
    EXPECT_FALSE(resources.GetFilePath("none.xml", path, false, false));
    EXPECT_NE(mRecorder.lines.at(0).find("| info    | [CONF] File not found on "), std::string::npos);
    TakeMessages();
    EXPECT_FALSE(resources.GetFilePath("none.xml", path, true, true));
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ResourcesTest, FullPathsAreTestedAsTheyStand)
{
    Resources resources(Module());
    const std::string file = mTemp.Write("elsewhere/a.txt");
    std::string path;
    ASSERT_TRUE(resources.GetFilePath(file, path));
    EXPECT_EQ(path, file);
    TakeMessages();

    EXPECT_FALSE(resources.GetFilePath(file + ".missing", path, true, false));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"warning: [CONF] File not found: " + file + ".missing"});
    // With this HOME the path below would name the file written above if the tilde were expanded.
    // It is not: the path is taken as a full one and tested literally, without the search list.
    ScopedEnv home("HOME", T().c_str());
    EXPECT_FALSE(resources.GetFilePath("~/elsewhere/a.txt", path, false, false));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"info: [CONF] File not found: ~/elsewhere/a.txt"});
}

TEST_F(ResourcesTest, AddNewResourcesPathMovesFolderToFront)
{
    Resources resources(Module());
    const auto original = resources.GetSearchPaths();
    TakeMessages();

    resources.AddNewResourcesPath(T() + "/extra");
    resources.AddNewResourcesPath(T() + "/other/");
    // The first folder again, now with a closing slash. The slash makes no difference to the
    // comparison, so the entry moves from second place to the front, and three calls add two
    // entries.
    resources.AddNewResourcesPath(T() + "/extra/");
    auto paths = resources.GetSearchPaths();
    ASSERT_EQ(paths.size(), original.size() + 2);
    EXPECT_EQ(paths[0], T() + "/extra/");
    EXPECT_EQ(paths[1], T() + "/other/");
    EXPECT_EQ(resources.GetResourcesFolder(), T() + "/extra/");

    // An existing entry moves instead of being added again.
    resources.AddNewResourcesPath(original[4]);
    paths = resources.GetSearchPaths();
    EXPECT_EQ(paths.size(), original.size() + 2);
    EXPECT_EQ(paths[0], original[4]);
    TakeMessages();

    resources.AddNewResourcesPath("");
    EXPECT_EQ(resources.GetSearchPaths(), paths);
    EXPECT_EQ(resources.GetResourcesFolder(), original[4]);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"info: AddNewResourcesPath : "});

    // The list is built by the first AddNewResourcesPath even when the folder is empty.
    Resources fresh(Module());
    TakeMessages();
    fresh.AddNewResourcesPath("");
    EXPECT_EQ(TakeMessages().size(), 7u);
}

TEST_F(ResourcesTest, EmptyResourcesFolderIsReportedAsError)
{
    Resources resources(Module());
    TakeMessages();
    EXPECT_EQ(resources.GetResourcesFolder(), "");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"error: Resources Folder not yet defined"});
}

TEST_F(ResourcesTest, WorkingCopyFolder)
{
    // Without a "data" folder the working copy is three levels above the bundle, or above the
    // program where there is no bundle: from Tarsel3.vst3 up through Plugins and build to wc. The
    // names on the way do not matter, as "a/b/c/d" shows. With a "data" folder, its parent is the
    // result.
    EXPECT_EQ(Resources(Module()).GetWorkingCopyFolder(), T() + "/wc");
    EXPECT_EQ(Resources(T() + "/wc/data/Tarsel3.vst3/Contents/x86_64-linux/Tarsel3.so").GetWorkingCopyFolder(), T() + "/wc");
    EXPECT_EQ(Resources(T() + "/wc/data/tool").GetWorkingCopyFolder(), T() + "/wc");
    EXPECT_EQ(Resources(T() + "/wc/build/bin/tool").GetWorkingCopyFolder(), T() + "/wc");
    // The bundle folder needs something before it to count.
    EXPECT_EQ(Resources("Contents/x86_64-linux/x.so").GetWorkingCopyFolder(), "");
    EXPECT_EQ(Resources("a/b/c/d/Contents/x86_64-linux/x.so").GetWorkingCopyFolder(), "a");
}

TEST_F(ResourcesTest, SharedFolder)
{
    Resources resources(Module());
    try
    {
        resources.GetSharedFolder();
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "ERROR : unable to find Shared folder");
    }

    // The folders are looked up again on each call, so the same object finds this one now and
    // prefers the working copy's as soon as that exists.
    const std::string programData = mTemp.MakeFolder("System/Norvane/Shared");
    EXPECT_EQ(resources.GetSharedFolder(), programData + "/");
    mTemp.MakeFolder("wc/data/Shared");
    EXPECT_EQ(resources.GetSharedFolder(), T() + "/wc/data/Shared/");
    EXPECT_EQ(resources.GetPacksImagesFolder(), T() + "/wc/data/Shared//images/quillset8_images/packs");
}

TEST_F(ResourcesTest, SharedLibraryCandidatesInOrder)
{
    Resources resources(Module());
    TakeMessages();
    try
    {
        resources.GetSharedLibraryPath("libsqlite");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "ERROR : unable to find libsqlite folder");
    }
    const auto messages = TakeMessages();
    // Two of the candidates are relative to the resources folder: Shared beside it and Shared one
    // level higher. The folder is still unset, which is logged once for each of them.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "error: Resources Folder not yet defined"), 2);

    // From here the library is added to the candidates from the last to the first, and each new
    // place must win over those already filled. Filled from first to last, the results would say
    // nothing about the order.
    mTemp.Write("System/Norvane/Shared/libsqlite.so");
    EXPECT_EQ(resources.GetSharedLibraryPath("libsqlite"), T() + "/System/Norvane/Shared/libsqlite.so");
    mTemp.Write("Shared/libsqlite.so");
    resources.SetResourcesFolder(mTemp.MakeFolder("a/res"));
    EXPECT_EQ(resources.FindSharedFolder("libsqlite"), T() + "/a/res/../../Shared");
    mTemp.Write("wc/Shared/libsqlite.so");
    EXPECT_EQ(resources.FindSharedFolder("libsqlite"), T() + "/wc/Shared");
    {
        TestSupport::ScopedWorkingFolder inside(mTemp.MakeFolder("cwd"));
        mTemp.Write("cwd/libsqlite.so");
        EXPECT_EQ(resources.FindSharedFolder("libsqlite"), T() + "/wc/Shared") << "a library in the working folder";
    }
    mTemp.Write("a/Shared/libsqlite.so");
    EXPECT_EQ(resources.GetSharedLibraryPath("libsqlite"), T() + "/a/res/../Shared/libsqlite.so");
}

TEST(ResourcesStaticTest, DataParentFolderAndTestProgramNames)
{
    std::string folder;
    EXPECT_TRUE(Resources::GetDataParentFolder("/x/wc/data/file.xml", folder));
    EXPECT_EQ(folder, "/x/wc");
    // Whole folder names are compared, so "database" does not count as "data". The output is
    // written on failure too, here with the file's own folder, so a caller must look at the return
    // value first.
    EXPECT_FALSE(Resources::GetDataParentFolder("/x/wc/database/file.xml", folder));
    EXPECT_EQ(folder, "/x/wc/database");
    EXPECT_FALSE(Norvane::IsRunningUnitTests());
    EXPECT_FALSE(Norvane::IsRunningUIUnitTests());
}

TEST_F(ResourcesTest, TheUsersFolderIsInTheDesktopsConfigFolderAndTakesOverTheLegacyFolderOnce)
{
    ScopedEnv home("HOME", (T() + "/home").c_str());
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    Resources resources(Module());
    const std::string folder = T() + "/home/.config/Norvane/Tarsel3";
    const std::string legacy = T() + "/home/Library/Application Support/Norvane/Tarsel3/tmp";
    EXPECT_EQ(resources.GetUserTmpFolder(), folder);
    EXPECT_EQ(resources.GetLegacyUserTmpFolder(), legacy);
    {
        // The variable is read at each call: an object made earlier follows the change at once,
        // and goes back to the first folder after this block.
        ScopedEnv moved("XDG_CONFIG_HOME", (T() + "/config").c_str());
        EXPECT_EQ(resources.GetUserTmpFolder(), T() + "/config/Norvane/Tarsel3");
    }

    mTemp.Write("home/Library/Application Support/Norvane/Tarsel3/tmp/plugin.pref.xml", "<rootnode/>");
    mTemp.Write("home/Library/Application Support/Norvane/Tarsel3/tmp/plugin.prefmidi.xml", "<midi/>");
    TakeMessages();
    EXPECT_EQ(resources.PrepareUserTmpFolder(), folder);
    EXPECT_TRUE(std::filesystem::exists(folder + "/plugin.pref.xml"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/plugin.prefmidi.xml"));
    // The legacy folders went once empty; the home's own "Library" is not the program's to remove.
    EXPECT_FALSE(std::filesystem::exists(T() + "/home/Library/Application Support/Norvane"));
    EXPECT_TRUE(std::filesystem::exists(T() + "/home/Library/Application Support"));
    const std::vector<std::string> lines = TakeMessages();
    // One notice is expected for each moved file. Position 0 means that the line starts with this
    // text, whatever paths follow.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("notice: [CONF] Moved ") == 0; }),
              2);

    // Read once: a file that appears at the old place later stays there.
    mTemp.Write("home/Library/Application Support/Norvane/Tarsel3/tmp/late.xml");
    // The write above made the legacy folder again, yet this second call on the same object moves
    // nothing and logs nothing.
    EXPECT_EQ(resources.PrepareUserTmpFolder(), folder);
    EXPECT_FALSE(std::filesystem::exists(folder + "/late.xml"));
    EXPECT_TRUE(TakeMessages().empty());
}
