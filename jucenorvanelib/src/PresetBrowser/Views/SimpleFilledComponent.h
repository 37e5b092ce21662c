#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/PopupsHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

// A list of names drawn as chips ("simplefilledcomponent"), bound to no filter: its owner gives the
// items (FillItems, the "FillWithNames" slot, or the description's "items", names separated by
// ","), and the selection is its own. A click toggles the item under it (every item toggles by
// itself) and reports the change: the handler of SetChangedHandler, the signals "SelectedNames"
// (the selected names, sorted, joined by ","), "AddOrRemoveNames" (name, 1 on, 0 off),
// "ElementClicked", "ElementClickedString" (the name) and, after a fill, "IsEmpty".
// The slots "FillWithNames", "SelectedNames" (both names joined by ","), "ClearSelection".
// Items flow in rows sized to their text, or with "elem-by-row" > 0 form a grid of that many
// columns "padding" apart; "item-h" is their height, and the list takes the height of its rows so
// that an enclosing scroll area or flex follows it (SimpleFilledComponentLayout.cpp has the rules:
// "max-rows" pages, titles outside the items, round "element-bounds", separators, an extra last
// item). A disabled list draws its items dimmed and takes no clicks.
//
// The list is one stop of the keyboard order: the arrows move a framed focus over the items (no
// wrap-around; from the list itself Down/Right reach the first, Up/Left the last), Home and End
// jump to the ends, Return or Space act as a click on the focused item, and Tab leaves. A screen
// reader hears the focused item's name and how to move. Inside a scroll area (a
// zoomablecomponent), the area follows the focused item when the keyboard moves past what it shows.
//
// The filter panels of the browser (SmartFilledComponent) are this list bound to a filter.
//
// Thread: the message thread only.
class SimpleFilledComponent : public DeclarativeUI::SmartComponent, public Dialogs::PopupsHelper
{
public:
    // How the items are placed, paged and sized, and what is drawn around them.
    struct Layout
    {
        // Above 0 (a grid): rows per page, turned with the "ScrollPrevious" and "ScrollNext" slots.
        int mMaxRows = 0;
        // The taller height rule: room for half an item and twice the padding under the rows.
        bool mBottomPadding = false;
        // Grid items as wide as their text, at most a column.
        bool mDynamicWidth = false;
        // One row, and the list as wide as its items.
        bool mAdaptToChildrenWidth = false;
        // A line between the rows of a grid.
        bool mSeparator = false;
        juce::Colour mSeparatorColour{0x00FFFFFF};
        // Every item but the extra last one gets room for (and draws) a removal cross.
        bool mCross = false;
        // The list ends with one extra item of this name, never selected; a click on it is
        // reported as "LastAdditionalElementClicked".
        bool mLastElement = false;
        std::string mLastElementName;
        // Each item's name drawn outside it, in this rectangle relative to the item (unscaled);
        // as a button (a click on it is a click on the item) or as a plain text.
        bool mTitleOutside = false;
        std::optional<juce::Rectangle<int>> mTitleBounds;
        float mTitleFontRatio = 1.0f;
        juce::Justification mTitleJustification = juce::Justification::centred;
        bool mTitleButton = false;
        // Each item is this round element inside its cell (unscaled, relative to the cell).
        bool mElementResize = false;
        std::optional<juce::Rectangle<int>> mElementBounds;
    };
    struct Look
    {
        juce::Colour mText{0xFFCFD8DC};
        juce::Colour mChip{0xFF3A4048};
        juce::Colour mActiveChip{0xFF2F8FC0};
        float mFontSize = 13.0f;
        int mChipHeight = 24;
        int mGap = 6;
        // Above 0: a grid of this many columns, each as wide as the list allows.
        int mColumns = 0;
        Layout mLayout;
        // The item selected once the editor is built ("default-selected"); none when empty.
        std::string mDefaultSelected;
    };
    struct Chip
    {
        // As the kinds list their items: name, bounds, selected, matching, filter, removable.
        Chip(std::string name = {}, juce::Rectangle<int> bounds = {}, bool selected = false, bool matching = true,
             std::string filter = {}, bool removable = false)
            : mName(std::move(name)),
              mBounds(bounds),
              mSelected(selected),
              mMatching(matching),
              mFilter(std::move(filter)),
              mRemovable(removable)
        {
        }
        std::string mName;
        juce::Rectangle<int> mBounds;
        bool mSelected = false;
        bool mMatching = true;
        // The filter the item belongs to ("banks", "types", ...); empty in an unbound list.
        std::string mFilter;
        // Drawn with a cross: a click removes the item from its filter's selection.
        bool mRemovable = false;
        // The extra last item ("last-element").
        bool mLastElement = false;
        // Where the item's title is drawn outside it; empty without one.
        juce::Rectangle<int> mTitle;
    };

