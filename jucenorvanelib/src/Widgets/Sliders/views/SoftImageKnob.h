#pragma once

#include "Widgets/Sliders/views/SoftKnob.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The knob ("softimageknob") with pictures laid into it: a centre picture (another one while
// hovered) in place of the drawn centre disc, the background picture tinted with a colour, and a
// picture shown while a feature's ring part is hovered. Ring, arc, zones, centre text and pointer
// are the knob's. The centre box is in design pixels, or in fractions of the size at load when
// given as "center-image-relative-*", and grows with the knob's height.
//
// Thread: the message thread only.
class SoftImageKnob : public SoftKnob
{
public:
    SoftImageKnob(const std::string& name, const ISliderAttribute& attributes,
                  DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds);

    // Throws CException "Can't find <picture> <path> for component <name>" for a picture that is
    // not found; a knob with neither centre picture fails on the hover one.
    void SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared) override;
    std::string_view GetViewTypeName() const override { return "softimageknob"; }
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    void UpdateAfterChildrenLoading() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    // The centre box at the current size, in local pixels.
    juce::Rectangle<float> CenterImageBounds() const;
    juce::Colour GetBgImageColor() const { return mBgImageColor; }

protected:
    void PaintKnobImages(juce::Graphics& g) override;
    void PaintCenter(juce::Graphics& g, bool useHoverColour, bool enabled) override;

private:
    void RegisterPicture(const std::string& key, const std::string& path, bool required);

    juce::Colour mBgImageColor{0x00FFFFFF};
    juce::Colour mSpanHoverImageColor{0x00FFFFFF};
    juce::Rectangle<float> mCenterBox;
    bool mCenterBoxRelative = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
