#include "UserFolder.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Norvane;

namespace {

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class UserFolderTest : public ::testing::Test
{
protected:
    TestSupport::TempFolder mFolder;
    std::string mRoot = mFolder.MakeFolder("root");
    std::string mOutside = mFolder.Write("outside/notes.txt", "my notes");
};

// What sits at the name, made in the folder "root/Shared/Tags".
struct EntryCase
{
    const char* what;
    std::function<void(const fs::path& entry, const std::string& outside)> make;
    FileRefusal refusal;
};

const EntryCase kEntries[] = {
    {"a link to a file elsewhere", [](const fs::path& e, const std::string& o) { fs::create_symlink(o, e); },
     FileRefusal::Link},
    {"a dangling link", [](const fs::path& e, const std::string& o) { fs::create_symlink(o + "-gone", e); },
     FileRefusal::Link},
    {"a FIFO", [](const fs::path& e, const std::string&) { ASSERT_EQ(::mkfifo(e.c_str(), 0600), 0); },
     FileRefusal::NotRegular},
    {"a folder", [](const fs::path& e, const std::string&) { fs::create_directory(e); }, FileRefusal::NotRegular},
    {"nothing", [](const fs::path&, const std::string&) {}, FileRefusal::Missing},
};

TEST_F(UserFolderTest, ALinkAFifoOrAFolderAtTheNameIsRefusedByEveryOperationAndLeftAsItWas)
{
    for (const EntryCase& entry : kEntries)
    {
        SCOPED_TRACE(entry.what);
        const fs::path tags = fs::path(mRoot) / "Shared/Tags";
        fs::remove_all(tags);
        fs::create_directories(tags);
        entry.make(tags / "Red.json", mOutside);

        // Never blocks: a FIFO without a writer would hang a plain open for ever.
        const UserFolder folder = UserFolder::Open(mRoot, "Shared/Tags");
        ASSERT_TRUE(folder.IsOpen()) << folder.RefusalReason();
        EXPECT_EQ(folder.Check("Red.json"), entry.refusal);
        EXPECT_EQ(folder.Read("Red.json").refusal, entry.refusal);
        std::string keptAs;
        EXPECT_EQ(folder.KeepAside("Red.json", keptAs), entry.refusal);
        if (entry.refusal == FileRefusal::Missing)
        {
            // Nothing there: a write makes the file.
            EXPECT_EQ(folder.Replace("Red.json", "{}"), FileRefusal::None);
            EXPECT_EQ(Bytes(tags / "Red.json"), "{}");
            // A new file is made once; a second making finds it taken and leaves its bytes.
            EXPECT_EQ(folder.Create("New.json", "new"), FileRefusal::None);
            EXPECT_EQ(folder.Create("New.json", "again"), FileRefusal::Exists);
            EXPECT_EQ(Bytes(tags / "New.json"), "new");
        }
        else
        {
            // Not even a dangling link is written through: the name counts as taken.
            EXPECT_EQ(folder.Create("Red.json", "{}"), FileRefusal::Exists);
            EXPECT_EQ(folder.Replace("Red.json", "{}"), entry.refusal);
            EXPECT_EQ(folder.Remove("Red.json"), entry.refusal);
            EXPECT_TRUE(fs::exists(fs::symlink_status(tags / "Red.json")));
        }
        EXPECT_EQ(Bytes(mOutside), "my notes");
        EXPECT_FALSE(fs::exists(mOutside + "-gone"));
        EXPECT_FALSE(fs::exists(mOutside + ".corrupt-0"));
        // No temporary file is left behind by a refused or finished write.
        for (const fs::directory_entry& left : fs::directory_iterator(tags))
            EXPECT_EQ(left.path().filename().string().find(".tmp"), std::string::npos) << left.path();
    }
    // The same rule for the plain reader, which follows links only when asked.
    EXPECT_EQ(ReadRegularFile(mRoot + "/Shared/Tags/Red.json").text, "{}");
    const std::string link = mRoot + "/link.txt";
    fs::create_symlink(mOutside, link);
    EXPECT_EQ(ReadRegularFile(link).text, "my notes");
    EXPECT_EQ(ReadRegularFile(link, {.followLinks = false}).refusal, FileRefusal::Link);
    const std::string fifo = mRoot + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadRegularFile(fifo).refusal, FileRefusal::NotRegular);
    EXPECT_EQ(ReadRegularFile("/dev/zero").refusal, FileRefusal::NotRegular);
}

