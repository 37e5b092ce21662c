#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// One main-list entry of a combobox menu with "uses-icon": a widget drawn with the combobox's
// looks inside the toolkit's custom-item wrapper. The entry of the current value keeps its fill;
// the others show the hover fill only while the wrapper is highlighted.
//
// Thread: the message thread only.
class ComboboxIconItem : public DeclarativeUI::SmartComponent
{
public:
    explicit ComboboxIconItem(const std::string& name);
    ~ComboboxIconItem() override;

    void SetCurrent(bool current) { mIsCurrent = current; }
    // The fill while highlighted (0x00FFFFFF: none, nothing shows); the item repaints on mouse
    // activity exactly when one is given.
    void SetHoverFill(juce::Colour colour);
    bool IsCurrent() const { return mIsCurrent; }
    // The colour the background is filled with in the wrapper's present state.
    juce::Colour GetFillColour() const;
    void PaintBackground(juce::Graphics& g) override;

private:
    bool IsHighlighted() const;

    bool mIsCurrent = false;
    juce::Colour mHoverFill{0x00FFFFFFu};
};

} // namespace Norvane::JuceNorvaneLib::Widgets
