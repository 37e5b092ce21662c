#pragma once

// The base of the multi-column browsers: a tree shown as a row of columns, one per level. The
// first column lists the root's children; choosing a folder opens its children in the next
// column; choosing a leaf makes it the browser's result, published on the text signals
// "ItemNameChanged", "ParentItemNameChanged", "FirstColumnItemNameChanged", "ItemPathChanged" and,
// when bound, written to the "selected-item"/"selected-item-name" parameters. Besides the
// selection a browser may keep a pre-selection (arrow keys, navigation slots, a click on a
// folder), which Return, a double click or "Validate" turns into the selection.
//
// The kinds supply the tree (CreateDataTree), the entry to select after a rebuild
// (GetDefaultItem) and the deletion of what an entry stands for (DeleteItemData). Rows scroll
// into view horizontally with an eased animation timed by an injectable clock; with a
// "zoomable-component" (a zoomablecomponent around the columns' container) the animation moves
// that area's view, whose scroll bar then also lets the user scroll the columns by hand.
//
// Slots: "CloseBrowser", "OpenBrowser", "Previous", "Next", "NavigateToPrevious", "NavigateToNext",
// "Validate", "Back", "ToggleVisibleBrowser", "SelectRandom", "RefreshData" and
// "SetItemsBGActiveColor" (text).
// Thread: the message thread only.

#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"
#include "PresetBrowser/Views/MultiColumn/MCBBrowserOptions.h"
#include "PresetBrowser/Views/MultiColumn/MCBTreeNode.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IUndoSystem;
}

namespace Norvane::JuceNorvaneLib::Dialogs {
class MessagePopup;
}

namespace Norvane::JuceNorvaneLib::Widgets {
class ZoomableComponent;
}

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

class MCBBrowserItem;
class MCBBrowserListContainer;
class MCBSeparator;

