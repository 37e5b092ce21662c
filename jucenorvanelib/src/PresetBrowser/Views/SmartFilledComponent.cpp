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
        {"characteristics",
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetCharacteristicsFilter(); }},
        {"designers", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetDesignersFilter(); }},
    };
    return filters;
}

juce::Colour ReadColour(DeclarativeUI::SShared& shared, const rapidxml::xml_node<>& node, const char* name,
                        juce::Colour fallback)
{
    const std::string text = XMLUtils::GetStringAttribute(shared, name, &node, shared.GetStyleOf(&node), "");
    return text.empty() ? fallback : juce::Colour::fromString(juce::String(text));
}

} // namespace

SmartFilledComponent::SmartFilledComponent(const std::string& name, IPresetManager* presetManager, std::string filter,
                                           const Look& look)
    : SmartComponent(name), mPresetManager(presetManager), mFilter(std::move(filter)), mLook(look)
{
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
    const std::string filter = XMLUtils::GetStringAttribute(shared, "filter", &node, shared.GetStyleOf(&node), "");
    if (!IsKnownFilter(filter))
        throw CException("[SmartFilledComponent] " + name + ": unknown filter \"" + filter
                             + "\" (banks, types, characteristics or designers)",
                         "SmartFilledComponent", __LINE__);
    Look look;
    look.mText = ReadColour(shared, node, "text-color", look.mText);
    look.mChip = ReadColour(shared, node, "item-color", look.mChip);
    look.mActiveChip = ReadColour(shared, node, "item-active-color", look.mActiveChip);
    return std::make_unique<SmartFilledComponent>(name, presetManager, filter, look);
}

SmartFilledController* SmartFilledComponent::Filter() const
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    return browser == nullptr ? nullptr : &Filters().at(mFilter)(*browser);
}

void SmartFilledComponent::Refresh()
{
    mChips.clear();
    if (const SmartFilledController* filter = Filter())
    {
        const std::set<std::string>& selected = filter->GetSelection();
        const std::set<std::string>& matching = filter->GetMatching();
        for (const std::string& item : filter->GetItems())
            mChips.push_back({item, {}, selected.count(item) != 0, matching.empty() || matching.count(item) != 0});
    }
    resized();
    repaint();
}

void SmartFilledComponent::resized()
{
    const juce::Font font(mLook.mFontSize);
    int x = 0;
    int y = 0;
    for (Chip& chip : mChips)
    {
        const int width = font.getStringWidth(juce::String::fromUTF8(chip.mName.c_str())) + 2 * mLook.mGap + 4;
        if (x > 0 && x + width > getWidth())
        {
            x = 0;
            y += mLook.mChipHeight + mLook.mGap;
        }
        chip.mBounds = {x, y, width, mLook.mChipHeight};
        x += width + mLook.mGap;
    }
}

void SmartFilledComponent::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    g.setFont(mLook.mFontSize);
    for (const Chip& chip : mChips)
    {
        const float alpha = chip.mMatching ? 1.0f : 0.4f;
        g.setColour((chip.mSelected ? mLook.mActiveChip : mLook.mChip).withMultipliedAlpha(alpha));
        g.fillRoundedRectangle(chip.mBounds.toFloat(), 4.0f);
        g.setColour(mLook.mText.withMultipliedAlpha(alpha));
        g.drawText(juce::String::fromUTF8(chip.mName.c_str()), chip.mBounds, juce::Justification::centred, true);
    }
}

void SmartFilledComponent::mouseUp(const juce::MouseEvent& e)
{
    RunUserAction("SmartFilledComponent click", this, [&] {
        for (const Chip& chip : mChips)
            if (chip.mBounds.contains(e.getPosition()))
            {
                ClickItem(chip.mName, e.mods.isCommandDown());
                return;
            }
    });
}

void SmartFilledComponent::ClickItem(const std::string& item, bool addToSelection)
{
    SmartFilledController* filter = Filter();
    if (filter == nullptr)
        return;
    filter->ToggleItem(item, addToSelection, true, true);
    Refresh();
    if (mChanged)
        mChanged();
}

void SmartFilledComponent::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    InitPopups(context);
    Refresh();
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
