/*
 * Paints the drag ring over a jack and rewrites its tooltip attribute as own text plus connection
 * note. The own text is captured once, just before the first rewrite, and each later tooltip is
 * composed from that copy.
 */
#include "Widgets/CablesKeyboards/CableJack.h"

#include "DeclarativeUI/AttributesMap.h"

#include "Widgets/CablesKeyboards/StackableCableIO.h"

#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets {

// Repaints on a change only, so the manager can set the flag on all its jacks at will.
void CableJack::SetJackHighlighted(bool on)
{
    if (mJackHighlighted == on)
        return;
    mJackHighlighted = on;
    repaint();
}

std::string CableJack::GetOwnTooltip() const
{
    // Until a first note is set the attribute still holds the jack's own text, so it is read
    // directly.
    if (mOwnTooltip.has_value())
        return *mOwnTooltip;
    return std::string(static_cast<std::string_view>(GetAttributesMap().GetAttributeAccessor("tooltip").getter(*this)));
}

void CableJack::SetConnectionNote(const std::string& note)
{
    if (note == mNote && mOwnTooltip.has_value())
        return;
    auto& tooltip = GetAttributesMap().GetAttributeAccessor("tooltip");
    // Must come before the setter below: captured later, the text would already contain a note,
    // and notes would pile up.
    if (!mOwnTooltip.has_value())
        mOwnTooltip = std::string(static_cast<std::string_view>(tooltip.getter(*this)));
    mNote = note;
    const std::string text = note.empty() ? *mOwnTooltip : mOwnTooltip->empty() ? note : *mOwnTooltip + ": " + note;
    tooltip.setter(*this, DeclarativeUI::AttributeValue(text));
}

void CableJack::PaintBackground(juce::Graphics& g)
{
    // The ring is painted second so that it lies over the jack's background.
    SmartComponent::PaintBackground(g);
    if (mJackHighlighted)
        IStackableCableIO::PaintRingShape(g, getWidth(), getHeight(), mRingColour, false);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
