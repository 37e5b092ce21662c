#pragma once

#include "DeclarativeUI/IKeyboardItemList.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Graphics/IDrawable.h"
#include "Dialogs/PopupsHelper.h"
#include "PresetBrowser/Views/FilledListPictures.h"
#include "Widgets/ButtonAttributes.h"
#include "Widgets/EditableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {
class ZoomableComponent;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

class FilterListItem;

// A list of names shown as items ("simplefilledcomponent"), bound to no filter: its owner gives the
// items (FillItems, the "FillWithNames" slot, or the description's "items", names separated by
// ","), and the selection is its own. A press of the primary button toggles the item under it
// (every item toggles by itself) and reports the change: the handler of SetChangedHandler, the
// signals "SelectedNames" (the selected names, sorted, joined by ","), "AddOrRemoveNames" (name,
// 1 on, 0 off), "ElementClicked", "ElementClickedString" (the name) and, after a fill, "IsEmpty".
// The slots "FillWithNames", "SelectedNames" (both names joined by ","), "ClearSelection",
// "ClearSelectionAndRefilter" and "SetTextColorActive"; after each fill the signals
// "UpdateListenersColor" (the title colour, see GetListenersColour) and "ComponentChanged" (the
// selected names shown, joined by ","), so a title or a button can show that a list has a selection.
// Items flow in rows sized to their text, or with "elem-by-row" > 0 form a grid of that many
// columns "padding" apart; "item-h" is their height, and the list takes the height of its rows so
// that an enclosing scroll area or flex follows it (SimpleFilledComponentLayout.cpp has the rules:
// "max-rows" pages, titles outside the items, round "element-bounds", separators, an extra last
// item). A disabled list draws its items dimmed and takes no clicks.
//
// Each item is drawn by its state (Colours): off ("item-bg-color", "item-color" before it), on
// ("item-active-color", "text-color-active", "border-color-active"), under the pointer
// ("item-hover-color" — without it nothing changes under the pointer — "hover-active-color",
// "text-color-hover", "border-hover-color") and disabled ("item-bg-disable-color",
// "item-disable-color", "item-border-disable-color"; dimmed when unset), with a background
// picture per state ("item-bg-img-on", ...), "item-border-thickness" and
// "item-rounded-corners-size". A bordered item that is on and has no border colour takes its
// active text colour, under the pointer at "highlight-alpha". Names longer than
// "nb-char-before-ellipsize" bytes are shortened around "..." between whole characters. Items
// whose name no longer matches the other filters are, by "not-matching", drawn as others
// ("show"), faint and unclickable unless selected ("obscure", the default) or left out ("hide").
//
// The list is one stop of the keyboard order: the arrows move a framed focus over the items (no
// wrap-around; from the list itself Down/Right reach the first, Up/Left the last; dimmed and
// disabled items are stepped over), Home and End jump to the ends, Return or Space act as a click
// on the focused item; Tab from an item brings the keyboard back to the list itself, and a second
// Tab leaves. When the keyboard goes to another component no item keeps it: the list is entered
// again as the list. A screen reader hears the focused item's name and how to move, and the
// list's own once no item has the keyboard (a fill that removes the focused item included). Inside a scroll area
// (a zoomablecomponent), the area follows the focused item when the keyboard moves past what it
// shows. A description that gives "arrow-navigation"="0" keeps the arrows, Home and End from the
// list (Look); its items then follow it in the Tab order: in a keyboard layer each item shown
// joins the layer right after the list (ItemsAreKeyboardStops) and keeps the keyboard as any stop
// does; outside one, Tab walks them one by one after the list, Shift+Tab back to the list.
//
// The list is the listener "<list>_Listener" of every item it makes: what an item reports to its
// listeners reaches the list (the kinds react to what is theirs); presses, clicks and focus come
// through the items' own forwarding below.
//
// Each item shown is a child of the list, "<list> filters button <index>" (FilterListItem): a toggle,
// on while its name is selected, placed where the layout puts the item, made once for its index and
// reused by every later fill (hidden while a fill has fewer names). The list hears the children's
// clicks, double clicks, pointer moves and focus, and draws their faces in the look below, so that
// every kind keeps one look per state.
//
// The filter panels of the browser (SmartFilledComponent) are this list bound to a filter.
//
// Thread: the message thread only.
// An unset list colour (kUnsetColour) stands for "not given in the description".
bool IsUnsetFilledListColour(juce::Colour colour);
juce::Colour FilledListColourOr(juce::Colour colour, juce::Colour fallback);

