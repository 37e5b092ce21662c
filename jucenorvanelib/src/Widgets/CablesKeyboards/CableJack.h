#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// What the input and output jacks share: while a cable is dragged the candidate jacks show a ring
// over their own look (red on inputs, green on outputs).
//
// Thread: the message thread only.
class CableJack : public DeclarativeUI::SmartComponent
{
public:
    virtual void SetJackHighlighted(bool on);
    bool IsJackHighlighted() const { return mJackHighlighted; }
    void PaintBackground(juce::Graphics& g) override;

protected:
    CableJack(const std::string& name, std::uint32_t ringColour) : SmartComponent(name), mRingColour(ringColour) {}

private:
    bool mJackHighlighted = false;
    std::uint32_t mRingColour;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
