#pragma once

#include "Widgets/IPollingStatusBar.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A status bar painted as an arc from the top, clockwise, over the part done; only the text for
// an indeterminate amount.
//
// Thread: the message thread only.
class CircularStatusBar : public IPollingStatusBar
{
public:
    // In unscaled GUI units.
    CircularStatusBar(const std::string& name, float radius, float thickness);

    // The creator of "circularstatusbar"; "radius" and "thickness" are required.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared);

    void PaintBackground(juce::Graphics& g) override;

    float GetRadius() const { return mRadius; }
    float GetThickness() const { return mThickness; }

private:
    float mRadius = 0.0f;
    float mThickness = 1.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
