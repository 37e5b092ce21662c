#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// What the input and output jacks share: while a cable is dragged the candidate jacks show a ring
// over their own look (red on inputs, green on outputs), and their tooltip (the jack's own name)
// says where their connections lead.
//
// Thread: the message thread only.
class CableJack : public DeclarativeUI::SmartComponent
{
public:
    virtual void SetJackHighlighted(bool on);
    bool IsJackHighlighted() const { return mJackHighlighted; }
    void PaintBackground(juce::Graphics& g) override;
    // The tooltip becomes the jack's own tooltip followed by the note ("Osc 1 Ramp: to Filter 1
    // Audio Input (Patch)"); an empty note gives the jack's own back.
    void SetConnectionNote(const std::string& note);
    const std::string& GetConnectionNote() const { return mNote; }
    // The jack's own tooltip, without its note.
    std::string GetOwnTooltip() const;

protected:
    CableJack(const std::string& name, std::uint32_t ringColour) : SmartComponent(name), mRingColour(ringColour) {}

private:
    bool mJackHighlighted = false;
    std::optional<std::string> mOwnTooltip;
    std::string mNote;
    std::uint32_t mRingColour;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
