#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The socket side of a stackable jack: it counts the cables plugged into it, says whether it takes
// one more, and, when highlighted, draws a ring in place of its own background (the ring of a
// w x h jack is centred, two thirds of the smaller side wide, its stroke 8 % of that side, 12 %
// and lighter in its strong form).
class IStackableCableIO
{
public:
    virtual int AddCable() = 0;
    virtual void RemoveCable() = 0;
    virtual bool CanAddCable() const = 0;
    virtual int GetNbCables() const = 0;

    void SetHighlighted(bool on) { mHighlighted = on; }
    void SetHighlightStrong(bool on) { mHighlightStrong = on; }
    bool IsHighlighted() const { return mHighlighted; }
    bool IsHighlightStrong() const { return mHighlightStrong; }
    void SetHighlightColour(std::uint32_t argb) { mHighlightColour = argb; }
    std::uint32_t GetHighlightColour() const { return mHighlightColour; }

    // The colour of a "SetHighlightColor" text: hexadecimal ARGB, an optional "0x" before it;
    // text without a number gives transparent white.
    static std::uint32_t ParseSlotColour(const std::string& text);
    // The ring itself, for any jack that shows it.
    static void PaintRingShape(juce::Graphics& g, int width, int height, std::uint32_t colour, bool strong);

protected:
    explicit IStackableCableIO(std::uint32_t colour) : mHighlightColour(colour) {}
    ~IStackableCableIO() = default;

    // "SetHighlightColor" (text) on the jack that is this socket.
    void RegisterHighlightSlot(DeclarativeUI::SmartComponent& jack);
    // Nothing when not highlighted: neither the ring nor the jack's own look.
    void PaintRing(juce::Graphics& g, int width, int height) const;

private:
    bool mHighlighted = false;
    bool mHighlightStrong = false;
    std::uint32_t mHighlightColour;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
