/*
 * Reads folders from disk into a tree of file nodes, and supplies the sorting, path comparison and
 * user-folder list the file browser needs. BuildFileTree fills the first column from the root and
 * user folders, marks which of its nodes are factory content, then scans level by level while
 * deeper nodes copy their parent's marks. One Scanner serves the whole build, so its entry limit
 * covers all folders together. Disk errors met while scanning are logged or skipped instead of
 * thrown. The list functions read and write a JSON object, and the path functions compare either
 * text or resolved locations.
 */
#include "PresetBrowser/Views/MultiColumn/MCBFileTree.h"
#include "UserFolder.h"
#include "PresetFolderNames.h"

#include <CLog.h>
#include <stlutils/StringUtils.h>
#include <xml_tools.h>

#include <juce_core/juce_core.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <system_error>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

namespace fs = std::filesystem;

// First-level nodes have a full path as their name, so the folder part is cut first and then the
// text from the last dot on: "/base/Factory/Kick.v2.wav" shows as "Kick.v2". The result is a view
// into the node's name and is valid only as long as that name.
std::string_view MCBFileBrowserTreeNode::GetDisplayName() const
{
    std::string_view name = GetName();
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos)
        name = name.substr(slash + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    return name;
}

// Climbs until a node that has a full path or no parent. A file "a.wav" under a first-level node
// "/base/Factory/Bass" gives "/base/Factory/Bass/a.wav". Leaving out the own part gives
// "/base/Factory/Bass/" with its slash, or an empty text for a node with a full path.
std::string MCBFileBrowserTreeNode::GetPath(bool withoutOwnPart) const
{
    const std::string own = withoutOwnPart ? std::string() : GetPathPart();
    if (mHasFullPath || GetParent() == nullptr)
        return own;
    return GetParent()->GetPath(false) + "/" + own;
}

namespace {

// The lengths are compared first because std::equal reads b as far as a reaches. The cast to
// unsigned char is needed: std::tolower is undefined for negative char values, which bytes of
// UTF-8 names can be.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Carries the entry count and the log flag across the folders of one build. It holds the options
// by reference, so they must outlive it.
class Scanner
{
public:
    explicit Scanner(const FileTreeOptions& options) : mOptions(options) {}

    // Adds the accepted direct entries of one folder to parent and returns those that are folders,
    // so the caller decides when to go deeper. An empty folder argument means the parent's own
    // path; the first level passes one, since its entries come from a root folder but hang under
    // the tree's root.
    std::vector<MCBFileBrowserTreeNode*> ScanFolder(MCBFileBrowserTreeNode& parent, const std::string& folder,
                                                    bool firstLevel)
    {
        std::vector<MCBFileBrowserTreeNode*> folders;
        const std::string scanned = folder.empty() ? parent.GetPath(false) : folder;
        std::error_code error;
        fs::directory_iterator it(scanned, error);
        // Uses the error-code forms, so an unreadable folder does not throw. A failed step ends
        // the loop, and the entries read before it stay in the tree.
        for (; !error && it != fs::directory_iterator(); it.increment(error))
        {
            // Counts each entry read, including those the filter then rejects, because the limit
            // bounds the work on disk. After it is reached, later calls return at their first
            // entry, and the flag keeps the warning to one line.
            if (++mEntries > mOptions.mMaxEntries)
            {
                if (!mCapLogged)
                    NORVANE_LOG("filesystem", CLog::Warning, "File browser scan stopped after ", mOptions.mMaxEntries,
                                " entries");
                mCapLogged = true;
                return folders;
            }
            AddEntry(parent, *it, scanned, firstLevel, folders);
        }
        if (error)
            NORVANE_LOG("filesystem", CLog::Error, "Folder \"", scanned,
                        "\" couldn't be read from the disk. Cannot create data tree");
        return folders;
    }

private:
    void AddEntry(MCBFileBrowserTreeNode& parent, const fs::directory_entry& entry, const std::string& scanned,
                  bool firstLevel, std::vector<MCBFileBrowserTreeNode*>& folders)
    {
        // Links are left out, which also keeps the scan from running in circles through a link to
        // a parent folder.
        std::error_code error;
        // The entry may vanish between the listing and these checks: it is then just not shown.
        if (entry.is_symlink(error) || error)
            return;
        const bool isFolder = entry.is_directory(error);
        if (error)
            return;
        const std::string name = entry.path().filename().string();
        // With top-level folders only, a folder is accepted just when its parent is the tree's
        // root. Folders inside a root folder's first level are then left out, and so are folders
        // inside a user folder, whose node itself hangs under the root.
        const bool acceptedFolder = isFolder && !IsIgnored(name) && !name.starts_with(".") &&
                                    !(mOptions.mTopLevelFoldersOnly && parent.GetParent() != nullptr);
        const std::string extension = entry.path().extension().string();
        // The extension includes its dot and case is ignored: "Kick.WAV" matches ".wav", while an
        // option written "wav" would match nothing.
        const bool matches = std::any_of(mOptions.mExtensions.begin(), mOptions.mExtensions.end(),
                                         [&extension](const std::string& e) { return EqualsNoCase(e, extension); });
        if (!(mOptions.mExtensions.empty() || (!isFolder && matches) || acceptedFolder))
            return;
        // Entries of several root folders share one parent, so their location cannot be derived
        // from it. First-level nodes therefore store the full path, deeper ones only their own
        // name.
        const std::string nodeName = firstLevel ? (fs::path(scanned) / name).string() : name;
        const std::string part = firstLevel ? entry.path().string() : name;
        auto node = std::make_unique<MCBFileBrowserTreeNode>(nodeName, part, !isFolder);
        node->mHasFullPath = firstLevel;
        // The marks are copied when the node is created. A parent's marks must be final before its
        // folder is scanned.
        node->mIsUserFolder = parent.mIsUserFolder;
        node->mIsFactory = parent.mIsFactory;
        auto& added = static_cast<MCBFileBrowserTreeNode&>(parent.AddChild(std::move(node)));
        if (isFolder)
            folders.push_back(&added);
    }

