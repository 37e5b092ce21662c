#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The strip over a rack row that holds the modules standing in none of its positions: a chip per
// module, with a plug in its cable's colour for each connection that has a jack in the module, so
// that a connection between two modules out of the rack is in sight too. Hovering a chip names its
// connections (the tooltip, which the value line shows); a click on it asks the row for the menu
// that places the module. A chip can be pointed out (ringed) for a user who came looking for it.
//
// Thread: the message thread only.
class ModuleTray final : public DeclarativeUI::SmartComponent
{
public:
    struct Chip
    {
        int mModule = -1;
        std::string mName;
        // One plug per connection end in the module, in the cable's colour.
        std::vector<std::uint32_t> mPlugs;
        // The chip's tooltip.
        std::string mNote;

        bool operator==(const Chip&) const = default;
    };

    struct Look
    {
        juce::Colour mChip{0xFF3A4048};
        juce::Colour mText{0xFFCFD8DC};
        juce::Colour mPointed{0xFF4FC3F7};
        float mFontSize = 10.0f;
    };

    // At most this many plugs are drawn on a chip; a note says how many more it holds.
    static constexpr std::size_t kMaxPlugs = 8;

    ModuleTray(const std::string& name, const Look& look, std::function<void(int module)> onChoose);

    void SetChips(std::vector<Chip> chips);
    const std::vector<Chip>& GetChips() const { return mChips; }
    // The chip's area in the tray, empty for none.
    juce::Rectangle<int> ChipArea(std::size_t chip) const;
    // Where the chip's n-th plug is drawn.
    juce::Point<int> PlugCentre(std::size_t chip, std::size_t plug) const;
    int ChipAt(juce::Point<int> point) const;

    // Rings the chip of the module until the pointer has passed over the tray, or another is pointed out.
    void PointOut(int module);
    int GetPointedModule() const { return mPointed; }
    void SetFontScale(float scale);

    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    void Layout();
    float FontSize() const { return mLook.mFontSize * mFontScale; }
    int PlugSize() const;
    void ShowNoteAt(juce::Point<int> point);

    Look mLook;
    std::function<void(int)> mOnChoose;
    std::vector<Chip> mChips;
    std::vector<juce::Rectangle<int>> mAreas;
    int mCaptionWidth = 0;
    int mPointed = -1;
    float mFontScale = 1.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
