// The file browser's tree over real folders: what is listed and in which order, the user-folder
// list file and its safe writing, the folders refused as user folders, and path containment.

#include "PresetBrowser/Views/MultiColumn/MCBDescriptionFiles.h"
#include "PresetBrowser/Views/MultiColumn/MCBFileTree.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace MCBFileTreeTests {

namespace MC = Norvane::JuceNorvaneLib::Browser::MultiColumn;
namespace fs = std::filesystem;

// Collects the direct children only, in tree order, so comparing the result with a list checks
// order as well as presence.
std::vector<std::string> Shown(const MC::MCBTreeNode& node)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < node.GetChildCount(); ++i)
        names.emplace_back(node.GetChild(i)->GetDisplayName());
    return names;
}

// Leaves the base path unset; the fixture's Build fills it in.
MC::FileTreeOptions Options(std::vector<std::string> roots, std::vector<std::string> extensions = {})
{
    MC::FileTreeOptions options;
    options.mRootFolders = std::move(roots);
    options.mExtensions = std::move(extensions);
    return options;
}

class MCBFileTreeTest : public ::testing::Test
{
protected:
    // Runs the steps in order: scan, prune, sort. The options are taken by value and their base
    // path is overwritten with the temporary folder, so a test that needs another base must call
    // BuildFileTree itself. A null tree is handed back as it is.
    std::unique_ptr<MC::MCBFileBrowserTreeNode> Build(MC::FileTreeOptions options)
    {
        options.mBasePath = mFolder.Slash();
        auto root = MC::BuildFileTree(options);
        if (root != nullptr)
        {
            MC::PruneEmptyFolders(*root);
            MC::SortFileTree(*root);
        }
        return root;
    }
    TestSupport::TempFolder mFolder;
};

TEST_F(MCBFileTreeTest, ListsFactoryFirstUserLastFoldersBeforeFilesInNaturalOrderWithoutLinksOrEmptyFolders)
{
    // The names are chosen to separate the rules: "9 Pads" before "10 Pads" needs numeric order,
    // kick.WAV needs an extension match that ignores case, and Empty/Deeper holds only a filtered
    // file, so pruning must remove both levels.
    for (const char* file : {"Content/User/u.wav", "Content/Drums/kick.WAV", "Content/Factory/f.wav",
                             "Content/10 Pads/p.wav", "Content/9 Pads/p.wav", "Content/bass.wav",
                             "Content/.hidden.wav", "Content/notes.txt", "Content/Empty/Deeper/readme.txt"})
        mFolder.Write(file, "x");
    // If links were followed, these two would show up as "link" and "LinkedDrums".
    fs::create_symlink(mFolder.Path() / "Content/bass.wav", mFolder.Path() / "Content/link.wav");
    fs::create_directory_symlink(mFolder.Path() / "Content/Drums", mFolder.Path() / "Content/LinkedDrums");

    auto root = Build(Options({"Content"}, {".wav"}));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Shown(*root), (std::vector<std::string>{"Factory", "9 Pads", "10 Pads", "Drums", ".hidden", "bass", "User"}));
    const MC::MCBTreeNode* drums = root->GetChild(3);
    ASSERT_EQ(drums->GetChildCount(), 1u);
    EXPECT_EQ(drums->GetChild(0)->GetDisplayName(), "kick");
    // The path keeps the spelling found on disk, extension included, though the display name drops
    // it.
    EXPECT_EQ(drums->GetChild(0)->GetPath(), (mFolder.Path() / "Content/Drums/kick.WAV").string());
    // Depth counts from the first column, so the root's children are at 0.
    EXPECT_EQ(root->GetChild(0)->GetDepth(), 0);
    EXPECT_EQ(drums->GetChild(0)->GetDepth(), 1);

    // Without extensions every entry but links is listed, hidden and text files included.
    auto all = Build(Options({"Content"}));
    EXPECT_EQ(Shown(*all->GetChild(0)).size(), 1u);
    // Only presence is checked for this tree, so the test searches the names instead of comparing
    // the whole list.
    std::vector<std::string> top = Shown(*all);
    EXPECT_NE(std::find(top.begin(), top.end(), "notes"), top.end());
    EXPECT_EQ(std::find(top.begin(), top.end(), "link"), top.end());
    EXPECT_EQ(std::find(top.begin(), top.end(), "LinkedDrums"), top.end());
}

