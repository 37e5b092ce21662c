/*
 * Turns named child widgets into a list with selection, key movement and optional stacking.
 * UpdateAfterChildrenLoading collects the children into mItems and listens to them; their clicks
 * then go through Click, and held keys through MoveByKey, and both change the selection mainly by
 * ClearSelection followed by Select. mSelection holds zero-based indices in the order they were
 * picked, and mLastActive is the index sent with the signal. Size changes of items lead to
 * ReorganizeToFit, which mReorganizing guards against re-entry.
 */
#include "Widgets/ListsMeters/SCList.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CLog.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::SmartComponent;

SCList::SCList(const std::string& name, bool wantsKeyboardFocus) : SCList(name, wantsKeyboardFocus, Options{})
{
}

SCList::SCList(const std::string& name, bool wantsKeyboardFocus, const Options& options)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mOptions(options)
{
    setWantsKeyboardFocus(wantsKeyboardFocus);
    mLastActiveSignal = CreateSignal<void(const std::string&, int)>("SCList_LastActive");
    mCleanItemSignal = CreateSignal<void(const std::string&, int)>("SCList_CleanItem");
    // Selection from outside replaces the present one and is announced through SCList_LastActive
    // like a click.
    CreateSlot<void(int)>("SCList_UpdateLastActive", [this](int index) {
        ClearSelection();
        Select(index, true);
    });
}

// The items are not owned here and may outlive the list, so it must leave their listener lists
// before it goes.
SCList::~SCList()
{
    for (const Item& item : mItems)
    {
        if (item.mComponent != nullptr)
            item.mComponent->RemoveListener(this);
        if (item.mClean != nullptr)
            item.mClean->RemoveListener(this);
    }
    mItems.clear();
    mSelection.clear();
}

std::unique_ptr<SCList> SCList::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(element, shared, true);
    Options options;
    options.mFitOnChildResize = a.Bool("fit-on-child-resize", false);
    options.mAllowEmptySelection = a.Bool("allow-empty-selection", true);
    options.mAllowMultipleSelection = a.Bool("allow-multiple-selection", true);
    // The attribute is inverted: "multi-select-order" true gives mode 0, and the default false
    // gives mode 1.
    options.mMultiSelectMode = a.Bool("multi-select-order", false) ? 0 : 1;
    // Without the attribute the colour stays at ARGB 0, which Highlight takes as no highlighting.
    options.mActiveColour = a.Colour("active-color").value_or(juce::Colour());
    return std::make_unique<SCList>(name, true, options);
}

// For a list named "Bank" this looks for "Bank_Item_1", then "Bank_Item_2", and for
// "Bank_Item_1_Clean" inside the first. Item_1 gets index 0, and a gap in the numbers ends the
// search.
void SCList::UpdateAfterChildrenLoading()
{
    const std::string prefix = getName().toStdString() + "_Item_";
    for (int n = 1;; ++n)
    {
        SmartComponent* child = FindChild(prefix + std::to_string(n), false, 1);
        if (child == nullptr)
            break;
        Item item;
        item.mComponent = child;
        item.mClean = child->FindChild(child->getName().toStdString() + "_Clean", false, 1);
        child->AddListener(this);
        if (item.mClean != nullptr)
            item.mClean->AddListener(this);
        mItems.push_back(item);
        ++mVisibleCount;
    }
}

// ARGB 0 stands for "not set" in both colours. All items go back to the same mNormalColour, so
// they are expected to share one normal fill.
void SCList::Highlight(int index, bool on)
{
    if (index < 0 || index >= static_cast<int>(mItems.size()) || mOptions.mActiveColour.getARGB() == 0)
        return;
    SmartComponent* component = mItems[static_cast<std::size_t>(index)].mComponent;
    if (component == nullptr)
        return;
    // The normal fill is taken once, from the first item highlighted.
    if (on && mNormalColour.getARGB() == 0)
        mNormalColour = component->GetBackground().GetColour();
    component->GetBackground().WriteColour(on ? mOptions.mActiveColour : mNormalColour);
    component->repaint();
}

