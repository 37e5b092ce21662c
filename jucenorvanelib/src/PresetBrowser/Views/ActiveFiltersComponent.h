#pragma once

#include "PresetBrowser/Views/SmartFilledComponent.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The chips of the active filters ("activefilterscomponent"): every item selected in the banks,
// types, subtypes, characteristics and designers filters, each with a cross when "cross" is above 0;
// a click on a chip removes that filter (the chip's own: a bank and a type of one name are two
// chips), and the list is queried again. With "last-element" the row ends with one more chip while
// it shows any filter; a click on it is "LastAdditionalElementClicked". The arrows walk the chips; Left on the first or Right on
// the last hands the keyboard back to the search bar's text, and Tab to the bar.
//
// Thread: the message thread only.
class ActiveFiltersComponent : public SmartFilledComponent
{
public:
    ActiveFiltersComponent(const std::string& name, IPresetManager* presetManager, const Look& look);
    static std::unique_ptr<ActiveFiltersComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                          DeclarativeUI::SShared& shared,
                                                          IPresetManager* presetManager);

    bool keyPressed(const juce::KeyPress& key) override;

protected:
    std::vector<Chip> CollectChips() const override;
    // Whatever the cross: a click takes the filter out.
    void ToggleChip(const Chip& chip, bool addToSelection) override;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
