// Stepping through the tree for the browsers' arrow keys and next/previous buttons.

#include "PresetBrowser/Views/MultiColumn/MCBTreeNode.h"

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

namespace {

// Empty inner nodes make the walks below go round; no real tree needs more steps than this.
constexpr int kStepBudget = 100000;

// The child a walk enters first: child 0 going forward, the last one going backward. An empty node
// is turned away first, as it has no last position to compute.
MCBTreeNode* EndChild(const MCBTreeNode& node, bool forward)
{
    if (!node.HasChildren())
        return nullptr;
    return node.GetChild(forward ? 0 : node.GetChildCount() - 1);
}

// Gives the position beside node, or nothing at the end unless rotation is set. node must have an
// index in its parent, because it is read unchecked. From position 2 of three children, forward
// gives 0 with rotation and nothing without.
std::optional<std::size_t> SiblingPosition(const MCBTreeNode& node, const MCBTreeNode& parent, bool forward,
                                           bool rotation)
{
    const auto position = static_cast<std::int64_t>(*node.GetIndexInParent());
    // Signed arithmetic makes this -1 for an empty parent, so rotating backward finds no position
    // instead of a huge one.
    const auto last = static_cast<std::int64_t>(parent.GetChildCount()) - 1;
    if (forward)
    {
        if (position < last)
            return static_cast<std::size_t>(position + 1);
        return rotation ? std::optional<std::size_t>(0) : std::nullopt;
    }
    if (position > 0)
        return static_cast<std::size_t>(position - 1);
    return rotation && last >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(last)) : std::nullopt;
}

// budget is one counter shared by the whole recursion, so the calls made for the ancestors spend
// from the same allowance. A node without a parent has nothing beside it and gives null.
MCBTreeNode* Step(MCBTreeNode& start, bool forward, bool rotation, int& budget)
{
    MCBTreeNode* parent = start.GetParent();
    if (parent == nullptr || --budget <= 0)
        return nullptr;
    // Among the siblings first, skipping empty inner nodes.
    if (start.GetIndexInParent().has_value() && !parent->IsLeaf())
    {
        const MCBTreeNode* current = &start;
        // One lap at most, since with rotation the positions come round again. A leaf that is an
        // only child is then returned as its own neighbour.
        for (std::size_t tries = parent->GetChildCount(); tries > 0 && budget > 0; --tries, --budget)
        {
            const auto target = SiblingPosition(*current, *parent, forward, rotation);
            MCBTreeNode* sibling = target ? parent->GetChild(*target) : nullptr;
            if (sibling == nullptr)
                break;
            if (sibling->IsLeaf() || sibling->HasChildren())
                return sibling;
            current = sibling;
        }
    }
    // Then the neighbouring inner nodes of the ancestors, down to the starting depth.
    for (MCBTreeNode* ancestor = parent; ancestor != nullptr && budget > 0; ancestor = ancestor->GetParent())
        for (MCBTreeNode* r = Step(*ancestor, forward, rotation, budget); r != nullptr && budget > 0;
             r = Step(*r, forward, rotation, budget))
        {
            if (r->IsLeaf())
                return r;
            if (!r->HasChildren())
                continue;
            // Enters the neighbour from the near side. Going forward from depth 3, an inner node
            // found at depth 1 is followed through first children to depth 3, or to an earlier
            // leaf or empty node.
            for (;;)
            {
                if (!r->HasChildren() || r->GetDepth() >= start.GetDepth())
                    return r;
                r = EndChild(*r, forward);
                if (r == nullptr)
                    return nullptr;
                if (r->IsLeaf())
                    return r;
            }
        }
    // Past the end: back to the first (last) node at the same depth.
    MCBTreeNode* p = parent;
    while (!p->IsLeaf() && p->HasChildren() && (p->GetDepth() < start.GetDepth() || p->GetParent() == nullptr))
        if (p = EndChild(*p, forward); p == nullptr)
            return nullptr;
    return p;
}

} // namespace

MCBTreeNode* MCBTreeNode::GetNextNode(bool rotation)
{
    int budget = kStepBudget;
    return Step(*this, true, rotation, budget);
}

MCBTreeNode* MCBTreeNode::GetPreviousNode(bool rotation)
{
    int budget = kStepBudget;
    return Step(*this, false, rotation, budget);
}

// Stays on the last node reached when a step finds nothing, so count may exceed the nodes left. A
// direction other than 1 goes backward, and a count of 0 with toLeaf only descends.
MCBTreeNode* MCBTreeNode::Navigate(MCBTreeNode* node, int count, int direction, bool rotation, bool toLeaf)
{
    if (node == nullptr)
        return nullptr;
    const bool forward = direction == 1;
    for (int i = 0; i < count; ++i)
    {
        MCBTreeNode* next = forward ? node->GetNextNode(rotation) : node->GetPreviousNode(rotation);
        if (next == nullptr)
            break;
        node = next;
    }
    if (toLeaf && !node->IsLeaf())
        while (node->HasChildren() && node->GetDepth() != -1)
        {
            node = EndChild(*node, forward);
            if (node == nullptr || node->IsLeaf())
                break;
        }
    return node;
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