void SCList::EmitLastActive()
{
    Emit("SCList", mLastActiveSignal, getName().toStdString(), mLastActive);
}

// Adds to the selection without clearing it, so callers wanting a single selection call
// ClearSelection first. mLastActive is -1 for a negative index or an empty list.
void SCList::Select(int index, bool notify)
{
    Highlight(index, true);
    const int count = static_cast<int>(mItems.size());
    mLastActive = index < 0 || count == 0 ? -1 : std::min(index, count - 1);
    mSelection.push_back(mLastActive);
    if (notify)
        EmitLastActive();
}

// Removes the highlights before the indices are forgotten, and sends no signal.
void SCList::ClearSelection()
{
    for (const int index : mSelection)
        if (index >= 0)
            Highlight(index, false);
    mSelection.clear();
    mLastActive = -1;
}

// Command toggles one item, Shift selects a range, and a plain click replaces the selection.
// Command is tested first, so it wins when both are held. With multiple selection off, both act as
// a plain click.
void SCList::Click(int i, juce::ModifierKeys mods)
{
    const auto selected = std::find(mSelection.begin(), mSelection.end(), i);
    if (mods.isCommandDown() && mOptions.mAllowMultipleSelection)
    {
        if (selected != mSelection.end())
        {
            // The last selected item cannot be removed when an empty selection is not allowed.
            if (mSelection.size() == 1 && !mOptions.mAllowEmptySelection)
                return;
            Highlight(i, false);
            mSelection.erase(selected);
            if (mSelection.empty())
            {
                ClearSelection();
                return;
            }
            // In mode 1 the most recently picked remaining item becomes the active one; in mode 0
            // that happens only if the active item itself was removed.
            if (i == mLastActive || mOptions.mMultiSelectMode == 1)
                mLastActive = mSelection.back();
            EmitLastActive();
        }
        else if (mOptions.mMultiSelectMode == 1)
            Select(i, true);
        else
        {
            // Mode 0 neither highlights the item nor moves mLastActive, so the signal repeats the
            // former active index.
            mSelection.push_back(i);
            EmitLastActive();
        }
        return;
    }
    if (mods.isShiftDown() && mOptions.mAllowMultipleSelection && mLastActive >= 0)
    {
        // Saved first because ClearSelection resets mLastActive. With anchor 2 and a click on 5,
        // items 3, 4 and 5 are selected silently and 2 last, giving one signal and keeping 2 as
        // the anchor for the next Shift click.
        const int anchor = mLastActive;
        ClearSelection();
        for (int j = std::min(i, anchor); j <= std::max(i, anchor); ++j)
            if (j != anchor)
                Select(j, false);
        Select(anchor, true);
        return;
    }
    ClearSelection();
    Select(i, true);
}

// The index sent is zero-based, and a click on a clean child leaves the selection as it is.
void SCList::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        if (component != nullptr && component == mItems[i].mClean)
            Emit("SCList", mCleanItemSignal, getName().toStdString(), static_cast<int>(i));
        else if (component != nullptr && component == mItems[i].mComponent)
            Click(static_cast<int>(i), e.mods);
    }
}

bool SCList::MoveByKey(int keyCode)
{
    const int last = mLastActive;
    const int visible = static_cast<int>(std::min<std::uint64_t>(mItems.size(), mVisibleCount));
    // A page is a tenth of the visible items, rounded up: 25 items give 3, and 5 items give 1.
    const int step = static_cast<int>(std::ceil(static_cast<float>(visible) * 0.1f));
    int next = 0;
    const char* text = nullptr;
    if (keyCode == juce::KeyPress::upKey)
    {
        // With nothing selected, last is -1, and both the up and the down key land on item 0 of a
        // non-empty list.
        next = std::max(last - 1, 0);
        text = "Upkey pressed on SCList ";
    }
    else if (keyCode == juce::KeyPress::downKey)
    {
        next = std::min(last + 1, visible - 1);
        text = "Downkey pressed on SCList ";
    }
    else if (keyCode == juce::KeyPress::pageUpKey)
    {
        next = std::max(last - step, 0);
        text = "pageUpKey pressed on SCList ";
    }
    else if (keyCode == juce::KeyPress::pageDownKey)
    {
        next = std::min(last + step, visible - 1);
        text = "pageDownKey pressed on SCList ";
    }
    else
        return false;
    ClearSelection();
    Select(next, true);
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Notice, text, getName().toStdString(), ", current idx = ",
                                        mLastActive);
    return true;
}

