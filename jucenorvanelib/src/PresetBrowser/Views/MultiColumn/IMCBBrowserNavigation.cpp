// How clicks, keys and slot calls move the browser's selection and pre-selection, and how the
// columns show them.

#include "PresetBrowser/Views/MultiColumn/IMCBBrowser.h"
#include "DeclarativeUI/IParameterController.h"
#include "Preset/UndoTransactionScope.h"
#include "PresetBrowser/Views/MultiColumn/MCBBrowserListContainer.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

namespace {

// The depth doubles as the column index in this file. A negative depth becomes 0 first, because
// the cast would turn -1 into a huge column number.
std::size_t DepthOf(const MCBTreeNode& node)
{
    return static_cast<std::size_t>(std::max<std::int64_t>(node.GetDepth(), 0));
}

// Gives the row a node takes in its column, or -1 when it has no index in a parent. GoBack passes
// the same -1 to clear a mark.
std::int64_t PositionOf(const MCBTreeNode& node)
{
    return node.GetIndexInParent() ? static_cast<std::int64_t>(*node.GetIndexInParent()) : -1;
}

// The node's ancestors below the root and the node itself, first column first.
std::vector<MCBTreeNode*> PathOf(MCBTreeNode& node)
{
    std::vector<MCBTreeNode*> path;
    // Stops at the node that has no parent, so the root never enters the path, and the root's own
    // path is empty.
    for (MCBTreeNode* n = &node; n != nullptr && n->GetParent() != nullptr; n = n->GetParent())
        path.push_back(n);
    std::reverse(path.begin(), path.end());
    return path;
}

// The keyboard follows the active column: it alone asks for the focus, and takes it while shown,
// so that the focus never stays in a column the move dropped (which leaves the container soon
// after, taking the focus with it).
void FocusActiveColumn(const IMCBBrowser& browser)
{
    // The flags of all columns change before the focus is taken, so at no point after the loop do
    // two columns ask for it.
    for (std::size_t i = 0; i < browser.GetNumColumns(); ++i)
        if (MCBBrowserListContainer* list = browser.GetList(i))
            list->setWantsKeyboardFocus(i == browser.GetActiveColumn());
    MCBBrowserListContainer* active = browser.GetList(browser.GetActiveColumn());
    // JUCE expects a component to be on screen when it grabs the focus. The false leaves children
    // out of the test, so a focus held inside the column moves up to the column itself.
    if (active != nullptr && active->isShowing() && !active->hasKeyboardFocus(false))
        active->grabKeyboardFocus();
}

} // namespace

MCBBrowserListContainer& IMCBBrowser::ColumnFor(const MCBTreeNode& parent, std::size_t depth)
{
    // Parents are compared by address, and the row count is read only when the parent changes. A
    // column that already lists this folder is left as it is.
    MCBBrowserListContainer& list = GetOrCreateList(depth);
    if (list.GetShownParent() != &parent)
    {
        list.SetShownParent(&parent);
        list.SetItemCount(parent.GetChildCount());
    }
    return list;
}

// Makes every column along the node's path list the right folder and mark the path, and the
// column after a folder list its children.
void IMCBBrowser::MarkNode(MCBTreeNode* node, bool preSelect)
{
    // The steps run from the first column down, because each column must list the right folder
    // before a row in it can be marked. A file at depth 2 marks columns 0, 1 and 2 and shows three
    // columns. A folder at depth 1 with children marks columns 0 and 1, fills column 2 and also
    // shows three.
    const std::vector<MCBTreeNode*> path = PathOf(*node);
    const bool alsoPreSelect = mOptions.mPreSelection;
    for (MCBTreeNode* step : path)
    {
        MCBBrowserListContainer& list = ColumnFor(*step->GetParent(), DepthOf(*step));
        if (preSelect)
            list.PreSelect(PositionOf(*step));
        else
            list.Select(PositionOf(*step), alsoPreSelect);
    }
    const std::size_t depth = DepthOf(*node);
    // A folder without children gets no column after it, just as a file does.
    if (!node->IsLeaf() && node->HasChildren())
    {
        MCBBrowserListContainer& next = ColumnFor(*node, depth + 1);
        // The current entry stays marked when the folder holds it.
        if (mCurrent != nullptr && node->IsAncestorOf(mCurrent))
            for (MCBTreeNode* n = mCurrent; n != nullptr; n = n->GetParent())
                if (n->GetParent() == node)
                    next.Select(PositionOf(*n), false);
        ShowColumns(depth + 2);
    }
    else
        ShowColumns(depth + 1);
    // GoBack and FocusActiveColumn read this, so it must follow the marked node and not the column
    // opened after it.
    mActiveColumn = depth;
    if (MCBBrowserListContainer* list = GetList(depth))
        list->ScrollToPreSelected(false, false);
}

