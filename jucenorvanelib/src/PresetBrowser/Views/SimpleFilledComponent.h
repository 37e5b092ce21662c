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
// columns "padding" apart; "item-h" is their height. A disabled list draws its items dimmed and
// takes no clicks.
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
        // The item selected once the editor is built ("default-selected"); none when empty.
        std::string mDefaultSelected;
    };
    struct Chip
    {
        std::string mName;
        juce::Rectangle<int> mBounds;
        bool mSelected = false;
        bool mMatching = true;
        // The filter the item belongs to ("banks", "types", ...); empty in an unbound list.
        std::string mFilter;
        // Drawn with a cross: a click removes the item from its filter's selection.
        bool mRemovable = false;
    };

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
    void LayoutFlow();
    void LayoutGrid();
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
    std::vector<std::string> mItems;
    std::set<std::string> mSelected;
    std::vector<Chip> mChips;
    std::function<void()> mChanged;
    std::string mItemHint = kNavigationHint;
    ListSignals mSignals;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
