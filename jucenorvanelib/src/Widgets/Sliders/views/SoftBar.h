#pragma once

#include "Widgets/Sliders/ISlider.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The vector-drawn bar ("softbar"): a rounded track (the inner rectangle, centred in the
// component), a value bar from one end or, bipolar, from the centre, a centre line, a border and
// the MIDI-learn and disabled overlays. "fg-gradient" without stops fades the bar towards its far
// end.
//
// Thread: the message thread only.
class SoftBar : public ISlider
{
public:
    enum HoverZone : int
    {
        kZoneNone = 0,
        kZoneBar = 1,
        kZoneSecondary = 2,
    };

    SoftBar(const std::string& name, const ISliderAttribute& attributes,
            DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds);

    void SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared) override;
    std::string_view GetViewTypeName() const override { return "softbar"; }
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    bool RegisterSlotImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;

    void PaintBackground(juce::Graphics& g) override;
    int GetViewMode() override { return mBipolar ? 1 : 0; }
    juce::Rectangle<float> GetThumbBounds(float value, float thumbSize) override;
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    // The track's rectangle.
    juce::Rectangle<float> GetInnerBounds() const;
    // The value bar's rectangle for the slider value v.
    juce::Rectangle<float> GetBarBounds(float v) const;
    float GetInnerWidth() const { return mInnerWidth; }
    float GetInnerHeight() const { return mInnerHeight; }
    int GetHoverZone() const { return mHoverZone; }
    // The fill of the value bar in colour, for the track r: plain, or the generated fade.
    juce::FillType BarFill(juce::Colour colour, juce::Rectangle<float> r) const;

    // The schema's setters announce a changed look here.
    void AttributeChanged() { repaint(); }

private:
    bool HoverHolds() const;
    static float ToFraction(float stored, int length);

    int mHoverZone = kZoneNone;
    float mInnerWidth = 1.0f;
    float mInnerHeight = 1.0f;
    bool mBipolar = false;
    juce::Colour mBarHoverColor{0x00FFFFFF};
    juce::Colour mCenterColor{0x00FFFFFF};
    bool mInnerCenter = false;
    float mCenterThickness = 1.0f;
    bool mFullPosition = true;
    juce::Colour mBorderHoverColor{0x00FFFFFF};
    int mHoverBehavior = 0;
    bool mReverseBarDrawing = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
