#include "LookAndFeel/CaseChecker.h"
#include "LookAndFeel/ConfigName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using Norvane::JuceNorvaneLib::LookAndFeel::CaseChecker;
using Norvane::JuceNorvaneLib::LookAndFeel::ValidateConfigName;

namespace fs = std::filesystem;

namespace {

class CaseCheckerTest : public ::testing::Test
{
protected:
    CaseCheckerTest() : mRoot(fs::temp_directory_path() / ("tarsel-case-" + std::to_string(::getpid())))
    {
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "Images");
    }
    ~CaseCheckerTest() override { fs::remove_all(mRoot); }

    std::string Touch(const std::string& relative) const
    {
        std::ofstream(mRoot / relative) << "x";
        return (mRoot / relative).string();
    }

    fs::path mRoot;
};

TEST_F(CaseCheckerTest, OffChecksNothing)
{
    CaseChecker checker;
    EXPECT_NO_THROW(checker.CheckPath((mRoot / "missing.png").string()));
}

// A case-sensitive file system may hold names that differ only in case: each is right as written.
TEST_F(CaseCheckerTest, NamesDifferingOnlyInCaseBothPass)
{
    const std::string lower = Touch("Images/knob.png");
    const std::string upper = Touch("Images/Knob.png");
    const std::string shouting = Touch("Images/KNOB.png");
    for (const std::string& path : {lower, upper, shouting})
        EXPECT_NO_THROW(CaseChecker::CheckPathCase(path)) << path;
}

TEST_F(CaseCheckerTest, PassedPathIsCheckedOnceUntilTheCheckIsSwitchedOff)
{
    CaseChecker checker;
    checker.SetEnabled(true);
    const std::string path = Touch("Images/knob.png");
    checker.CheckPath(path);
    fs::remove(path);
    EXPECT_NO_THROW(checker.CheckPath(path)) << "a passed path was walked again";

    checker.SetEnabled(false);
    checker.SetEnabled(true);
    EXPECT_THROW(checker.CheckPath(path), fs::filesystem_error);
}

TEST_F(CaseCheckerTest, FailedPathIsCheckedAgain)
{
    CaseChecker checker;
    checker.SetEnabled(true);
    const std::string path = (mRoot / "Images/late.png").string();
    EXPECT_THROW(checker.CheckPath(path), fs::filesystem_error);
    Touch("Images/late.png");
    EXPECT_NO_THROW(checker.CheckPath(path));
    checker.Clear();
    fs::remove(path);
    EXPECT_THROW(checker.CheckPath(path), fs::filesystem_error);
}

TEST(ConfigNameTest, RefusalsInTheirOrder)
{
    struct Case
    {
        std::string name;
        int maxLength;
        bool accepted;
        const char* message;
    };
    const std::string length10 = "The name's length cannot exceed 10 characters";
    const char* const characters = "Please use alphanumeric characters or any of ' _-.&(){}[]'";
    const Case cases[] = {
        {"Lead 01", 10, true, ""},
        {"(a)[b]{c}", 10, true, ""},
        {"it's _-.&", 10, true, ""},
        {"0123456789", 10, true, ""},
        // Length is judged first, before the characters.
        {"0123456789/", 10, false, length10.c_str()},
        {"", 10, false, "Please enter a name for this config"},
        {"a/b", 10, false, characters},
        {"caf\xC3\xA9", 10, false, characters},
        {"tab\there", 10, false, characters},
        {"x", -1, false, "The name's length cannot exceed -1 characters"},
        {"", 0, false, "Please enter a name for this config"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string message = "untouched";
        EXPECT_EQ(ValidateConfigName(c.name, c.maxLength, message), c.accepted);
        EXPECT_EQ(message, c.accepted ? "untouched" : c.message);
    }
}

} // namespace
