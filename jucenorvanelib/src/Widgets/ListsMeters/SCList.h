#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A group of the description's own child widgets made into a selectable, keyboard-navigable list
// ("sclist"): the items are the direct children named <list>_Item_1, _Item_2, ... (up to the first
// missing number); a selected item's fill takes "active-color". Clicks select (Command adds or
// removes one item, Shift selects a range from the last active item), the arrow and page keys move
// a single selection, and with "fit-on-child-resize" the items are stacked and follow their sizes.
// "SCList_LastActive" (list name, index) reports the selection, "SCList_CleanItem" a click on an
// item's "_Clean" child; the slot "SCList_UpdateLastActive" selects one item.
//
// Thread: the message thread only.
class SCList : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    struct Options
    {
        bool mFitOnChildResize = false;
        bool mAllowEmptySelection = true;
        bool mAllowMultipleSelection = true;
        // A Command-click on an unselected item selects it (1) or only records it (0).
        int mMultiSelectMode = 1;
        juce::Colour mActiveColour;
    };

    struct Item
    {
        bool mInStack = true;
        DeclarativeUI::SmartComponent* mComponent = nullptr;
        DeclarativeUI::SmartComponent* mClean = nullptr;
    };

    SCList(const std::string& name, bool wantsKeyboardFocus);
    SCList(const std::string& name, bool wantsKeyboardFocus, const Options& options);
    ~SCList() override;

    static std::unique_ptr<SCList> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    virtual void Select(int index, bool notify);
    virtual void ClearSelection();
    void ReorganizeToFit(int first);
    // The move a held key makes (up, down, page up, page down); false for other keys.
    bool MoveByKey(int keyCode);

    bool keyStateChanged(bool isKeyDown) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    bool onSmartComponentVisibilityChanging(DeclarativeUI::SmartComponent* component, bool willBeVisible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    // A click as the item's listener sees it, with the modifiers given.
    void Click(int index, juce::ModifierKeys mods);

    const std::vector<Item>& GetItems() const { return mItems; }
    const std::vector<int>& GetSelection() const { return mSelection; }
    int GetLastActive() const { return mLastActive; }
    std::uint64_t GetVisibleItemCount() const { return mVisibleCount; }

protected:
    void Highlight(int index, bool on);
    void EmitLastActive();

    int mLastActive = -1;
    std::vector<int> mSelection;
    Options mOptions;
    bool mReorganizing = false;
    juce::Colour mNormalColour;
    std::uint64_t mVisibleCount = 0;
    std::vector<Item> mItems;
    boost::signals2::signal<void(const std::string&, int)>* mLastActiveSignal = nullptr;
    boost::signals2::signal<void(const std::string&, int)>* mCleanItemSignal = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
