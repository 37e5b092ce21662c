#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A soft clipper's transfer curve (a hyperbolic tangent) whose steepness follows the drive
// parameter, over four panels split by a cross; drawn by the toolkit, repainted on every change.
//
// Thread: the message thread only.
class DistortionScreen final : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    // Throws CException without a parameter: a screen of nothing would fail at every paint.
    DistortionScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     std::uint32_t paramId);
    static std::unique_ptr<DistortionScreen> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    // The curve's steepness for a normalised drive value (the table interpolated, clamped at its ends).
    static float DriveFor(float value);
    float GetDrive() const { return DriveFor(mValue); }
    float GetMargin() const { return mMargin; }

    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

private:
    float mMargin = 3.0f;
    float mValue = 0.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
