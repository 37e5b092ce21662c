#pragma once

// The tree behind every multi-column browser: an ordered, owning tree of named nodes. The first
// column lists the root's children; a node of depth d is shown in column d. Each node keeps a
// name index of its children, a path built from per-node pieces, and the operations the browsers
// need: building, finding by a "/"-separated path of names, stepping for keys and buttons, random
// leaves, and the restructuring driven by the browsers' description files.
//
// Thread: the message thread only (the tree is never shared).

#include "SharedConstants.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

struct ReorderEntry
{
    std::string name;        // a child of the group's node, or "folder/path/*": every child of that folder
    std::string destination; // "/"-separated names (or kLegacyNodeName)
};

struct ReorderGroup
{
    std::string path; // "/"-separated names from the root, or kRootNodeName
    std::vector<ReorderEntry> entries;
};

struct RegroupRule
{
    std::string destination;
    std::string prefix;
};

struct RegroupGroup
{
    std::string path;
    std::vector<RegroupRule> rules;
};

class MCBTreeNode
{
public:
    MCBTreeNode(std::string name, bool isLeaf);
    MCBTreeNode(std::string name, std::string pathPart, bool isLeaf);
    virtual ~MCBTreeNode();
    MCBTreeNode(const MCBTreeNode&) = delete;
    MCBTreeNode& operator=(const MCBTreeNode&) = delete;

    virtual std::string_view GetName() const { return mName; }
    // The text a column shows for the node.
    virtual std::string_view GetDisplayName() const { return mName; }
    // The parent's path followed directly by this node's piece (no separator inserted).
    virtual std::string GetPath(bool withoutOwnPart = false) const;

    // Takes the child (which has no parent), numbers it, shifts its subtree's depths below this
    // node and indexes it by name. Throws std::logic_error on a leaf, which never takes children.
    MCBTreeNode& AddChild(std::unique_ptr<MCBTreeNode> child);
    void Clear();
    // Destroys the child at that position; later children move up. Out of range: nothing.
    void RemoveChildAt(std::size_t index);
    // Drops empty slots and inner children without children (one level), then renumbers.
    void PruneChildren();

    MCBTreeNode* FindByPath(std::string_view path);
    MCBTreeNode* FirstLeaf();
    // Positions from the first column down to this node; empty for a root.
    std::vector<std::size_t> GetIndexPath() const;
    void Walk(const std::function<void(MCBTreeNode&)>& visit);
    bool AnyDescendant(const std::function<bool(const MCBTreeNode&)>& predicate) const;
    void CollectLeaves(std::vector<MCBTreeNode*>& leaves);
    // A leaf of the roots drawn with random(); null when the roots hold no leaf.
    static MCBTreeNode* PickRandomLeaf(const std::vector<MCBTreeNode*>& roots,
                                       const std::function<unsigned()>& random);

    MCBTreeNode* GetNextNode(bool rotation);
    MCBTreeNode* GetPreviousNode(bool rotation);
    // count steps forwards (direction 1) or backwards, then, with toLeaf, down to a leaf.
    static MCBTreeNode* Navigate(MCBTreeNode* node, int count, int direction, bool rotation, bool toLeaf);

    // Moves from's child `name` under destination (read from base, created as needed); returns the
    // moved node, or null (name missing, kLegacyNodeName, or a destination inside the moved node).
    // The child's slot stays empty until from is pruned.
    static MCBTreeNode* MoveChild(MCBTreeNode& base, MCBTreeNode& from, std::string_view destination,
                                  std::string_view name);
    void ApplyReorder(const std::vector<ReorderGroup>& groups);
    void ApplyRegroupAndRename(const std::vector<RegroupGroup>& groups);
    void MergeSimilarChildren(std::string_view delimiter);

    // Stable-sorts the children and renumbers them.
    void SortChildren(const std::function<bool(const MCBTreeNode&, const MCBTreeNode&)>& less);

    // Renames the node and re-keys it in its parent's index.
    void SetName(std::string name);
    void SetPathPart(std::string part) { mPathPart = std::move(part); }
    const std::string& GetPathPart() const { return mPathPart; }
    void SetDepth(std::int64_t depth) { mDepth = depth; }

    std::size_t GetChildCount() const { return mChildren.size(); }
    MCBTreeNode* GetChild(std::size_t index) const;
    MCBTreeNode* FindChild(std::string_view name) const;
    MCBTreeNode* GetParent() const { return mParent; }
    std::optional<std::size_t> GetIndexInParent() const { return mIndexInParent; }
    std::int64_t GetDepth() const { return mDepth; }
    bool IsLeaf() const { return mIsLeaf; }
    bool HasChildren() const { return !mChildren.empty(); }
    bool IsAncestorOf(const MCBTreeNode* node) const;

    bool mHasFullPath = false;
    bool mIsFactory = true;
    bool mIsDummy = false;

private:
    std::unique_ptr<MCBTreeNode> TakeChild(std::size_t slot);
    void Unindex(const MCBTreeNode* child);
    void Renumber();

    std::vector<std::unique_ptr<MCBTreeNode>> mChildren;
    std::unordered_map<std::string, MCBTreeNode*> mChildIndex;
    std::optional<std::size_t> mIndexInParent;
    std::string mName;
    std::string mPathPart;
    MCBTreeNode* mParent = nullptr;
    std::int64_t mDepth = 0;
    bool mIsLeaf = false;
};

// The names of a "/"-separated path; empty pieces (runs of "/") are skipped.
std::vector<std::string_view> SplitNodePath(std::string_view path);

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
