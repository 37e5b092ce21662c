/*
 * Builds the columns of a tree browser, scrolls them and keeps them in step with the tree.
 * UpdateAfterChildrenLoading takes the templates and then calls BuildTree, which fills mRoot and
 * picks the current entry; GetOrCreateList clones the templates into new columns on mStrip. mRoot
 * owns the nodes, while mCurrent, mPreSelected and the columns' shown parents only point into it,
 * so they are reset before nodes go. Columns no longer needed move from mLists to mListsToRemove,
 * where they stay on the strip while ScrollView and AnimationStep move the view.
 */
#include "PresetBrowser/Views/MultiColumn/IMCBBrowser.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Dialogs/IMessagePopup.h"
#include "Dialogs/MessagePopup.h"
#include "PresetBrowser/Views/MultiColumn/MCBBrowserItem.h"
#include "PresetBrowser/Views/MultiColumn/MCBBrowserListContainer.h"
#include "PresetBrowser/Views/MultiColumn/MCBDispatcher.h"
#include "PresetBrowser/Views/MultiColumn/MCBSeparator.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"
#include "SharedConstants.h"

#include <CException.h>
#include <CLog.h>
#include <math/Easing.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

namespace {

// The constructor makes these the keys of mSignals. RegisterSignalImpl and EmitSignal look names
// up there, so a new signal has to be added here first.
constexpr std::array<const char*, 4> kSignalNames{"ItemNameChanged", "ParentItemNameChanged",
                                                  "FirstColumnItemNameChanged", "ItemPathChanged"};

// The default clock of the scroll animation. A steady clock never runs backwards, so a change of
// the system time can't stretch or cut an animation.
std::int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Throws when no child has that name, but returns null when the child has another type; that child
// is then destroyed along with taken. The caller makes a default template only for an empty name,
// so in the second case the template stays null.
template <class T>
std::unique_ptr<T> TakeTemplate(DeclarativeUI::SmartComponent& owner, const std::string& name, const char* kind)
{
    std::unique_ptr<DeclarativeUI::SmartComponent> taken = owner.TakeChild(name, true, 1);
    if (taken == nullptr)
        throw CException(std::string("The declared ") + kind + " template " + name + " could not be found !",
                         "IMCBBrowser", __LINE__);
    if (auto* typed = dynamic_cast<T*>(taken.get()))
    {
        // Ownership passes to the typed pointer only after the cast has succeeded; without the
        // release both pointers would delete the component.
        taken.release();
        std::unique_ptr<T> result(typed);
        result->setVisible(false);
        return result;
    }
    return nullptr;
}

} // namespace

const std::vector<std::string>& IMCBBrowser::ParameterNames()
{
    static const std::vector<std::string> names(MCBBoundParameterNames.begin(), MCBBoundParameterNames.end());
    return names;
}

DeclarativeUI::ParamAttributesWithExpectedNames IMCBBrowser::ReadParameters(const rapidxml::xml_node<>& node,
                                                                            const std::string& name,
                                                                            DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    parameters.mExpectedNames = ParameterNames();
    return parameters;
}

IMCBBrowser::IMCBBrowser(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                         MCBBrowserOptions options)
    : SmartComponent(name)
    , IViewControlledWithParamList(parameters.mAttributes.mGenerator, parameters)
    , mOptions(std::move(options))
    , mIds(IdsByRole(parameters))
    , mClock(SteadyNanoseconds)
    , mRandom([] { return static_cast<unsigned>(std::rand()); })
{
    // One slot for each expected name, with kNoParam where nothing is bound, because mIds is
    // indexed by role without a range check.
    mIds.resize(ParameterNames().size(), kNoParam);
    for (const char* signal : kSignalNames)
        mSignals[signal] = nullptr;
    addAndMakeVisible(mStrip);
    // The strip lets clicks on its bare area through to what lies behind it, while the columns on
    // it still receive theirs.
    mStrip.setInterceptsMouseClicks(false, true);
    setWantsKeyboardFocus(true);
}

IMCBBrowser::~IMCBBrowser()
{
    stopTimer();
    // The columns' rows refer to the tree through this browser: they go first.
    mLists.clear();
    mListsToRemove.clear();
}

