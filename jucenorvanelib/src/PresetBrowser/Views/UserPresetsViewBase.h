#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/PopupsHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <boost/signals2/signal.hpp>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
namespace DeclarativeUI {
class SShared;
}
namespace Widgets {
class Button;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The common part of the vertical lists of the user presets' side panel: its items (one button
// each, in display order), a selection, the item that has the keyboard focus, the look read from
// the description, a thin child line that shows where a drag lands ("<name>_DraggingLine"), a
// separator under every visible item and the signal "IsEmpty" (a flag, 1 or 0, as the
// description's signals carry truth values), emitted 0 when an item is added and 1 when the items
// are cleared. The list listens to its items ("<name>_Listener").
// What an item means, how the items are laid out and what a click does is the subclass's.
//
// The description's attributes (on the element or its "predefined-style"): "item-hover-color",
// "item-active-color", "text-color-hover", "text-color-active", "text-color-grey",
// "separator-color", "dragging-line-color" (colours), "item-h" (an expression, 85 when absent),
// "item-rounded-corners-size", "item-spacing", and "minimum-height-component", the name of a
// component found once the whole interface is built.
//
// Thread: the message thread only.
class UserPresetsViewBase : public DeclarativeUI::SmartComponent,
                            public Dialogs::PopupsHelper,
                            public DeclarativeUI::ISmartComponentListener,
                            public juce::DragAndDropTarget
{
public:
    // Colours hold 0 (transparent) until the description sets them.
    struct ListLook
    {
        juce::Colour mItemHover{0x00000000};
        juce::Colour mItemActive{0x00000000};
        juce::Colour mTextHover{0x00000000};
        juce::Colour mTextActive{0x00000000};
        juce::Colour mTextGrey{0x00000000};
        juce::Colour mSeparator{0x00000000};
        juce::Colour mDraggingLine{0x00000000};
        // Unscaled pixels.
        int mItemHeight = 85;
        float mItemCornerSize = 0.0f;
        float mItemSpacing = 0.0f;
        std::string mMinimumHeightComponent;
    };
    // What the pointer does while the items are rebuilt: a button held on an item (a drag that
    // started there) keeps that item alive until the button is up.
    struct PointerState
    {
        bool mButtonDown = false;
        const juce::Component* mUnderPointer = nullptr;
    };
    using PointerProbe = std::function<PointerState()>;

    explicit UserPresetsViewBase(const std::string& name);
    ~UserPresetsViewBase() override;

    // Removes every item and the selection, the focus goes (-1); emits "IsEmpty" 1.
    virtual void ClearItems();
    // Each item is on exactly when IsItemActive says so.
    virtual void RefreshItemStates();
    virtual bool IsItemActive(int index) const;
    // What selecting the item at index means; nothing here.
    virtual void SelectIndex(int index);
    // The menu of an item (a right click); nothing here.
    virtual void OpenItemMenu(Widgets::Button& item);

    // The item joins the list, styled (StyleItem), visible, listened to; emits "IsEmpty" 0.
    void AddItem(std::unique_ptr<Widgets::Button> item);
    // The list's look on an item: the list's text justification, font size and colour, the
    // description's active and hover colours (background and text), its corner size at the
    // list's scale (the item's painting is cut to its rounded outline); the item takes the
    // keyboard focus.
    void StyleItem(Widgets::Button& item);
    // Throws the colour parser's error for a malformed colour.
    void ReadListAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);

    const std::vector<std::unique_ptr<Widgets::Button>>& GetItems() const { return mItems; }
    int GetItemIndex(const juce::Component* item) const;
    const ListLook& GetListLook() const { return mListLook; }
    DeclarativeUI::SmartComponent& GetDraggingLine() { return *mDraggingLine; }
    // The item kept alive (hidden, not listed) while a button is held over it during a rebuild.
    const Widgets::Button* GetHeldItem() const { return mHeldItem.get(); }
    // Null without "minimum-height-component" or before the interface is built.
    DeclarativeUI::SmartComponent* GetMinimumHeightComponent() const { return mMinimumHeight; }
    void SetSeparatorsEnabled(bool on) { mSeparatorsEnabled = on; }
    // By default the toolkit's main mouse source.
    void SetPointerProbe(PointerProbe probe) { mPointerProbe = std::move(probe); }
    // max(1, (int)scale): the separators' thickness.
    int GetSeparatorThickness() const;
    // The item height and the gap between items at the list's scale, truncated to pixels.
    int GetItemPixelHeight() const;
    int GetItemPixelSpacing() const;
    // Lays the visible items out one under the other from top, across the list's width, each
    // GetItemPixelHeight() high and GetItemPixelSpacing() apart. Returns the bottom of the last
    // one, top when none is visible.
    int StackItems(int top);
    // The visible item whose room holds y: its bounds grown upwards to the bottom of the visible
    // item above it, so that a gap belongs to the item under it. -1 for none.
    int GetItemIndexAt(int y) const;
    // The items take no mouse (the list does): the list shows which one is under the pointer.
    // -1 for none.
    void SetHoveredItem(int index);
    int GetHoveredItem() const { return mHoveredItem; }

    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    // The separators, over the items.
    void paintOverChildren(juce::Graphics& g) override;

    bool isInterestedInDragSource(const SourceDetails&) override { return false; }
    void itemDropped(const SourceDetails&) override {}

protected:
    ListLook mListLook;
    // Item indices; may hold -1.
    std::set<int> mSelection;
    int mFocusIndex = -1;

private:
    PointerState ReadPointer() const;

    std::vector<std::unique_ptr<Widgets::Button>> mItems;
    std::unique_ptr<Widgets::Button> mHeldItem;
    std::unique_ptr<DeclarativeUI::SmartComponent> mDraggingLine;
    DeclarativeUI::SmartComponent* mMinimumHeight = nullptr;
    bool mSeparatorsEnabled = true;
    int mHoveredItem = -1;
    PointerProbe mPointerProbe;
    boost::signals2::signal<void(int)>* mIsEmpty = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