class IMCBBrowser : public DeclarativeUI::SmartComponent,
                    public DeclarativeUI::IViewControlledWithParamList,
                    private juce::Timer
{
public:
    // Parameter roles, in the order of the expected names.
    enum Role : std::size_t
    {
        kSelectedItem = 0,
        kPreSelectedItem = 1,
        kSelectedItemName = 2,
        kPreSelectedItemName = 3,
        kLegacyActivated = 4,
    };
    static const std::vector<std::string>& ParameterNames();

    // The dispatcher that shows one browser of several.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnBrowserSignal(IMCBBrowser& browser, const std::string& name, const std::string& text) = 0;
        virtual void OnBrowserFocused(IMCBBrowser& browser) = 0;
        virtual void OnBrowserHidden(IMCBBrowser& browser) = 0;
    };

    struct ItemInfo
    {
        bool mFactory = true;
        bool mLeaf = true;
        bool mRemovable = true;
        std::string mName;
    };

    // Steady-clock nanoseconds; tests step it by hand.
    using Clock = std::function<std::int64_t()>;

    IMCBBrowser(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                MCBBrowserOptions options);
    ~IMCBBrowser() override;
    // The element's "param" list with this browser's expected names.
    static DeclarativeUI::ParamAttributesWithExpectedNames ReadParameters(const rapidxml::xml_node<>& node,
                                                                           const std::string& name,
                                                                           DeclarativeUI::SShared& shared);

    // Takes the templates named by the attributes (throws CException when one is missing), then
    // builds the first tree.
    void UpdateAfterChildrenLoading() override;
    // Takes the shared "MessagePopup" (throws CException when there is none).
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void resized() override;
    void focusGained(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

    // ---- tree
    void RefreshData();
    // The slot "SetItemsBGActiveColor": the on-state background colour of the rows (the text as
    // ReadItemsActiveColour reads it) for the templates, so that columns made later take it too,
    // and for every column, laid out again.
    void SetItemsBGActiveColor(const std::string& text);
    MCBTreeNode* GetRoot() const { return mRoot.get(); }
    MCBTreeNode* GetCurrentNode() const { return mCurrent; }
    MCBTreeNode* GetPreSelectedNode() const { return mPreSelected; }
    // Whether an entry of the tree has that path.
    bool HasItem(const std::string& path) const;

    // ---- selection and navigation
    virtual void SelectNode(MCBTreeNode* node, bool preSelect, bool fromNavigation);
    bool Navigate(int steps, bool preSelect, bool forceRotation, bool leavesOnly);
    bool GoBack(bool preSelect);
    bool GoForward(bool preSelect);
    bool OnItemClicked(std::size_t column, std::int64_t row);
    void OnItemDoubleClicked();
    MCBTreeNode* GetNodeAt(std::size_t column, std::int64_t row) const;
    virtual ItemInfo GetItemInfo(std::size_t column, std::int64_t row) const;
    void Previous();
    void Next();
    void NavigateToPrevious();
    void NavigateToNext();
    void Validate();
    void Back();
    void ToggleVisibleBrowser();
    // A random leaf of the current column's folder (of the restriction file's folders when set).
    void SelectRandom();
    virtual void Show();
    virtual void Hide();
    // A request to be shown made before the dispatcher attached is honoured here.
    void SetListener(Listener* listener);
    void SetRandomSource(std::function<unsigned()> random) { mRandom = std::move(random); }
    // The undo history that takes the parameter writes of a choice as one step (null: none).
    void SetUndoSystem(std::function<IUndoSystem*()> undo) { mUndo = std::move(undo); }
    virtual void ActOnCurrentNode() {}

    // ---- columns
    MCBBrowserListContainer& GetOrCreateList(std::size_t index);
    void ShowColumns(std::size_t count);
    // Opens the columns along the folder's first entries, down to the first file.
    void ShowFirstEntriesBelow(MCBTreeNode& folder);
    std::size_t GetNumColumns() const { return mLists.size(); }
    MCBBrowserListContainer* GetList(std::size_t index) const;
    std::size_t GetActiveColumn() const { return mActiveColumn; }
    void RelayoutLists();

    // ---- scrolling
    void SetClock(Clock clock) { mClock = std::move(clock); }
    // One step of the column scroll animation (the timer's; tests call it after moving the clock).
    void AnimationStep();
    bool IsAnimating() const { return mAnimating; }
    int GetViewPosition() const { return mViewPosition; }
    int GetScrollTarget() const { return mScrollTarget; }

    // ---- deletion
    virtual void DeleteItemWithConfirmation(MCBTreeNode* node);
    bool DeleteItem(MCBTreeNode* node);

    void EmitSignal(const std::string& name, const std::string& text);
    const MCBBrowserOptions& GetOptions() const { return mOptions; }
    bool IsLegacyActivated() const { return mLegacyActivated; }
    // True while the browser writes its own parameters: the echo of such a write is not a new choice.
    bool IsWritingParameters() const { return mWritingParameters; }
    bool GetKeyboardNavigation() const { return mKeyboardNavigation; }
    void SetKeyboardNavigation(bool on) { mKeyboardNavigation = on; }

protected:
    // Asks the dispatcher holding this browser to make it the one shown; a browser builds its first
    // tree before its dispatcher attaches, so the request waits for the attach then.
    void AskToBeShown();
    void ShowInDispatcher();
    virtual std::unique_ptr<MCBTreeNode> CreateDataTree() = 0;
    virtual MCBTreeNode* GetDefaultItem() = 0;
    virtual bool DeleteItemData(MCBTreeNode& node) = 0;
    // Orders the new tree; the base keeps the order the kind built.
    virtual void SortTree() {}
    void BuildTree();
    // Columns declared inside the browser become its first columns, each with the declared item and
    // separators that name it in their "list-names" (a vertical one between its grid's columns).
    void AdoptDeclaredColumns();
    void ClearSelection();
    // The current and pre-selected entries forget the node and everything inside it, before a kind
    // empties or removes it.
    void ForgetNodesInside(const MCBTreeNode& node);
    // Every column lists its folder again, after a kind changed the tree in place.
    void RedrawColumns();
    void SetNodeFilter(std::function<bool(const MCBTreeNode&)> filter) { mNodeFilter = std::move(filter); }
    Dialogs::MessagePopup* GetMessagePopup() const { return mMessagePopup; }
    std::string ParamText(Role role);
    void WriteParamText(Role role, const std::string& text);
    std::uint32_t RoleId(Role role) const { return mIds[role]; }
    std::unique_ptr<MCBTreeNode>& RootPointer() { return mRoot; }

private:
    void timerCallback() override { AnimationStep(); }
    void ShowNodeInColumn(MCBTreeNode* node, bool preSelect);
    void UpdateListsFromSelection();
    void MarkNode(MCBTreeNode* node, bool preSelect);
    MCBBrowserListContainer& ColumnFor(const MCBTreeNode& parent, std::size_t depth);
    void PublishLeaf(MCBTreeNode& node);
    void WriteParameters(MCBTreeNode& node, bool preSelect);
    void ScrollView(int target);
    // The view's left edge, in the columns' coordinates, and the width it shows.
    int ViewPosition() const;
    void MoveView(int x);
    int ViewWidth() const;
    void PlaceColumns();
    void TakeOutRemovedLists();
    MCBTreeNode* MarkNodePointer() const { return mOptions.mPreSelection ? mPreSelected : mCurrent; }
    void AddDummyItem();
    void RestructureTree();
    std::vector<MCBTreeNode*> RandomRoots();

    MCBBrowserOptions mOptions;
    std::vector<std::uint32_t> mIds;
    bool mLegacyActivated = false;
    bool mKeyboardNavigation = true;
    bool mWritingParameters = false;
    juce::Component mStrip; // the columns side by side; its x is minus the view position
    Widgets::ZoomableComponent* mZoomable = nullptr; // when given, scrolls the strip's container instead
    std::unique_ptr<MCBBrowserListContainer> mListTemplate;
    std::unique_ptr<MCBBrowserItem> mItemTemplate;
    std::unique_ptr<MCBSeparator> mSeparatorTemplate;
    // Declared items and separators taken out of the tree; the builder still knows them by name.
    std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>> mDeclaredTemplates;
    std::unique_ptr<MCBTreeNode> mRoot;
    std::vector<std::unique_ptr<MCBBrowserListContainer>> mLists;
    std::vector<std::unique_ptr<MCBBrowserListContainer>> mListsToRemove;
    std::size_t mActiveColumn = 0;
    Dialogs::MessagePopup* mMessagePopup = nullptr;
    MCBTreeNode* mPreSelected = nullptr;
    MCBTreeNode* mCurrent = nullptr;
    bool mAnimating = false;
    int mViewPosition = 0;
    int mScrollStart = 0;
    int mScrollTarget = 0;
    std::int64_t mAnimationStart = 0;
    std::int64_t mAnimationEnd = 0;
    Clock mClock;
    std::function<unsigned()> mRandom;
    Listener* mListener = nullptr;
    bool mShowWhenAttached = false;
    std::function<IUndoSystem*()> mUndo;
    std::function<bool(const MCBTreeNode&)> mNodeFilter;
    std::unordered_map<std::string, boost::signals2::signal<void(const std::string&)>*> mSignals;
};

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