// The first tree is built here and not in the constructor because BuildTree calls pure virtual
// methods that the derived kind supplies. The order matters: the templates leave the component
// tree before AdoptDeclaredColumns searches it, or the list template would be taken for a declared
// column, and the columns are placed before BuildTree scrolls to one.
void IMCBBrowser::UpdateAfterChildrenLoading()
{
    if (!mOptions.mZoomableComponent.empty())
    {
        SmartComponent& area = GetRequiredChild(mOptions.mZoomableComponent, true);
        mZoomable = dynamic_cast<Widgets::ZoomableComponent*>(&area);
        if (mZoomable == nullptr)
            throw CException("[SmartComponent] Mandatory child " + mOptions.mZoomableComponent +
                                 " was found but didn't have the expected type",
                             "GetRequiredChildAs", __LINE__);
    }
    // Adding the strip to the container takes it away from the browser, its first parent. When no
    // such container is found the strip stays where it is, which is why later code asks for its
    // parent each time.
    if (!mOptions.mListContainer.empty())
        if (SmartComponent* container = FindChild(mOptions.mListContainer, true, 1))
            container->addAndMakeVisible(mStrip);
    if (!mOptions.mItemTemplate.empty())
        mItemTemplate = TakeTemplate<MCBBrowserItem>(*this, mOptions.mItemTemplate, "item");
    if (!mOptions.mListTemplate.empty())
        mListTemplate = TakeTemplate<MCBBrowserListContainer>(*this, mOptions.mListTemplate, "list");
    // Unlike items and lists, separators get no default: without a template the columns are handed
    // a null separator.
    if (!mOptions.mSeparatorTemplate.empty())
        mSeparatorTemplate = TakeTemplate<MCBSeparator>(*this, mOptions.mSeparatorTemplate, "separator");
    // A description that names no template gets plain rows and columns, so a bare element works.
    if (mItemTemplate == nullptr && mOptions.mItemTemplate.empty())
    {
        mItemTemplate = std::make_unique<MCBBrowserItem>("Template_Item", MCBBrowserItem::kDeclaredTemplate,
                                                         MCBItemLook{});
        mItemTemplate->setSize(160, 22);
    }
    if (mListTemplate == nullptr && mOptions.mListTemplate.empty())
    {
        mListTemplate = std::make_unique<MCBBrowserListContainer>("List template");
        // The browser may still have no height at this point, so the template gets at least the
        // height of one default row.
        mListTemplate->setSize(160, std::max(getHeight(), 22));
    }
    AdoptDeclaredColumns();
    resized();
    BuildTree();
}

namespace {

bool NamesList(const std::vector<std::string>& listNames, const std::string& column)
{
    return std::find(listNames.begin(), listNames.end(), column) != listNames.end();
}

} // namespace

