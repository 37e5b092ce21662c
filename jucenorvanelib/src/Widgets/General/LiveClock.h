#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// One parameter shown as the hand of a clock ("liveclock"): 0..1 is one clockwise turn from twelve
// o'clock. Behind the hand a trail of the last 16 positions fades out, so that a running phase
// reads as a sweeping hand. It has no timer: each change of the parameter adds a position.
//
// Thread: the message thread only.
class LiveClock : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr std::size_t kMaxAngles = 16;

    LiveClock(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              std::uint32_t paramId);

    static std::unique_ptr<LiveClock> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SShared& shared);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;

    // Newest first, in radians; older ones always lie behind the newest going clockwise.
    const std::deque<float>& GetAngles() const { return mAngles; }
    // The point of angle a on the hand's ellipse.
    juce::Point<float> PointAt(float angle) const;

private:
    std::deque<float> mAngles;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
