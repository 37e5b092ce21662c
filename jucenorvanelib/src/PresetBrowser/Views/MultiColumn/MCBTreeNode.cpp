#include "PresetBrowser/Views/MultiColumn/MCBTreeNode.h"

#include <CLog.h>
#include <stlutils/StringUtils.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

std::vector<std::string_view> SplitNodePath(std::string_view path)
{
    std::vector<std::string_view> names;
    stlutils::SplitStringView(path, names, "/");
    return names;
}

MCBTreeNode::MCBTreeNode(std::string name, bool isLeaf) : mName(name), mPathPart(std::move(name)), mIsLeaf(isLeaf) {}

MCBTreeNode::MCBTreeNode(std::string name, std::string pathPart, bool isLeaf)
    : mName(std::move(name)), mPathPart(std::move(pathPart)), mIsLeaf(isLeaf)
{
}

MCBTreeNode::~MCBTreeNode() = default;

std::string MCBTreeNode::GetPath(bool /*withoutOwnPart*/) const
{
    return mParent == nullptr ? mPathPart : mParent->GetPath(false) + mPathPart;
}

MCBTreeNode& MCBTreeNode::AddChild(std::unique_ptr<MCBTreeNode> child)
{
    // Adding anyway would leave a child that no column ever shows and no walk ever reaches.
    if (mIsLeaf)
    {
        NORVANE_LOG("gui", CLog::Error, "Failed: !IsLeaf(): MCBTreeNode::AddChild: node cannot be a leaf (dangles the "
                    "unique_ptr) ", mName);
        throw std::logic_error("!IsLeaf()");
    }
    child->mParent = this;
    child->mIndexInParent = mChildren.size();
    const std::int64_t shift = mDepth + 1 - child->mDepth;
    if (shift != 0)
        child->Walk([shift](MCBTreeNode& node) { node.mDepth += shift; });
    mChildIndex[std::string(child->GetName())] = child.get();
    mChildren.push_back(std::move(child));
    return *mChildren.back();
}

void MCBTreeNode::Clear()
{
    mChildIndex.clear();
    mChildren.clear();
}

// Two children may share a name (a merge or a regroup can give two "Soft"): the index entry goes
// only when it is this child's, and then points to another child of that name when one is left,
// so neither a freed node stays indexed nor a live one loses its entry.
void MCBTreeNode::Unindex(const MCBTreeNode* child)
{
    const std::string name(child->GetName());
    const auto it = mChildIndex.find(name);
    if (it == mChildIndex.end() || it->second != child)
        return;
    mChildIndex.erase(it);
    for (auto other = mChildren.rbegin(); other != mChildren.rend(); ++other)
        if (*other != nullptr && other->get() != child && (*other)->GetName() == name)
        {
            mChildIndex[name] = other->get();
            break;
        }
}

std::unique_ptr<MCBTreeNode> MCBTreeNode::TakeChild(std::size_t slot)
{
    std::unique_ptr<MCBTreeNode> child = std::move(mChildren[slot]);
    Unindex(child.get());
    child->mParent = nullptr;
    child->mIndexInParent.reset();
    return child;
}

void MCBTreeNode::Renumber()
{
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        if (mChildren[i] != nullptr)
            mChildren[i]->mIndexInParent = i;
}

void MCBTreeNode::RemoveChildAt(std::size_t index)
{
    if (index >= mChildren.size())
        return;
    const auto it = std::find_if(mChildren.begin(), mChildren.end(), [index](const auto& child) {
        return child != nullptr && child->mIndexInParent == index;
    });
    if (it == mChildren.end())
        return;
    const std::size_t slot = static_cast<std::size_t>(it - mChildren.begin());
    TakeChild(slot);
    mChildren.erase(mChildren.begin() + static_cast<std::ptrdiff_t>(slot));
    for (auto& child : mChildren)
        if (child != nullptr && child->mIndexInParent.has_value() && *child->mIndexInParent >= index)
            --*child->mIndexInParent;
}