TEST_F(MCBFileTreeTest, IgnoredFoldersAndTopLevelOnlyScanning)
{
    for (const char* file : {"R/Factory/Keep/a.wav", "R/Factory/Old/b.wav", "R/Factory/Keep/Deep/c.wav"})
        mFolder.Write(file, "x");
    MC::FileTreeOptions options = Options({"R/Factory"}, {".wav"});
    // The entry "all" does not hide everything: Keep survives and only Old is dropped.
    options.mIgnoredFolders = {"all", "Old"};
    options.mTopLevelFoldersOnly = true;
    auto root = Build(options);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Shown(*root), (std::vector<std::string>{"Keep"}));
    // Keep/Deep/c.wav matches the extension, but with top-level scanning neither it nor its folder
    // appears.
    EXPECT_EQ(Shown(*root->GetChild(0)), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(root->GetChild(0)->mIsFactory);
}

TEST_F(MCBFileTreeTest, UserFoldersJoinTheFirstColumnAndMissingOnesAreSkipped)
{
    mFolder.Write("Res/R/Factory/f.wav", "x");
    const std::string mine = mFolder.Write("Mine/loop.wav", "x");
    MC::FileTreeOptions options = Options({"Res/R/Factory"}, {".wav"});
    // The missing folder must be dropped without failing the whole scan or leaving an empty entry.
    options.mUserFolders = {fs::path(mine).parent_path().string(), "/no/such/folder"};
    auto root = Build(options);
    ASSERT_NE(root, nullptr);
    // The user folder appears under its own name, while the root folder's content is listed
    // directly. Mine comes first because folders precede files.
    EXPECT_EQ(Shown(*root), (std::vector<std::string>{"Mine", "f"}));
    // GetChild returns the base node type, so the cast is needed to reach the file-specific flags.
    const auto* user = dynamic_cast<const MC::MCBFileBrowserTreeNode*>(root->GetChild(0));
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(user->mIsUserFolder);
    EXPECT_FALSE(user->mIsFactory);
    // The mark passes down from the user folder to the files inside it.
    EXPECT_TRUE(dynamic_cast<const MC::MCBFileBrowserTreeNode*>(user->GetChild(0))->mIsUserFolder);
    EXPECT_EQ(user->GetChild(0)->GetPath(), mine);

    // BuildFileTree is called directly below, since Build would replace this base path. A base
    // that does not exist gives null, not an empty tree.
    options.mBasePath = "/no/base/";
    options.mUserFolders.clear();
    EXPECT_EQ(MC::BuildFileTree(options), nullptr);
}

TEST_F(MCBFileTreeTest, AScanOfAHugeFolderStopsAtItsCap)
{
    for (int i = 0; i < 20; ++i)
        mFolder.Write("Big/f" + std::to_string(i) + ".wav", "x");
    MC::FileTreeOptions options = Options({"Big"}, {".wav"});
    // Reaching the cap is not an error: of the 20 files, 5 are kept and the tree is still
    // returned.
    options.mMaxEntries = 5;
    auto root = Build(options);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChildCount(), 5u);
}

TEST_F(MCBFileTreeTest, DisplayNamesDropTheFolderAndTheLastExtension)
{
    // The nodes are made from bare names, with no such files created. Only the last extension
    // goes, so "a.b.wav" gives "a.b", while ".hidden" counts as all extension and gives an empty
    // name.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"kick.wav", "kick"}, {"a.b.wav", "a.b"}, {".hidden", ""}, {"/x/y/z.aif", "z"}, {"dir/", ""}, {"plain", "plain"}};
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(MC::MCBFileBrowserTreeNode(name, true).GetDisplayName(), shown) << name;
}

