#pragma once

#include "Graphics/Gradient.h"
#include "Graphics/ShadowEffect.h"
#include "Widgets/Sliders/ISlider.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The vector-drawn rotary knob ("softknob"): a track and a value arc swept over an angular range
// (from 0 or, bipolar, from the centre; dots for a stepped ring), end marks, a centre disc with a
// pointer (or an icon) and a centre text, tinted for MIDI learn, hover and the disabled state.
// Looks: gradients on the value arc and the centre, glows, inner and drop shadows on the ring, a
// drop shadow under the centre, three outline rings around it and a shaded ("3D") track outline.
// Angles are radians from 12 o'clock, clockwise; the value v lies at (angle + left-angle) * v -
// left-angle.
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

    // Paint order of the centre's shadow and disc ("center-shadow-position", "center-position").
    enum CenterLayer : int
    {
        kUnderEverything = 0,
        kOverOutlines = 1,
        kOverOutlinesRing = 2,
    };
    // Which ring arcs a ring shadow falls on: all, the foreground-coloured ones or the others.
    enum RingShadowPosition : int
    {
        kShadowAll = 0,
        kShadowForeground = 1,
        kShadowBackground = 2,
    };
    // One of the centre's outline rings: a line around the disc, plain or shaded by a two-colour
    // gradient whose lit side faces an angle (turning with the value when asked).
    struct CenterOutline
    {
        float thickness = 0.0f;
        float contrast = 0.1f;
        bool gradient = false;
        float gradientAngle = 0.0f;
        bool followValue = false;
        float gradientSize = 1.0f;
        juce::Colour startColour{0x00FFFFFF};
        juce::Colour endColour{0x00FFFFFF};
        juce::Colour colour{0x00FFFFFF};
        juce::Colour hoverColour{0x00FFFFFF};
    };

    // Throws CException "<tag>: ..." for bipolar with reverse-ring-drawing, for a track span
    // outside 0..1 or empty, for an unknown layer or shadow position word and for center-noise
    // without its texture.
    void SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared) override;
    std::string_view GetViewTypeName() const override { return "softknob"; }
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    bool RegisterSlotImpl(const std::string& name) override;

    void PaintBackground(juce::Graphics& g) override;
    bool hitTest(int x, int y) override;
    // Zones: over the centre, over the ring part a feature claims, or the whole knob.
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    // The pointer is over the ring part a feature claims (and the knob takes the mouse).
    bool IsHoverColourBlocked() const override;
    int GetViewMode() override { return mBipolar ? 1 : 0; }
    juce::Rectangle<float> GetThumbBounds(float value, float thumbSize) override;
    void PaintValueShape(juce::Graphics& g, juce::Colour under, juce::Colour over, int paramId, float value) override;
    // A span from value over span (either way), on the inner ring: ghosts and markers; symmetric
    // adds the mirror at "bipolar-side-opacity", both parted from the value by a small gap.
    void PaintValueMarker(juce::Graphics& g, juce::Colour base, juce::Colour overlay, bool symmetric, float value,
                          float span) override;
    // A highlighted range: a band in the gap between the ring and the centre (inside the ring when
    // there is no centre); with the halo a half-strength glow along the ring, with end marks two short
    // marks outside a ring smaller than the knob. Overlay over base, under the disabled veil.
    void PaintValueRange(juce::Graphics& g, juce::Colour base, juce::Colour overlay, const RangeLook& look, float from,
                         float to) override;
    // A recent range as a trail along the ring, fading from its older to its newer end, with the
    // value marker at the mean.
    void PaintValueShapeInRect(juce::Graphics& g, const FeedbackStats& stats, juce::Colour under, juce::Colour over,
                               int paramId) override;
    // Repaint only the markers at a and b, or the range's arc, instead of the whole knob.
    void RepaintValue(float a, float b) override;
    void RepaintValueRange(float from, float to) override;
    // The pixels the arc from one value to another covers, its band's width and a margin included.
    juce::Rectangle<int> GetArcBounds(float from, float to) const;
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId) override;
    bool AllowFeatureMouseHandling() override { return mFeaturesInterceptCenter || !mHasCenter || mHoverZone != 0; }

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
    // The main parameter's slider value, kept in 0..1: the pointer and the outline shading follow it.
    float MainValue() const;
    // The words of the two position attributes; CException "<context>: ..." for any other word.
    static int ParseCenterLayer(const std::string& word, const std::string& context);
    static int ParseRingShadowPosition(const std::string& word, const std::string& context);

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
        float glow = 0.0f;
        // Fills the arc instead of the colour (its stops take the colour when it has none).
        const Graphics::Gradient* gradient = nullptr;
        // Lays an angular gradient along the drawn arc, another kind from its one end to the other.
        bool fit = false;
    };
    // Draws one ring element: a band (or its outline) between two values, dots in stepped mode.
    void DrawRingArc(juce::Graphics& g, juce::Colour colour, const Arc& arc);
    virtual void PaintRingBackground(juce::Graphics& g);
    // Pictures under the ring: the vector knob stretches its "bg-image" over the component.
    virtual void PaintKnobImages(juce::Graphics& g);
    virtual void PaintCenter(juce::Graphics& g, bool useHoverColour, bool enabled);
    // The centre's value pointer (or icon), in pointer colours with the MIDI-learn overlay on top.
    void PaintCenterValue(juce::Graphics& g, juce::Colour overlay);
    // The outer and extra outline rings, before the disc so that only their outer part shows.
    virtual void PaintCenterOuterOutlines(juce::Graphics& g, bool hovered, juce::Colour centreFill);
    // The disc's drop shadow, where "center-shadow" (or its hover twin) asks for one.
    virtual void PaintCenterShadow(juce::Graphics& g, bool hovered, juce::Colour centreFill);
    // One band of the ring between two angles: the pie segment of the toolkit; a view may shape
    // its bands otherwise.
    virtual void AddRingSegment(juce::Path& path, float x, float y, float width, float height, float fromRadians,
                                float toRadians, float innerProportion);
    void DrawCenterOutline(juce::Graphics& g, const CenterOutline& outline, float thickness, juce::Colour fill,
                           bool hovered);
    // The centre's radius in pixels.
    float CenterRadius() const;
    // 0 centre, 1 the ring a feature claims, 2 the whole knob.
    int GetHoverZone() const { return mHoverZone; }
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
    void ReadCenterLooks(const class SliderAttributeReader& reader);
    void ReadShadows(const class SliderAttributeReader& reader);
    void NormaliseThicknesses();
    void UpdateHasCenter();
    // The fill of an arc: its gradient laid for the arc (a0..a1, reversed for a negative span) or
    // the plain colour; paintArea bounds what is painted with it.
    void ApplyArcFill(juce::Graphics& g, juce::Colour colour, const Arc& arc, float a0, float a1,
                      juce::Rectangle<float> paintArea) const;
    void DrawRingShadows(juce::Graphics& g, juce::Colour colour, const juce::Path& path, bool roundedEnds, float width);
    void DrawRingShadow(juce::Graphics& g, const Graphics::ShadowEffect& shadow, const juce::Path& path,
                        bool roundedEnds, float width);
    void PaintTrackOutline(juce::Graphics& g, float span, float t, float o);
    void DrawSpanOutline(juce::Graphics& g, juce::Colour colour, float from, float to, float glow);
    void PaintCenterLayer(juce::Graphics& g, int layer, bool hovered, bool useHoverCentre, bool enabled);
    // The value marker's arc on the middle of the ring.
    juce::Path ValueMarkerPath(float value) const;

    float mAngle = 2.670354f;
    float mLeftAngle = 2.670354f;
    float mRadius = 1.0f;
    float mHoverRadius = 1.0f;
    float mRingThickness = 0.4f;
    float mHoverRingThickness = 0.4f;
    float mInnerRingThickness = 0.133f;
    Graphics::Gradient mRingGradient;
    bool mRingGradientFit = true;
    bool mRingOutline3D = false;
    bool mHoverColorOnRing = true;
    bool mShowSpanOutline = false;
    float mSpanGlow = 0.0f;
    float mSpanHoverGlow = 0.0f;
    bool mValueMarkerRounded = false;
    float mBipolarSideOpacity = 1.0f;
    Graphics::ShadowEffect mRingInnerShadow{true, juce::Colour(0xFF000000), 0.0f, {}, true};
    Graphics::ShadowEffect mRingDropShadow;
    Graphics::ShadowEffect mCenterValueDropShadow;
    int mRingInnerShadowPosition = kShadowAll;
    int mRingDropShadowPosition = kShadowAll;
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
    int mHoverZone = 2;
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
    bool mCenterGradient = false;
    Graphics::Gradient mCenterGradientLook;
    CenterOutline mCenterOutline{0.0f, 0.1f, true};
    CenterOutline mCenterOuterOutline;
    CenterOutline mCenterExtraOutline;
    bool mCenterShadow = false;
    bool mCenterHoverShadow = false;
    int mCenterShadowPosition = kUnderEverything;
    int mCenterPosition = kOverOutlinesRing;
    juce::Colour mShadowColor{0x90000000};
    juce::Colour mShadowHoverColor{0x90000000};
    float mShadowOffsetXFactor = 4.0f;
    float mShadowOffsetYFactor = 4.0f;
    float mCenterShadowSize = 0.0f;
    bool mCenterValueDisplayAsIcon = false;
    juce::Font mIconFont;
    std::string mCenterValueIconText;
    juce::Colour mCenterValueIconColor{0x00FFFFFF};
    float mCenterValueIconSize = 20.0f;
    float mCenterValueIconPosition = 1.0f;
    bool mCenterTextValueUnitDisplay = false;
    bool mCenterTextValueDisplayMapping = true;
    bool mCenterTextAutoRotate = false;
    juce::Font mCenterTextFont;
    bool mCenterNoise = false;
    float mCenterNoiseAlpha = 1.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