// Works in two passes: the walk only collects names, then the components are taken out one by one.
// Taking them during the walk would change the child lists being iterated. Columns are found at
// any depth, items and separators only as direct children of the browser.
void IMCBBrowser::AdoptDeclaredColumns()
{
    // Depth first in child order; the templates are out of the tree by now.
    std::vector<std::string> columns;
    std::vector<std::string> items;
    std::vector<std::string> separators;
    const std::function<void(juce::Component&, bool)> walk = [&](juce::Component& parent, bool direct) {
        for (juce::Component* child : parent.getChildren())
        {
            const std::string name = child->getName().toStdString();
            if (child == &mStrip)
                continue;
            if (dynamic_cast<MCBBrowserListContainer*>(child) != nullptr)
                columns.push_back(name);
            else if (direct && dynamic_cast<MCBBrowserItem*>(child) != nullptr)
                items.push_back(name);
            else if (direct && dynamic_cast<MCBSeparator*>(child) != nullptr)
                separators.push_back(name);
            else
                walk(*child, false);
        }
    };
    walk(*this, true);
    // Without a declared column nothing is taken: items and separators found by the walk stay
    // where they are.
    if (columns.empty())
        return;
    // The second argument is a null pointer that only tells the lambda which T to use. A child of
    // another type is destroyed on return and the caller gets null.
    const auto take = [this]<class T>(const std::string& name, T*) {
        std::unique_ptr<SmartComponent> child = TakeChild(name, true, 1);
        auto* typed = dynamic_cast<T*>(child.get());
        if (typed != nullptr)
            child.release();
        return std::unique_ptr<T>(typed);
    };
    // These raw pointers stay valid because mDeclaredTemplates owns the components; when that
    // vector grows it moves the owning pointers, not the components. The columns keep a pointer to
    // their separator, so the owners must outlive the columns.
    std::vector<const MCBBrowserItem*> declaredItems;
    std::vector<const MCBSeparator*> declaredSeparators;
    for (const std::string& name : items)
        if (auto item = take(name, static_cast<MCBBrowserItem*>(nullptr)))
        {
            item->setVisible(false);
            declaredItems.push_back(item.get());
            mDeclaredTemplates.push_back(std::move(item));
        }
    for (const std::string& name : separators)
        if (auto separator = take(name, static_cast<MCBSeparator*>(nullptr)))
        {
            separator->setVisible(false);
            declaredSeparators.push_back(separator.get());
            mDeclaredTemplates.push_back(std::move(separator));
        }
    for (const std::string& name : columns)
    {
        std::unique_ptr<MCBBrowserListContainer> column = take(name, static_cast<MCBBrowserListContainer*>(nullptr));
        if (column == nullptr)
            continue;
        const MCBBrowserItem* itemTemplate = mItemTemplate.get();
        // The loop doesn't stop at a match, so the last declared item naming this column wins: if
        // two items both list "Bank", the second is used. A column no item names falls back to the
        // browser's item template. Separators are chosen the same way below.
        for (const MCBBrowserItem* item : declaredItems)
            if (NamesList(item->GetLook().mListNames, name))
                itemTemplate = item;
        if (itemTemplate == nullptr)
            throw CException("List " + name +
                                 " has no dedicated item template, and there is no default item template in browser",
                             "IMCBBrowser", __LINE__);
        std::unique_ptr<MCBBrowserItem> item = itemTemplate->Clone("Template_Item");
        item->setSize(itemTemplate->getWidth(), itemTemplate->getHeight());
        column->SetItemTemplate(std::move(item));
        column->SetSeparator(mSeparatorTemplate.get());
        for (const MCBSeparator* separator : declaredSeparators)
            if (NamesList(separator->mListNames, name))
                column->SetSeparator(separator);
        // The size before push_back is the index the column is about to get. A column skipped
        // above therefore leaves no gap in the numbering.
        column->SetBrowser(this, mLists.size());
        mStrip.addAndMakeVisible(*column);
        mLists.push_back(std::move(column));
        mLists.back()->SetItemCount(0);
    }
    mActiveColumn = mLists.empty() ? 0 : mLists.size() - 1;
    PlaceColumns();
}

void IMCBBrowser::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    // A cast to a reference: a context of another type throws std::bad_cast here.
    const auto& shared = dynamic_cast<const DeclarativeUI::SShared&>(context);
    mMessagePopup = &DeclarativeUI::GetRequiredComponentAs<Dialogs::MessagePopup>(shared, "MessagePopup");
    // The browser does not listen to the interface's root for clicks: the root reports only clicks on
    // its bare background, and in an editor holding several browsers each would take the keyboard at
    // such a click. A click inside a browser gives it the keyboard itself (mouseEnter, focusGained),
    // which also makes it the dispatcher's active one.
}

void IMCBBrowser::OnParamValueChanged(std::uint32_t paramId)
{
    // The kNoParam test comes first because an unbound role also holds kNoParam and would match
    // it. Changes that arrive before the first tree are ignored.
    if (paramId == kNoParam || paramId != mIds[kLegacyActivated] || mRoot == nullptr)
        return;
    mLegacyActivated = GetParameterController(static_cast<int>(paramId))->GetPlainValue() > 0.0f;
    RefreshData();
}

// Only the names put into mSignals by the constructor are handled here. The signal pointer is
// stored for EmitSignal; other names go to the base class.
bool IMCBBrowser::RegisterSignalImpl(const std::string& name)
{
    if (const auto it = mSignals.find(name); it != mSignals.end())
    {
        it->second = CreateSignal<void(const std::string&)>(name);
        return true;
    }
    return SmartComponent::RegisterSignalImpl(name);
}

