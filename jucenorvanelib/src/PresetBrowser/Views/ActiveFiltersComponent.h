#pragma once

#include "Preset/IPresetManager.h"
#include "PresetBrowser/ActiveFiltersModel.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The chips of the active filters ("activefilterscomponent"): the entries of the browser's
// active-filter list (ActiveFiltersModel), in the order they were chosen, each with a cross when
// "cross" is above 0; a click on a chip removes that entry's filter value (a bank and a type of
// one name are two chips), and the list is queried again. With "last-element" the row ends with
// one more chip while it shows any filter; a click on it is "LastAdditionalElementClicked". The
// arrows walk the chips; Left on the first or Right on the last hands the keyboard back to the
// search bar's text, and Tab to the bar. The row binds itself as the list's view once the editor
// is built, or once the browser starts when that is later (its database locked a moment), and
// unbinds when it goes.
//
// Thread: the message thread only.
class ActiveFiltersComponent : public SmartFilledComponent,
                               public IActiveFiltersView,
                               private IPresetManager::IListener
{
public:
    // What a screen reader hears after a chip's name.
    static constexpr const char* kActiveFilterHint =
        ": Active filter, press Enter to remove it or arrow keys to navigate through other active filters.";

    ActiveFiltersComponent(const std::string& name, IPresetManager* presetManager, const Look& look);
    ~ActiveFiltersComponent() override;
    static std::unique_ptr<ActiveFiltersComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                          DeclarativeUI::SShared& shared,
                                                          IPresetManager* presetManager);

    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void ShowActiveFilters(const std::vector<std::string>& names) override;

protected:
    std::vector<Chip> CollectChips() const override;
    // Whatever the cross: a click takes the entry out.
    void ToggleChip(const Chip& chip, bool addToSelection) override;
    // A chip stands for a filter, not for a choice in this row: a click reports no selection.
    bool ReportsClicksAsSelection() const override { return false; }
    // Every chip is "on", so the row's colours are not the selection's: the names are drawn in
    // "title-text-color", under the pointer in "text-color-active"; the extra last chip in the
    // list's own text colour.
    juce::Colour ChipTextColour(const Chip& chip, ChipState state) const override;

private:
    // ---- IPresetManager::IListener: a browser that started after the row was built is bound.
    void OnPresetManagerChanged() override;
    void OnPresetLoaded() override {}
    // Becomes the view of the browser's list and shows it; false while there is no browser.
    bool BindToModel();
    // The list of the browser the editor's preset manager holds now; null without one.
    ActiveFiltersModel* Model() const;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
