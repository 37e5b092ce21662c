#pragma once

#include "PresetBrowser/Views/PresetSelectionInfo.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The characteristics the details panel edits ("editablesmartfilledcomponent"): one chip per
// characteristic its owner offers, the ones the shown presets carry drawn active. A click ticks or
// unticks one and tells the owner, which saves it into the presets. "set" names the one
// characteristics set the list offers ("Styles", "Genres", "Characteristics"); without it the list
// offers every set's names. "text-fontsize", "item-height" and "item-gap" size the chips. A
// disabled list takes no clicks.
//
// Thread: the message thread only.
class EditableSmartFilledComponent : public SmartFilledComponent
{
public:
    struct Item
    {
        std::string mSet;
        std::string mName;
        bool mTicked = false;
    };

    EditableSmartFilledComponent(const std::string& name, IPresetManager* presetManager, std::string set,
                                 const Look& look);
    static std::unique_ptr<EditableSmartFilledComponent> Create(const rapidxml::xml_node<>& node,
                                                                const std::string& name,
                                                                DeclarativeUI::SShared& shared,
                                                                IPresetManager* presetManager);

    // Empty: every set.
    const std::string& GetSet() const { return mSet; }
    bool OffersSet(const std::string& set) const { return mSet.empty() || mSet == set; }
    void SetItems(std::vector<Item> items);
    const std::vector<Item>& GetItems() const { return mItems; }
    // The handler hears each tick and untick, after the chip shows it.
    void SetToggledHandler(std::function<void(const CharacteristicChange&)> handler) { mToggled = std::move(handler); }
    // What a click on the characteristic's chip does.
    void Toggle(const std::string& name);

protected:
    std::vector<Chip> CollectChips() const override;
    void OnChipMouseUp(const Chip& chip, const juce::ModifierKeys& mods) override;

private:
    std::string mSet;
    std::vector<Item> mItems;
    std::function<void(const CharacteristicChange&)> mToggled;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
