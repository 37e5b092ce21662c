#pragma once

#include "PresetBrowser/Views/SimpleFilledComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
class SmartFilledController;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

// A filter panel of the preset browser ("smartfilledcomponent"): the list of SimpleFilledComponent
// bound to one of the browser's filters ("filter": banks, types, subtypes, characteristics,
// designers, or soundbanks, the banks of the sound-banks page). The items and the selection are
// read from the filter each time the panel is refreshed, so the panel lists what the database
// holds. A click selects an item (Ctrl adds it to the selection), a click on a selected one
// removes it; items the other filters leave without results are drawn dimmed. Drawing, keys and
// signals are the list's. Kinds made without a filter (empty) work as the unbound list.
//
// Thread: the message thread only.
class SmartFilledComponent : public SimpleFilledComponent
{
public:
    SmartFilledComponent(const std::string& name, IPresetManager* presetManager, std::string filter, const Look& look);
    ~SmartFilledComponent() override = default;
    // Throws CException for an unknown "filter".
    static std::unique_ptr<SmartFilledComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                        DeclarativeUI::SShared& shared, IPresetManager* presetManager);
    // The "filter" of a node; throws CException for an unknown one.
    static std::string ReadFilter(const rapidxml::xml_node<>& node, const std::string& name,
                                  DeclarativeUI::SShared& shared);
    static bool IsKnownFilter(const std::string& filter);
    // The filters a panel may show, in the order the active filters list them.
    static const std::vector<std::string>& FilterNames();
    bool IsBound() const { return !mFilter.empty(); }
    // Bound: the filter's selection is cleared (with refilter the browser's query runs again).
    void ClearSelection(ClearOptions options) override;

protected:
    // The panel's own filter's items here.
    std::vector<Chip> CollectChips() const override;
    // The filter's answer to the click: a plain click replaces its selection, Ctrl adds; a removable
    // chip leaves the selection.
    void ToggleChip(const Chip& chip, bool addToSelection) override;
    SmartFilledController* FilterNamed(const std::string& filter) const;
    // The chip's item leaves its filter's selection (the chip's filter, else the panel's).
    void RemoveFromFilter(const Chip& chip);
    // The filter's selection becomes the named item, the browser told.
    void SelectDefault(const std::string& name) override;
    // The filter is switched off: only what it has selected shows.
    bool ShowsOnlySelected() const override;
    IPresetManager* GetPresetManager() const { return mPresetManager; }
    const std::string& GetFilter() const { return mFilter; }

private:
    IPresetManager* mPresetManager;
    std::string mFilter;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
