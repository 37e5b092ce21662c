// The dummy entry, the restructuring files applied after each tree build, and the random pick.

#include "PresetBrowser/Views/MultiColumn/IMCBBrowser.h"
#include "PresetBrowser/Views/MultiColumn/MCBDescriptionFiles.h"

#include <CSingleton.h>
#include <Resources.h>

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

namespace {

std::string ResourceFile(const std::string& name)
{
    return CSingleton<Resources>::GetInstance().GetResourcesFolder() + "/" + name;
}

} // namespace

void IMCBBrowser::AddDummyItem()
{
    const std::vector<std::string_view> parts = SplitNodePath(mOptions.mDummyItem);
    if (parts.empty())
        return;
    MCBTreeNode* node = mRoot.get();
    // Walks down the path and adds what is missing. With two names and an empty tree, the first
    // becomes a folder and the second a leaf, since only the last part satisfies i + 1 ==
    // parts.size().
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        MCBTreeNode* child = node->FindChild(parts[i]);
        if (child == nullptr)
        {
            if (node->IsLeaf())
                return; // the path goes through an entry: there is nowhere to add it
            child = &node->AddChild(std::make_unique<MCBTreeNode>(std::string(parts[i]), std::string(),
                                                                  i + 1 == parts.size()));
        }
        node = child;
    }
    // An entry that was already in the tree is flagged too. WriteParameters then writes empty
    // texts for it.
    node->mIsDummy = true;
}

// The steps build on each other: merging comes first, then the reorder file, then the unlisted
// entries, then the regrouping. Each file must therefore name entries as the steps before it left
// them.
void IMCBBrowser::RestructureTree()
{
    if (!mOptions.mMergeDelimiter.empty())
        mRoot->Walk([this](MCBTreeNode& node) {
            if (!node.IsLeaf())
                node.MergeSimilarChildren(mOptions.mMergeDelimiter);
        });
    if (!mOptions.mReorderFile.empty())
        mRoot->ApplyReorder(ReadReorderFile(ResourceFile(mOptions.mReorderFile), mLegacyActivated));
    if (!mOptions.mUnlistedContentFile.empty())
    {
        const std::vector<std::string> kept = ReadUnlistedContentFile(ResourceFile(mOptions.mUnlistedContentFile));
        // Moving unlisted entries is written as a reorder of the root, and the moves are collected
        // first so that the child list does not change during the loop. With A, B and Other at the
        // top, A listed and Other as the category, the group holds one entry that sends B to
        // Other.
        ReorderGroup group;
        for (std::size_t i = 0; i < mRoot->GetChildCount(); ++i)
        {
            const std::string name(mRoot->GetChild(i)->GetName());
            // The category itself is never moved into itself.
            if (std::find(kept.begin(), kept.end(), name) == kept.end() && name != mOptions.mUnlistedCategory)
                group.entries.push_back({name, mOptions.mUnlistedCategory});
        }
        if (!group.entries.empty())
        {
            group.path = std::string(MCBRootNodeName);
            mRoot->ApplyReorder({group});
        }
    }
    if (!mOptions.mRegroupFile.empty())
        mRoot->ApplyRegroupAndRename(ReadRegroupFile(ResourceFile(mOptions.mRegroupFile)));
}

std::vector<MCBTreeNode*> IMCBBrowser::RandomRoots()
{
    std::vector<MCBTreeNode*> roots;
    if (!mOptions.mRandomRestrictionFile.empty() && mCurrent != nullptr)
    {
        const std::vector<std::size_t> place = mCurrent->GetIndexPath();
        // Restrictions are looked up by the top-level entry that holds the current one; an empty
        // index path has no such entry.
        const MCBTreeNode* top = place.empty() ? nullptr : mRoot->GetChild(place.front());
        // Entries are named as the user sees them too: a file browser's first column holds full paths.
        const auto named = [](const MCBTreeNode& node, const std::string& field) {
            return node.GetName() == field || node.GetDisplayName() == field;
        };
        if (top != nullptr)
            ForEachFileLine(ResourceFile(mOptions.mRandomRestrictionFile), [&](const std::string& line) {
                const std::vector<std::string> fields = SplitFields(line);
                // A line counts only when one of its fields names that top entry. If the current
                // file is under B and a line lists A and B, both become roots to draw from.
                if (std::none_of(fields.begin(), fields.end(),
                                 [&](const std::string& field) { return named(*top, field); }))
                    return;
                for (const std::string& field : fields)
                    for (std::size_t i = 0; i < mRoot->GetChildCount(); ++i)
                        if (named(*mRoot->GetChild(i), field))
                        {
                            // Each field takes the first top-level entry that matches it and then
                            // stops looking.
                            roots.push_back(mRoot->GetChild(i));
                            break;
                        }
            });
    }
    // With no restriction file, no current entry or no matching line, the draw covers the whole
    // tree.
    if (roots.empty())
        roots.push_back(mRoot.get());
    return roots;
}

void IMCBBrowser::SelectRandom()
{
    // Needs a mark to start from, so nothing is drawn before an entry has been selected or
    // pre-selected.
    if (mRoot == nullptr || MarkNodePointer() == nullptr)
        return;
    MCBTreeNode* leaf = MCBTreeNode::PickRandomLeaf(RandomRoots(), mRandom);
    if (leaf == nullptr)
        return; // nothing to draw from
    SelectNode(leaf, false, false);
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