// Clicks, keys, slots and the random pick all end here. The marks are stored before MarkNode runs,
// since MarkNode reads mCurrent to keep the current entry marked. Null and the root are ignored,
// because neither has a row.
void IMCBBrowser::SelectNode(MCBTreeNode* node, bool preSelect, bool /*fromNavigation*/)
{
    if (node == nullptr || node->GetParent() == nullptr)
        return;
    if (preSelect)
        mPreSelected = node;
    else
    {
        mCurrent = node;
        if (mOptions.mPreSelection)
            mPreSelected = node;
    }
    MarkNode(node, preSelect);
    // Signals go out for a chosen file only; a pre-selection or a folder changes the columns
    // without them.
    if (!preSelect && node->IsLeaf())
        PublishLeaf(*node);
    WriteParameters(*node, preSelect);
    RelayoutLists();
}

void IMCBBrowser::PublishLeaf(MCBTreeNode& node)
{
    // The path has at least one entry, because SelectNode turns away nodes without a parent. For a
    // file at the top level the first column's name is the file's own name.
    const std::vector<MCBTreeNode*> path = PathOf(node);
    const MCBTreeNode* parent = node.GetParent();
    EmitSignal("ParentItemNameChanged", std::string(parent->GetDisplayName()));
    EmitSignal("FirstColumnItemNameChanged", std::string(path.front()->GetDisplayName()));
    EmitSignal("ItemNameChanged", std::string(node.GetDisplayName()));
    EmitSignal("ItemPathChanged", node.GetPath(false));
}

void IMCBBrowser::WriteParameters(MCBTreeNode& node, bool preSelect)
{
    // Folders never reach the parameters, so these keep the last file while the user walks through
    // the tree.
    if (!mOptions.mNotifyParamChange || !node.IsLeaf())
        return;
    const Role item = preSelect ? kPreSelectedItem : kSelectedItem;
    const Role name = preSelect ? kPreSelectedItemName : kSelectedItemName;
    // A host that echoes the write at once must not make the browser choose again (and write again).
    if (mWritingParameters)
        return;
    // The setter restores the flag when the scope ends, also when a write throws.
    const juce::ScopedValueSetter<bool> writing(mWritingParameters, true);
    // One choice, one step of the undo history, however many parameters it writes.
    const UndoTransactionScope step(mUndo ? mUndo() : nullptr,
                                    {.mName = "Choose " + std::string(node.GetDisplayName()), .mAllowMerge = false});
    // The dummy entry stands for no file, so both texts are written empty and not with its path
    // and name.
    WriteParamText(item, node.mIsDummy ? std::string() : node.GetPath(false));
    WriteParamText(name, node.mIsDummy ? std::string() : std::string(node.GetDisplayName()));
}

std::string IMCBBrowser::ParamText(Role role)
{
    // A role without a parameter reads as empty text, which a caller cannot tell from a parameter
    // that holds empty text.
    if (mIds[role] == kNoParam)
        return {};
    return GetParameterController(static_cast<int>(mIds[role]))->GetDataText();
}

void IMCBBrowser::WriteParamText(Role role, const std::string& text)
{
    if (mIds[role] == kNoParam)
        return;
    // A gesture around the write, so the host records it as the user's edit.
    DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(mIds[role]));
    controller->BeginEdit();
    SetParamDataFromString(static_cast<int>(mIds[role]), text, true);
    controller->EndEdit();
}

// Redraws the columns from the two marks without sending signals or writing parameters, unlike
// SelectNode.
void IMCBBrowser::UpdateListsFromSelection()
{
    if (mRoot == nullptr)
    {
        ShowColumns(0);
        return;
    }
    if (mCurrent == nullptr)
    {
        // Nothing chosen: the first column still lists the top level.
        ColumnFor(*mRoot, 0);
        ShowColumns(1);
    }
    else
        MarkNode(mCurrent, false);
    // The pre-selection comes second, so where the two paths differ the columns and the active
    // column end on the pre-selected entry.
    if (mPreSelected != nullptr && mPreSelected != mCurrent)
        MarkNode(mPreSelected, true);
    RelayoutLists();
}

