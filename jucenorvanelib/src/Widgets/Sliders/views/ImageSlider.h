#pragma once

#include "Widgets/Sliders/ISlider.h"

#include <math/mapping/TablePotardMapping.h>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

class SliderAttributeReader;

// The slider drawn from a pre-rendered image strip ("imageslider"): the frame shown follows the
// painted parameter's value, optionally bent through "image-mapping-table". A hover strip takes the
// normal strip's place while the mouse is inside; a marker strip draws a feature's second value in
// a small box that grows with the slider's height. Clicks land only where the current frame is
// opaque enough (alpha 64 and up).
//
// A range or a ghost span has no picture in a strip, so they are not drawn here (the repaint a
// feature asks for still happens).
//
// Thread: the message thread only.
class ImageSlider : public ISlider
{
public:
    ImageSlider(const std::string& name, const ISliderAttribute& attributes,
                DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds);
    ~ImageSlider() override;

    // Throws CException for a missing "image", a frame count neither given nor in the image name
    // or a strip that is not found; std::invalid_argument for a mapping table
    // that is empty or not increasing, CException for one outside 0..1.
    void SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared) override;
    std::string_view GetViewTypeName() const override { return "imageslider"; }
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;

    void OnParamValueChanged(std::uint32_t paramId) override;
    void SetParamIdxToPaint(std::size_t index) override;
    bool hitTest(int x, int y) override;
    void PaintBackground(juce::Graphics& g) override;
    void PaintValueShape(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, int paramId, float value) override;
    void RepaintValue(float a, float b) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    // Gives the slider one frame's size where the element left its width or height open.
    void SetSizeFromStrip(const std::string& key);
    // The marker box at the current size, clipped to the slider.
    juce::Rectangle<int> MarkerBounds() const;

    int GetFrameCount() const { return mFrameCount; }
    int GetCurrentFrame() const { return mCurrentFrame; }
    bool IsHoverShown() const { return mHasHoverStrip && mHovered; }

    // The schema's setters announce a changed look here.
    void AttributeChanged() { repaint(); }

    // The frame count an image name carries after its last '_' ("knob_64.png": 64); -1 when it
    // carries none.
    static int FrameCountFromName(const std::string& name);

protected:
    // Draws frame stretched into area, then tints it: the overlay, the hover colour while the mouse
    // is over an enabled slider, the foreground colour and, disabled, the disable colour.
    void DrawStripFrame(juce::Graphics& g, const juce::Image& frame, juce::Rectangle<int> area, juce::Colour overlay);
    // The MIDI-learn overlay of the painted parameter; none while disabled and not reacting.
    juce::Colour PaintedOverlay() const;
    // The id of the painted parameter; -1 when the slider has none there.
    int PaintedParamId() const;
    void SetCurrentFrame(int frame) { mCurrentFrame = frame; }

private:
    // Selects the frame of paramId's value; only the painted parameter moves it unless forced.
    void SelectFrame(std::uint32_t paramId, bool force);
    int FrameOf(float value) const;
    juce::Rectangle<int> ScaledMarkerBox() const;
    int ReadFrameCount(const SliderAttributeReader& r, const std::string& attribute, const std::string& image) const;
    void ReadMarker(const SliderAttributeReader& r, const std::string& marker);
    void ReadMappingTable(const std::string& text, DeclarativeUI::SShared& shared);

    int mFrameCount = 1;
    int mCurrentFrame = 0;
    bool mHasHoverStrip = false;
    bool mHovered = false;
    int mMarkerFrameCount = 0;
    int mMarkerX = 0;
    int mMarkerY = 0;
    int mMarkerW = 0;
    int mMarkerH = 0;
    std::unique_ptr<MappingTools::TablePotardMapping> mMappingTable;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