TEST_F(UserFolderTest, AFolderOnTheWayThatIsALinkIsRefusedAndNothingIsWrittenWhereItPoints)
{
    const std::string elsewhere = mFolder.MakeFolder("elsewhere");
    mFolder.Write("elsewhere/Red.json", "theirs");
    fs::create_directories(fs::path(mRoot) / "Shared");
    fs::create_directory_symlink(elsewhere, fs::path(mRoot) / "Shared/Tags");

    for (const bool create : {false, true})
    {
        const UserFolder folder = UserFolder::Open(mRoot, "Shared/Tags", {.create = create});
        EXPECT_FALSE(folder.IsOpen());
        EXPECT_EQ(folder.GetRefusal(), FileRefusal::Link);
        EXPECT_EQ(folder.GetRefusedPath(), mRoot + "/Shared/Tags");
        EXPECT_NE(folder.RefusalReason().find("symbolic link"), std::string::npos) << folder.RefusalReason();
        EXPECT_EQ(folder.Replace("Red.json", "{}"), FileRefusal::Link);
    }
    EXPECT_EQ(Bytes(elsewhere + "/Red.json"), "theirs");
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), {}), 1);

    // A plain file where a folder must be, and ".." in the relative path.
    mFolder.Write("root/Plain", "a file");
    EXPECT_EQ(UserFolder::Open(mRoot, "Plain/Tags", {.create = true}).GetRefusal(), FileRefusal::NotFolder);
    EXPECT_EQ(UserFolder::Open(mRoot, "Shared/../..", {.create = true}).GetRefusal(), FileRefusal::BadName);
    EXPECT_EQ(Bytes(mRoot + "/Plain"), "a file");
}

