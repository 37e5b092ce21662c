/*
 * Runs MoveFolderFiles on real folders, then compares the files on disk and the counts in its
 * report with what is expected. Each test fills an old folder, and a new one where a conflict is
 * wanted, makes one move and looks at both places again. File times decide which side wins a
 * conflict, so they are set before the move. A table covers plain moves and conflicts; separate
 * tests cover a second file system and symbolic links.
 */
#include "stlutils/FolderMove.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>

namespace fs = std::filesystem;
using stlutils::FolderMoveReport;
using stlutils::MoveFolderFiles;

namespace {

// A file of a case: its place relative to the old or the new folder, its text and its age in
// seconds against a fixed moment (larger is older).
struct File
{
    const char* path;
    const char* text;
    int age = 0;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Place(const fs::path& folder, const std::vector<File>& files)
{
    // Taken anew in each call, so equal ages in two calls give slightly different times. An hour
    // back also sets a placed file clearly apart from one written during the test.
    const fs::file_time_type moment = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const File& file : files)
    {
        const fs::path path = folder / file.path;
        fs::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, before the time is set;
        // text flushed later would bring the time back to the present.
        std::ofstream(path, std::ios::binary) << file.text;
        fs::last_write_time(path, moment - std::chrono::seconds(file.age));
    }
}

// Every regular file below folder with its text, by relative path.
std::map<std::string, std::string> Contents(const fs::path& folder)
{
    std::map<std::string, std::string> contents;
    // The directory iterator would throw on a missing folder, and a successful move may remove the
    // old one, so missing counts as empty.
    if (!fs::exists(folder))
        return contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            contents[fs::relative(entry.path(), folder).string()] = Read(entry.path());
    return contents;
}

} // namespace

