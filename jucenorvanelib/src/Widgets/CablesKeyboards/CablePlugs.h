#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The plugs in the connected jacks, drawn by the cable manager above its cables: a disc in the
// source's colour, a dark rim and the pin's hole in the middle. Every connected jack shown shows
// one, so a connection whose other end lies on another page (or in a module out of the rack) is
// seen as a plug with no cable, where a free jack shows its own look. It never takes the mouse:
// the jacks under it keep their gestures, menus and tooltips.
//
// Thread: the message thread only.
class CablePlugs final : public juce::Component
{
public:
    struct Plug
    {
        juce::Point<int> mCentre;
        // The jack's side: the plug is 6 pixels wider.
        int mJackSize = 0;
        std::uint32_t mColour = 0;

        bool operator==(const Plug&) const = default;
    };

    CablePlugs();

    // One place per input position and per value index (the outputs).
    void Resize(std::size_t inputs, std::size_t outputs);
    // Changes one jack's plug (none: the jack is free or hidden) and repaints what it covered.
    void SetInputPlug(std::size_t position, const std::optional<Plug>& plug) { Set(mInputs, position, plug); }
    void SetOutputPlug(std::size_t valueIndex, const std::optional<Plug>& plug) { Set(mOutputs, valueIndex, plug); }
    const std::optional<Plug>& GetInputPlug(std::size_t position) const { return mInputs.at(position); }
    const std::optional<Plug>& GetOutputPlug(std::size_t valueIndex) const { return mOutputs.at(valueIndex); }
    std::size_t CountPlugs() const;

    static juce::Rectangle<int> AreaOf(const Plug& plug);
    static void PaintPlug(juce::Graphics& g, const Plug& plug);

    void paint(juce::Graphics& g) override;
    bool hitTest(int, int) override { return false; }

private:
    void Set(std::vector<std::optional<Plug>>& plugs, std::size_t at, const std::optional<Plug>& plug);

    std::vector<std::optional<Plug>> mInputs;
    std::vector<std::optional<Plug>> mOutputs;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
