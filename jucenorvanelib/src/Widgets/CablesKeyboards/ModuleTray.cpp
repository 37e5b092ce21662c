/*
 * Shows a caption followed by a row of chips and turns pointer positions into chips. Layout turns
 * the chips, the font scale and the height into one area per chip, index for index, and painting,
 * hit testing and plug positions all read those areas. Whatever changes one of these inputs
 * therefore has to run Layout before the next paint or mouse event. Hovering swaps the tooltip
 * text, and a click hands the chip's module to the callback.
 */
#include "Widgets/CablesKeyboards/ModuleTray.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/CablesKeyboards/CablePlugs.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kCaption = "Out of the rack:";
constexpr const char* kTrayNote = "Modules out of the rack: a click on one places it in a slot";
constexpr float kPadding = 6.0f;
constexpr float kGap = 6.0f;

} // namespace

ModuleTray::ModuleTray(const std::string& name, const Look& look, std::function<void(int)> onChoose)
    : SmartComponent(name), mLook(look), mOnChoose(std::move(onChoose))
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    GetAttributesMap().GetAttributeAccessor("tooltip").setter(*this, DeclarativeUI::AttributeValue(std::string(kTrayNote)));
}

void ModuleTray::SetChips(std::vector<Chip> chips)
{
    // Chips compare by module, name, plugs and note, so an unchanged list costs neither a layout
    // nor a repaint.
    if (chips == mChips)
        return;
    mChips = std::move(chips);
    // The ring goes by module and not by chip index, so it survives a reordering; it is dropped
    // once its module has no chip left.
    if (std::none_of(mChips.begin(), mChips.end(), [this](const Chip& c) { return c.mModule == mPointed; }))
        mPointed = -1;
    Layout();
    repaint();
}

void ModuleTray::SetFontScale(float scale)
{
    mFontScale = scale;
    Layout();
    repaint();
}

void ModuleTray::PointOut(int module)
{
    mPointed = module;
    repaint();
}

int ModuleTray::PlugSize() const
{
    // Four pixels are left free above and below: a tray 24 high has plugs of 16, and a very low
    // one still gets 4.
    return std::max(4, getHeight() - 8);
}

void ModuleTray::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The areas and the plug size follow from the height, so each new layout of the component
    // computes them again.
    Layout();
}

void ModuleTray::Layout()
{
    const juce::Font font(FontSize());
    const float scale = mFontScale;
    mCaptionWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(kCaption) + 2.0f * kPadding * scale));
    // Rebuilt from nothing in the order of mChips, because a chip and its area share an index.
    mAreas.clear();
    float x = static_cast<float>(mCaptionWidth);
    const int plug = PlugSize();
    for (const Chip& chip : mChips)
    {
        const std::size_t plugs = std::min(chip.mPlugs.size(), kMaxPlugs);
        float width = font.getStringWidthFloat(juce::String::fromUTF8(chip.mName.c_str())) + 2.0f * kPadding * scale;
        // With plugs of 16 at scale 1, three connections add 3 * 18 + 3 = 57 to the width of the
        // name and its padding. PlugCentre counts back from the right edge with the same numbers,
        // so the two must change together.
        if (plugs > 0)
            width += static_cast<float>(plugs) * static_cast<float>(plug + 2) + kPadding * scale / 2.0f;
        if (chip.mPlugs.size() > kMaxPlugs)
            width += font.getStringWidthFloat("+") + 4.0f;
        // x keeps its fraction from chip to chip, so rounding does not add up along the row; the
        // left edge rounds down and the right one up, so that a chip is not narrower than its
        // content.
        const int left = static_cast<int>(x);
        const int right = static_cast<int>(std::ceil(x + width));
        mAreas.emplace_back(left, 1, right - left, std::max(0, getHeight() - 2));
        x += width + kGap * scale;
    }
}

juce::Rectangle<int> ModuleTray::ChipArea(std::size_t chip) const
{
    return chip < mAreas.size() ? mAreas[chip] : juce::Rectangle<int>();
}

