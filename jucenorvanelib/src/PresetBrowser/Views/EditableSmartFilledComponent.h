#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "PresetBrowser/Views/PresetSelectionInfo.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {
class EditableButton;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The characteristics the details panel edits ("editablesmartfilledcomponent"): one chip per
// characteristic its owner offers, the ones the shown presets carry drawn active. A click ticks or
// unticks one and tells the owner, which saves it into the presets. "set" names the one
// characteristics set the list offers ("Styles", "Genres", "Characteristics"); without it the list
// offers every set's names. "text-fontsize", "item-height" and "item-gap" size the chips. A
// disabled list takes no clicks.
//
// With "last-element" (a list of one "set" only), the list ends with a " + " button renamed in
// place: a name typed into it joins the list ticked, and the owner hears it as a tick, so a new
// characteristic is saved as the ticked ones are. A name that is empty, already listed (in any
// case) or holds other than the name characters is refused, saying so, and nothing is added.
// While typing, the button is "edit-width" wide (100) and its text "edit-text-color" (white).
//
// With "adapt-height-to-items" the list is as tall as its items (and its " + ") need, whatever its
// declared height: stacked in a flex column inside a scroll area, each list of a set keeps every
// name reachable, and the column and the scroll range follow a name added or a fill.
//
// Thread: the message thread only.
class EditableSmartFilledComponent : public SmartFilledComponent
{
public:
    static constexpr const char* kLastElementName = " + ";
    static constexpr int kNameLength = 16;

    struct LastElement
    {
        bool mShown = false;
        int mEditWidth = 100;
        juce::Colour mEditTextColour{0xFFFFFFFF};
    };

    struct Item
    {
        std::string mSet;
        std::string mName;
        bool mTicked = false;
    };

    EditableSmartFilledComponent(const std::string& name, IPresetManager* presetManager, std::string set,
                                 const Look& look, const LastElement& lastElement);
    ~EditableSmartFilledComponent() override;
    // Throws CException for "last-element" without a "set".
    static std::unique_ptr<EditableSmartFilledComponent> Create(const rapidxml::xml_node<>& node,
                                                                const std::string& name,
                                                                DeclarativeUI::SShared& shared,
                                                                IPresetManager* presetManager);

    // Empty: every set.
    const std::string& GetSet() const { return mSet; }
    bool OffersSet(const std::string& set) const { return mSet.empty() || mSet == set; }
    // A fill of the list: the options say whether the user's ticks from now on are recorded.
    void SetItems(std::vector<Item> items, FillOptions options);
    void SetItems(std::vector<Item> items) { SetItems(std::move(items), FillOptions{}); }
    const std::vector<Item>& GetItems() const { return mItems; }
    // The handler hears each tick and untick, after the chip shows it.
    void SetToggledHandler(std::function<void(const CharacteristicChange&)> handler) { mToggled = std::move(handler); }
    // What a click on the characteristic's chip does.
    void Toggle(const std::string& name);
    // Ticks or unticks the listed name as the user's own change (recorded and told to the
    // handler, as a click would); false when the list does not hold the name.
    bool SetTicked(const std::string& name, bool on);
    bool Holds(const std::string& name) const;
    // Adds the name ticked and tells the owner; the refusal's text (nothing added) otherwise.
    std::string AddName(const std::string& name);
    // Null without "last-element".
    Widgets::EditableButton* GetLastElement() const { return mLastElement.get(); }
    // The list takes the height its items need at every layout (and tells its parent's layout).
    void SetAdaptsHeightToItems(bool on);
    // The height the items and the " + " take laid out at the list's width; one row when empty.
    int GetItemsHeight() const;
    // An owner whose lists take no new names hides the " + " (on unless told otherwise).
    void SetNewNamesOffered(bool offered);

    // The last element's edit: begun (wider) or ended (its text added).
    void onSmartComponentToggleStateChanged(DeclarativeUI::SmartComponent* component) override;
    void resized() override;
    void enablementChanged() override;

protected:
    std::vector<Chip> CollectChips() const override;
    // Its own last element may take a row of its own below the chips.
    bool KeepsOwnHeight() const override { return true; }
    void OnChipPressed(const Chip& chip, const juce::ModifierKeys& mods) override;

private:
    void MakeLastElement();
    void OnLastElementToggled(bool editing);
    void PlaceLastElement();
    void FitHeightToItems();

    std::string mSet;
    std::vector<Item> mItems;
    std::function<void(const CharacteristicChange&)> mToggled;
    LastElement mLastElementSettings;
    std::unique_ptr<Widgets::EditableButton> mLastElement;
    bool mAdaptsHeight = false;
    bool mFittingHeight = false;
    bool mNewNamesOffered = true;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