    // Compares whole names and respects case, unlike the extension test.
    bool IsIgnored(const std::string& name) const
    {
        return std::find(mOptions.mIgnoredFolders.begin(), mOptions.mIgnoredFolders.end(), name) !=
               mOptions.mIgnoredFolders.end();
    }

    const FileTreeOptions& mOptions;
    std::size_t mEntries = 0;
    bool mCapLogged = false;
};

} // namespace

// Returns null only when the base path is missing and there are no user folders; with user folders
// listed, the tree is built from them alone. A missing root or user folder is logged and skipped.
// The caller gets an unsorted tree.
std::unique_ptr<MCBFileBrowserTreeNode> BuildFileTree(const FileTreeOptions& options)
{
    std::error_code error;
    if (!fs::exists(options.mBasePath, error) && options.mUserFolders.empty())
    {
        NORVANE_LOG("filesystem", CLog::Error, "Root folder \"", options.mBasePath,
                    "\"not found on disk. Cannot create data tree");
        return nullptr;
    }
    auto root = std::make_unique<MCBFileBrowserTreeNode>(options.mBasePath, options.mBasePath, false);
    // The root is not shown itself. Depth -1 places its children at depth 0, the value the
    // browser's delete methods test for a first-column entry.
    root->SetDepth(-1);
    root->mHasFullPath = true;
    Scanner scanner(options);
    std::vector<MCBFileBrowserTreeNode*> level;
    for (const std::string& entry : options.mRootFolders)
    {
        const std::string full = (fs::path(options.mBasePath) / entry).lexically_normal().string();
        if (!fs::is_directory(full, error))
        {
            NORVANE_LOG("filesystem", CLog::Error, "Folder \"", full, "\" not found on disk. Cannot create data tree");
            continue;
        }
        // The content of a root folder goes into the first column, not the folder itself. A user
        // folder, in the loop below, appears as one entry of its own.
        for (MCBFileBrowserTreeNode* folder : scanner.ScanFolder(*root, full, true))
            level.push_back(folder);
    }
    for (const std::string& folder : options.mUserFolders)
    {
        if (!fs::is_directory(folder, error))
        {
            NORVANE_LOG("filesystem", CLog::Warning, "Folder \"", folder,
                        "\" not found on disk. Did not add it to the data-tree.");
            continue;
        }
        auto node = std::make_unique<MCBFileBrowserTreeNode>(folder, folder, false);
        node->mHasFullPath = true;
        node->mIsUserFolder = true;
        level.push_back(&static_cast<MCBFileBrowserTreeNode&>(root->AddChild(std::move(node))));
    }
    // Files of the first column too: a file directly in the User folder is the user's own.
    for (std::size_t i = 0; i < root->GetChildCount(); ++i)
        root->GetChild(i)->mIsFactory =
            root->GetChild(i)->GetPath(false).find("/" + std::string(FactoryFolderName) + "/") != std::string::npos;
    // Starts after the factory marks are set, because AddEntry copies them from the parent. Going
    // level by level also means that when the entry limit strikes, the upper columns are already
    // filled and the deepest content is what is missing.
    while (!level.empty())
    {
        std::vector<MCBFileBrowserTreeNode*> next;
        for (MCBFileBrowserTreeNode* node : level)
            for (MCBFileBrowserTreeNode* folder : scanner.ScanFolder(*node, std::string(), false))
                next.push_back(folder);
        level = std::move(next);
    }
    return root;
}

// The two special names are tested before the kind, so Factory leads and User closes the column
// whatever else is in it. Between other entries folders precede files, and numbers in names
// compare by value: "Bass 2" comes before "Bass 10".
bool CompareFileNodes(const MCBTreeNode& a, const MCBTreeNode& b)
{
    const std::string_view x = a.GetDisplayName();
    const std::string_view y = b.GetDisplayName();
    if (x == UserFolderName)
        return false;
    if (x == FactoryFolderName)
        return true;
    if (y == UserFolderName)
        return true;
    if (y == FactoryFolderName)
        return false;
    if (a.IsLeaf() != b.IsLeaf())
        return !a.IsLeaf();
    return stlutils::NaturalLessNoCase(x, y);
}

