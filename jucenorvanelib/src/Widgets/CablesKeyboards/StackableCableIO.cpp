/*
 * Reads a highlight colour from text and draws the ring of a highlighted jack. The slot registered
 * on a jack parses the text, stores the colour and repaints.
 */
#include "Widgets/CablesKeyboards/StackableCableIO.h"

#include "DeclarativeUI/SmartComponent.h"

#include <cerrno>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

std::uint32_t IStackableCableIO::ParseSlotColour(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoull sets errno only on failure, so an old ERANGE would otherwise be taken for this
    // text's.
    errno = 0;
    const unsigned long long value = std::strtoull(begin, &end, 16);
    if (end == begin || errno == ERANGE)
        return 0x00FFFFFFu;
    // Only the low 32 bits count: "1FF00FF00" gives FF00FF00. Six digits leave the alpha at 0.
    return static_cast<std::uint32_t>(value & 0xFFFFFFFFull);
}

void IStackableCableIO::RegisterHighlightSlot(DeclarativeUI::SmartComponent& jack)
{
    // The slot keeps this and the jack by reference, so both must live as long as it can be
    // called.
    jack.CreateSlot<void(const std::string&)>("SetHighlightColor", [this, &jack](const std::string& text) {
        SetHighlightColour(ParseSlotColour(text));
        jack.repaint();
    });
}

void IStackableCableIO::PaintRing(juce::Graphics& g, int width, int height) const
{
    if (mHighlighted)
        PaintRingShape(g, width, height, mHighlightColour, mHighlightStrong);
}

void IStackableCableIO::PaintRingShape(juce::Graphics& g, int width, int height, std::uint32_t argb, bool strong)
{
    // A 60 x 80 jack gives a ring 40 wide with a stroke of 4.8, or 7.2 when strong.
    const float d = static_cast<float>(std::min(width, height));
    const float cx = static_cast<float>(width / 2);
    const float cy = static_cast<float>(height / 2);
    const juce::Rectangle<float> box(cx - d * 0.33333334f, cy - d * 0.33333334f, d * 0.6666667f, d * 0.6666667f);
    juce::Colour colour(argb);
    float thickness = 0.08f * d;
    if (strong)
    {
        colour = colour.interpolatedWith(juce::Colours::white, 0.4f);
        thickness = 0.12f * d;
    }
    g.setColour(colour);
    g.drawEllipse(box, thickness);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
