#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// Wraps exactly one child and paints a glow along its outline ("glower" element): the child's
// rounded rectangle when its look rounds corners, else its bounds. The thickness becomes a
// fraction of the wrapper's height once the children are loaded, so the glow follows later
// resizing. The glow is drawn by the process-wide look and feel.
//
// Thread: the message thread only.
class Glower : public DeclarativeUI::SmartComponent
{
public:
    // thickness in design pixels.
    Glower(const std::string& name, float thickness, juce::Colour colour);

    // Reads the required "glow-thickness" and "glow-color" (element, then its style).
    static std::unique_ptr<Glower> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    // Throws CException unless there is exactly one child.
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;

    // The glow's thickness in pixels at the wrapper's present height.
    float GetGlowThickness() const;
    juce::Colour GetGlowColour() const { return mColour; }
    // The outline the glow follows, in the wrapper's coordinates; empty without a child.
    juce::Path GetGlowOutline() const;

private:
    DeclarativeUI::SmartComponent* GetWrapped() const;

    float mThickness;
    juce::Colour mColour;
    bool mThicknessIsFraction = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