TEST_F(UserFolderTest, ReplaceKeepAsideAndRenameWorkOnTheEntriesThemselves)
{
    const UserFolder folder = UserFolder::Open(mRoot, "Shared/Tags", {.create = true});
    ASSERT_TRUE(folder.IsOpen());
    ASSERT_EQ(folder.Replace("Red.json", "first"), FileRefusal::None);
    ::chmod((mRoot + "/Shared/Tags/Red.json").c_str(), 0640);
    ASSERT_EQ(folder.Replace("Red.json", "second"), FileRefusal::None);
    EXPECT_EQ(Bytes(mRoot + "/Shared/Tags/Red.json"), "second");
    EXPECT_EQ(fs::status(mRoot + "/Shared/Tags/Red.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Kept aside twice in the same second: the second gets a counter, both keep their bytes.
    std::string first;
    std::string second;
    ASSERT_EQ(folder.KeepAside("Red.json", first), FileRefusal::None);
    ASSERT_EQ(folder.Replace("Red.json", "third"), FileRefusal::None);
    ASSERT_EQ(folder.KeepAside("Red.json", second), FileRefusal::None);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.rfind("Red.json.corrupt-", 0), 0u) << first;
    EXPECT_EQ(Bytes(mRoot + "/Shared/Tags/" + first), "second");
    EXPECT_EQ(Bytes(mRoot + "/Shared/Tags/" + second), "third");
    EXPECT_EQ(folder.KeepAside("Red.json", first), FileRefusal::Missing);

    // A rename never lands on anything already there; names are single components.
    ASSERT_EQ(folder.Replace("A.json", "a"), FileRefusal::None);
    ASSERT_EQ(folder.Replace("B.json", "b"), FileRefusal::None);
    EXPECT_EQ(folder.Rename("A.json", "B.json"), FileRefusal::Exists);
    EXPECT_EQ(Bytes(mRoot + "/Shared/Tags/B.json"), "b");
    EXPECT_EQ(folder.Rename("A.json", "C.json"), FileRefusal::None);
    EXPECT_EQ(folder.Replace("../escape", "x"), FileRefusal::BadName);
    EXPECT_EQ(folder.Read("../../outside/notes.txt").refusal, FileRefusal::BadName);
    EXPECT_FALSE(fs::exists(mRoot + "/Shared/escape"));

    // The longest name a file may take is written through a temporary name that fits too, known
    // for what it is once its writer is gone, and nothing of it stays beside the file.
    const std::string longest(255, 'L');
    ASSERT_EQ(folder.Replace(longest, "long"), FileRefusal::None);
    ASSERT_EQ(folder.Replace(longest, "longer"), FileRefusal::None);
    EXPECT_EQ(Bytes(mRoot + "/Shared/Tags/" + longest), "longer");
    const std::string temporary = TemporaryFileName(longest);
    EXPECT_LE(temporary.size(), 255u) << temporary;
    EXPECT_TRUE(IsStaleTemporaryFile(temporary, 0, 2 * 24 * 60 * 60)) << temporary;
    for (const auto& entry : fs::directory_iterator(mRoot + "/Shared/Tags"))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST_F(UserFolderTest, AFileAboveTheCapIsRefusedUnread)
{
    const std::string big = mFolder.Write("root/big.json", std::string(4096, 'x'));
    const UserFolder folder = UserFolder::Open(mRoot, "");
    EXPECT_EQ(folder.Read("big.json", 4095).refusal, FileRefusal::TooLarge);
    EXPECT_EQ(folder.Read("big.json", 4096).text.size(), 4096u);
    EXPECT_EQ(ReadRegularFile(big, {.maxBytes = 100}).refusal, FileRefusal::TooLarge);
    // A sparse file far above the cap costs no memory: it is refused by its size.
    const std::string sparse = mRoot + "/sparse.xml";
    { std::ofstream(sparse).put('x'); }
    fs::resize_file(sparse, 3ull << 30);
    EXPECT_EQ(ReadRegularFile(sparse).refusal, FileRefusal::TooLarge);
}

TEST_F(UserFolderTest, InASharedRootAnotherUsersFileOrFolderIsNeitherReadNorMovedNorWritten)
{
    // Open to all, like the machine-wide presets folder.
    ASSERT_EQ(::chmod(mRoot.c_str(), 0777), 0);
    mFolder.Write("root/Shared/Tags/Red.json", "theirs");
    {
        // The user's own files in a shared root are the user's to use.
        const UserFolder folder = UserFolder::Open(mRoot, "Shared/Tags");
        ASSERT_TRUE(folder.IsOpen());
        EXPECT_TRUE(folder.IsShared());
        EXPECT_EQ(folder.Read("Red.json").text, "theirs");
    }
    // Everything the test made counts as another user's from here on: no second account and no
    // administrator's rights are needed.
    const ScopedTrustedOwnersForTesting strangerMadeThem({::geteuid() + 1000});
    const UserFolder tags = UserFolder::Open(mRoot, "Shared/Tags");
    EXPECT_FALSE(tags.IsOpen());
    EXPECT_EQ(tags.GetRefusal(), FileRefusal::ForeignOwner);
    EXPECT_EQ(tags.GetRefusedPath(), mRoot + "/Shared");
    EXPECT_FALSE(UserFolder::Open(mRoot, "Shared/Tags", {.create = true}).IsOpen());

    // The root itself is the installation's choice: its entries are checked one by one.
    const UserFolder root = UserFolder::Open(mRoot, "");
    ASSERT_TRUE(root.IsOpen());
    EXPECT_TRUE(root.IsShared());
    mFolder.Write("root/Red.json", "theirs too");
    EXPECT_EQ(root.Read("Red.json").refusal, FileRefusal::ForeignOwner);
    std::string keptAs;
    EXPECT_EQ(root.KeepAside("Red.json", keptAs), FileRefusal::ForeignOwner);
    EXPECT_EQ(root.Replace("Red.json", "mine"), FileRefusal::ForeignOwner);
    EXPECT_EQ(Bytes(mRoot + "/Red.json"), "theirs too");
    EXPECT_EQ(Bytes(mRoot + "/Shared/Tags/Red.json"), "theirs");
}

TEST_F(UserFolderTest, AFolderOthersMayWriteMakesEverythingBelowItShared)
{
    fs::create_directories(fs::path(mRoot) / "Shared/Tags");
    EXPECT_FALSE(UserFolder::Open(mRoot, "Shared/Tags").IsShared());
    ASSERT_EQ(::chmod((mRoot + "/Shared").c_str(), 0777), 0);
    EXPECT_TRUE(UserFolder::Open(mRoot, "Shared/Tags").IsShared());
}

} // namespace

// The folder operations of a playlist's song and entry folders: a folder moves or goes with what it
// holds, a link in it goes itself and never its target, and a link in place of the folder is refused.
TEST_F(UserFolderTest, FoldersMoveAndGoWithoutEverFollowingALink)
{
    const fs::path outsideFolder = fs::path(mOutside).parent_path();
    fs::create_directories(mRoot + "/Gig/Song/uuid");
    std::ofstream(mRoot + "/Gig/Song/uuid/Lead") << "lead";
    fs::create_symlink(mOutside, mRoot + "/Gig/Song/uuid/notes");
    fs::create_directory_symlink(outsideFolder, mRoot + "/Gig/Song/elsewhere");
    fs::create_directory_symlink(outsideFolder, mRoot + "/Gig/Linked");
    const UserFolder gig = UserFolder::Open(mRoot, "Gig");
    ASSERT_TRUE(gig.IsOpen());

    EXPECT_EQ(gig.RenameFolder("Linked", "Moved"), FileRefusal::Link);
    EXPECT_EQ(gig.RemoveFolder("Linked"), FileRefusal::Link);
    EXPECT_TRUE(fs::is_symlink(mRoot + "/Gig/Linked"));
    EXPECT_EQ(gig.RenameFolder("Missing", "Moved"), FileRefusal::Missing);
    fs::create_directory(mRoot + "/Gig/Taken");
    EXPECT_EQ(gig.RenameFolder("Song", "Taken"), FileRefusal::Exists);
    ASSERT_EQ(gig.RenameFolder("Song", "Intro"), FileRefusal::None);
    EXPECT_EQ(Bytes(mRoot + "/Gig/Intro/uuid/Lead"), "lead");

    // Between two folders, and a file replaced only when asked and only over a regular file.
    const UserFolder intro = UserFolder::Open(mRoot, "Gig/Intro");
    const UserFolder taken = UserFolder::Open(mRoot, "Gig/Taken");
    ASSERT_EQ(intro.RenameFolder("uuid", "uuid", &taken), FileRefusal::None);
    const UserFolder uuid = UserFolder::Open(mRoot, "Gig/Taken/uuid");
    std::ofstream(mRoot + "/Gig/Taken/uuid/Lead 2") << "lead 2";
    EXPECT_EQ(uuid.Rename("Lead 2", "Lead"), FileRefusal::Exists);
    EXPECT_EQ(uuid.Rename("Lead 2", "notes", {.replaceFile = true}), FileRefusal::Link);
    ASSERT_EQ(uuid.Rename("Lead 2", "Lead", {.replaceFile = true}), FileRefusal::None);
    EXPECT_EQ(Bytes(mRoot + "/Gig/Taken/uuid/Lead"), "lead 2");

    // Removing a folder takes the links in it, never what they point at.
    ASSERT_EQ(gig.RemoveFolder("Taken"), FileRefusal::None);
    ASSERT_EQ(gig.RemoveFolder("Intro"), FileRefusal::None);
    EXPECT_FALSE(fs::exists(fs::symlink_status(mRoot + "/Gig/Taken")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(mRoot + "/Gig/Intro")));
    EXPECT_EQ(Bytes(mOutside), "my notes");
    EXPECT_EQ(std::distance(fs::directory_iterator(outsideFolder), {}), 1);
    EXPECT_EQ(gig.RemoveFolder("Intro"), FileRefusal::Missing);
}

// A folder opened inside an open one keeps every rule of Open, the sharing of its parent included;
// its descriptor path reaches it even after its name was given to a link.
TEST_F(UserFolderTest, AFolderOpenedInsideAnOpenOneKeepsTheRulesAndItsDescriptorPathStaysWithIt)
{
    const fs::path outsideFolder = fs::path(mOutside).parent_path();
    fs::create_directory_symlink(outsideFolder, mRoot + "/linked");
    mFolder.Write("root/plain", "a file");
    const UserFolder root = UserFolder::Open(mRoot, "");
    ASSERT_TRUE(root.IsOpen());
    const struct
    {
        const char* name;
        FileRefusal refusal;
    } refused[] = {{"linked", FileRefusal::Link}, {"plain", FileRefusal::NotFolder}, {"..", FileRefusal::BadName},
                   {"a/b", FileRefusal::BadName}, {"missing", FileRefusal::Missing}};
    for (const auto& c : refused)
    {
        const UserFolder child = root.OpenFolder(c.name, {.create = c.refusal == FileRefusal::Link});
        EXPECT_FALSE(child.IsOpen()) << c.name;
        EXPECT_EQ(child.GetRefusal(), c.refusal) << c.name;
        EXPECT_EQ(child.GetRefusedPath(), mRoot + "/" + c.name);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(outsideFolder), {}), 1);

    const UserFolder work = root.OpenFolder("scratch", {.create = true});
    ASSERT_TRUE(work.IsOpen()) << work.RefusalReason();
    EXPECT_EQ(work.GetPath(), mRoot + "/scratch");
    std::ofstream(work.DescriptorPath() + "/before") << "1";
    EXPECT_EQ(Bytes(mRoot + "/scratch/before"), "1");
    // Its name is taken away and given to a link elsewhere: the path still reaches the folder.
    fs::rename(mRoot + "/scratch", mRoot + "/moved");
    fs::create_directory_symlink(outsideFolder, mRoot + "/scratch");
    std::ofstream(work.DescriptorPath() + "/after") << "2";
    EXPECT_EQ(Bytes(mRoot + "/moved/after"), "2");
    EXPECT_EQ(std::distance(fs::directory_iterator(outsideFolder), {}), 1);

    // Below a folder others may write, the user's own folder is shared too: with the test's files
    // counted as another user's, it is refused.
    ASSERT_EQ(::chmod(mRoot.c_str(), 0777), 0);
    fs::create_directories(mRoot + "/Shared/Tags");
    const UserFolder shared = UserFolder::Open(mRoot, "Shared");
    ASSERT_TRUE(shared.IsShared());
    const ScopedTrustedOwnersForTesting strangerMadeThem({::geteuid() + 1000});
    EXPECT_EQ(shared.OpenFolder("Tags").GetRefusal(), FileRefusal::ForeignOwner);
}