bool IMCBBrowser::RegisterSlotImpl(const std::string& name)
{
    using Action = void (IMCBBrowser::*)();
    // One table serves all browsers, so it holds member pointers and the slot's lambda supplies
    // the object. Show and Hide are virtual, and a call through a member pointer still reaches a
    // derived kind's override.
    static const std::unordered_map<std::string, Action> actions{
        {"CloseBrowser", &IMCBBrowser::Hide},
        {"OpenBrowser", &IMCBBrowser::Show},
        {"Previous", &IMCBBrowser::Previous},
        {"Next", &IMCBBrowser::Next},
        {"NavigateToPrevious", &IMCBBrowser::NavigateToPrevious},
        {"NavigateToNext", &IMCBBrowser::NavigateToNext},
        {"Validate", &IMCBBrowser::Validate},
        {"Back", &IMCBBrowser::Back},
        {"ToggleVisibleBrowser", &IMCBBrowser::ToggleVisibleBrowser},
        {"SelectRandom", &IMCBBrowser::SelectRandom},
        {"RefreshData", &IMCBBrowser::RefreshData},
    };
    if (const auto it = actions.find(name); it != actions.end())
    {
        const Action action = it->second;
        CreateSlot<void()>(name, [this, action] { (this->*action)(); });
        return true;
    }
    if (name == "SetItemsBGActiveColor")
    {
        CreateSlot<void(const std::string&)>(name, [this](const std::string& text) { SetItemsBGActiveColor(text); });
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

void IMCBBrowser::SetItemsBGActiveColor(const std::string& text)
{
    if (mListTemplate != nullptr)
        mListTemplate->SetItemsBGActiveColor(text);
    if (mItemTemplate != nullptr)
        mItemTemplate->SetActiveBackground(ReadItemsActiveColour(text));
    for (const auto& list : mLists)
    {
        list->SetItemsBGActiveColor(text);
        list->LayoutChildren();
    }
}

void IMCBBrowser::mouseEnter(const juce::MouseEvent& /*e*/)
{
    // A focused child counts as focus here, so moving the mouse in doesn't take the keyboard away
    // from, say, a text field inside the browser.
    if (isShowing() && !hasKeyboardFocus(true))
        grabKeyboardFocus();
}

void IMCBBrowser::focusGained(FocusChangeType /*cause*/)
{
    if (mListener != nullptr)
        mListener->OnBrowserFocused(*this);
}

void IMCBBrowser::focusOfChildComponentChanged(FocusChangeType /*cause*/)
{
    // This is called when focus leaves a child as well as when it arrives; the check lets through
    // only the cases where focus is still inside the browser.
    if (mListener != nullptr && hasKeyboardFocus(true))
        mListener->OnBrowserFocused(*this);
}

// The strip gets its height first, because PlaceColumns gives that height to every column. Its
// width is kept here and worked out there.
void IMCBBrowser::resized()
{
    juce::Component* parent = mStrip.getParentComponent();
    // In a scroll area the area's view moves; the strip stays at its container's left.
    mStrip.setBounds(mZoomable != nullptr ? 0 : -mViewPosition, 0, mStrip.getWidth(),
                     parent != nullptr ? parent->getHeight() : getHeight());
    PlaceColumns();
}

void IMCBBrowser::PlaceColumns()
{
    int x = 0;
    // The columns on their way out are placed right of the live ones, so they stay in view while
    // the strip scrolls away from them. Three live columns and one leaving, each 160 wide, start
    // at 0, 160, 320 and 480 and make the strip 640 wide.
    for (auto* lists : {&mLists, &mListsToRemove})
        for (auto& list : *lists)
        {
            list->setBounds(x, 0, list->getWidth(), mStrip.getHeight());
            x += list->getWidth();
        }
    mStrip.setSize(std::max(x, 1), mStrip.getHeight());
    // The scroll area scrolls its content: the columns' container grows with them.
    if (juce::Component* container = mStrip.getParentComponent(); mZoomable != nullptr && container != this &&
                                                                  container != nullptr)
        container->setSize(std::max(x, mZoomable->getWidth()), container->getHeight());
}

// ---- tree

void IMCBBrowser::ClearSelection()
{
    mCurrent = nullptr;
    mPreSelected = nullptr;
}

// Goes through the addresses of both members, so each is cleared on its own when it is the node or
// lies below it. It has to run while the node still exists.
void IMCBBrowser::ForgetNodesInside(const MCBTreeNode& node)
{
    for (MCBTreeNode** kept : {&mCurrent, &mPreSelected})
        if (*kept == &node || node.IsAncestorOf(*kept))
            *kept = nullptr;
}

// A column with no shown parent counts as out of date, so the update that follows lists its folder
// again even if the folder is the same one as before.
void IMCBBrowser::RedrawColumns()
{
    for (auto& list : mLists)
        list->SetShownParent(nullptr);
    UpdateListsFromSelection();
}

// Selection and shown parents are cleared before the old root is destroyed, since they point into
// it. The old tree goes before the new one is made, so if CreateDataTree throws, the browser is
// left with no tree and no selection rather than with stale pointers. Node pointers held elsewhere
// are invalid after this call.
void IMCBBrowser::BuildTree()
{
    ClearSelection();
    for (auto& list : mLists)
        list->SetShownParent(nullptr);
    mRoot.reset();
    mRoot = CreateDataTree();
    if (mRoot != nullptr)
    {
        AddDummyItem();
        RestructureTree();
        if (mNodeFilter)
        {
            std::function<void(MCBTreeNode&)> filter = [&](MCBTreeNode& node) {
                // Children are filtered before their parent is judged, so the filter sees a folder
                // as it is after pruning and can drop one that became empty. Counting down keeps
                // the indices still to visit valid: removing B from A, B, C at 1 leaves A at 0.
                // The root itself is never put to the filter.
                for (std::size_t i = node.GetChildCount(); i-- > 0;)
                {
                    MCBTreeNode* child = node.GetChild(i);
                    filter(*child);
                    if (!mNodeFilter(*child))
                        node.RemoveChildAt(i);
                }
            };
            filter(*mRoot);
        }
        SortTree();
    }
    mCurrent = mRoot != nullptr ? GetDefaultItem() : nullptr;
    if (mOptions.mPreSelection)
        mPreSelected = mCurrent;
    if (mCurrent != nullptr)
    {
        // A leaf needs the columns down to its own, a folder one more for its children: a leaf at
        // depth 2 and a folder at depth 1 both give 3. For a folder at depth -1 the unsigned sum
        // wraps round to 1, the first column.
        ShowColumns(static_cast<std::size_t>(mCurrent->GetDepth()) + (mCurrent->IsLeaf() ? 1 : 2));
        mActiveColumn = static_cast<std::size_t>(std::max<std::int64_t>(mCurrent->GetDepth(), 0));
    }
    else
        TakeOutRemovedLists();
    UpdateListsFromSelection();
}

void IMCBBrowser::RefreshData()
{
    BuildTree();
}

bool IMCBBrowser::HasItem(const std::string& path) const
{
    if (mRoot == nullptr || path.empty())
        return false;
    return mRoot->AnyDescendant([&path](const MCBTreeNode& node) { return node.GetPath(false) == path; });
}

// ---- columns

MCBBrowserListContainer* IMCBBrowser::GetList(std::size_t index) const
{
    return index < mLists.size() ? mLists[index].get() : nullptr;
}

// Ends the life of the retired columns and shrinks the strip to the live ones. Pointers to a
// retired column are invalid afterwards.
void IMCBBrowser::TakeOutRemovedLists()
{
    for (auto& list : mListsToRemove)
        mStrip.removeChildComponent(list.get());
    mListsToRemove.clear();
    PlaceColumns();
}

// Creates every column up to the index, not just the one asked for: with one column present, index
// 3 adds numbers 1, 2 and 3. Both templates are checked before anything changes, so a throw leaves
// the columns as they were. The returned reference survives growth of mLists, which holds
// pointers.
MCBBrowserListContainer& IMCBBrowser::GetOrCreateList(std::size_t index)
{
    if (index < mLists.size())
        return *mLists[index];
    if (mListTemplate == nullptr)
        throw CException("New list for index " + std::to_string(index) +
                             " requested, but there is no list template (see attribute \"list-template\")",
                         "IMCBBrowser", __LINE__);
    if (mItemTemplate == nullptr)
        throw CException("New list for index " + std::to_string(index) +
                             " requested, but there is no item template (see attribute \"item-template\")",
                         "IMCBBrowser", __LINE__);
    // Retired columns go at once; otherwise the new ones would be inserted in front of them and
    // push them further right.
    TakeOutRemovedLists();
    for (std::size_t n = mLists.size(); n <= index; ++n)
    {
        std::unique_ptr<MCBBrowserListContainer> list = mListTemplate->Clone("List #" + std::to_string(n));
        std::unique_ptr<MCBBrowserItem> item = mItemTemplate->Clone("tmp");
        item->setSize(mItemTemplate->getWidth(), mItemTemplate->getHeight());
        list->SetItemTemplate(std::move(item));
        list->SetSeparator(mSeparatorTemplate.get());
        list->SetBrowser(this, n);
        list->setSize(mListTemplate->getWidth(), mStrip.getHeight());
        mStrip.addAndMakeVisible(*list);
        mLists.push_back(std::move(list));
        mLists.back()->SetItemCount(0);
    }
    PlaceColumns();
    return *mLists[index];
}

// Drops the columns from count on and scrolls the last one kept into view. It never adds columns;
// that is left to GetOrCreateList.
void IMCBBrowser::ShowColumns(std::size_t count)
{
    if (count < mLists.size())
    {
        for (std::size_t i = count; i < mLists.size(); ++i)
            mListsToRemove.push_back(std::move(mLists[i]));
        // Removes the empty pointers the moves left behind. This must come before PlaceColumns,
        // which dereferences each entry of mLists.
        mLists.resize(count);
        PlaceColumns();
    }
    if (mLists.empty())
    {
        ScrollView(0);
        return;
    }
    // Stays in range when more columns are asked for than exist: a count of 3 with 2 columns gives
    // index 1, the last.
    const std::size_t target = std::min(count, mLists.size()) - (count == 0 ? 0 : 1);
    const MCBBrowserListContainer& column = *mLists[target];
    const int width = ViewWidth();
    // Lines the column's right edge up with the view's, or its left edge if it is wider than the
    // view. With 160-wide columns and a view of 400, column 3 spans 480 to 640 and gives min(480,
    // 240) = 240. If column 4 has rows, its right edge at 800 is used instead: min(480, 400) =
    // 400. Early columns give a negative value, raised to 0 below.
    int view = std::min(column.getX(), column.getRight() - width);
    if (const MCBBrowserListContainer* next = GetList(target + 1); next != nullptr && next->GetItemCount() > 0)
        view = std::min(column.getX(), next->getRight() - width);
    ScrollView(std::max(view, 0));
}

// Repaints only; sizes and positions stay as PlaceColumns set them.
void IMCBBrowser::RelayoutLists()
{
    for (auto& list : mLists)
        list->repaint();
}

// ---- scrolling

int IMCBBrowser::ViewPosition() const
{
    // With a scroll area the viewport is asked, because mViewPosition holds only what MoveView
    // last set and misses scrolling by hand.
    return mZoomable != nullptr ? mZoomable->GetViewport().getViewPositionX() : mViewPosition;
}

int IMCBBrowser::ViewWidth() const
{
    if (mZoomable != nullptr)
        return mZoomable->getWidth();
    const juce::Component* parent = mStrip.getParentComponent();
    return parent != nullptr ? parent->getWidth() : getWidth();
}

void IMCBBrowser::MoveView(int x)
{
    // Kept in both modes; without a scroll area resized() uses it to put the strip back at the
    // same position.
    mViewPosition = x;
    if (mZoomable == nullptr)
    {
        mStrip.setTopLeftPosition(-x, 0);
        return;
    }
    juce::Viewport& viewport = mZoomable->GetViewport();
    viewport.setViewPosition(x, viewport.getViewPositionY());
}

void IMCBBrowser::ScrollView(int target)
{
    // With no duration the view jumps and mAnimating stays false, so AnimationStep never divides
    // by zero.
    if (mOptions.mAnimationMs == 0)
    {
        mScrollTarget = target;
        MoveView(target);
        return;
    }
    mScrollTarget = target;
    // Start position and end time stay as they were, so calls in quick succession don't keep
    // postponing the end.
    if (mAnimating)
        return; // a running animation only changes its target
    mAnimationStart = mClock();
    // Milliseconds to the clock's nanoseconds: 250 ms are 250,000,000. The cast comes before the
    // product because 3000 ms already exceed 32 bits.
    mAnimationEnd = mAnimationStart + static_cast<std::int64_t>(mOptions.mAnimationMs) * 1000000;
    // The user may have scrolled the area by hand since the last animation.
    mScrollStart = ViewPosition();
    mAnimating = true;
    // The 20 ms set only how often the view is redrawn. Each position comes from the clock, so
    // late ticks make the motion coarser but not longer.
    startTimer(20);
}

void IMCBBrowser::AnimationStep()
{
    if (!mAnimating)
        return;
    const std::int64_t now = mClock();
    // The closing step sets the target itself, free of rounding, and only then removes the retired
    // columns. At exactly the end time the curve is still applied, with t = 1, and the next step
    // closes.
    if (now > mAnimationEnd)
    {
        mAnimating = false;
        stopTimer();
        MoveView(mScrollTarget);
        TakeOutRemovedLists();
        return;
    }
    if (now < mAnimationStart)
        return;
    // Elapsed nanoseconds become milliseconds and then a share of the duration: 125,000,000 ns of
    // 250 ms give 0.5. The two returns above keep t within 0..1.
    const float t = static_cast<float>(static_cast<double>(now - mAnimationStart) * 1e-6 /
                                       static_cast<double>(mOptions.mAnimationMs));
    const float e = Easing::ApplyEasing(static_cast<Easing::EasingType>(mOptions.mEasing), t);
    // With an eased value of 0.5, a scroll from 240 to 80 is at 160. Flooring rounds the same way
    // on both sides of 0, where a plain cast would change direction.
    MoveView(static_cast<int>(std::floor(e * static_cast<float>(mScrollTarget - mScrollStart) +
                                         static_cast<float>(mScrollStart))));
}

// ---- signals, showing, deletion

void IMCBBrowser::EmitSignal(const std::string& name, const std::string& text)
{
    const auto it = mSignals.find(name);
    // A name outside kSignalNames is logged and reaches neither the signal nor the listener.
    if (it == mSignals.end())
    {
        NORVANE_LOG("gui", CLog::Error, "Signal not found for browser ", getName().toStdString(), " : ", name);
        return;
    }
    Emit("IMCBBrowser", it->second, text);
    if (mListener != nullptr)
        mListener->OnBrowserSignal(*this, name, text);
}

void IMCBBrowser::SetListener(Listener* listener)
{
    mListener = listener;
    if (mListener != nullptr && mShowWhenAttached)
        AskToBeShown();
}

void IMCBBrowser::AskToBeShown()
{
    // Asked while the browser is still looking through its tree (the node found is about to be
    // marked), and showing it may rebuild that tree: the dispatcher is asked once this call returns.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<IMCBBrowser>(this)] {
        // The browser may be destroyed before the message is handled; the safe pointer is null
        // then and the request lapses.
        DeclarativeUI::GuiBorder::Run("MCB show request", [&] {
            if (safe != nullptr)
                safe->ShowInDispatcher();
        });
    });
}