TEST_F(MCBFileTreeTest, TheUserFolderListReadsOnlyStringsAndIsReplacedThroughARename)
{
    const fs::path file = mFolder.Path() / "config/deep/folders.json";
    // A wrong element is skipped and its neighbours kept, so 3 disappears between "/a" and "/b". A
    // value of the wrong shape, or text that does not parse, gives an empty list.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {R"({"user-folders": ["/a", 3, "/b"]})", {"/a", "/b"}},
        {R"({"user-folders": "/a"})", {}},
        {"not json", {}},
        {R"(["/a"])", {}},
    };
    for (const auto& [text, expected] : cases)
    {
        mFolder.Write("config/deep/folders.json", text);
        EXPECT_EQ(MC::ReadUserFolderList(file), expected) << text;
    }
    EXPECT_TRUE(MC::ReadUserFolderList(mFolder.Path() / "missing.json").empty());

    // Remembers the inode before the write, to compare it afterwards.
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // The quotes in the second path must be escaped by the writer for the list to read back
    // unchanged below.
    ASSERT_TRUE(MC::WriteUserFolderList(file, {"/x", "/y \"quoted\""}));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A new inode: the list was written beside and renamed over, never truncated in place.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(MC::ReadUserFolderList(file), (std::vector<std::string>{"/x", "/y \"quoted\""}));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1u) << "a temporary file was left behind";

    // Neither new nor new/sub exists yet, so the writer has to create the parent folders.
    EXPECT_TRUE(MC::WriteUserFolderList(mFolder.Path() / "new/sub/list.json", {"/z"}));
    EXPECT_EQ(MC::ReadUserFolderList(mFolder.Path() / "new/sub/list.json"), (std::vector<std::string>{"/z"}));
}

TEST_F(MCBFileTreeTest, RootsAndTheHomeFolderAreRefusedAsUserFoldersAndContainmentComparesWholeElements)
{
    // The function returns a reason, so an empty string means the folder is accepted.
    EXPECT_FALSE(MC::RefusedUserFolderReason("/").empty());
    // The home path is resolved first, as HOME may itself be a link.
    EXPECT_FALSE(MC::RefusedUserFolderReason(fs::canonical(std::getenv("HOME"))).empty());
    const fs::path library = mFolder.Path() / "Library";
    fs::create_directories(library);
    EXPECT_EQ(MC::RefusedUserFolderReason(fs::canonical(library)), "");

    // This folder is never created in the test, so the containment check must answer for paths
    // that do not exist.
    const fs::path samples = mFolder.Path() / "R/Samples";
    // The ".." parts are folded before comparing, so sub/../kick.wav is inside and ../outside.wav
    // is not. SamplesX shares the leading characters but is another element, and the folder does
    // not count as inside itself.
    const std::vector<std::pair<fs::path, bool>> cases{
        {samples / "kick.wav", true},
        {samples / "sub/../kick.wav", true},
        {mFolder.Path() / "R/SamplesX/kick.wav", false},
        {samples / "../outside.wav", false},
        {samples, false},
        {"/etc/passwd", false},
    };
    for (const auto& [path, inside] : cases)
        EXPECT_EQ(MC::IsInsideFolder(path, samples), inside) << path;
}

// The browser's lists open as the program's other files do: a FIFO in place of one is refused at
// once (opening it would wait for a writer for ever), and the user folder list, which the program
// also writes, is never read through a link.
TEST_F(MCBFileTreeTest, AFifoOrALinkInPlaceOfAListIsRefusedWithoutWaiting)
{
    const fs::path fifo = mFolder.Path() / "pipe.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(MC::ReadUserFolderList(fifo).empty());
    // Shared by both ForEachFileLine calls: the final count of 1 comes from the regular file, so
    // the FIFO delivered no line.
    int lines = 0;
    EXPECT_FALSE(MC::ForEachFileLine(fifo.string(), [&](const std::string&) { ++lines; }));

    const std::string outside = mFolder.Write("outside/list.json", R"({"user-folders":["/x"]})");
    const fs::path link = mFolder.Path() / "link.json";
    fs::create_symlink(outside, link);
    EXPECT_TRUE(MC::ReadUserFolderList(link).empty());
    // The same file read by its own path gives its entry, which shows that the link, not the
    // content, caused the empty result above.
    EXPECT_EQ(MC::ReadUserFolderList(outside), std::vector<std::string>{"/x"});
    EXPECT_TRUE(MC::ForEachFileLine(outside, [&](const std::string&) { ++lines; }));
    EXPECT_EQ(lines, 1);
}

} // namespace MCBFileTreeTests