MCBTreeNode* IMCBBrowser::GetNodeAt(std::size_t column, std::int64_t row) const
{
    // A row is looked up in the folder the column lists at this moment, so the same pair of
    // numbers can name another node after the column changes its folder.
    const MCBBrowserListContainer* list = GetList(column);
    if (mRoot == nullptr || list == nullptr || list->GetShownParent() == nullptr || row < 0)
        return nullptr;
    return list->GetShownParent()->GetChild(static_cast<std::size_t>(row));
}

IMCBBrowser::ItemInfo IMCBBrowser::GetItemInfo(std::size_t column, std::int64_t row) const
{
    ItemInfo info;
    if (const MCBTreeNode* node = GetNodeAt(column, row))
    {
        info.mFactory = node->mIsFactory;
        info.mLeaf = node->IsLeaf();
        info.mName = std::string(node->GetDisplayName());
    }
    return info;
}

bool IMCBBrowser::Navigate(int steps, bool preSelect, bool forceRotation, bool leavesOnly)
{
    MCBTreeNode* start = preSelect ? mPreSelected : mCurrent;
    if (start == nullptr)
        return false;
    // The caller can force rotation, but cannot switch it off when the options ask for it.
    const bool rotation = forceRotation || mOptions.mBrowsingRotation;
    MCBTreeNode* target = MCBTreeNode::Navigate(start, std::abs(steps), steps >= 0 ? 1 : -1, rotation, leavesOnly);
    if (target == nullptr || target == start)
        return false;
    // Without rotation the ends are ends: stepping past the last entry does not come back round.
    if (!rotation)
    {
        // Index paths compare element by element, which is the order of the tree. Stepping forward
        // from {0, 3} to {1} is kept, since {0, 3} is smaller. A step from {1, 4} to {0, 0} has
        // wrapped round and is refused.
        const auto from = start->GetIndexPath();
        const auto to = target->GetIndexPath();
        if (steps >= 0 ? !(from < to) : !(to < from))
            return false;
    }
    SelectNode(target, preSelect, true);
    ShowFirstEntriesBelow(*target);
    return true;
}

// A folder reached by stepping opens down to its first file, so the columns read as one path to
// what the next step would reach.
void IMCBBrowser::ShowFirstEntriesBelow(MCBTreeNode& folder)
{
    // MarkNode has already opened the folder's own children. This goes on through each first child
    // and remembers the deepest column it filled.
    std::size_t deepest = DepthOf(folder);
    for (MCBTreeNode* n = &folder; !n->IsLeaf() && n->HasChildren();)
    {
        MCBTreeNode* first = n->GetChild(0);
        if (first == nullptr)
            break;
        MCBBrowserListContainer& list = ColumnFor(*n, DepthOf(*first));
        // The current entry stays marked when this folder holds it.
        for (MCBTreeNode* c = mCurrent; c != nullptr; c = c->GetParent())
            if (c->GetParent() == n)
                list.Select(PositionOf(*c), false);
        deepest = DepthOf(*first);
        n = first;
    }
    // When the first child is a file, the columns are already right. For a folder at depth 0 that
    // holds a folder that holds a file, deepest is 2 and three columns are shown.
    if (deepest > DepthOf(folder) + 1)
    {
        ShowColumns(deepest + 1);
        RelayoutLists();
    }
}

bool IMCBBrowser::GoBack(bool preSelect)
{
    MCBTreeNode* mark = preSelect ? mPreSelected : mCurrent;
    // A top-level entry has only the root above it, and the root has no row to move to, so the key
    // stays unhandled there.
    if (mark == nullptr || mark->GetParent() == nullptr || mark->GetParent() == mRoot.get() || mActiveColumn == 0)
        return false;
    // Clears the mark in the column being left, before the move makes the parent the marked entry.
    if (MCBBrowserListContainer* list = GetList(DepthOf(*mark)))
        list->PreSelect(-1);
    SelectNode(mark->GetParent(), preSelect, false);
    FocusActiveColumn(*this);
    return true;
}

bool IMCBBrowser::GoForward(bool preSelect)
{
    MCBTreeNode* mark = preSelect ? mPreSelected : mCurrent;
    if (mark == nullptr || mark->IsLeaf())
        return false;
    // Without a first child the marks stay where they are, but the call still reports the key as
    // handled.
    if (MCBTreeNode* first = mark->GetChild(0))
        SelectNode(first, preSelect, false);
    FocusActiveColumn(*this);
    return true;
}