void IMCBBrowser::ShowInDispatcher()
{
    // The cast gives null both without a listener and with one that isn't a dispatcher. The flag
    // then keeps the request, and SetListener repeats it at the next attach; finding a dispatcher
    // clears it.
    auto* dispatcher = dynamic_cast<MCBDispatcher*>(mListener);
    mShowWhenAttached = dispatcher == nullptr;
    if (dispatcher == nullptr)
        return;
    const std::vector<IMCBBrowser*>& browsers = dispatcher->GetBrowsers();
    const auto at = std::find(browsers.begin(), browsers.end(), this);
    if (at != browsers.end())
        dispatcher->ActivateBrowserAt(static_cast<std::size_t>(at - browsers.begin()));
}

void IMCBBrowser::Show()
{
    setVisible(true);
    // Rebuilds the tree, so node pointers obtained before Show must not be used after it. The
    // focus is asked for last, since isShowing() needs the browser to be visible first.
    RefreshData();
    if (isShowing() && !hasKeyboardFocus(true))
        grabKeyboardFocus();
}

void IMCBBrowser::Hide()
{
    // While it is being hidden the browser refuses the keyboard, so focus that moves meanwhile
    // doesn't land on it again. With a listener attached, the listener decides what happens to its
    // visibility.
    setWantsKeyboardFocus(false);
    if (mListener != nullptr)
        mListener->OnBrowserHidden(*this);
    else
        setVisible(false);
    setWantsKeyboardFocus(true);
}

