// The velocity curves' ".vel" files: the list built from the Factory and User folders, the golden
// file read back, saves through a temporary file and a rename, and loads and removals that touch
// exactly the file the list names.

#include "Widgets/Curves/VelocityCurveFiles.h"

#include "LogTestSupport.h"
#include "TempFolder.h"
#include "xml_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace VelocityCurveFilesTests {

namespace fs = std::filesystem;
using Norvane::JuceNorvaneLib::Widgets::VelocityCurveFiles;
using Point = VelocityCurveFiles::Point;

// Beside the widget library's other test files (this file is tests/ui/curves/).
const fs::path kGolden = fs::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "vel_profiles";

std::string ReadAll(const fs::path& path)
{
    return ReadFileToString(path.string());
}

std::set<std::pair<std::string, bool>> Listed(const VelocityCurveFiles& files)
{
    std::set<std::pair<std::string, bool>> listed;
    for (const auto& entry : files.GetEntries())
        listed.insert({entry.mName, entry.mUser});
    return listed;
}

TEST(VelocityCurveFilesTest, TheGoldenFileReadsBackAndASavedCopyIsByteForByteTheSame)
{
    VelocityCurveFiles golden(kGolden);
    ASSERT_EQ(golden.Refresh().size(), 1u);
    const auto points = golden.Load(0);
    ASSERT_TRUE(points.has_value());
    ASSERT_EQ(points->size(), 3u);
    EXPECT_EQ((*points)[1].mX, 0.25f);
    EXPECT_EQ((*points)[1].mY, 0.4375f);
    TestSupport::TempFolder folder;
    VelocityCurveFiles user(folder.Path());
    ASSERT_TRUE(user.Save("soft", *points));
    EXPECT_EQ(ReadAll(folder.Path() / "User" / "soft.vel"), ReadAll(kGolden / "Factory" / "soft.vel"));
    // Corners are written with six decimals.
    ASSERT_TRUE(user.Save("corners", {{0.0f, 0.0f}, {1.0f, 1.0f}}));
    const std::string corners = ReadAll(folder.Path() / "User" / "corners.vel");
    EXPECT_NE(corners.find(R"(x="0.000000" y="0.000000")"), std::string::npos) << corners;
    EXPECT_NE(corners.find(R"(x="1.000000" y="1.000000")"), std::string::npos) << corners;
}

TEST(VelocityCurveFilesTest, TheListHoldsFactoryThenUserCurvesOfExactlyTheVelExtension)
{
    TestSupport::TempFolder folder;
    VelocityCurveFiles files(folder.Path());
    folder.Write("User/mine.vel", "<rootnode/>");
    EXPECT_TRUE(files.Refresh().empty()) << "no Factory folder: nothing at all";
    folder.MakeFolder("Factory");
    files.Refresh();
    EXPECT_EQ(Listed(files), (std::set<std::pair<std::string, bool>>{{"mine", true}}));
    folder.Write("Factory/soft.vel", "<rootnode/>");
    folder.Write("Factory/soft.VEL", "<rootnode/>");
    folder.Write("Factory/soft.txt", "<rootnode/>");
    folder.Write("Factory/soft.old.vel", "<rootnode/>");
    folder.MakeFolder("Factory/hard.vel");
    folder.Write("User/soft.vel", "<rootnode/>");
    files.Refresh();
    EXPECT_EQ(Listed(files), (std::set<std::pair<std::string, bool>>{
                                 {"soft", false}, {"soft.old", false}, {"mine", true}, {"soft", true}}));
    EXPECT_FALSE(files.GetEntries().front().mUser) << "factory curves first";
    EXPECT_FALSE(files.GetEntries()[1].mUser);
}

TEST(VelocityCurveFilesTest, LoadAndRemoveTouchExactlyTheListedFile)
{
    TestSupport::TempFolder folder;
    folder.Write("Factory/soft.vel", R"(<rootnode><velocity-curve-point x="0.1" y="0.2"/></rootnode>)");
    // A file of the same stem that an open by stem would have read.
    folder.Write("Factory/soft.txt", R"(<rootnode><velocity-curve-point x="0.9" y="0.9"/></rootnode>)");
    folder.Write("User/soft.vel", R"(<rootnode><velocity-curve-point x="0.5" y="0.5"/></rootnode>)");
    VelocityCurveFiles files(folder.Path());
    files.Refresh();
    ASSERT_EQ(files.GetEntries().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        const auto points = files.Load(i);
        ASSERT_TRUE(points.has_value());
        ASSERT_EQ(points->size(), 1u);
        EXPECT_FLOAT_EQ((*points)[0].mX, files.GetEntries()[i].mUser ? 0.5f : 0.1f);
    }
    const std::size_t factory = files.GetEntries()[0].mUser ? 1 : 0;
    EXPECT_FALSE(files.Remove(factory)) << "factory curves are never removed";
    EXPECT_TRUE(fs::exists(folder.Path() / "Factory" / "soft.vel"));
    EXPECT_TRUE(files.Remove(1 - factory));
    EXPECT_FALSE(fs::exists(folder.Path() / "User" / "soft.vel"));
    EXPECT_TRUE(fs::exists(folder.Path() / "Factory" / "soft.vel"));
    EXPECT_TRUE(fs::exists(folder.Path() / "Factory" / "soft.txt"));
    EXPECT_FALSE(files.Remove(1 - factory)) << "already gone";
}

