#include "PresetBrowser/Views/SmartFilledComponent.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/ViewGuard.h"

#include <CException.h>
#include <XMLUtils.h>

#include <map>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

using FilterOf = SmartFilledController& (*)(PresetBrowserController&);

const std::map<std::string, FilterOf>& Filters()
{
    static const std::map<std::string, FilterOf> filters = {
        {"banks", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetBanksFilter(); }},
        {"types", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetTypesFilter(); }},
        {"subtypes", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetSubtypesFilter(); }},
        {"characteristics",
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetCharacteristicsFilter(); }},
        {"designers", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetDesignersFilter(); }},
        {"soundbanks", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetSoundBanksFilter(); }},
    };
    return filters;
}

} // namespace

SmartFilledComponent::SmartFilledComponent(const std::string& name, IPresetManager* presetManager, std::string filter,
                                           const Look& look)
    : SimpleFilledComponent(name, look), mPresetManager(presetManager), mFilter(std::move(filter))
{
}

const std::vector<std::string>& SmartFilledComponent::FilterNames()
{
    // A subtype chosen in the types panel is a filter of its own: its chip follows its type's.
    static const std::vector<std::string> names = {"banks", "types", "subtypes", "characteristics", "designers"};
    return names;
}

bool SmartFilledComponent::IsKnownFilter(const std::string& filter)
{
    return Filters().count(filter) != 0;
}

std::unique_ptr<SmartFilledComponent> SmartFilledComponent::Create(const rapidxml::xml_node<>& node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared,
                                                                   IPresetManager* presetManager)
{
    return std::make_unique<SmartFilledComponent>(name, presetManager, ReadFilter(node, name, shared),
                                                  ReadLook(node, shared));
}

std::string SmartFilledComponent::ReadFilter(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const std::string filter = XMLUtils::GetStringAttribute(shared, "filter", &node, shared.GetStyleOf(&node), "");
    if (!IsKnownFilter(filter))
        throw CException("[SmartFilledComponent] " + name + ": unknown filter \"" + filter
                             + "\" (banks, types, subtypes, characteristics, designers or soundbanks)",
                         "SmartFilledComponent", __LINE__);
    return filter;
}

void SmartFilledComponent::SelectDefault(const std::string& name)
{
    SmartFilledController* filter = FilterNamed(mFilter);
    if (filter == nullptr)
        return SimpleFilledComponent::SelectDefault(name);
    filter->SetSelectedItems({name}, true);
    Refresh();
    NotifyChanged();
}

void SmartFilledComponent::ClearSelection(ClearOptions options)
{
    SmartFilledController* filter = IsBound() ? FilterNamed(mFilter) : nullptr;
    if (filter == nullptr)
        return SimpleFilledComponent::ClearSelection(options);
    filter->ClearSelection(options.mRefilter);
    Refresh();
}

bool SmartFilledComponent::ShowsOnlySelected() const
{
    const SmartFilledController* filter = IsBound() ? FilterNamed(mFilter) : nullptr;
    return filter != nullptr && !filter->IsEnabled();
}

SmartFilledController* SmartFilledComponent::FilterNamed(const std::string& filter) const
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    const auto found = Filters().find(filter);
    return browser == nullptr || found == Filters().end() ? nullptr : &found->second(*browser);
}

std::vector<SmartFilledComponent::Chip> SmartFilledComponent::CollectChips() const
{
    if (!IsBound())
        return SimpleFilledComponent::CollectChips();
    std::vector<Chip> chips;
    if (const SmartFilledController* filter = FilterNamed(mFilter))
    {
        const std::set<std::string>& selected = filter->GetSelection();
        const std::set<std::string>& matching = filter->GetMatching();
        for (const std::string& item : filter->GetItems())
            chips.push_back({item, {}, selected.count(item) != 0, matching.empty() || matching.count(item) != 0,
                             mFilter, false});
    }
    AppendLastElement(chips);
    return chips;
}

void SmartFilledComponent::ToggleChip(const Chip& chip, bool addToSelection)
{
    if (!IsBound() && chip.mFilter.empty())
    {
        SimpleFilledComponent::ToggleChip(chip, addToSelection);
        return;
    }
    SmartFilledController* filter = FilterNamed(chip.mFilter.empty() ? mFilter : chip.mFilter);
    if (filter == nullptr)
        return;
    if (chip.mRemovable)
        RemoveFromFilter(chip);
    else
        filter->ToggleItem(chip.mName, addToSelection, true, true);
}

void SmartFilledComponent::RemoveFromFilter(const Chip& chip)
{
    SmartFilledController* filter = FilterNamed(chip.mFilter.empty() ? mFilter : chip.mFilter);
    // Off whatever the selection mode: toggling a selected item removes it.
    if (filter != nullptr && filter->GetSelection().count(chip.mName) != 0)
        filter->ToggleItem(chip.mName, true, true, true);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
