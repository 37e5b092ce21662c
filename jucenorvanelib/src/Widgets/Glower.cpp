/*
 * Paints a glow stroke around a wrapped child. The thickness arrives as a design value and is
 * rescaled when the children are loaded, so that step must come before sizes are trusted. Each
 * background paint then rebuilds the outline from the child's present bounds and corners, so no
 * geometry is cached.
 */
#include "Widgets/Glower.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NLookAndFeel.h"

#include <CException.h>
#include <XMLUtils.h>

#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

Glower::Glower(const std::string& name, float thickness, juce::Colour colour)
    : SmartComponent(name), mThickness(thickness), mColour(colour)
{
}

std::unique_ptr<Glower> Glower::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    const float thickness = XMLUtils::GetRequiredAttributeValue<float>(
        "glow-thickness", &element, style, shared.GetNumericConstants(), std::numeric_limits<float>::max(), name);
    const juce::Colour colour = LookAndFeel::NColour::GetColourFromAttribute("glow-color", &element, style, shared, name);
    return std::make_unique<Glower>(name, thickness, colour);
}

void Glower::UpdateAfterChildrenLoading()
{
    // A wrapper laid out without height keeps its design value: dividing by zero would leave the
    // glow undefined.
    if (getHeight() > 0)
    {
        // A thickness of 6 at height 120 is stored as 0.05, and GetGlowThickness later gives 12 at
        // height 240. The division assumes a design value, so this method is meant to run once per
        // wrapper.
        mThickness /= static_cast<float>(getHeight());
        mThicknessIsFraction = true;
    }
    if (GetNumChildEntries() != 1)
        NORVANE_THROW("Glower component " + getName().toStdString() + " must have only one child.");
}

DeclarativeUI::SmartComponent* Glower::GetWrapped() const
{
    // Null for no child or several, which makes the outline empty and lets painting skip the glow.
    return GetNumChildEntries() == 1 ? FindChild(GetLastChildName(), false, 1) : nullptr;
}

float Glower::GetGlowThickness() const
{
    return mThicknessIsFraction ? mThickness * static_cast<float>(getHeight()) : mThickness;
}

juce::Path Glower::GetGlowOutline() const
{
    juce::Path outline;
    const SmartComponent* child = GetWrapped();
    if (child == nullptr)
        return outline;
    const juce::Rectangle<float> area = child->getBounds().toFloat();
    const Graphics::Sides sides = child->GetRoundedCorners();
    if (sides == 0)
    {
        outline.addRectangle(area);
        return outline;
    }
    // Corner flags: 1 top, 2 bottom, 4 left, 8 right; a corner is round when either of its sides is.
    const auto round = [sides](Graphics::Sides corner) { return (sides & corner) != 0; };
    const float size = child->GetScaledCornerSize();
    // With only the top flag (1), masks 5 and 9 match while 6 and 10 do not, so just the two top
    // corners are rounded.
    outline.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), size, size, round(1 | 4),
                                round(1 | 8), round(2 | 4), round(2 | 8));
    return outline;
}

void Glower::PaintBackground(juce::Graphics& g)
{
    // The base background goes first so that the glow lies over it.
    SmartComponent::PaintBackground(g);
    const juce::Path outline = GetGlowOutline();
    if (outline.isEmpty())
        return;
    LookAndFeel::NLookAndFeel::GetInstance().StrokePathWithGlow(g, outline, mColour, 1.0f, GetGlowThickness());
}

} // namespace Norvane::JuceNorvaneLib::Widgets
