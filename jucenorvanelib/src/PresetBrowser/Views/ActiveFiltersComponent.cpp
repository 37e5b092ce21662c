#include "PresetBrowser/Views/ActiveFiltersComponent.h"

#include "PresetBrowser/Filters/SmartFilledController.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

ActiveFiltersComponent::ActiveFiltersComponent(const std::string& name, IPresetManager* presetManager,
                                               const Look& look)
    : SmartFilledComponent(name, presetManager, {}, look)
{
}

std::unique_ptr<ActiveFiltersComponent> ActiveFiltersComponent::Create(const rapidxml::xml_node<>& node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::SShared& shared,
                                                                       IPresetManager* presetManager)
{
    return std::make_unique<ActiveFiltersComponent>(name, presetManager, ReadLook(node, shared));
}

std::vector<SmartFilledComponent::Chip> ActiveFiltersComponent::CollectChips() const
{
    std::vector<Chip> chips;
    for (const std::string& filterName : FilterNames())
        if (const SmartFilledController* filter = FilterNamed(filterName))
            for (const std::string& item : filter->GetSelection())
                chips.push_back({item, {}, true, true, filterName, true});
    return chips;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