TEST(FolderMoveTest, FilesMoveUnlessTheNewPlaceHoldsANewerOneAndAFailedMoveLeavesTheOldFile)
{
    struct Case
    {
        const char* what;
        std::vector<File> old;
        std::vector<File> present;
        std::map<std::string, std::string> expectedNew;
        std::map<std::string, std::string> expectedOld;
        // Sizes of the report's three lists. Each old file lands in one of them, so they add up to
        // the number of files in old: the case with a blocked subfolder has two files, one moved
        // and one failed.
        std::size_t moved, kept, failed;
    };
    const Case cases[] = {
        {"a file only at the old place moves", {{"plugin.pref.xml", "old"}}, {}, {{"plugin.pref.xml", "old"}}, {}, 1, 0,
         0},
        {"a newer file at the new place stays, the old one too",
         {{"plugin.pref.xml", "old", 100}},
         {{"plugin.pref.xml", "new"}},
         {{"plugin.pref.xml", "new"}},
         {{"plugin.pref.xml", "old"}},
         0,
         1,
         0},
        {"a file as old as the one moving in stays",
         {{"plugin.pref.xml", "old"}},
         {{"plugin.pref.xml", "new"}},
         {{"plugin.pref.xml", "new"}},
         {{"plugin.pref.xml", "old"}},
         0,
         1,
         0},
        {"an older file at the new place is replaced",
         {{"plugin.pref.xml", "old"}},
         {{"plugin.pref.xml", "new", 100}},
         {{"plugin.pref.xml", "old"}},
         {},
         1,
         0,
         0},
        {"subfolders keep their place beside the files already there",
         {{"dumps/state.bin", "dump"}, {"defaultpreset.pref", "preset"}},
         {{"plugin.prefmidi.xml", "midi"}},
         {{"dumps/state.bin", "dump"}, {"defaultpreset.pref", "preset"}, {"plugin.prefmidi.xml", "midi"}},
         {},
         2,
         0,
         0},
        // A file where the subfolder should go: that move cannot happen, the others do.
        {"a move that fails leaves the old file and the others still move",
         {{"dumps/state.bin", "dump"}, {"controllers.prefmidi.xml", "controllers"}},
         {{"dumps", "in the way"}},
         {{"dumps", "in the way"}, {"controllers.prefmidi.xml", "controllers"}},
         {{"dumps/state.bin", "dump"}},
         1,
         0,
         1},
        {"nothing at the old place", {}, {{"plugin.pref.xml", "new"}}, {{"plugin.pref.xml", "new"}}, {}, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::TempFolder folder;
        const fs::path old = folder.Path() / "Library/Application Support/Norvane/Tarsel3/tmp";
        const fs::path present = folder.Path() / ".config/Norvane/Tarsel3";
        // The old folder is filled first. With age 0 on both sides the present file then gets the
        // same or a slightly later time and is kept; in the reverse order it could be the older
        // one and be replaced.
        Place(old, c.old);
        Place(present, c.present);

        const FolderMoveReport report = MoveFolderFiles(old, present);

        // The whole maps are compared, so a stray extra file at either place fails the case as
        // well as a missing one.
        EXPECT_EQ(Contents(present), c.expectedNew);
        EXPECT_EQ(Contents(old), c.expectedOld);
        EXPECT_EQ(report.mMoved.size(), c.moved);
        EXPECT_EQ(report.mKept.size(), c.kept);
        EXPECT_EQ(report.mFailed.size(), c.failed);
        // Emptied folders go; a folder with something left stays.
        EXPECT_EQ(fs::exists(old), !c.expectedOld.empty());
    }
}

// A rename cannot cross file systems, so this move has to go through a copy, and a plain copy
// would carry the time of copying.
TEST(FolderMoveTest, AcrossFileSystemsTheFileIsCopiedWholeThenRemovedKeepingItsTime)
{
    // The machine's shared-memory folder is another file system on most Linux systems.
    const fs::path other = "/dev/shm";
    struct stat here{};
    struct stat there{};
    TestSupport::TempFolder folder;
    // The device numbers are compared only after both stat calls succeeded; equal numbers mean one
    // file system, where a rename would do and the copy would go untested.
    if (::stat(other.c_str(), &there) != 0 || ::stat(folder.Path().c_str(), &here) != 0 || here.st_dev == there.st_dev ||
        ::access(other.c_str(), W_OK) != 0)
        GTEST_SKIP() << "no second writable file system at " << other;
    // A writable array, because mkdtemp replaces the X's in place; the path is therefore built
    // from it only after the call.
    char pattern[] = "/dev/shm/tarsel-move-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path old = pattern;
    Place(old, {{"tmp/plugin.pref.xml", "old", 50}, {"tmp/dumps/state.bin", "dump"}});
    // Read back from disk, not computed, so any rounding by the file system is already in it, and
    // before the move, which removes the file.
    const fs::file_time_type time = fs::last_write_time(old / "tmp/plugin.pref.xml");

    const FolderMoveReport report = MoveFolderFiles(old / "tmp", folder.Path() / "config");

    EXPECT_EQ(report.mMoved.size(), 2u);
    EXPECT_EQ(Contents(folder.Path() / "config"),
              (std::map<std::string, std::string>{{"plugin.pref.xml", "old"}, {"dumps/state.bin", "dump"}}));
    EXPECT_EQ(fs::last_write_time(folder.Path() / "config/plugin.pref.xml"), time);
    EXPECT_FALSE(fs::exists(old / "tmp"));
    // This folder lies outside the TempFolder, so it is removed by hand. The checks after the move
    // are EXPECT ones, which let a failing run still get here.
    fs::remove_all(old);
}

// The two links cover both situations: one meets a file at the new place, the other finds its
// place free. Neither may move, and both must be reported as failed.
TEST(FolderMoveTest, ALinkInTheOldFolderNeitherMovesNorReplacesTheNewerFileAndItsTargetIsLeftAlone)
{
    TestSupport::TempFolder folder;
    const fs::path old = folder.Path() / "Library/Application Support/Norvane/Tarsel3/tmp";
    const fs::path present = folder.Path() / ".config/Norvane/Tarsel3";
    // Aged 100 seconds so that age alone would let the old entry win: the link and its target are
    // both newer, and only the refusal of links keeps this text.
    Place(present, {{"plugin.pref.xml", "current settings", 100}});
    const std::string decoy = folder.Write("elsewhere/account", "decoy");
    fs::create_directories(old);
    // Placed just now: by its own time the link is newer than the user's file.
    fs::create_symlink(decoy, old / "plugin.pref.xml");
    fs::create_symlink(decoy, old / "defaultpreset.pref");

    const FolderMoveReport report = MoveFolderFiles(old, present);

    EXPECT_EQ(Read(present / "plugin.pref.xml"), "current settings");
    EXPECT_FALSE(fs::is_symlink(present / "plugin.pref.xml"));
    // symlink_status looks at the link itself. A plain exists would follow it and miss a moved
    // link whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(present / "defaultpreset.pref")));
    EXPECT_TRUE(fs::is_symlink(old / "plugin.pref.xml"));
    EXPECT_EQ(Read(decoy), "decoy");
    EXPECT_TRUE(report.mMoved.empty());
    // An ASSERT, because the next line indexes the first entry. Both entries are links, so the
    // order in which they were met does not matter.
    ASSERT_EQ(report.mFailed.size(), 2u);
    EXPECT_NE(report.mFailed[0].find("a symbolic link, which is not moved"), std::string::npos) << report.mFailed[0];
}
