#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A busy indicator ("spinner"): its text turns about its centre, one turn per period, while it
// spins and shows. The turning is the text drawable's rotation, stepped every 20 ms; the slot
// "SetSpinning" (int) starts or stops it, and stopping puts the text upright again.
//
// Thread: the message thread only.
class Spinner : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    static constexpr int kTickMs = 20;

    // A period of 0 would turn the text by an infinite angle each tick: it is refused.
    Spinner(const std::string& name, float periodSeconds);
    ~Spinner() override;

    // Throws CException "Attribute (period) required not defined" without "period".
    static std::unique_ptr<Spinner> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                           DeclarativeUI::SShared& shared);

    void SetSpinning(bool spinning);
    bool IsSpinning() const { return mSpinning; }
    float GetAngleStep() const { return mAngleStep; }
    // One 20 ms step of the turn.
    void Step();

    void visibilityChanged() override;
    void timerCallback() override;

private:
    void SetRotation(float radians);

    bool mSpinning = true;
    float mAngleStep;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
