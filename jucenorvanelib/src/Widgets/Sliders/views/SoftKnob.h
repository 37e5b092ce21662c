#pragma once

#include "Widgets/Sliders/ISlider.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The vector-drawn rotary knob ("softknob"): a track and a value arc swept over an angular range
// (from 0 or, bipolar, from the centre; dots for a stepped ring), end marks, a centre disc with a
// pointer and a centre text, tinted for MIDI learn, hover and the disabled state. Angles are
// radians from 12 o'clock, clockwise; the value v lies at (angle + left-angle) * v - left-angle.
//
// Thread: the message thread only.
class SoftKnob : public ISlider
{
public:
    // At most this many dots in a stepped ring: a parameter of thousands of steps would draw a
    // solid ring anyway, and the loop must end whatever the description says.
    static constexpr int kMaxDots = 1024;

    SoftKnob(const std::string& name, const ISliderAttribute& attributes,
             DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds);

    // Throws CException "<tag>: ..." for bipolar with reverse-ring-drawing and for a track span
    // outside 0..1 or empty.
    void SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared) override;
    std::string_view GetViewTypeName() const override { return "softknob"; }
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    bool RegisterSlotImpl(const std::string& name) override;

    void PaintBackground(juce::Graphics& g) override;
    bool hitTest(int x, int y) override;
    int GetViewMode() override { return mBipolar ? 1 : 0; }
    juce::Rectangle<float> GetThumbBounds(float value, float thumbSize) override;
    void PaintValueShape(juce::Graphics& g, juce::Colour under, juce::Colour over, float value) override;
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId) override;
    bool AllowFeatureMouseHandling() override { return mFeaturesInterceptCenter || !mHasCenter || mMouseZone != 0; }

    // ---- geometry, for features and tests
    // The angle of a slider value.
    float AngleOf(float value) const { return (mAngle + mLeftAngle) * value - mLeftAngle; }
    // The point at angle on radius r around the centre.
    juce::Point<float> PointAt(float angle, float r) const;
    // Radius of the ring's outer edge, in pixels.
    float RingRadius() const;
    float GetRingThickness() const { return Resolved(mRingThickness, mHoverRingThickness); }
    float GetCenterSize() const { return Resolved(mCenterSize, mHoverCenterSize); }
    bool HasCenter() const { return mHasCenter; }
    // The number of dots a stepped ring draws (0 when it draws none).
    int DotCount() const;
    // The slider value shown (reversed when the slider is), kept in 0..1.
    float ShownValue() const;

protected:
    struct Arc
    {
        float start = 0.0f;
        float span = 0.0f;
        float outer = 1.0f;
        float thickness = 0.4f;
        bool filled = true;
        bool clamp = true;
        float outlineWidth = 1.0f;
    };
    // Draws one ring element: a band (or its outline) between two values, dots in stepped mode.
    void DrawRingArc(juce::Graphics& g, juce::Colour colour, const Arc& arc);
    virtual void PaintRingBackground(juce::Graphics& g);
    virtual void PaintCenter(juce::Graphics& g, bool useHoverColour, bool enabled);
    virtual void PaintCenterText(juce::Graphics& g);
    bool IsKnobHovered() const;
    float Resolved(float base, float hover) const;
    juce::Colour TintColour(bool enabled, bool hovered) const;

public:
    // The schema's setters announce a changed look here.
    void AttributeChanged() { repaint(); }

private:
    void ReadRing(const class SliderAttributeReader& reader);
    void ReadCenter(const class SliderAttributeReader& reader);
    void NormaliseThicknesses();

    float mAngle = 2.670354f;
    float mLeftAngle = 2.670354f;
    float mRadius = 1.0f;
    float mHoverRadius = 1.0f;
    float mRingThickness = 0.4f;
    float mHoverRingThickness = 0.4f;
    bool mRingRoundedCorners = false;
    bool mRingDiscrete = false;
    int mRingDiscreteNbValues = 0;
    float mRingDiscreteValuesRadius = 10.0f;
    float mRingOutlineThickness = 0.0f;
    juce::Colour mRingOutlineColor{0xFF808080};
    juce::Colour mRingHoverColor{0x00FFFFFF};
    bool mBipolar = false;
    bool mReverseRingDrawing = false;
    float mSpanMin = 0.0f;
    float mSpanMax = 1.0f;
    juce::Colour mMaxAngleColor{0x00FFFFFF};
    juce::Colour mBorderHoverColor{0x00FFFFFF};
    float mValueMarkerWidth = 0.03f;
    float mHitTestRadius = 0.0f;
    bool mFeaturesInterceptCenter = false;
    int mMouseZone = 2;
    float mCenterSize = 0.0f;
    float mHoverCenterSize = 0.0f;
    juce::Colour mCenterColor{0x00FFFFFF};
    juce::Colour mCenterHoverColor{0x00FFFFFF};
    juce::Colour mCenterValueColor{0x00FFFFFF};
    juce::Colour mCenterValueMinColor{0x00FFFFFF};
    juce::Colour mCenterValueMaxColor{0x00FFFFFF};
    float mCenterValueThickness = 0.2f;
    float mCenterValueWidth = 0.6f;
    float mCenterValueStart = 0.0f;
    bool mRoundedCenterValue = false;
    bool mCenterTextDisplay = false;
    bool mCenterTextDisplayValue = false;
    std::string mCenterText;
    juce::Colour mCenterTextColor{0xFFFFFFFF};
    float mCenterTextSize = 20.0f;
    bool mHasCenter = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