// A new file or folder never takes a name already there, whichever moves the file system offers:
// the rename that never replaces, else a hard link, else a name made exclusively and written in
// place. Writers racing for the same names each get a name of their own or are told it is taken,
// and every file holds the bytes of the one writer that took it.
TEST_F(UserFolderTest, ANewFileOrFolderNeverTakesANameAlreadyThereWhateverMovesTheFileSystemOffers)
{
    for (const NoReplaceMoves moves :
         {NoReplaceMoves::All, NoReplaceMoves::WithoutNoReplaceRename, NoReplaceMoves::WithoutNoReplaceRenameOrLinks})
    {
        SCOPED_TRACE(static_cast<int>(moves));
        const ScopedNoReplaceMovesForTesting offered(moves);
        const fs::path bank = fs::path(mRoot) / "Bank";
        fs::remove_all(bank);
        fs::create_directories(bank);
        mFolder.Write("root/Bank/Mine", "mine");
        fs::create_symlink(mOutside + "-gone", bank / "Dangling");
        const UserFolder folder = UserFolder::Open(mRoot, "Bank");
        ASSERT_TRUE(folder.IsOpen());

        FileIdentity made;
        ASSERT_EQ(folder.WriteNew("New", "new", &made), FileRefusal::None);
        EXPECT_EQ(Bytes(bank / "New"), "new");
        FileIdentity there;
        ASSERT_EQ(folder.Check("New", &there), FileRefusal::None);
        EXPECT_EQ(there, made);
        EXPECT_EQ(folder.WriteNew("Mine", "theirs"), FileRefusal::Exists);
        EXPECT_EQ(folder.WriteNew("Dangling", "theirs"), FileRefusal::Exists);
        EXPECT_EQ(Bytes(bank / "Mine"), "mine");
        EXPECT_FALSE(fs::exists(mOutside + "-gone"));
        EXPECT_EQ(folder.Rename("New", "Mine"), FileRefusal::Exists);
        EXPECT_EQ(folder.Rename("New", "Moved"), FileRefusal::None);
        EXPECT_EQ(Bytes(bank / "Moved"), "new");
        EXPECT_EQ(folder.MakeFolder("Sub"), FileRefusal::None);
        EXPECT_EQ(folder.MakeFolder("Sub"), FileRefusal::Exists);
        EXPECT_EQ(folder.MakeFolder("Mine"), FileRefusal::Exists);

        constexpr int kWriters = 4;
        constexpr int kNames = 40;
        std::vector<std::vector<FileRefusal>> results(kWriters, std::vector<FileRefusal>(kNames));
        std::vector<std::thread> writers;
        for (int writer = 0; writer < kWriters; ++writer)
            writers.emplace_back([&, writer] {
                for (int name = 0; name < kNames; ++name)
                    results[writer][name] = folder.WriteNew("P" + std::to_string(name), "writer " + std::to_string(writer));
            });
        for (std::thread& writer : writers)
            writer.join();
        for (int name = 0; name < kNames; ++name)
        {
            int winner = -1;
            for (int writer = 0; writer < kWriters; ++writer)
            {
                if (results[writer][name] == FileRefusal::None)
                {
                    EXPECT_EQ(winner, -1) << "two writers took P" << name;
                    winner = writer;
                }
                else
                    EXPECT_EQ(results[writer][name], FileRefusal::Exists);
            }
            ASSERT_NE(winner, -1) << "nobody took P" << name;
            EXPECT_EQ(Bytes(bank / ("P" + std::to_string(name))), "writer " + std::to_string(winner));
        }
        for (const fs::directory_entry& left : fs::directory_iterator(bank))
            EXPECT_EQ(left.path().filename().string().find(".tmp"), std::string::npos) << left.path();
    }
}