void IMCBBrowser::ToggleVisibleBrowser()
{
    if (isVisible())
        Hide();
    else
        Show();
}

void IMCBBrowser::DeleteItemWithConfirmation(MCBTreeNode* node)
{
    if (node == nullptr)
        return;
    if (mMessagePopup == nullptr)
    {
        NORVANE_LOG("gui", CLog::Error, getName().toStdString(), ": no message popup to confirm a deletion");
        return;
    }
    // The answer may come after a rebuild: the entry is found again by place and path, so a
    // pointer into a tree that is gone is never used.
    const std::vector<std::size_t> place = node->GetIndexPath();
    const std::string path = node->GetPath(false);
    juce::Component::SafePointer<IMCBBrowser> self(this);
    Views::Question question;
    question.mKind = Dialogs::MessageKind::Delete;
    question.mMessage = "Are you sure you want to remove this file ?";
    question.mOnOk = [self, place, path] {
        if (self == nullptr || self->mRoot == nullptr)
            return;
        // Follows the stored positions down from the new root: a place of {2, 0} means the root's
        // third child, then that one's first. A position that no longer exists ends the walk with
        // null.
        MCBTreeNode* found = self->mRoot.get();
        for (std::size_t position : place)
            if (found = found != nullptr ? found->GetChild(position) : nullptr; found == nullptr)
                break;
        // The place alone isn't enough, since another entry may have moved into it; the path must
        // match too, or nothing is deleted.
        if (found == nullptr || found->GetPath(false) != path)
        {
            NORVANE_LOG("gui", CLog::Warning, "Entry ", path, " changed before its deletion was confirmed: kept");
            return;
        }
        Views::RunUserAction("IMCBBrowser delete", nullptr, [&] { self->DeleteItem(found); });
    };
    Views::Ask(*mMessagePopup, question);
}

