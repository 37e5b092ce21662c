#pragma once

#include "Widgets/Sliders/views/SoftKnob.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The knob ("slidingknob") drawn as a ring track with a short thumb that slides along it with the
// value, instead of a value arc. Geometry and mouse handling are the knob's; it is never bipolar.
//
// Thread: the message thread only.
class SlidingKnob : public SoftKnob
{
public:
    enum ThumbPosition : int
    {
        kStandard = 0, // inside the sweep: v (1 - l) .. v (1 - l) + l
        kCentered = 1, // v - l/2 .. v + l/2
        kLeft = 2,     // ends at the value
        kRight = 3,    // starts at the value
    };

    SlidingKnob(const std::string& name, const ISliderAttribute& attributes,
                DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds);

    // Throws CException "<name>: SlidingKnob can't be bipolar." and "<name>: thumb-position
    // unknown: '<word>'." (words compared exactly).
    void SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared) override;
    std::string_view GetViewTypeName() const override { return "slidingknob"; }
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    void PaintBackground(juce::Graphics& g) override;

    // The thumb's start and length as fractions of the sweep, before the sweep clips it.
    float ThumbStart(float value) const;
    float ThumbLength() const;

private:
    float mThumbAngle = 0.15707964f;
    int mThumbPosition = kStandard;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