void MCBTreeNode::PruneChildren()
{
    std::vector<std::unique_ptr<MCBTreeNode>> kept;
    for (std::size_t slot = 0; slot < mChildren.size(); ++slot)
    {
        if (mChildren[slot] == nullptr)
            continue;
        if (!mChildren[slot]->mIsLeaf && mChildren[slot]->mChildren.empty())
        {
            TakeChild(slot);
            continue;
        }
        kept.push_back(std::move(mChildren[slot]));
    }
    mChildren = std::move(kept);
    Renumber();
}

MCBTreeNode* MCBTreeNode::GetChild(std::size_t index) const
{
    return index < mChildren.size() ? mChildren[index].get() : nullptr;
}

MCBTreeNode* MCBTreeNode::FindChild(std::string_view name) const
{
    const auto it = mChildIndex.find(std::string(name));
    return it == mChildIndex.end() ? nullptr : it->second;
}

MCBTreeNode* MCBTreeNode::FindByPath(std::string_view path)
{
    MCBTreeNode* node = this;
    for (std::string_view name : SplitNodePath(path))
        if (node = node->FindChild(name); node == nullptr)
            return nullptr;
    return node;
}

MCBTreeNode* MCBTreeNode::FirstLeaf()
{
    if (mIsLeaf)
        return this;
    for (auto& child : mChildren)
        if (child != nullptr)
            if (MCBTreeNode* leaf = child->FirstLeaf())
                return leaf;
    return nullptr;
}

std::vector<std::size_t> MCBTreeNode::GetIndexPath() const
{
    if (mParent == nullptr || !mIndexInParent.has_value())
        return {};
    std::vector<std::size_t> path = mParent->GetIndexPath();
    path.push_back(*mIndexInParent);
    return path;
}

void MCBTreeNode::Walk(const std::function<void(MCBTreeNode&)>& visit)
{
    visit(*this);
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        if (mChildren[i] != nullptr)
            mChildren[i]->Walk(visit);
}

bool MCBTreeNode::AnyDescendant(const std::function<bool(const MCBTreeNode&)>& predicate) const
{
    return std::any_of(mChildren.begin(), mChildren.end(), [&predicate](const auto& child) {
        return child != nullptr && (predicate(*child) || child->AnyDescendant(predicate));
    });
}

void MCBTreeNode::CollectLeaves(std::vector<MCBTreeNode*>& leaves)
{
    if (mIsLeaf)
    {
        leaves.push_back(this);
        return;
    }
    for (auto& child : mChildren)
        if (child != nullptr)
            child->CollectLeaves(leaves);
}

MCBTreeNode* MCBTreeNode::PickRandomLeaf(const std::vector<MCBTreeNode*>& roots, const std::function<unsigned()>& random)
{
    std::vector<MCBTreeNode*> leaves;
    for (MCBTreeNode* root : roots)
        if (root != nullptr)
            root->CollectLeaves(leaves);
    if (leaves.empty())
        return nullptr; // a draw modulo zero would be undefined
    return leaves[random() % leaves.size()];
}

bool MCBTreeNode::IsAncestorOf(const MCBTreeNode* node) const
{
    for (const MCBTreeNode* up = node != nullptr ? node->mParent : nullptr; up != nullptr; up = up->mParent)
        if (up == this)
            return true;
    return false;
}

void MCBTreeNode::SortChildren(const std::function<bool(const MCBTreeNode&, const MCBTreeNode&)>& less)
{
    std::erase(mChildren, nullptr);
    std::stable_sort(mChildren.begin(), mChildren.end(),
                     [&less](const auto& a, const auto& b) { return less(*a, *b); });
    Renumber();
}

void MCBTreeNode::SetName(std::string name)
{
    if (mParent != nullptr)
        mParent->Unindex(this);
    mName = std::move(name);
    if (mParent != nullptr)
        mParent->mChildIndex[mName] = this;
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