juce::Point<int> ModuleTray::PlugCentre(std::size_t chip, std::size_t plug) const
{
    const juce::Rectangle<int> area = ChipArea(chip);
    const int size = PlugSize();
    // The plugs close the chip, after its name.
    const std::size_t shown = std::min(mChips[chip].mPlugs.size(), kMaxPlugs);
    const int extra = mChips[chip].mPlugs.size() > kMaxPlugs
                          ? static_cast<int>(juce::Font(FontSize()).getStringWidthFloat("+") + 4.0f)
                          : 0;
    const int first = area.getRight() - static_cast<int>(kPadding * mFontScale / 2.0f) - extra
                      - static_cast<int>(shown) * (size + 2);
    // An area ending at 200 with three plugs of 16 at scale 1 starts them at 200 - 3 - 54 = 143,
    // so the centres lie at 152, 170 and 188.
    return {first + static_cast<int>(plug) * (size + 2) + 1 + size / 2, area.getCentreY()};
}

int ModuleTray::ChipAt(juce::Point<int> point) const
{
    // The caption and the gaps between chips belong to no area and give -1.
    for (std::size_t i = 0; i < mAreas.size(); ++i)
        if (mAreas[i].contains(point))
            return static_cast<int>(i);
    return -1;
}

void ModuleTray::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const juce::Font font(FontSize());
    g.setFont(font);
    g.setColour(mLook.mText.withMultipliedAlpha(0.6f));
    g.drawText(kCaption, juce::Rectangle<int>(0, 0, mCaptionWidth, getHeight()).reduced(static_cast<int>(kPadding * mFontScale), 0),
               juce::Justification::centredLeft, false);
    const int plugSize = PlugSize();
    for (std::size_t i = 0; i < mChips.size() && i < mAreas.size(); ++i)
    {
        const Chip& chip = mChips[i];
        const juce::Rectangle<float> area = mAreas[i].toFloat();
        g.setColour(mLook.mChip);
        g.fillRoundedRectangle(area, 3.0f);
        if (chip.mModule == mPointed)
        {
            g.setColour(mLook.mPointed);
            g.drawRoundedRectangle(area.reduced(1.0f), 3.0f, 2.0f);
        }
        // A module with no connection is named faintly: nothing of the patch is in it.
        g.setColour(chip.mPlugs.empty() ? mLook.mText.withMultipliedAlpha(0.55f) : mLook.mText);
        g.drawText(juce::String::fromUTF8(chip.mName.c_str()),
                   mAreas[i].withTrimmedLeft(static_cast<int>(kPadding * mFontScale)), juce::Justification::centredLeft,
                   false);
        const std::size_t shown = std::min(chip.mPlugs.size(), kMaxPlugs);
        for (std::size_t p = 0; p < shown; ++p)
            CablePlugs::PaintPlug(g, CablePlugs::Plug{PlugCentre(i, p), std::max(1, plugSize - 6), chip.mPlugs[p]});
        if (chip.mPlugs.size() > kMaxPlugs)
        {
            g.setColour(mLook.mText);
            g.drawText("+", mAreas[i].withTrimmedRight(static_cast<int>(kPadding * mFontScale) / 2),
                       juce::Justification::centredRight, false);
        }
    }
}

void ModuleTray::ShowNoteAt(juce::Point<int> point)
{
    const int chip = ChipAt(point);
    // Off the chips the tooltip goes back to the general note about the tray.
    const std::string note = chip >= 0 ? mChips[static_cast<std::size_t>(chip)].mNote : std::string(kTrayNote);
    auto& tooltip = GetAttributesMap().GetAttributeAccessor("tooltip");
    // This runs on every pointer move, so the attribute is written only when its text differs.
    if (std::string(static_cast<std::string_view>(tooltip.getter(*this))) != note)
        tooltip.setter(*this, DeclarativeUI::AttributeValue(note));
}

void ModuleTray::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    DeclarativeUI::GuiBorder::Run("ModuleTray::mouseMove", [&] { ShowNoteAt(e.getPosition()); });
}

void ModuleTray::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    // Found: the ring has done its work.
    if (mPointed != -1)
        PointOut(-1);
}

void ModuleTray::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    DeclarativeUI::GuiBorder::Run("ModuleTray::mouseUp", [&] {
        const int chip = ChipAt(e.getPosition());
        // The callback takes the module's index, which need not be the chip's position in the
        // tray.
        if (e.mouseWasClicked() && chip >= 0 && mOnChoose)
            mOnChoose(mChips[static_cast<std::size_t>(chip)].mModule);
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