// Another process may take a name after a move has looked at it and before the move takes it: whatever moves the
// file system offers, the name stays with whoever took it first, a file as well as a folder (which the system would
// rename over an empty one), and what was to move stays where it was.
TEST_F(UserFolderTest, AMoveNeverReplacesWhatTookItsNameJustBeforeItWhateverMovesTheFileSystemOffers)
{
    struct MoveCase
    {
        const char* what;
        bool folder;
        // Whether another process takes the name first.
        bool taken;
    };
    const MoveCase kMoves[] = {
        {"a file onto a name another file took", false, true},
        {"a folder onto a name an empty folder took", true, true},
        {"a file onto a free name", false, false},
        {"a folder onto a free name", true, false},
    };
    for (const NoReplaceMoves moves :
         {NoReplaceMoves::All, NoReplaceMoves::WithoutNoReplaceRename, NoReplaceMoves::WithoutNoReplaceRenameOrLinks})
        for (const MoveCase& move : kMoves)
        {
            SCOPED_TRACE(std::to_string(static_cast<int>(moves)) + ": " + move.what);
            const ScopedNoReplaceMovesForTesting offered(moves);
            const fs::path bank = fs::path(mRoot) / "Bank";
            fs::remove_all(bank);
            fs::create_directories(bank / "Mine");
            mFolder.Write("root/Bank/Mine/P", "mine");
            mFolder.Write("root/Bank/Single", "single");
            const UserFolder folder = UserFolder::Open(mRoot, "Bank");
            ASSERT_TRUE(folder.IsOpen());
            const std::string from = move.folder ? "Mine" : "Single";
            struct stat theirs
            {
            };
            int hooked = 0;
            const ScopedBeforeNoReplaceMoveForTesting other([&](const std::string& name) {
                if (name != "Theirs" || !move.taken || hooked++ > 0)
                    return;
                if (move.folder)
                    ASSERT_EQ(::mkdir((bank / name).c_str(), 0700), 0);
                else
                    std::ofstream(bank / name) << "theirs";
                ASSERT_EQ(::lstat((bank / name).c_str(), &theirs), 0);
            });
            const FileRefusal moved = move.folder ? folder.RenameFolder(from, "Theirs") : folder.Rename(from, "Theirs");
            if (!move.taken)
            {
                EXPECT_EQ(moved, FileRefusal::None);
                EXPECT_FALSE(fs::exists(bank / from));
                EXPECT_EQ(Bytes(move.folder ? bank / "Theirs" / "P" : bank / "Theirs"), move.folder ? "mine" : "single");
                continue;
            }
            EXPECT_EQ(hooked, 1) << "the other process never had the chance to take the name";
            EXPECT_EQ(moved, FileRefusal::Exists);
            struct stat there
            {
            };
            ASSERT_EQ(::lstat((bank / "Theirs").c_str(), &there), 0);
            EXPECT_EQ(there.st_ino, theirs.st_ino) << "the name taken first was replaced";
            EXPECT_EQ(Bytes(move.folder ? bank / "Mine" / "P" : bank / "Single"), move.folder ? "mine" : "single");
            if (!move.folder)
            {
                EXPECT_EQ(Bytes(bank / "Theirs"), "theirs");
            }
            for (const fs::directory_entry& left : fs::directory_iterator(bank))
                EXPECT_EQ(left.path().filename().string().find(".tmp"), std::string::npos) << left.path();
        }
}

