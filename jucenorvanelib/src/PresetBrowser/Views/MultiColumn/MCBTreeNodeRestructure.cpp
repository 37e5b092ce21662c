// The restructuring the browsers' description files drive: moves, reorders, regroups and merges.

#include "PresetBrowser/Views/MultiColumn/MCBTreeNode.h"

#include <CLog.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

namespace {

struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    }
};

std::string LastPathElement(const std::string& piece)
{
    if (!piece.empty() && piece.back() == '/')
        return ".";
    const std::size_t slash = piece.rfind('/');
    return slash == std::string::npos ? piece : piece.substr(slash + 1);
}

} // namespace

MCBTreeNode* MCBTreeNode::MoveChild(MCBTreeNode& base, MCBTreeNode& from, std::string_view destination,
                                    std::string_view name)
{
    if (destination == MCBLegacyNodeName)
    {
        if (MCBTreeNode* child = from.FindChild(name); child != nullptr && child->mIndexInParent.has_value())
            from.RemoveChildAt(*child->mIndexInParent);
        return nullptr;
    }
    MCBTreeNode* moved = from.FindChild(name);
    if (moved == nullptr)
        return nullptr;
    MCBTreeNode* target = &base;
    for (std::string_view part : SplitNodePath(destination))
    {
        // A node moved into its own subtree would own itself and vanish from the tree.
        if (target == moved)
        {
            NORVANE_LOG("gui", CLog::Warning, "Tree rule moving ", std::string(name), " into itself (",
                        std::string(destination), ") skipped");
            return nullptr;
        }
        MCBTreeNode* next = target->FindChild(part);
        if (next == nullptr)
            next = &target->AddChild(std::make_unique<MCBTreeNode>(std::string(part), std::string(), false));
        else if (next->IsLeaf())
        {
            NORVANE_LOG("gui", CLog::Warning, "Tree rule destination ", std::string(destination),
                        " goes through the entry ", std::string(part), ": skipped");
            return nullptr;
        }
        target = next;
    }
    if (target == moved || moved->IsAncestorOf(target))
        return nullptr;
    const auto slot = std::find_if(from.mChildren.begin(), from.mChildren.end(),
                                   [name](const auto& child) { return child != nullptr && child->GetName() == name; });
    std::unique_ptr<MCBTreeNode> child = from.TakeChild(static_cast<std::size_t>(slot - from.mChildren.begin()));
    std::string path = name.empty() || from.mParent == nullptr ? std::string() : from.mPathPart;
    if (!child->mPathPart.empty())
    {
        if (!path.empty() && path.back() != '/' && child->mPathPart.front() != '/')
            path += '/';
        path += child->mPathPart;
    }
    child->mPathPart = std::move(path);
    child->mHasFullPath = true;
    return &target->AddChild(std::move(child));
}

void MCBTreeNode::ApplyReorder(const std::vector<ReorderGroup>& groups)
{
    if (mIsLeaf)
        return;
    for (const ReorderGroup& group : groups)
    {
        MCBTreeNode* node = group.path == MCBRootNodeName ? this : FindByPath(group.path);
        if (node == nullptr)
            continue;
        for (const ReorderEntry& entry : group.entries)
        {
            if (entry.name.empty() || entry.name.back() != '*')
            {
                MoveChild(*this, *node, entry.destination, entry.name);
                continue;
            }
            const std::string sourcePath =
                entry.name.size() < 2 ? entry.name : entry.name.substr(0, entry.name.size() - 2);
            MCBTreeNode* source = FindByPath(sourcePath);
            if (source == nullptr)
                continue;
            std::vector<std::string> names;
            for (const auto& child : source->mChildren)
                if (child != nullptr)
                    names.push_back(LastPathElement(child->mPathPart));
            for (const std::string& childName : names)
                MoveChild(*node, *source, entry.destination, childName);
            source->PruneChildren();
        }
        node->PruneChildren();
    }
    PruneChildren();
}

void MCBTreeNode::ApplyRegroupAndRename(const std::vector<RegroupGroup>& groups)
{
    if (mIsLeaf)
        return;
    for (const RegroupGroup& group : groups)
    {
        MCBTreeNode* node = FindByPath(group.path);
        if (node == nullptr)
            continue;
        for (const RegroupRule& rule : group.rules)
        {
            std::vector<std::string> names;
            for (const auto& child : node->mChildren)
                if (child != nullptr && child->mName.starts_with(rule.prefix))
                    names.push_back(child->mName);
            for (const std::string& name : names)
            {
                // Nothing follows the prefix: there is no new name to give, so the entry stays.
                if (name.size() == rule.prefix.size() && rule.destination != MCBLegacyNodeName)
                {
                    NORVANE_LOG("gui", CLog::Warning, "Regroup rule: entry ", name, " is only the prefix: kept");
                    continue;
                }
                if (MCBTreeNode* moved = MoveChild(*this, *node, rule.destination, name))
                    moved->SetName(name.substr(rule.prefix.size() + 1));
            }
            node->PruneChildren();
        }
    }
}

void MCBTreeNode::MergeSimilarChildren(std::string_view delimiter)
{
    if (delimiter.empty())
        return;
    std::map<std::string, std::pair<std::string, std::vector<std::unique_ptr<MCBTreeNode>>>, CaseInsensitiveLess>
        groups;
    for (std::size_t slot = 0; slot < mChildren.size(); ++slot)
    {
        MCBTreeNode* child = mChildren[slot].get();
        if (child == nullptr || !child->mIsLeaf)
            continue;
        const std::size_t at = child->mName.find(delimiter);
        if (at == std::string::npos)
            continue;
        const std::string group = child->mName.substr(0, at);
        std::string rest = child->mName.substr(at + delimiter.size());
        std::unique_ptr<MCBTreeNode> taken = TakeChild(slot);
        taken->mName = std::move(rest);
        auto& entry = groups[group];
        if (entry.first.empty())
            entry.first = group;
        entry.second.push_back(std::move(taken));
    }
    PruneChildren();
    for (auto& [key, entry] : groups)
    {
        auto& [groupName, members] = entry;
        MCBTreeNode* folder = FindChild(groupName);
        if (folder != nullptr && folder->mIsLeaf)
        {
            // A leaf of the group's name takes no children: the entries stay here under their
            // full names rather than being dropped.
            for (auto& member : members)
            {
                member->mName = groupName + std::string(delimiter) + member->mName;
                AddChild(std::move(member));
            }
            continue;
        }
        if (folder != nullptr)
        {
            if (!folder->mPathPart.empty())
            {
                for (auto& existing : folder->mChildren)
                    if (existing != nullptr)
                        existing->mPathPart = folder->mPathPart + "/" + existing->mPathPart;
                folder->mPathPart.clear();
            }
            for (auto& member : members)
                folder->AddChild(std::move(member));
            continue;
        }
        auto created = std::make_unique<MCBTreeNode>(groupName, std::string(), false);
        created->mDepth = mDepth + 1;
        for (auto& member : members)
            created->AddChild(std::move(member));
        AddChild(std::move(created));
    }
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
