#include "PresetBrowser/Views/ActiveFiltersComponent.h"

#include "PresetBrowser/Filters/SmartFilledController.h"
#include "PresetBrowser/IBrowserPage.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/ViewGuard.h"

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

bool ActiveFiltersComponent::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool plain = !key.getModifiers().isAnyModifierKeyDown();
    const std::optional<std::size_t> focused = GetFocusedChip();
    const bool leavesFirst = plain && code == juce::KeyPress::leftKey && focused == 0u;
    const bool leavesLast = plain && code == juce::KeyPress::rightKey && focused && *focused + 1 == GetChips().size();
    // Tab goes back whatever the modifiers: Shift+Tab too.
    if (code != juce::KeyPress::tabKey && !leavesFirst && !leavesLast)
        return SmartFilledComponent::keyPressed(key);
    RunUserAction("ActiveFiltersComponent key", this, [&] {
        if (PresetBrowserController* browser = FindBrowser(GetPresetManager()))
            if (IBrowserPage* page = browser->GetAttachedPage())
                page->ReturnToSearchBar(code != juce::KeyPress::tabKey);
    });
    return true;
}

std::vector<SmartFilledComponent::Chip> ActiveFiltersComponent::CollectChips() const
{
    std::vector<Chip> chips;
    for (const std::string& filterName : FilterNames())
        if (const SmartFilledController* filter = FilterNamed(filterName))
            for (const std::string& item : filter->GetSelection())
                chips.push_back({item, {}, true, true, filterName, GetLook().mLayout.mCross});
    // Alone, the extra chip would stand for a filter that is not there.
    if (!chips.empty())
        AppendLastElement(chips);
    return chips;
}

void ActiveFiltersComponent::ToggleChip(const Chip& chip, bool /*addToSelection*/)
{
    RemoveFromFilter(chip);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
