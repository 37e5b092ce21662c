/*
 * Draws one menu entry as a flat fill with optional text over it, and picks the fill at paint time
 * from its own current mark and from the highlight state its parent component reports.
 */
#include "Widgets/ComboboxIconItem.h"

#include "Graphics/ShapeRecord.h"

namespace Norvane::JuceNorvaneLib::Widgets {

ComboboxIconItem::ComboboxIconItem(const std::string& name) : SmartComponent(name) {}

ComboboxIconItem::~ComboboxIconItem() = default;

void ComboboxIconItem::SetHoverFill(juce::Colour colour)
{
    mHoverFill = colour;
    SetHoverColour(colour);
}

bool ComboboxIconItem::IsHighlighted() const
{
    // The highlight is the wrapper's, not the item's own hover state, so an item with no parent or
    // another kind of parent reads as not highlighted.
    const auto* wrapper = dynamic_cast<const juce::PopupMenu::CustomComponent*>(getParentComponent());
    return wrapper != nullptr && wrapper->isItemHighlighted();
}

juce::Colour ComboboxIconItem::GetFillColour() const
{
    if (!IsHighlighted() || mIsCurrent)
        return GetBackground().GetColour();
    // Unset hover fill: transparent white, so nothing shows.
    return mHoverFill;
}

void ComboboxIconItem::PaintBackground(juce::Graphics& g)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    g.setColour(GetFillColour());
    g.fillRect(area);
    SetBounds(area);
    if (GetTextDisplay() && !GetTextPart().IsInvisible())
        GetTextPart().Draw(g);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
