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
        {"soundbanks", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetSoundBanksFilter(); }},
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
    setWantsKeyboardFocus(true);
}

const std::vector<std::string>& SmartFilledComponent::FilterNames()
{
    static const std::vector<std::string> names = {"banks", "types", "characteristics", "designers"};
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
    const std::string filter = XMLUtils::GetStringAttribute(shared, "filter", &node, shared.GetStyleOf(&node), "");
    if (!IsKnownFilter(filter))
        throw CException("[SmartFilledComponent] " + name + ": unknown filter \"" + filter
                             + "\" (banks, types, characteristics, designers or soundbanks)",
                         "SmartFilledComponent", __LINE__);
    return std::make_unique<SmartFilledComponent>(name, presetManager, filter, ReadLook(node, shared));
}

SmartFilledComponent::Look SmartFilledComponent::ReadLook(const rapidxml::xml_node<>& node,
                                                          DeclarativeUI::SShared& shared)
{
    Look look;
    look.mText = ReadColour(shared, node, "text-color", look.mText);
    look.mChip = ReadColour(shared, node, "item-color", look.mChip);
    look.mActiveChip = ReadColour(shared, node, "item-active-color", look.mActiveChip);
    return look;
}

SmartFilledController* SmartFilledComponent::FilterNamed(const std::string& filter) const
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    const auto found = Filters().find(filter);
    return browser == nullptr || found == Filters().end() ? nullptr : &found->second(*browser);
}

std::vector<SmartFilledComponent::Chip> SmartFilledComponent::CollectChips() const
{
    std::vector<Chip> chips;
    if (const SmartFilledController* filter = FilterNamed(mFilter))
    {
        const std::set<std::string>& selected = filter->GetSelection();
        const std::set<std::string>& matching = filter->GetMatching();
        for (const std::string& item : filter->GetItems())
            chips.push_back({item, {}, selected.count(item) != 0, matching.empty() || matching.count(item) != 0,
                             mFilter, false});
    }
    return chips;
}

void SmartFilledComponent::Refresh()
{
    mChips = CollectChips();
    // A fill keeps the keyboard's place, within the items there are now.
    if (mFocusedChip && *mFocusedChip >= mChips.size())
        mFocusedChip = mChips.empty() ? std::nullopt : std::optional<std::size_t>(mChips.size() - 1);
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
        const int cross = chip.mRemovable ? mLook.mChipHeight / 2 + mLook.mGap : 0;
        const int width = font.getStringWidth(juce::String::fromUTF8(chip.mName.c_str())) + 2 * mLook.mGap + 4 + cross;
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
        juce::Rectangle<int> text = chip.mBounds;
        if (chip.mRemovable)
        {
            // The cross that removes the filter, at the chip's right end.
            const juce::Rectangle<float> cross = text.removeFromRight(mLook.mChipHeight / 2 + mLook.mGap)
                                                     .toFloat()
                                                     .withSizeKeepingCentre(mLook.mChipHeight * 0.3f,
                                                                            mLook.mChipHeight * 0.3f);
            g.drawLine({cross.getTopLeft(), cross.getBottomRight()}, 1.5f);
            g.drawLine({cross.getTopRight(), cross.getBottomLeft()}, 1.5f);
        }
        g.drawText(juce::String::fromUTF8(chip.mName.c_str()), text, juce::Justification::centred, true);
    }
    PaintKeyboardFocus(g);
}

const SmartFilledComponent::Chip* SmartFilledComponent::ChipAt(juce::Point<int> position) const
{
    for (const Chip& chip : mChips)
        if (chip.mBounds.contains(position))
            return &chip;
    return nullptr;
}

void SmartFilledComponent::mouseUp(const juce::MouseEvent& e)
{
    RunUserAction("SmartFilledComponent click", this, [&] {
        // A copy: the click may refresh the chips.
        if (const Chip* chip = ChipAt(e.getPosition()))
            OnChipMouseUp(Chip(*chip), e.mods);
    });
}

void SmartFilledComponent::OnChipMouseUp(const Chip& chip, const juce::ModifierKeys& mods)
{
    ClickChip(chip, mods.isCommandDown());
}

void SmartFilledComponent::ClickItem(const std::string& item, bool addToSelection)
{
    ClickChip({item, {}, false, true, mFilter, false}, addToSelection);
}

void SmartFilledComponent::ClickChip(const Chip& chip, bool addToSelection)
{
    SmartFilledController* filter = FilterNamed(chip.mFilter);
    if (filter == nullptr)
        return;
    if (chip.mRemovable)
    {
        // Off whatever the selection mode: toggling a selected item removes it.
        if (filter->GetSelection().count(chip.mName) != 0)
            filter->ToggleItem(chip.mName, true, true, true);
    }
    else
        filter->ToggleItem(chip.mName, addToSelection, true, true);
    Refresh();
    NotifyChanged();
}

void SmartFilledComponent::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    InitPopups(context);
    Refresh();
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
