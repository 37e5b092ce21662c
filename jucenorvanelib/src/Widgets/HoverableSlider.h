#pragma once

#include "Widgets/Slider.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// An image-strip knob with a second strip for the hovered look: while the mouse is over it the
// "hover-image" strip is drawn over the whole knob, otherwise the "image" strip smaller, centred
// where the hover strip would be. Only a circle around the centre takes clicks.
//
// Thread: the message thread only.
class HoverableSlider : public Slider
{
public:
    using Slider::Slider;

    // The knob of a "hoverable_knob" element. Throws CException as the slider's creation, for a
    // strip that cannot be found and for a missing "hover-image".
    static std::unique_ptr<HoverableSlider> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   IMidiAssignmentManager* midiManager, DeclarativeUI::SShared& shared);
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateFromTag(const DeclarativeUI::ComponentRequest& request);

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;
    void PaintBackground(juce::Graphics& g) override;

    bool IsShowingHoverImage() const { return mImageAttribute == kHoverImage; }
    float GetHitRadius() const { return mHitRadius; }

private:
    juce::Image HoverFrame(int frame) const;

    static constexpr const char* kImage = "image";
    static constexpr const char* kHoverImage = "hover-image";
    // The attribute whose strip is drawn: "hover-image" while the mouse is over the knob.
    std::string mImageAttribute = kImage;
    float mHitRadius = 1.0f;
    std::string mHoverStripName;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
