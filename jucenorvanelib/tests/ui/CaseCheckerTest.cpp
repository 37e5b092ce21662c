/*
 * Tests the check that a path is spelt in the same case as on disk, and the rules for a config's
 * name. The path tests work on real files in a scratch folder that the fixture makes before each
 * test and deletes after it. Disk states that can't be had on demand come from a replacement
 * listing function passed to CheckPathCase; two globals steer it, and they must be set before the
 * call. The name test is a table that needs no files.
 */
#include "LookAndFeel/CaseChecker.h"
#include "LookAndFeel/ConfigName.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Norvane::JuceNorvaneLib::LookAndFeel::CaseChecker;
using Norvane::JuceNorvaneLib::LookAndFeel::ValidateConfigName;

namespace fs = std::filesystem;

namespace {

class CaseCheckerTest : public ::testing::Test
{
protected:
    // The process id keeps test programs running at the same time apart. Tests within one process
    // get the same folder name, so each must start from an emptied folder.
    CaseCheckerTest() : mRoot(fs::temp_directory_path() / ("tarsel-case-" + std::to_string(::getpid())))
    {
        // Clears what an interrupted run with the same process id may have left; a missing folder
        // is no error for remove_all.
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "Images");
    }
    ~CaseCheckerTest() override { fs::remove_all(mRoot); }

    // The stream is a temporary, so the file is written and closed before the path is returned.
    // The parent folder must exist already, and the fixture makes just Images.
    std::string Touch(const std::string& relative) const
    {
        std::ofstream(mRoot / relative) << "x";
        return (mRoot / relative).string();
    }

    fs::path mRoot;
};

// A new checker starts switched off: the file doesn't exist, and a check that ran would throw.
TEST_F(CaseCheckerTest, OffChecksNothing)
{
    CaseChecker checker;
    EXPECT_NO_THROW(checker.CheckPath((mRoot / "missing.png").string()));
}

// A case-sensitive file system may hold names that differ only in case: each is right as written.
TEST_F(CaseCheckerTest, NamesDifferingOnlyInCaseBothPass)
{
    // These must become three separate files, so the temporary folder has to be on a
    // case-sensitive file system.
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
    // With the file gone, a second walk would throw, so silence shows that the path was
    // remembered.
    fs::remove(path);
    EXPECT_NO_THROW(checker.CheckPath(path)) << "a passed path was walked again";

    // Switching off forgets the passed paths, so the same call now walks the disk again and meets
    // the missing file.
    checker.SetEnabled(false);
    checker.SetEnabled(true);
    EXPECT_THROW(checker.CheckPath(path), fs::filesystem_error);
}

// Only a pass is remembered. Were the failure kept as well, creating the file afterwards would not
// help.
TEST_F(CaseCheckerTest, FailedPathIsCheckedAgain)
{
    CaseChecker checker;
    checker.SetEnabled(true);
    const std::string path = (mRoot / "Images/late.png").string();
    EXPECT_THROW(checker.CheckPath(path), fs::filesystem_error);
    Touch("Images/late.png");
    EXPECT_NO_THROW(checker.CheckPath(path));
    // Clear forgets the passed paths while the checker stays on; without it the deleted file would
    // still pass.
    checker.Clear();
    fs::remove(path);
    EXPECT_THROW(checker.CheckPath(path), fs::filesystem_error);
}

// The folder a stand-in case-insensitive file system lists differently; every other folder is
// listed as the disk has it.
std::string gOddFolder;
enum class OddListing
{
    Shouting,
    Empty
} gOddListing;

// Folders are compared as plain strings, so gOddFolder must be spelt exactly as the walk passes
// it.
std::vector<std::string> ListLikeACaseInsensitiveDisk(const std::string& folder)
{
    std::vector<std::string> names;
    if (folder == gOddFolder && gOddListing == OddListing::Empty)
        return names;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder)))
    {
        std::string name = entry.path().filename().string();
        // The cast to unsigned char matters for bytes above 127, because toupper is undefined for
        // negative values other than EOF.
        if (folder == gOddFolder)
            for (char& c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        names.push_back(name);
    }
    return names;
}

// On a case-insensitive disk a path may name a folder in another case than the disk holds, or a
// folder may vanish between the walk's steps: each is refused naming the path up to that folder.
TEST_F(CaseCheckerTest, AFolderNamedInAnotherCaseThanOnDiskIsRefused)
{
    const std::string path = Touch("Images/knob.png");
    // The temporary folder may be reached through a symbolic link, so the folder match and the
    // expected messages both use the resolved path.
    const std::string root = fs::canonical(mRoot).string();
    gOddFolder = root;
    struct Case
    {
        OddListing listing;
        std::string message;
    };
    // In the first case the root lists Images as IMAGES: the name is found in another case, and
    // the message gives the listed spelling. In the second the root lists nothing, so no spelling
    // can be suggested.
    const Case cases[] = {
        {OddListing::Shouting, "Path " + root + "/Images doesn't have the right case: expected IMAGES"},
        {OddListing::Empty, "Internal error: path doesn't exist: " + root + "/Images"},
    };
    for (const Case& c : cases)
    {
        gOddListing = c.listing;
        try
        {
            CaseChecker::CheckPathCase(path, &ListLikeACaseInsensitiveDisk);
            ADD_FAILURE() << "accepted: " << c.message;
        }
        catch (const Norvane::CException& error)
        {
            // Only the start is compared, since the exception's text goes on with an opening
            // bracket after the message.
            EXPECT_TRUE(std::string(error.what()).starts_with(c.message + "(")) << error.what();
        }
    }
    // The root is now listed truthfully, so the folder passes and the walk reaches knob.png, which
    // Images lists as KNOB.PNG.
    gOddFolder = root + "/Images";
    gOddListing = OddListing::Shouting;
    EXPECT_THROW(CaseChecker::CheckPathCase(path, &ListLikeACaseInsensitiveDisk), Norvane::CException)
        << "the file's own name is checked too";
    // With no folder marked as odd the same path passes, so the refusals above came from the
    // listing.
    gOddFolder.clear();
    EXPECT_NO_THROW(CaseChecker::CheckPathCase(path, &ListLikeACaseInsensitiveDisk));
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
    // The table keeps a pointer into this string, so it must live as long as the table.
    const std::string length10 = "The name's length cannot exceed 10 characters";
    const char* const characters = "Please use alphanumeric characters or any of ' _-.&(){}[]'";
    // The limit is inclusive: 10 characters pass at 10. An empty name with limit 0 isn't too long,
    // so it gets the message for a missing name, while "x" exceeds -1. The accented letter is two
    // bytes outside the allowed set.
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
        // A marker value, to show that an accepted name leaves the caller's message alone.
        std::string message = "untouched";
        EXPECT_EQ(ValidateConfigName(c.name, c.maxLength, message), c.accepted);
        EXPECT_EQ(message, c.accepted ? "untouched" : c.message);
    }
}

} // namespace