// A folder is synced entry by entry, its stop asked before each: a link inside is passed over, never followed to
// what it reaches, and a stop ends the sync at the entry it is at.
TEST_F(UserFolderTest, AFolderSyncedAsksItsStopBeforeEachEntryAndFollowsNoLink)
{
    mFolder.Write("root/Playlist/Song/a/Copy", "copy");
    mFolder.Write("root/Playlist/Song/b/Copy", "copy");
    mFolder.Write("root/Playlist/Playlist.json", "{}");
    fs::create_directory_symlink(fs::path(mOutside).parent_path(), fs::path(mRoot) / "Playlist" / "Elsewhere");
    fs::create_symlink(mOutside, fs::path(mRoot) / "Playlist" / "Notes");
    const UserFolder root = UserFolder::Open(mRoot, "");
    ASSERT_TRUE(root.IsOpen());
    // Playlist, Song, a, a/Copy, b, b/Copy, Playlist.json and the two links: nine entries.
    constexpr int kEntries = 9;
    int asked = 0;
    EXPECT_EQ(root.SyncFolder("Playlist", [&] { return ++asked > kEntries + 100; }), FileRefusal::None);
    EXPECT_EQ(asked, kEntries) << "an entry was not asked about, or a link was followed";

    for (const int askedBeforeTheStop : {0, 1, 4, kEntries - 1})
    {
        SCOPED_TRACE(askedBeforeTheStop);
        asked = 0;
        EXPECT_EQ(root.SyncFolder("Playlist", [&] { return ++asked > askedBeforeTheStop; }), FileRefusal::Failed);
        EXPECT_EQ(asked, askedBeforeTheStop + 1) << "the sync went on after its stop";
    }
    EXPECT_EQ(root.SyncFolder("Missing"), FileRefusal::Missing);
    EXPECT_EQ(root.SyncFolder("Playlist/Song"), FileRefusal::BadName);
    fs::create_directory_symlink(fs::path(mRoot) / "Playlist", fs::path(mRoot) / "Linked");
    EXPECT_EQ(root.SyncFolder("Linked"), FileRefusal::Link);
    EXPECT_EQ(Bytes(mOutside), "my notes");
}