// Sorts each level separately, so an entry moves among its siblings and stays with its parent.
void SortFileTree(MCBTreeNode& root)
{
    root.SortChildren(CompareFileNodes);
    for (std::size_t i = 0; i < root.GetChildCount(); ++i)
        SortFileTree(*root.GetChild(i));
}

// Works from the bottom up: the subfolders are handled before PruneChildren runs on the node, so
// it sees children whose own content has already been pruned.
void PruneEmptyFolders(MCBTreeNode& node)
{
    for (std::size_t i = 0; i < node.GetChildCount(); ++i)
        if (MCBTreeNode* child = node.GetChild(i); child != nullptr && !child->IsLeaf())
            PruneEmptyFolders(*child);
    node.PruneChildren();
}

namespace {
// 16 shifted left by 20 is 16,777,216 bytes, or 16 MiB.
constexpr std::uint64_t kUserListSizeCap = 16ull << 20;
}

// A missing file is normal, as before the first added folder, and gives an empty list without a
// log line. Any other refusal is logged and gives an empty list too, so callers cannot tell the
// cases apart by the result.
std::vector<std::string> ReadUserFolderList(const fs::path& file)
{
    std::vector<std::string> folders;
    // The program writes this list too: read as its other files are, never through a link, never
    // from a FIFO, never a giant.
    const FileText source = ReadRegularFile(file.string(), {.maxBytes = kUserListSizeCap, .followLinks = false});
    if (!source.IsRead())
    {
        if (source.refusal != FileRefusal::Missing)
            NORVANE_LOG("gui", CLog::Error, "Refused the folder list ", source.Reason(file.string()));
        return folders;
    }
    // The size cap keeps the length well within int, so the cast does not lose anything.
    const juce::var document =
        juce::JSON::parse(juce::String::fromUTF8(source.text.data(), static_cast<int>(source.text.size())));
    // Text that is not the expected object, or lacks the property, gives a value that is no array,
    // and the list stays empty. Elements other than strings are skipped one by one.
    const juce::var list = document.getProperty("user-folders", juce::var());
    if (const juce::Array<juce::var>* array = list.getArray())
        for (const juce::var& element : *array)
            if (element.isString())
                folders.push_back(element.toString().toStdString());
    return folders;
}

// Creates the folder first, since the configuration path may not exist yet. That error is not
// checked here; the caller learns of failure from the result of the write.
bool WriteUserFolderList(const fs::path& file, const std::vector<std::string>& folders)
{
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    juce::Array<juce::var> list;
    for (const std::string& folder : folders)
        list.add(juce::String(folder));
    // The object is reference counted: the juce::var made from it takes it over and releases it,
    // so there is no delete.
    auto* object = new juce::DynamicObject();
    object->setProperty("user-folders", list);
    const juce::String text = juce::JSON::toString(juce::var(object), false);
    return WriteFileReplacing(file.string(), text.toStdString());
}

// An empty text means the folder is acceptable. The path must already be canonical, as AddUserPath
// makes it; with links unresolved, the comparison with the root and the step to the parent would
// look at the wrong place.
std::string RefusedUserFolderReason(const fs::path& canonical)
{
    if (canonical == canonical.root_path())
        return "the root of the file system";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    {
        std::error_code error;
        // Compares the identity of the folders on disk, so HOME matches even when it is written
        // through a link.
        if (fs::equivalent(canonical, home, error))
            return "the home folder";
    }
    struct stat own {};
    struct stat parent {};
    // A folder on another device than its parent is the point where a drive is mounted. A folder
    // further down on that drive shares its parent's device and is accepted. If either stat fails,
    // this test does not refuse the folder.
    if (::stat(canonical.c_str(), &own) == 0 && ::stat(canonical.parent_path().c_str(), &parent) == 0 &&
        own.st_dev != parent.st_dev)
        return "a drive";
    return {};
}

// Compares text only, so it also works for files that no longer exist: "/a/b/../c" equals "/a/c".
// Links are not resolved; IsInsideFolder does that.
bool SameFilePath(const fs::path& a, const fs::path& b)
{
    return a.lexically_normal() == b.lexically_normal();
}

// Resolves links and ".." as far as the path exists, then compares part by part. Whole parts
// matter: "/a/User2/x" is not inside "/a/User", although the text begins the same.
bool IsInsideFolder(const fs::path& path, const fs::path& folder)
{
    std::error_code error;
    const fs::path p = fs::weakly_canonical(fs::absolute(path, error), error).lexically_normal();
    const fs::path f = fs::weakly_canonical(fs::absolute(folder, error), error).lexically_normal();
    auto pi = p.begin();
    for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi)
    {
        // A folder written with a trailing separator ends in an empty part that has no counterpart
        // in the path; stopping here lets "/a/User/" act like "/a/User".
        if (fi->empty() && std::next(fi) == f.end())
            break; // trailing separator of the folder
        if (pi == p.end() || *pi != *fi)
            return false;
    }
    // Something must be left after the folder's parts, so the folder itself, with or without a
    // trailing separator, is not inside itself.
    return pi != p.end() && !pi->empty();
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
