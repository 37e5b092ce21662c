#pragma once

// The file browser's tree: folders and files under its root folders and the user's own folders,
// filtered by extension, ordered "Factory" first, "User" last, folders before files, then natural
// name order; and the user-folder list file it keeps.
//
// Thread: the message thread only.

#include "PresetBrowser/Views/MultiColumn/MCBTreeNode.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

class MCBFileBrowserTreeNode : public MCBTreeNode
{
public:
    using MCBTreeNode::MCBTreeNode;

    // The file name without folder and last extension ("a.b.wav" shows "a.b", ".hidden" nothing).
    std::string_view GetDisplayName() const override;
    // Joined with "/" to the parent's path unless the node holds a full path.
    std::string GetPath(bool withoutOwnPart = false) const override;

    bool mIsUserFolder = false;
};

struct FileTreeOptions
{
    std::string mBasePath;                // ends with "/"
    std::vector<std::string> mRootFolders; // relative to mBasePath
    std::vector<std::string> mUserFolders; // absolute
    std::vector<std::string> mExtensions;  // with their dot, compared without case
    std::vector<std::string> mIgnoredFolders;
    bool mTopLevelFoldersOnly = false;
    // A folder as large as a whole disk would hold the message thread for minutes.
    std::size_t mMaxEntries = 50000;
};

// The whole tree (root at depth -1), unsorted and unpruned; missing or unreadable folders are
// logged and skipped, a file vanishing during the scan is simply not listed. Null when neither
// the base folder nor any user folder exists.
std::unique_ptr<MCBFileBrowserTreeNode> BuildFileTree(const FileTreeOptions& options);

// Sorts every node's children as the browser shows them and renumbers them.
void SortFileTree(MCBTreeNode& root);
bool CompareFileNodes(const MCBTreeNode& a, const MCBTreeNode& b);

// Drops, children first, every inner node left without children.
void PruneEmptyFolders(MCBTreeNode& node);

// The user-folder list {"user-folders": [...]}: missing, unreadable or malformed files give an
// empty list, non-string elements are skipped.
std::vector<std::string> ReadUserFolderList(const std::filesystem::path& file);
// Written through a temporary file renamed over the list, so a crash never leaves it half
// written; creates missing parent folders. False when it could not be written.
bool WriteUserFolderList(const std::filesystem::path& file, const std::vector<std::string>& folders);

// Why a folder may not become a user folder ("" when it may): the file system's root, the home
// folder and mount points would make every rebuild scan a whole disk.
std::string RefusedUserFolderReason(const std::filesystem::path& canonical);

// Whether the two name one place, compared element by element after removing "." and "..".
bool SameFilePath(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether path lies inside folder, compared element by element on normalised absolute paths
// ("/R/SamplesX" is not inside "/R/Samples").
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