class SimpleFilledComponent : public DeclarativeUI::SmartComponent,
                              public DeclarativeUI::ISmartComponentListener,
                              public Dialogs::PopupsHelper,
                              public DeclarativeUI::IKeyboardItemList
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
    // Transparent white: a colour the description leaves unset.
    static constexpr juce::uint32 kUnsetColour = 0x00FFFFFF;
    // Items whose name no longer matches the other filters: drawn as any other ("show"), with
    // faint text and taking no clicks unless selected ("obscure"), or left out ("hide").
    enum class NotMatching
    {
        Show,
        Obscure,
        Hide
    };
    // The items' look per state (SimpleFilledComponentLook.cpp). An unset colour leaves the state
    // looking as the plainer one: hover as off, on + hover as on, disabled as dimmed.
    struct Colours
    {
        // Background pictures per state, resolved by the image manager; a hover picture left out
        // is the matching plain one.
        struct Pictures
        {
            std::string mOn;
            std::string mOff;
            std::string mOnHover;
            std::string mOffHover;
            std::string mDisabled;
        };
        juce::Colour mHover{kUnsetColour};
        juce::Colour mHoverActive{kUnsetColour};
        juce::Colour mTextHover{kUnsetColour};
        juce::Colour mTextActive{kUnsetColour};
        juce::Colour mBorderActive{kUnsetColour};
        juce::Colour mBorderHover{kUnsetColour};
        juce::Colour mTextDisabled{kUnsetColour};
        juce::Colour mBackgroundDisabled{kUnsetColour};
        juce::Colour mBorderDisabled{kUnsetColour};
        juce::Colour mTitleText{kUnsetColour};
        juce::Colour mTitleTextSelected{kUnsetColour};
        int mBorderThickness = 0;
        float mCornerSize = 0.0f;
        // Alpha of the border colours made from the active ones, 0 to 1.
        float mHighlightAlpha = 0.6f;
        Pictures mPictures;
        // Per-name item pictures: "<image-path>[hover/]<name>.<image-type>".
        std::string mImagePath;
        std::string mImageType = "png";
        // Bytes of a name shown before it is shortened around "..."; 0 shows every name whole.
        int mEllipsizeAfter = 0;
        bool mCommandAddsToSelection = true;
        // Items are not toggles: a click reports them, none stays on.
        bool mPreviewPanel = false;
        // A filter list's single choice closes the browser's filter panels ("close-on-click").
        bool mCloseOnClick = false;
        NotMatching mNotMatching = NotMatching::Obscure;
    };
    struct Look
    {
        juce::Colour mText{0xFFCFD8DC};
        // Item backgrounds off ("item-bg-color") and on ("item-active-color"); unset draws none.
        juce::Colour mChip{kUnsetColour};
        juce::Colour mActiveChip{kUnsetColour};
        // The text size of the editable kind's own last item; the chips write in ItemFont.
        float mFontSize = 13.0f;
        int mChipHeight = 24;
        int mGap = 0;
        // Above 0: a grid of this many columns, each as wide as the list allows.
        int mColumns = 0;
        Layout mLayout;
        // The item selected once the editor is built ("default-selected"); none when empty.
        std::string mDefaultSelected;
        // The icon a button would read from the description's "icon-..." attributes, put on every
        // item; none when the description gives none.
        std::optional<Widgets::IconAttributes> mItemIcon;
        // The arrows, Home and End move over the items ("arrow-navigation", on unless the
        // description says otherwise). Off, Tab walks the items instead, the other keys but Return
        // and Space go to the widget's own key handling, and the list reads as no element of its
        // own to a screen reader: its items' elements are what a screen reader walks.
        bool mArrowNavigation = true;
        Colours mColours;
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
        // The name is written inside the item: its item child's text display, which a round item
        // ("element-resize") has off.
        bool mNameInside = true;
    };

    // The name of the placeholder item an editable list renames: never a selected name.
    static constexpr const char* kPlaceholderName = " + ";
    static constexpr const char* kNavigationHint = ", use arrow keys to navigate through.";
    static constexpr juce::uint32 kFocusFrameColour = 0xFFFFFFFF;
    // What an item index past the items throws (std::out_of_range) with.
    static constexpr const char* kIndexOutOfRange = "SmartFilledComponent: index out of range";
    // Items dimmed: no results under the other filters, or a disabled list.
    static constexpr float kDimmedAlpha = 0.4f;

    SimpleFilledComponent(const std::string& name, const Look& look);
    ~SimpleFilledComponent() override;
    // Throws CException as ReadLook does.
    static std::unique_ptr<SimpleFilledComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared);
    // The look's attributes of a node: "text-color", "item-color", "item-active-color", and the
    // sizes "item-h", "padding", "elem-by-row" (each only when present), the items' icon (any
    // "icon-..." attribute, read as a button reads it), then ReadLookColours. Throws CException,
    // naming the list, when neither the node nor its predefined style gives "item-h".
    static Look ReadLook(const rapidxml::xml_node<>& node, const std::string& name, DeclarativeUI::SShared& shared);
    // The layout's attributes of a node into look.mLayout: "max-rows", "bottom-padding",
    // "dynamic-width", "adapt-to-children-width", "separator", "separator-color", "cross",
    // "last-element", "last-element-name", "display-title-out-of-element", "title-bounds",
    // "title-fontsize-ratio", "title-justification", "is-title-button", "element-resize",
    // "element-bounds". A rectangle other than four integers "x,y,w,h" is no rectangle.
    static void ReadLayoutSettings(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared, Look& look);
    // The state colours, borders, pictures and item behaviour of Colours (each only when present;
    // "item-bg-color" overrides "item-color"). Throws CException for a limit exceeded.
    static void ReadLookColours(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared, Look& look);
    // The names of "items", split at "," with empty pieces dropped.
    static std::vector<std::string> ReadItems(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    static std::vector<std::string> SplitNames(const std::string& text);
    // The names joined by "," (as the signals carry them).
    static std::string JoinNames(const std::vector<std::string>& names);

    // ---- the list's own items (an unbound list)
    // What a fill does with the record of the user's changes (GetRecordedChanges).
    struct FillOptions
    {
        // The changes reported from now on are recorded; off, recording stops.
        bool mRecord = false;
        // The changes recorded so far are forgotten.
        bool mClearRecorded = false;
    };
    // The names shown, in order; a name kept selected stays selected. Recording stops unless the
    // options say otherwise.
    void FillItems(std::vector<std::string> names, FillOptions options);
    void FillItems(std::vector<std::string> names) { FillItems(std::move(names), FillOptions{}); }
    // One change the user made to a name: the name and its state (1 on, 0 off).
    using RecordedChange = std::pair<std::string, int>;
    // While a fill asked for recording: one entry per name the user changed, in the order of its
    // first change, with its latest state (the placeholder and empty names are none). An owner that
    // saves what the user changed reads it here.
    const std::vector<RecordedChange>& GetRecordedChanges() const { return mRecordedChanges; }
    bool IsRecording() const { return mRecording; }
    // The names of the items in use, in order, the "last-element" item's name last when the list
    // has one: what a user sees listed.
    std::vector<std::string> GetItemNames() const;
    // Sorted, each once.
    std::vector<std::string> GetSelectedNames() const;
    struct SelectOptions
    {
        // "SelectedNames" after each item is set (once per item, the last with the whole selection).
        bool mEmitEachItem = false;
    };
    void SetSelectedNames(const std::vector<std::string>& names, SelectOptions options);
    void SetSelectedNames(const std::vector<std::string>& names) { SetSelectedNames(names, SelectOptions{}); }
    struct ClearOptions
    {
        // A bound list runs the browser's query again at once.
        bool mRefilter = false;
    };
    // A bound list clears its filter's selection.
    virtual void ClearSelection(ClearOptions options);
    // The names of the items shown, each once, without the placeholder and the extra last item.
    std::set<std::string> GetVisibleNames() const;

    // ---- colours handed to other widgets (SimpleFilledComponentLook.cpp)
    // Hexadecimal ARGB as std::stoul reads it ("0x" and leading blanks allowed); unreadable text is
    // the unset colour. Becomes the active text and selected title colour, then EmitListenersColor.
    void SetTextColorActive(const std::string& text);
    // The title colour for the selection as it stands: "title-text-color" when nothing is selected,
    // "title-text-selected-color" (else the active text colour) when something is; an unset
    // colour falls back on the list's text colour, so a listener's text never turns invisible.
    juce::Colour GetListenersColour() const;
    // "UpdateListenersColor" with GetListenersColour as 8 upper-case hexadecimal digits, alpha first.
    void EmitListenersColor();
    struct PictureQuery
    {
        bool mHover = false;
        // A name without a picture takes "default"'s.
        bool mUseDefault = true;
    };
    // The per-name picture of an item inside "image-path"; empty when there is none. Found paths
    // are kept; a name that would leave the folder has no picture of its own.
    std::string GetItemImagePath(const std::string& name, PictureQuery query);

    // Reads the items and the selection again and lays the chips out: "DisableNext" and
    // "HideSeeAll", the title colour, the layout ("Reorganized"), then "ComponentChanged".
    void Refresh() { Refresh(RefreshOptions{}); }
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
    // The keyboard's frame over the item children.
    void paintOverChildren(juce::Graphics& g) override;
    // A press of the primary button on an item is its click (OnChipPressed); a context click's
    // release opens a kind's menu (OnChipContextClick).
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // The item under the pointer is drawn in its hover state (when the look has one).
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    // Null while the pointer is over no item or the look has no hover state.
    const Chip* GetHoveredChip() const;
    // The item at index shows in its hover look without the pointer (a filter's focused item) and
    // is scrolled into view; none clears it, an index past the last item is ignored.
    void HighlightChip(std::optional<std::size_t> index);
    std::optional<std::size_t> GetHighlightedChip() const { return mHighlightedChip; }
    // Whether a click (or Return) reaches the item: a disabled list's and obscured items take none.
    bool IsChipUsable(const Chip& chip) const;
    // Whether the chip counts as shown by the filters: it has results, or it is selected in a list
    // that keeps such items faint instead of hiding them.
    bool IsChipShown(const Chip& chip) const;
    // The name as drawn: shortened past "nb-char-before-ellipsize", never inside a character.
    std::string DisplayedName(const Chip& chip) const;
    // A removable chip's cross: the icon font's close glyph (LookAndFeel::IconFont) at
    // kCrossGlyphRatio of the name's height, in the name's colour, centred in CrossArea at the
    // chip's right end.
    static constexpr float kCrossGlyphRatio = 0.6f;
    juce::Rectangle<int> CrossArea(juce::Rectangle<int> chipBounds) const;
    // What the names are drawn and measured in: the list's text font (its typeface and size, or
    // what its looks inherit), at the UI scale, so that the names grow with their chips.
    juce::Font ItemFont() const;
    // Where the name sits in its item: the list's text justification, centred when none is given.
    juce::Justification ItemJustification() const;
    void resized() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    // The drawables declared with the list (its "graphics") are the pattern of every item: they leave
    // the list, which no longer draws them, each fitted to one grid cell of "item-h", and every item
    // made from then on draws its own copy of each over its face.
    void UpdateAfterChildrenLoading() override;
    const std::vector<std::unique_ptr<Graphics::IDrawable>>& GetItemTemplates() const { return mItemTemplates; }

    // ---- layout and paging (SimpleFilledComponentLayout.cpp)
    // Places the items and their children, sizes the list to its rows (or, with
    // "adapt-to-children-width", its width to its items) and emits "Reorganized".
    void RelayoutItems();
    // With "max-rows": the page before or after, by one row less one item, so that the last item
    // of a page is the first of the next; "DisablePrevious" and "DisableNext" say whether there is
    // one more. ShowAll(true) shows every row until ShowAll(false).
    void ScrollPrevious();
    void ScrollNext();
    void ShowAll(bool all);
    // The first item of the page; -1 without pages.
    int GetFirstVisible() const { return mFirstVisible; }
    // Pages through single rows: "max-rows" set, a first visible index, and not showing all.
    bool IsPaging() const;
    std::size_t GetRowCount() const { return mRowCount; }
    // The lines between the rows of a grid ("separator"), in the list's coordinates.
    const std::vector<juce::Rectangle<int>>& GetSeparators() const { return mSeparators; }
    // The child that draws each of those lines: "<list> separator <row>", one per row boundary
    // the list ever had, hidden while its row is not shown; they take no clicks.
    const std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>>& GetSeparatorViews() const
    {
        return mSeparatorViews;
    }
    // The children that show the items' titles ("display-title-out-of-element"): "<list> title
    // <name>", at the title's place, made once per item index and hidden past the items.
    const std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>>& GetTitleViews() const { return mTitleViews; }
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;

    // ---- keyboard (SimpleFilledComponentKeys.cpp)
    // The list's accessibility handlers: a button while it moves over its items itself, ignored
    // while its arrow navigation is off.
    class SimpleFilledComponentDefaultAH;
    class SimpleFilledComponentIgnoredAH;
    bool HasArrowNavigation() const { return mLook.mArrowNavigation; }
    // Switches the arrow navigation; the accessibility handler follows.
    void SetArrowNavigation(bool on) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    // An item that is a keyboard stop of its own gave the keyboard away: no item keeps it.
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    // Without arrow navigation, in a keyboard layer, each item shown joins the list's layer right
    // after the list and the items before it, so that Tab walks the list, its items in order, then
    // what follows; a keyboard stop of its own, the item then keeps the keyboard it is given.
    bool ItemsAreKeyboardStops() const;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    // The item the keyboard is on; none until an arrow reaches one.
    std::optional<std::size_t> GetFocusedChip() const { return mFocusedChip; }
    // The first (next) or the last item the keyboard can rest on gets the keyboard's focus.
    void FocusEdgeItem(bool next);
    // To the next (or previous) item the keyboard can rest on; with none the focus stays.
    void MoveFocus(bool next);
    void FocusChip(std::size_t index);
    // The keyboard on the list itself, on none of its items.
    void FocusWidget();
    // An item's accessibility element was given the focus: the keyboard goes to that item.
    void OnItemFocusGained(std::size_t index);
    // Where the keyboard may rest: not dimmed as not matching, not in a disabled tree (unless
    // the list reacts while disabled).
    bool TakesKeyboardFocus(const Chip& chip) const;
    // What a screen reader hears after an item's name (kNavigationHint unless a kind says more).
    void SetItemHint(std::string hint) { mItemHint = std::move(hint); }
    // The same, given once the items are listed (a keyboard layer's entry): their elements follow.
    void SetItemTitleEnding(const std::string& ending) override;
    // The child of the item at index, as a screen reader reads it: titled "<name><hint>", pressed
    // like a click on the item and focused like an arrow key reaching it. Null past the items shown.
    FilterListItem* GetItemChild(std::size_t index) const;
    // Every item child the list made so far: fills reuse them, those past the items shown are hidden.
    std::size_t GetItemChildCount() const { return mItemChildren.size(); }
    // What the text field of every item made from now on accepts (length and characters; no limit
    // by default). The items made already keep theirs: an owner that wants them changed too sets
    // them on those items itself.
    void SetItemFieldRestriction(Widgets::EditableButton::FieldRestriction restriction)
    {
        mItemFieldRestriction = std::move(restriction);
    }
    const Widgets::EditableButton::FieldRestriction& GetItemFieldRestriction() const { return mItemFieldRestriction; }
    // How many items shown (the extra last one included) make "IsEmpty" say the list is empty: 0
    // by default, 1 for a list that always keeps one fixed item. A negative count never does.
    void SetEmptyThreshold(std::int8_t threshold) { mEmptyThreshold = threshold; }
    std::int8_t GetEmptyThreshold() const { return mEmptyThreshold; }

protected:
    // Called at the end of each item's update with the item's name, whether it is on and whether it
    // counts as shown (IsChipShown, whatever the item's own visibility): a kind gives its items what
    // the shared look does not (nothing here).
    virtual void StyleItem(FilterListItem& /*item*/, const std::string& /*name*/, bool /*selected*/,
                           bool /*visible*/)
    {
    }
    // The chips to show, unplaced; the list's own items here.
    virtual std::vector<Chip> CollectChips() const;
    // What a click on a chip changes; the list's own selection here (the item toggles).
    virtual void ToggleChip(const Chip& chip, bool addToSelection);
    // What a press of the primary button on a chip does (Return, Space and a screen reader's
    // press too, without modifiers): ClickChip, Ctrl adding to the selection.
    virtual void OnChipPressed(const Chip& chip, const juce::ModifierKeys& mods);
    // A context click (the right button) on a usable chip: nothing here, a kind with a menu opens
    // it. It never toggles the chip.
    virtual void OnChipContextClick(const Chip& /*chip*/) {}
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
    // Once the editor is built, with the list's "default-selected" name: the kinds a filter drives
    // make it the selection; a plain list keeps its owner's.
    virtual void SelectDefault(const std::string& name);
    // "SelectedNames" with the whole selection, when the signal exists.
    void EmitSelectedNames();
    // Once the editor is built, as a button does: the names' colour is the one the list's text
    // drawing resolves, its own "text-color" or the one it inherits from the widgets around it.
    void TakeInheritedTextColour();
    std::vector<Chip>& GetMutableChips() { return mChips; }
    void NotifyChanged();
    // A fill's refresh: as Refresh, with "IsEmpty" first, so that a panel hears whether the list
    // is empty before it hears whether there is more to see.
    void RefreshAfterFill() { Refresh(RefreshOptions{.mAfterFill = true}); }
    // "AddOrRemoveNames" (name, 1) for a name the user added to the list.
    void EmitNameAdded(const std::string& name);
    // The recording part of a fill, for the kinds that fill the list their own way.
    void ApplyFillRecording(FillOptions options);
    // While recording: the name's latest state, after the names changed before it.
    void RecordChange(const std::string& name, int state);
    // After a fill: a scroll area (zoomablecomponent) that shows the list directly and is on screen
    // fits itself to the list again, so that an area sized to its content follows the new rows.
    void FitScrollAreaAfterFill();
    // Before a fill: whether one of the items has the keyboard (the list's focus on an item).
    bool ItemHasKeyboard() const;
    // After a fill that left no item while one had the keyboard: without arrow navigation, in a
    // keyboard layer, the items are stops of the editor's order, so the keyboard goes on as Tab
    // from the last of them would take it. Otherwise it stays on the list itself.
    void PassKeyboardOnAfterEmptyingFill(bool itemHadKeyboard);
    // The chip's background, name and cross: the plain chip, which the picture kinds fall back to.
    void PaintPlainChip(juce::Graphics& g, const Chip& chip, juce::Rectangle<int> textArea) const;
    // The chip's background, state picture and border as its state asks; the picture kinds draw
    // their pictures over it.
    void PaintChipFrame(juce::Graphics& g, const Chip& chip) const;
    // The colour of the chip's name in its state.
    juce::Colour ChipTextColourOf(const Chip& chip) const;
    struct ChipState
    {
        // Takes clicks; drawn in the disabled colours otherwise.
        bool mUsable = true;
        bool mHovered = false;
    };
    // The text colour of the list's disabled look ("text-disable-color") when it gives one of its
    // own; unset otherwise.
    juce::Colour OwnDisabledTextColour() const;
    // The name's colour: the active text colour for an item that is on, the hover text colour
    // under the pointer; a kind whose chips are no selection reads other colours. An item that
    // takes no click writes in "item-disable-color", else the list's disabled text colour, else
    // dimmed.
    virtual juce::Colour ChipTextColour(const Chip& chip, ChipState state) const;
    // A click on a chip reports the selection ("AddOrRemoveNames", "SelectedNames", ...); a kind
    // whose click removes what the chip stands for reports nothing of a selection.
    virtual bool ReportsClicksAsSelection() const { return true; }
    float ChipAlpha(const Chip& chip) const { return IsChipUsable(chip) ? 1.0f : kDimmedAlpha; }
    // A bound list whose filter is switched off shows only what is selected.
    virtual bool ShowsOnlySelected() const { return false; }
    // The frame of the focused item while the list has the keyboard's focus; the paints end with it.
    void PaintKeyboardFocus(juce::Graphics& g) const;
    // Scrolls the enclosing scroll area, when there is one, until the item shows.
    void ShowChipInView(std::size_t index);
    // The item children follow the chips as they are laid out: one per chip, the rest hidden. The
    // kinds that place or change chips themselves call it (or UpdateItemChild for one chip).
    void UpdateItemChildren();
    // Throws std::out_of_range (kIndexOutOfRange) for an index past the item children made: the
    // caller's index is stale, and a silent return would leave its item showing the old state.
    void UpdateItemChild(std::size_t index);

private:
    struct RefreshOptions
    {
        // "IsEmpty" before the page signals.
        bool mAfterFill = false;
    };
    void Refresh(RefreshOptions options);
    // "IsEmpty" with whether the items shown (the extra last one included) number the empty
    // threshold.
    void EmitIsEmpty();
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
    // The element rectangle and the title of a placed chip.
    void PositionChip(Chip& chip, float scale) const;
    void PlaceSeparators(float scale);
    // The separator children follow the lines of the last layout.
    void ShowSeparators();
    void SizeToRows(std::size_t rows, float scale);
    void SizeToItems(int width, float scale);
    int TextWidth(const Chip& chip) const;
    // Items laid out with room for a border ("item-border-thickness" above 0).
    bool IsBordered() const;
    // What a text-sized grid cell adds for its border: the thickness at the scale, truncated.
    int BorderRoom(float scale) const;
    juce::Font TitleFont() const;
    bool IsExtraItem(const Chip& chip) const;
    bool TitleTakesClick(const Chip& chip, juce::Point<int> position) const;
    // A title outside its item, in the list's coordinates (its child's face).
    void PaintTitle(juce::Graphics& g, const Chip& chip) const;
    // The title children follow the titles of the last layout: one per item with a title.
    void ShowTitles();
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
    void ActivateFocusedChip();
    void DescribeFocusedChip();
    // No item has the keyboard any more; a screen reader hears the list.
    void ForgetFocusedChip();
    // The name of the item the keyboard is on; empty for none.
    std::string GetFocusedChipName() const;
    bool LeaveItemsByTab(const juce::KeyPress& key);
    bool WalkItemsByTab(const juce::KeyPress& key);
    // From index on (next) or back, the first item TakesKeyboardFocus accepts.
    std::optional<std::size_t> FindFocusableChip(std::size_t from, bool next) const;
    // An item child's face: the item drawn with the graphics' origin at its top-left corner.
    void PaintItemChild(juce::Graphics& g, std::size_t index);
    void EmitSelection(const Chip& chip);
    // Each template fitted to one grid cell (width by "elem-by-row" and "padding", "item-h" high);
    // a flow list has no cell and leaves them as declared.
    void FitItemTemplates();
    // The item draws a copy of every template.
    void AddItemTemplates(FilterListItem& item) const;
    // Puts an item the list's keyboard layer does not hold yet into it, after the list's items.
    void JoinKeyboardLayer(FilterListItem& item);
    // The list's border offset, in pixels at the list's scale, onto the item at the item's scale.
    void CopyBorderOffset(FilterListItem& item) const;
    // Whether the item writes its name inside it ("text-display"); an item being edited keeps
    // its own, which its edit switches.
    static void SetItemTextDisplay(FilterListItem& item, bool on);
    // With titles outside the items: deletes the children the item owns that are neither the
    // title ("<list> title <name>") nor the nested list ("<list> subtypes filter zoomable <name>")
    // of the name it shows now.
    void DeleteStrayChildren(FilterListItem& item, const std::string& name);
    // A round item ("element-resize") carries its name's picture (or "default"'s) as its "bg-image";
    // without one it carries none, nor a hover picture.
    void ShowItemPicture(FilterListItem& item, const std::string& name);
    // ---- look (SimpleFilledComponentLook.cpp)
    struct FilledListLookReader;
    static void ReadItemPictures(const FilledListLookReader& read, Colours& c);
    // Leaves out the items "not-matching"="hide" and the selected-only state hide.
    void DropHiddenChips();
    // After a refresh: "ComponentChanged" with the selected names that show.
    void EmitComponentChanged();
    bool HasHoverLook() const;
    bool IsChipHovered(const Chip& chip) const;
    bool IsHighlightedChip(const Chip& chip) const;
    // White at 0x66: the focused item of a list whose description gives no hover colour.
    static constexpr juce::uint32 kHighlightVeil = 0x66FFFFFF;
    ChipState StateOf(const Chip& chip) const;
    juce::Colour ChipBackground(const Chip& chip, ChipState state) const;
    // Whose frame is drawn: an item's, or the title button outside it, which is a button of its
    // own (its border always on, under the pointer its active border at kTitleHoverBorderAlpha).
    enum class Frame
    {
        Item,
        TitleButton
    };
    static constexpr juce::uint8 kTitleHoverBorderAlpha = 0x99;
    // The items' borders are on while the list's own look draws a border (its "border" on with a
    // "border-thickness" above 0); they are drawn "item-border-thickness" thick along the sides
    // of the list's "border-style".
    bool DrawsItemBorders() const;
    void StrokeItemBorder(juce::Graphics& g, juce::Rectangle<float> bounds, float corner, float thickness) const;
    juce::Colour ChipBorderColour(const Chip& chip, ChipState state, Frame frame) const;
    void PaintFrame(juce::Graphics& g, const Chip& chip, ChipState state, Frame frame) const;
    // The pointer is over the title button of the chip (with a hover look).
    bool IsTitleHovered(const Chip& chip) const;
    // The chip has a title and counts as shown (IsChipShown).
    bool IsTitleShown(const Chip& chip) const;
    void PaintChipPicture(juce::Graphics& g, const Chip& chip, ChipState state) const;

    struct ListSignals
    {
        boost::signals2::signal<void(const std::string&)>* selectedNames = nullptr;
        boost::signals2::signal<void(const std::string&, int)>* addOrRemoveNames = nullptr;
        boost::signals2::signal<void()>* elementClicked = nullptr;
        boost::signals2::signal<void(const std::string&)>* elementClickedString = nullptr;
        boost::signals2::signal<void(int)>* isEmpty = nullptr;
        boost::signals2::signal<void(const std::string&)>* updateListenersColor = nullptr;
        boost::signals2::signal<void(const std::string&)>* componentChanged = nullptr;
    };

    std::optional<std::size_t> mFocusedChip;
    Look mLook;
    // Paging: the page's first item (-1: no pages) and whether every row shows anyway.
    int mFirstVisible = mLook.mLayout.mMaxRows != 0 ? 0 : -1;
    bool mShowAll = mLook.mLayout.mMaxRows == 0;
    std::size_t mRowCount = 0;
    std::vector<juce::Rectangle<int>> mSeparators;
    std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>> mSeparatorViews;
    // "<list> title <name>", one per item index, with "display-title-out-of-element".
    std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>> mTitleViews;
    // Set while the items are placed: the list's own resize then places nothing again.
    bool mInLayout = false;
    LayoutSignals mLayoutSignals;
    std::vector<std::string> mItems;
    std::set<std::string> mSelected;
    std::vector<Chip> mChips;
    std::function<void()> mChanged;
    std::string mItemHint = kNavigationHint;
    ListSignals mSignals;
    // Where the pointer is over the list; none once it left.
    std::optional<juce::Point<int>> mPointer;
    std::optional<std::size_t> mHighlightedChip;
    // Drawn from const paints: filled as pictures are first drawn.
    mutable FilledListPictures mStatePictures;
    // The icon font of the crosses, looked up at the first cross drawn; none when the file is
    // missing or holds no font, and the crosses are then drawn as two lines.
    juce::Font* CrossFont() const;
    mutable std::optional<juce::Font> mCrossFont;
    mutable bool mCrossFontLookedUp = false;
    std::map<std::string, std::string> mItemPicturePaths;
    std::vector<std::unique_ptr<FilterListItem>> mItemChildren;
    // The list's declared drawables, fitted to a cell, copied onto every item made.
    std::vector<std::unique_ptr<Graphics::IDrawable>> mItemTemplates;
    std::size_t mShownItemChildren = 0;
    Widgets::EditableButton::FieldRestriction mItemFieldRestriction;
    // The scroll area the list is the content of, found once the editor is built; none when the
    // list's nearest enclosing component of the description is anything else.
    juce::Component::SafePointer<Widgets::ZoomableComponent> mScrollArea;
    std::int8_t mEmptyThreshold = 0;
    // The items the last fill gave, those hidden for now ("hide", a switched-off filter's
    // unselected ones) included: emptiness and "see all" are about what the list holds.
    std::size_t mFilledCount = 0;
    // Where the next item joins the list's keyboard layer, counted from the list's own place.
    int mLayerInsertOffset = 1;
    bool mRecording = false;
    std::vector<RecordedChange> mRecordedChanges;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