// Removes an entry's data first and its node second, moving the selection off it in between. Null
// and the root, which has no parent, are refused.
bool IMCBBrowser::DeleteItem(MCBTreeNode* node)
{
    if (node == nullptr || node->GetParent() == nullptr)
        return false;
    if (node->IsAncestorOf(mCurrent))
        mCurrent = nullptr;
    // If the data can't be deleted the node stays in the tree, so the columns go on showing an
    // entry that still exists.
    if (!DeleteItemData(*node))
        return false;
    // Navigation runs while the node is still in its folder, because the move starts from its
    // place there. As the only row it is left by a step back; with other rows the step goes
    // forward with rotation forced.
    if (node == mCurrent)
    {
        const std::size_t depth = static_cast<std::size_t>(std::max<std::int64_t>(node->GetDepth(), 0));
        if (const MCBBrowserListContainer* column = GetList(depth))
        {
            if (column->GetItemCount() < 2)
                Navigate(-1, false, false, false);
            else
                Navigate(1, false, true, false);
        }
        // Navigation may have found nowhere to go. The pointer must not outlive the node, which is
        // destroyed below.
        if (mCurrent == node)
            mCurrent = nullptr;
    }
    if (mPreSelected == node || node->IsAncestorOf(mPreSelected))
        mPreSelected = nullptr;
    node->Clear();
    // The parent is read before the removal, because node can't be used after it. The index is
    // asked for only now, and it exists because the parent was checked at the top.
    MCBTreeNode* parent = node->GetParent();
    parent->RemoveChildAt(*node->GetIndexInParent());
    // The folder lost an entry: its column lists it again.
    for (auto& list : mLists)
        if (list->GetShownParent() == parent)
            list->SetShownParent(nullptr);
    // Both marks now rest on the same entry, or on none, before the columns are drawn again.
    mPreSelected = mCurrent;
    UpdateListsFromSelection();
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