TEST(VelocityCurveFilesTest, ValuesAreClampedAndBrokenFilesFailWithoutChangingAnything)
{
    struct Case
    {
        std::string text;
        int points; // -1: no curve; -2: a refusal with its reason
    };
    const std::vector<Case> cases = {
        {R"(<rootnode><velocity-curve-point y="-0.2" x="1.7" z="3"/><other/></rootnode>)", 1},
        {R"(<rootnode/>)", 0},
        {R"(<other/>)", -1},
        {R"(<rootnode><velocity-curve-point x="0.5"/></rootnode>)", -1},
        {R"(<rootnode><velocity-curve-point x="abc" y="0.5"/></rootnode>)", -2},
        {R"(<rootnode><velocity-curve-point x="1e99" y="0.5"/></rootnode>)", -2},
        {R"(<rootnode><velocity-curve-point x="0.5" y="0.5"></rootnode>)", -2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        if (c.points == -2)
        {
            EXPECT_ANY_THROW(VelocityCurveFiles::Parse(c.text, "case"));
            continue;
        }
        const auto points = VelocityCurveFiles::Parse(c.text, "case");
        ASSERT_EQ(points.has_value(), c.points >= 0);
        if (points)
        {
            EXPECT_EQ(static_cast<int>(points->size()), c.points);
        }
        if (c.points == 1)
        {
            EXPECT_EQ((*points)[0].mX, 1.0f);
            EXPECT_EQ((*points)[0].mY, 0.0f);
        }
    }
}

TEST(VelocityCurveFilesTest, AFileWithoutARootnodeIsLoggedWithItsPathAndAPointWithoutACoordinateIsNot)
{
    struct Case
    {
        std::string text;
        bool logged;
    };
    const std::vector<Case> cases = {
        {R"(<other><velocity-curve-point x="0.5" y="0.5"/></other>)", true},
        {R"(<rootnode><velocity-curve-point x="0.5" y="0.5"/><velocity-curve-point x="0.7"/></rootnode>)", false},
        {R"(<rootnode><velocity-curve-point y="0.5"/></rootnode>)", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TestSupport::TempFolder folder;
        folder.Write("Factory/soft.vel", c.text);
        VelocityCurveFiles files(folder.Path());
        ASSERT_EQ(files.Refresh().size(), 1u);
        TestSupport::LogRecorder recorder;
        {
            TestSupport::ScopedLogCapture capture({{"midi", CLog::Error}}, &recorder);
            EXPECT_FALSE(files.Load(0).has_value());
        }
        const std::string path = (folder.Path() / "Factory" / "soft.vel").string();
        const bool named = std::any_of(recorder.lines.begin(), recorder.lines.end(), [&](const std::string& line) {
            return line.find(path) != std::string::npos && line.find("rootnode") != std::string::npos;
        });
        EXPECT_EQ(named, c.logged);
        if (!c.logged)
        {
            EXPECT_TRUE(recorder.lines.empty()) << recorder.lines.front();
        }
    }
}

TEST(VelocityCurveFilesTest, NamesThatReachOutsideTheUserFolderAreRefusedAndASaveReplacesWhole)
{
    TestSupport::TempFolder folder;
    folder.MakeFolder("Factory");
    VelocityCurveFiles files(folder.Path());
    for (const std::string name : {"../escape", "a/b", "..", "."})
        EXPECT_FALSE(files.Save(name, {{0.0f, 0.0f}})) << name;
    EXPECT_FALSE(fs::exists(folder.Path() / "escape.vel"));
    ASSERT_TRUE(files.Save("", {{0.0f, 0.0f}}));
    ASSERT_TRUE(files.Save("mine", {{0.0f, 0.0f}}));
    ASSERT_TRUE(files.Save("mine", {{0.5f, 0.5f}, {1.0f, 1.0f}}));
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.Path() / "User"))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{".vel", "mine.vel"})) << "no temporary file left behind";
    files.Refresh();
    EXPECT_EQ(Listed(files), (std::set<std::pair<std::string, bool>>{{"", true}, {"mine", true}}));
    const std::size_t mine = files.GetEntries()[0].mName == "mine" ? 0 : 1;
    EXPECT_EQ(files.Load(mine)->size(), 2u);
}

} // namespace VelocityCurveFilesTests
