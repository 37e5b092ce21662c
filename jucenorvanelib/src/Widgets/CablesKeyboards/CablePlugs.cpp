/*
 * Keeps one optional plug per input position and per value index and paints those that are set.
 * Resize must come first, since a plug set outside the current sizes is dropped. Each change
 * invalidates only the areas of the old and the new plug, and painting skips the plugs outside the
 * clip.
 */
#include "Widgets/CablesKeyboards/CablePlugs.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Pixels by which the plug reaches past the jack on each side.
constexpr int kOverhang = 3;
constexpr std::uint32_t kRimColour = 0xFF101215u;

} // namespace

CablePlugs::CablePlugs()
{
    setInterceptsMouseClicks(false, false);
    setPaintingIsUnclipped(false);
}

// Every place is emptied, even when the sizes stay the same, so the plugs have to be set again
// afterwards.
void CablePlugs::Resize(std::size_t inputs, std::size_t outputs)
{
    mInputs.assign(inputs, std::nullopt);
    mOutputs.assign(outputs, std::nullopt);
    repaint();
}

void CablePlugs::Set(std::vector<std::optional<Plug>>& plugs, std::size_t at, const std::optional<Plug>& plug)
{
    if (at >= plugs.size() || plugs[at] == plug)
        return;
    // The old area is invalidated before the plug is overwritten, or a plug that moved or went
    // away would leave its picture behind.
    if (plugs[at].has_value())
        repaint(AreaOf(*plugs[at]));
    plugs[at] = plug;
    if (plug.has_value())
        repaint(AreaOf(*plug));
}

std::size_t CablePlugs::CountPlugs() const
{
    const auto has = [](const std::optional<Plug>& p) { return p.has_value(); };
    return static_cast<std::size_t>(std::count_if(mInputs.begin(), mInputs.end(), has)
                                    + std::count_if(mOutputs.begin(), mOutputs.end(), has));
}

juce::Rectangle<int> CablePlugs::AreaOf(const Plug& plug)
{
    // Counts the overhang and one pixel of rim on both sides: a 20-pixel jack gives 20 + 6 + 2 =
    // 28.
    const int size = plug.mJackSize + 2 * kOverhang + 2;
    return juce::Rectangle<int>(size, size).withCentre(plug.mCentre);
}

void CablePlugs::PaintPlug(juce::Graphics& g, const Plug& plug)
{
    const float diameter = static_cast<float>(plug.mJackSize + 2 * kOverhang);
    const juce::Rectangle<float> disc =
        juce::Rectangle<float>(diameter, diameter).withCentre(plug.mCentre.toFloat() + juce::Point<float>(0.5f, 0.5f));
    g.setColour(juce::Colour(kRimColour));
    g.fillEllipse(disc.expanded(1.0f));
    // Full opacity is forced, so the plug of a translucent or fully transparent cable still shows.
    g.setColour(juce::Colour(plug.mColour).withAlpha(static_cast<juce::uint8>(255)));
    g.fillEllipse(disc);
    // The pin's hole: a third of the plug.
    const float hole = std::max(2.0f, diameter / 3.5f);
    g.setColour(juce::Colour(kRimColour));
    g.fillEllipse(juce::Rectangle<float>(hole, hole).withCentre(disc.getCentre()));
}

void CablePlugs::paint(juce::Graphics& g)
{
    const juce::Rectangle<int> clip = g.getClipBounds();
    for (const auto* plugs : {&mInputs, &mOutputs})
        for (const std::optional<Plug>& plug : *plugs)
            if (plug.has_value() && clip.intersects(AreaOf(*plug)))
                PaintPlug(g, *plug);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
