#include "PresetBrowser/Views/EditableSmartFilledComponent.h"

#include "DeclarativeUI/Builder/SShared.h"

#include <XMLUtils.h>

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Browser::Views {

EditableSmartFilledComponent::EditableSmartFilledComponent(const std::string& name, IPresetManager* presetManager,
                                                           std::string set, const Look& look)
    : SmartFilledComponent(name, presetManager, {}, look), mSet(std::move(set))
{
}

std::unique_ptr<EditableSmartFilledComponent> EditableSmartFilledComponent::Create(const rapidxml::xml_node<>& node,
                                                                                   const std::string& name,
                                                                                   DeclarativeUI::SShared& shared,
                                                                                   IPresetManager* presetManager)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    Look look = ReadLook(node, shared);
    // A details panel is small: its lists may draw smaller chips than the filter panels.
    const auto number = [&](const char* attribute, float fallback) {
        const std::string text = XMLUtils::GetStringAttribute(shared, attribute, &node, style, "");
        return text.empty() ? fallback : juce::String(text).getFloatValue();
    };
    look.mFontSize = number("text-fontsize", look.mFontSize);
    look.mChipHeight = static_cast<int>(number("item-height", static_cast<float>(look.mChipHeight)));
    look.mGap = static_cast<int>(number("item-gap", static_cast<float>(look.mGap)));
    return std::make_unique<EditableSmartFilledComponent>(
        name, presetManager, XMLUtils::GetStringAttribute(shared, "set", &node, style, ""), look);
}

void EditableSmartFilledComponent::SetItems(std::vector<Item> items)
{
    mItems = std::move(items);
    Refresh();
}

std::vector<SmartFilledComponent::Chip> EditableSmartFilledComponent::CollectChips() const
{
    std::vector<Chip> chips;
    for (const Item& item : mItems)
        chips.push_back({item.mName, {}, item.mTicked, true, item.mSet, false});
    return chips;
}

void EditableSmartFilledComponent::OnChipMouseUp(const Chip& chip, const juce::ModifierKeys&)
{
    Toggle(chip.mName);
}

void EditableSmartFilledComponent::Toggle(const std::string& name)
{
    if (!isEnabled())
        return;
    const auto item = std::find_if(mItems.begin(), mItems.end(), [&](const Item& i) { return i.mName == name; });
    if (item == mItems.end())
        return;
    item->mTicked = !item->mTicked;
    const CharacteristicChange change{item->mSet, item->mName, item->mTicked};
    Refresh();
    if (mToggled)
        mToggled(change);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