bool IMCBBrowser::OnItemClicked(std::size_t column, std::int64_t row)
{
    MCBTreeNode* node = GetNodeAt(column, row);
    if (node == nullptr)
        return false;
    // The index path is copied before the selection moves, so the return value tells whether the
    // mark changed its place.
    const auto before = MarkNodePointer() != nullptr ? MarkNodePointer()->GetIndexPath() : std::vector<std::size_t>{};
    // With pre-selection on, a click on a folder only pre-selects it. A click on a file chooses
    // it, unless closing and selecting on click are both off.
    const bool preSelect = (mOptions.mPreSelection && !node->IsLeaf()) ||
                           (!mOptions.mCloseOnClick && !mOptions.mSelectOnClick);
    SelectNode(node, preSelect, false);
    MCBTreeNode* mark = MarkNodePointer();
    if (mOptions.mCloseOnClick && mark != nullptr && mark->IsLeaf())
        Hide();
    return mark != nullptr && mark->GetIndexPath() != before;
}

void IMCBBrowser::OnItemDoubleClicked()
{
    MCBTreeNode* mark = MarkNodePointer();
    if (mark != nullptr && mark->IsLeaf())
        SelectNode(mark, false, false);
    if (!mOptions.mCloseOnDoubleClick)
        return;
    // With pre-selection on, a double click on a folder leaves the browser open, because no file
    // has been picked yet.
    if (mOptions.mPreSelection && (mPreSelected == nullptr || !mPreSelected->IsLeaf()))
        return;
    Hide();
}

bool IMCBBrowser::keyPressed(const juce::KeyPress& key)
{
    // False hands the key on to the parent component. The arrows return the result of their move,
    // so a step refused at the end of the list is passed on too.
    if (!mKeyboardNavigation)
        return false;
    const bool pre = mOptions.mPreSelection;
    if (key == juce::KeyPress::returnKey)
    {
        if (MCBTreeNode* mark = MarkNodePointer(); mark != nullptr && mark->IsLeaf())
            SelectNode(mark, false, false);
        if (mOptions.mCloseOnReturn)
            Hide();
        return true;
    }
    if (key == juce::KeyPress::escapeKey)
    {
        if (!mOptions.mCloseOnEscape)
            return false;
        Hide();
        return true;
    }
    if (key == juce::KeyPress::upKey)
        return Navigate(-1, pre, false, false);
    if (key == juce::KeyPress::downKey)
        return Navigate(1, pre, false, false);
    if (key == juce::KeyPress::leftKey)
        return GoBack(pre);
    if (key == juce::KeyPress::rightKey)
        return GoForward(pre);
    return false;
}

void IMCBBrowser::Previous()
{
    // Steps over files only. The move is a mere pre-selection while the browser is on screen,
    // pre-selection is on and select-on-click is off; with the browser hidden, the file is chosen
    // at once.
    Navigate(-1, mOptions.mPreSelection && isShowing() && !mOptions.mSelectOnClick, false, true);
}

void IMCBBrowser::Next()
{
    Navigate(1, mOptions.mPreSelection && isShowing() && !mOptions.mSelectOnClick, false, true);
}

void IMCBBrowser::NavigateToPrevious()
{
    // Unlike Previous, this also stops on folders, and the options alone decide between selecting
    // and pre-selecting.
    Navigate(-1, mOptions.mPreSelection, false, false);
}

void IMCBBrowser::NavigateToNext()
{
    Navigate(1, mOptions.mPreSelection, false, false);
}

void IMCBBrowser::Validate()
{
    // A pre-selected folder is entered and not chosen; the next call can then act on the child it
    // reached.
    if (mPreSelected == nullptr || !mPreSelected->IsLeaf())
    {
        GoForward(true);
        return;
    }
    if (mOptions.mPreSelection)
        SelectNode(mPreSelected, false, false);
    else if (mCurrent != nullptr && mCurrent->IsLeaf())
        SelectNode(mCurrent, false, false);
}

void IMCBBrowser::Back()
{
    if (MCBTreeNode* mark = MarkNodePointer(); mark != nullptr && mark->GetParent() != nullptr)
        GoBack(mOptions.mPreSelection);
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