    // The name of the placeholder item an editable list renames: never a selected name.
    static constexpr const char* kPlaceholderName = " + ";
    static constexpr const char* kNavigationHint = ", use arrow keys to navigate through.";
    static constexpr juce::uint32 kFocusFrameColour = 0xFFFFFFFF;
    // Items dimmed: no results under the other filters, or a disabled list.
    static constexpr float kDimmedAlpha = 0.4f;

    SimpleFilledComponent(const std::string& name, const Look& look);
    ~SimpleFilledComponent() override;
    // Throws CException without "item-h".
    static std::unique_ptr<SimpleFilledComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared);
    // The look's attributes of a node: "text-color", "item-color", "item-active-color", and the
    // sizes "item-h", "padding", "elem-by-row" (each only when present).
    static Look ReadLook(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    // The layout's attributes of a node into look.mLayout: "max-rows", "bottom-padding",
    // "dynamic-width", "adapt-to-children-width", "separator", "separator-color", "cross",
    // "last-element", "last-element-name", "display-title-out-of-element", "title-bounds",
    // "title-fontsize-ratio", "title-justification", "is-title-button", "element-resize",
    // "element-bounds". A rectangle other than four integers "x,y,w,h" is no rectangle.
    static void ReadLayoutSettings(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared, Look& look);
    // The names of "items", split at "," with empty pieces dropped.
    static std::vector<std::string> ReadItems(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    static std::vector<std::string> SplitNames(const std::string& text);

    // ---- the list's own items (an unbound list)
    // The names shown, in order; a name kept selected stays selected.
    void FillItems(std::vector<std::string> names);
    const std::vector<std::string>& GetItemNames() const { return mItems; }
    // Sorted, each once.
    std::vector<std::string> GetSelectedNames() const;
    void SetSelectedNames(const std::vector<std::string>& names);
    void ClearSelection();

    // Reads the items and the selection again and lays the chips out.
    void Refresh();
    // After a click or a key changed the selection.
    void SetChangedHandler(std::function<void()> handler) { mChanged = std::move(handler); }
    // What a click on the item does (the mouse's answer, or a test's).
    void ClickItem(const std::string& item, bool addToSelection);
    // A click on a chip: the kind's answer (ToggleChip), then the list shows it and reports it.
    void ClickChip(const Chip& chip, bool addToSelection);

    const std::vector<Chip>& GetChips() const { return mChips; }
    // The chip under a point of the list; null outside every chip.
    const Chip* ChipAt(juce::Point<int> position) const;
    const Look& GetLook() const { return mLook; }
    void PaintBackground(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void resized() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;

    // ---- layout and paging (SimpleFilledComponentLayout.cpp)
    // Places the items, sizes the list to its rows (or, with "adapt-to-children-width", its
    // width to its items) and emits "Reorganized".
    void RelayoutItems();
    // With "max-rows": the page before or after, by one row less one item, so that the last item
    // of a page is the first of the next; "DisablePrevious" and "DisableNext" say whether there is
    // one more. ShowAll(true) shows every row until ShowAll(false).
    void ScrollPrevious();
    void ScrollNext();
    void ShowAll(bool all);
    // The first item of the page; -1 without pages.
    int GetFirstVisible() const { return mFirstVisible; }
    std::size_t GetRowCount() const { return mRowCount; }
    // The lines between the rows of a grid ("separator").
    const std::vector<juce::Rectangle<int>>& GetSeparators() const { return mSeparators; }
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;

    // ---- keyboard (SimpleFilledComponentKeys.cpp)
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    // The item the keyboard is on; none until an arrow reaches one.
    std::optional<std::size_t> GetFocusedChip() const { return mFocusedChip; }
    // The first (next) or the last item gets the keyboard's focus.
    void FocusEdgeItem(bool next);
    // One item further (next) or back; the focus stays at either end.
    void MoveFocus(bool next);
    void FocusChip(std::size_t index);
    // What a screen reader hears after an item's name (kNavigationHint unless a kind says more).
    void SetItemHint(std::string hint) { mItemHint = std::move(hint); }

protected:
    // The chips to show, unplaced; the list's own items here.
    virtual std::vector<Chip> CollectChips() const;
    // What a click on a chip changes; the list's own selection here (the item toggles).
    virtual void ToggleChip(const Chip& chip, bool addToSelection);
    // What a mouse click on a chip does: ClickChip, Ctrl adding to the selection.
    virtual void OnChipMouseUp(const Chip& chip, const juce::ModifierKeys& mods);
    // The chip's width in the flow layout.
    virtual int ChipWidth(const Chip& chip) const;
    // Draws one chip (its background, name and cross); the kinds with pictures draw their own.
    virtual void PaintChip(juce::Graphics& g, const Chip& chip);
    // After the chips were placed: kinds with children of their own lay them out here.
    virtual void OnLaidOut() {}
    // True for kinds that hold more than their rows (a types list with its subtypes, an editable
    // list with its own last element): their height stays the description's.
    virtual bool KeepsOwnHeight() const { return false; }
    // The extra last item, with "last-element"; the kinds' CollectChips end with it.
    void AppendLastElement(std::vector<Chip>& chips) const;
    // Makes the named item the selection, as "default-selected" asks once the editor is built.
    virtual void SelectDefault(const std::string& name);
    std::vector<Chip>& GetMutableChips() { return mChips; }
    void NotifyChanged();
    // The chip's background, name and cross: the plain chip, which the picture kinds fall back to.
    void PaintPlainChip(juce::Graphics& g, const Chip& chip, juce::Rectangle<int> textArea) const;
    float ChipAlpha(const Chip& chip) const { return chip.mMatching && isEnabled() ? 1.0f : kDimmedAlpha; }
    // The frame of the focused item while the list has the keyboard's focus; the paints end with it.
    void PaintKeyboardFocus(juce::Graphics& g) const;

private:
    struct FlowResult
    {
        std::size_t mRows = 0;
        // The width the items take on one row, one gap after each.
        int mWidth = 0;
    };
    struct LayoutSignals
    {
        boost::signals2::signal<void(int)>* disablePrevious = nullptr;
        boost::signals2::signal<void(int)>* disableNext = nullptr;
        boost::signals2::signal<void(int)>* hideSeeAll = nullptr;
        boost::signals2::signal<void()>* reorganized = nullptr;
        boost::signals2::signal<void()>* lastAdditionalElementClicked = nullptr;
    };
    FlowResult LayoutFlow(float scale);
    std::size_t LayoutGrid(float scale);
    // The page's items [first, end); every item without pages.
    std::pair<std::size_t, std::size_t> PageRange() const;
    bool IsPaging() const;
    // The element rectangle and the title of a placed chip.
    void PositionChip(Chip& chip, float scale) const;
    void PlaceSeparators(float scale);
    void SizeToRows(std::size_t rows, float scale);
    void SizeToItems(int width, float scale);
    int TextWidth(const Chip& chip) const;
    juce::Font TitleFont() const;
    bool IsExtraItem(const Chip& chip) const;
    bool TitleTakesClick(const Chip& chip, juce::Point<int> position) const;
    void PaintLayoutExtras(juce::Graphics& g) const;
    void PaintShapedChip(juce::Graphics& g, const Chip& chip);
    // After a fill: the pages still end within the items, and "DisableNext"/"HideSeeAll" tell.
    void UpdatePagesAfterFill();
    // Once the editor is built: the first page, and the buttons told.
    void InitPages();
    void EmitPageEdges(int stepBack);
    // The keyboard went to an item off the page: the pages turn until it shows.
    void TurnPageTo(std::size_t index);
    bool RegisterLayoutSignal(const std::string& name);
    bool RegisterLayoutSlot(const std::string& name);
    // Scrolls the enclosing scroll area, when there is one, until the item shows.
    void ShowChipInView(std::size_t index);
    void ActivateFocusedChip();
    void DescribeFocusedChip();
    void EmitSelection(const Chip& chip);

    struct ListSignals
    {
        boost::signals2::signal<void(const std::string&)>* selectedNames = nullptr;
        boost::signals2::signal<void(const std::string&, int)>* addOrRemoveNames = nullptr;
        boost::signals2::signal<void()>* elementClicked = nullptr;
        boost::signals2::signal<void(const std::string&)>* elementClickedString = nullptr;
        boost::signals2::signal<void(int)>* isEmpty = nullptr;
    };

    std::optional<std::size_t> mFocusedChip;
    Look mLook;
    // Paging: the page's first item (-1: no pages) and whether every row shows anyway.
    int mFirstVisible = mLook.mLayout.mMaxRows != 0 ? 0 : -1;
    bool mShowAll = mLook.mLayout.mMaxRows == 0;
    std::size_t mRowCount = 0;
    std::vector<juce::Rectangle<int>> mSeparators;
    // Set while the items are placed: the list's own resize then places nothing again.
    bool mInLayout = false;
    LayoutSignals mLayoutSignals;
    std::vector<std::string> mItems;
    std::set<std::string> mSelected;
    std::vector<Chip> mChips;
    std::function<void()> mChanged;
    std::string mItemHint = kNavigationHint;
    ListSignals mSignals;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
