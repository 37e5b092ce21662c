#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/PopupsHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
class SmartFilledController;
namespace DeclarativeUI {
class SShared;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

// A filter panel of the preset browser ("smartfilledcomponent"): the items of one of the browser's
// filters ("filter": banks, types, characteristics, designers, or soundbanks, the banks of the
// sound-banks page) as chips flowing in rows. The
// items and the selection are read from the filter each time the panel is refreshed, so the panel
// lists what the database holds. A click selects an item (Ctrl adds it to the selection), a click
// on a selected one removes it; items the other filters leave without results are drawn dimmed.
// The panel is one stop of the keyboard order: the arrows move a framed focus over the items (no
// wrap-around; from the panel itself Down/Right reach the first, Up/Left the last), Home and End
// jump to the ends, Return or Space act as a click on the focused item, and Tab leaves. A screen
// reader hears the focused item's name and how to move. Inside a scroll area (a
// zoomablecomponent), the area follows the focused item when the keyboard moves past what it shows.
//
// Thread: the message thread only.
class SmartFilledComponent : public DeclarativeUI::SmartComponent, public Dialogs::PopupsHelper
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
    };
    struct Chip
    {
        std::string mName;
        juce::Rectangle<int> mBounds;
        bool mSelected = false;
        bool mMatching = true;
        // The filter the item belongs to ("banks", "types", ...).
        std::string mFilter;
        // Drawn with a cross: a click removes the item from its filter's selection.
        bool mRemovable = false;
    };

    SmartFilledComponent(const std::string& name, IPresetManager* presetManager, std::string filter, const Look& look);
    ~SmartFilledComponent() override = default;
    // Throws CException for an unknown "filter".
    static std::unique_ptr<SmartFilledComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                        DeclarativeUI::SShared& shared, IPresetManager* presetManager);
    // The look's attributes of a node: "text-color", "item-color", "item-active-color".
    static Look ReadLook(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    static bool IsKnownFilter(const std::string& filter);
    // The filters a panel may show, in the order the active filters list them.
    static const std::vector<std::string>& FilterNames();

    // Reads the filter's items and selection again and lays the chips out.
    void Refresh();
    // After the selection changed and the browser ran its query.
    void SetChangedHandler(std::function<void()> handler) { mChanged = std::move(handler); }
    // What a click on the item does (the mouse's answer, or a test's).
    void ClickItem(const std::string& item, bool addToSelection);
    // A click on a chip: removes a removable one from its filter, else as ClickItem.
    void ClickChip(const Chip& chip, bool addToSelection);

    const std::vector<Chip>& GetChips() const { return mChips; }
    // The chip under a point of the panel; null outside every chip.
    const Chip* ChipAt(juce::Point<int> position) const;
    void PaintBackground(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void resized() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;

    // ---- keyboard (SmartFilledComponentKeys.cpp)
    static constexpr const char* kNavigationHint = ", use arrow keys to navigate through.";
    static constexpr juce::uint32 kFocusFrameColour = 0xFFFFFFFF;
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

protected:
    // The chips to show, unplaced; the panel's own filter's items here.
    virtual std::vector<Chip> CollectChips() const;
    // What a mouse click on a chip does: ClickChip, Ctrl adding to the selection.
    virtual void OnChipMouseUp(const Chip& chip, const juce::ModifierKeys& mods);
    SmartFilledController* FilterNamed(const std::string& filter) const;
    IPresetManager* GetPresetManager() const { return mPresetManager; }
    const std::string& GetFilter() const { return mFilter; }
    const Look& GetLook() const { return mLook; }
    std::vector<Chip>& GetMutableChips() { return mChips; }
    void NotifyChanged() const
    {
        if (mChanged)
            mChanged();
    }
    // The frame of the focused item while the panel has the keyboard's focus; the panels' paints
    // end with it.
    void PaintKeyboardFocus(juce::Graphics& g) const;

private:
    void FocusChip(std::size_t index);
    // Scrolls the enclosing scroll area, when there is one, until the item shows.
    void ShowChipInView(std::size_t index);
    void ActivateFocusedChip();
    void DescribeFocusedChip();

    std::optional<std::size_t> mFocusedChip;

    IPresetManager* mPresetManager;
    std::string mFilter;
    Look mLook;
    std::vector<Chip> mChips;
    std::function<void()> mChanged;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
