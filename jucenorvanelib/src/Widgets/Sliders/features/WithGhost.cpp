/*
 * Paints a translucent span between the slider's current value and its ghost value. The colour
 * comes from the description and can be changed through the attribute map. The ghost value itself
 * is held by the slider, so a change to it only requests a repaint, and the next paint reads both
 * values afresh.
 */
#include "Widgets/Sliders/features/WithGhost.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

void WithGhost::SetAttributes(const rapidxml::xml_node<>* node, const std::string&, DeclarativeUI::SShared& shared,
                              const DeclarativeUI::SParameterAttribute&)
{
    mGhostColor = SliderAttributeReader(node, shared).Colour("ghost-color", mGhostColor);
}

void WithGhost::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    map.Def<ISlider>(
        "ghost-color", [](const ISlider& s) { return dynamic_cast<const WithGhost&>(s).mGhostColor; },
        [](ISlider& s, juce::Colour c) { dynamic_cast<WithGhost&>(s).mGhostColor = c; }, juce::Colour(0x3FFFFFFF));
}

void WithGhost::Paint(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    const float ghost = slider.GetGhostValue();
    if (ghost < 0.0f)
        return;
    const float v = slider.GetSliderValue(-1);
    // Tinted as the parameter whose value the span starts from: the current one, which a slot may
    // have switched away from the first binding.
    const int current = slider.GetCurrentIndex();
    juce::Colour overlay(kUnsetColour);
    // A current index of -1 is raised to 0 before the cast, since as an unsigned number it would
    // become a huge index.
    if (const auto* assignable = slider.GetMidiAssignable(static_cast<std::size_t>(std::max(current, 0))))
        overlay = assignable->GetOverlayColour();
    // The last argument is a signed length: value 0.5 with ghost 0.75 passes 0.25, with ghost 0.25
    // it passes -0.25.
    slider.PaintValueMarker(g, mGhostColor, overlay, false, v, ghost - v);
}

void WithGhost::OnGhostValueChanged()
{
    GetSlider().repaint();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