// Asks for the keys' present state instead of using the argument; if several are held, the first
// in this order decides.
bool SCList::keyStateChanged(bool /*isKeyDown*/)
{
    for (const int key : {juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::pageUpKey,
                          juce::KeyPress::pageDownKey})
        if (juce::KeyPress::isKeyCurrentlyDown(key))
            return MoveByKey(key);
    return false;
}

// Stacks the items from index first downwards and fits the list's height to them. An index equal
// to the item count is accepted: nothing moves and only the height is set.
void SCList::ReorganizeToFit(int first)
{
    if (first < 0 || mReorganizing)
        return;
    const int count = static_cast<int>(mItems.size());
    if (first > count || (first > 0 && mItems[static_cast<std::size_t>(first - 1)].mComponent == nullptr))
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "SCList:203 [ReorganizeToFit] ",
                                            "SCList: ReorganizeToFit called with invalid index ", first, " (size = ",
                                            count, ")");
        return;
    }
    // Bounds changes below can come back through onSmartComponentResized, which returns at once
    // while this is set.
    mReorganizing = true;
    // With heights 20, 30 and 40 and first 1, y starts at 20, the items go to 20 and 50, and the
    // list becomes 90 high.
    int y = first == 0 ? 0 : mItems[static_cast<std::size_t>(first - 1)].mComponent->getBottom();
    for (std::size_t i = static_cast<std::size_t>(first); i < mItems.size(); ++i)
    {
        SmartComponent* component = mItems[i].mComponent;
        // Skipped items take no space, so those after them move up.
        if (component == nullptr || !mItems[i].mInStack || !component->isVisible())
            continue;
        if (component->getY() != y)
            component->setTopLeftPosition(component->getX(), y);
        y += component->getHeight();
    }
    setBounds(getX(), getY(), getWidth(), y);
    mReorganizing = false;
}

void SCList::LayoutChildren()
{
    if (!mOptions.mFitOnChildResize)
    {
        SmartComponent::LayoutChildren();
        return;
    }
    // In this mode items take the list's width but keep their own position and height, which
    // ReorganizeToFit manages.
    for (const Item& item : mItems)
        if (item.mComponent != nullptr)
            item.mComponent->setBounds(item.mComponent->getX(), item.mComponent->getY(), getWidth(),
                                       item.mComponent->getHeight());
    UpdateDrawableBounds();
    EmitSizeSignals();
}

void SCList::onSmartComponentResized(SmartComponent* component)
{
    if (component == nullptr || !mOptions.mFitOnChildResize || mReorganizing)
        return;
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].mComponent == component)
        {
            // Items above the resized one cannot have shifted, so stacking starts at that item.
            ReorganizeToFit(static_cast<int>(i));
            return;
        }
}

bool SCList::onSmartComponentVisibilityChanging(SmartComponent* component, bool willBeVisible)
{
    // Runs before the change, so isVisible() still gives the old state; a request that changes
    // nothing must not alter the count.
    if (component != nullptr && component->isVisible() != willBeVisible)
    {
        if (willBeVisible)
            ++mVisibleCount;
        else if (mVisibleCount > 0)
            --mVisibleCount;
    }
    return true;
}

void SCList::onSmartComponentDeleted(SmartComponent* component)
{
    // A deleted item or clean button leaves nothing safe to point at: the list forgets them all.
    for (Item& item : mItems)
    {
        // The component being deleted is left alone; the others live on and must stop calling this
        // list.
        if (item.mComponent != nullptr && item.mComponent != component)
            item.mComponent->RemoveListener(this);
        if (item.mClean != nullptr && item.mClean != component)
            item.mClean->RemoveListener(this);
    }
    mItems.clear();
    mSelection.clear();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
