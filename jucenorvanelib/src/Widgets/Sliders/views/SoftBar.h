#pragma once

#include "Graphics/ShadowEffect.h"
#include "Widgets/Sliders/ISlider.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The vector-drawn bar ("softbar"): a rounded track (the inner rectangle, centred in the
// component), a value bar from one end or, bipolar, from the centre, a centre line, a border and
// the MIDI-learn and disabled overlays. "fg-gradient" without stops fades the bar towards its far
// end. The track and the bar may carry an inner and a drop shadow, each on both or on one of them.
//
// Thread: the message thread only.
class SoftBar : public ISlider
{
public:
    // Which fills a shadow falls on: both, the value bar only or the track only.
    enum ShadowPosition : int
    {
        kShadowAll = 0,
        kShadowForeground = 1,
        kShadowBackground = 2,
    };
    // CException "<context>: unknown shadow position : '<word>'" for any other word.
    static int ParseShadowPosition(const std::string& word, const std::string& context);

    enum HoverZone : int
    {
        kZoneNone = 0,
        kZoneBar = 1,
        kZoneSecondary = 2,
    };

    SoftBar(const std::string& name, const ISliderAttribute& attributes,
            DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds);

    // Throws CException for an inner size and a margin given together on one side, and for an
    // unknown shadow position.
    void SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared) override;
    std::string_view GetViewTypeName() const override { return "softbar"; }
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    bool RegisterSlotImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;

    void PaintBackground(juce::Graphics& g) override;
    int GetViewMode() override { return mBipolar ? 1 : 0; }
    juce::Rectangle<float> GetThumbBounds(float value, float thumbSize) override;
    // A span from value over span (either way) along the track, "span-thickness" across it, half
    // "span-gap" away from the value; symmetric adds the mirrored span (at half thickness unless
    // "bipolar-equal-thickness"). Without a span, a marker (when there is no gap).
    void PaintValueMarker(juce::Graphics& g, juce::Colour base, juce::Colour overlay, bool symmetric, float value,
                          float span) override;
    // A "marker-size" thick marker across the track at value.
    void PaintValueShape(juce::Graphics& g, juce::Colour base, juce::Colour overlay, int paramId, float value) override;
    // Repaints the markers at a and b only.
    void RepaintValue(float a, float b) override;
    // The recent range of a feedback value as a band fading by the recency of its ends, and its
    // mean as a marker.
    void PaintValueShapeInRect(juce::Graphics& g, const FeedbackStats& stats, juce::Colour colour, juce::Colour overlay,
                               int paramId) override;
    // The span from a over the signed length b at a fraction of the track's breadth, clipped to
    // the track; never shorter than 1 % of it.
    juce::Rectangle<float> SpanRect(float a, float b, float thickness) const;
    // The marker at value (clamped to 0..1), flush with the track's ends at 0 and 1.
    juce::Rectangle<float> MarkerRect(float value) const;
    // A highlighted range: the outline of the track's part between from and to, as thick as the
    // look's border (1 px without one), in overlay over base and under the disabled veil. The knob's
    // range flags are not the bar's.
    void PaintValueRange(juce::Graphics& g, juce::Colour base, juce::Colour overlay, const RangeLook& look, float from,
                         float to) override;
    // The track's part between two slider values.
    juce::Rectangle<float> SpanBounds(float from, float to) const;
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    // The pointer is over a feature's element (the secondary zone).
    bool IsHoverColourBlocked() const override { return mHoverZone == kZoneSecondary; }

    // The track's rectangle.
    juce::Rectangle<float> GetInnerBounds() const;
    // The value bar's rectangle for the slider value v.
    juce::Rectangle<float> GetBarBounds(float v) const;
    float GetInnerWidth() const { return mInnerWidth; }
    float GetInnerHeight() const { return mInnerHeight; }
    int GetHoverZone() const { return mHoverZone; }
    // The fill of the value bar in colour, for the track r: plain, or (with "fg-gradient") the
    // generated fade; a gradient with stops of its own is laid by the gradient builder instead.
    juce::FillType BarFill(juce::Colour colour, juce::Rectangle<float> r) const;

    // The schema's setters announce a changed look here.
    void AttributeChanged() { repaint(); }

private:
    bool HoverHolds() const;
    // A rounded rectangle in the current fill, then the shadows that fall on it.
    void FillWithShadows(juce::Graphics& g, bool foreground, juce::Rectangle<float> r, float corner);
    // Sets the value bar's fill on g: the look's own gradient laid over the track r by the gradient
    // builder (its kind, size and mirror included), else BarFill. bar bounds what is painted.
    void ApplyBarFill(juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> r, juce::Rectangle<float> bar) const;
    void DrawShadow(juce::Graphics& g, const Graphics::ShadowEffect& shadow, const juce::Path& path);
    void SetForegroundGradientColour(const std::string& text);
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
    float mSpanThickness = 1.0f;
    float mSpanGap = 0.0f;
    float mMarkerSize = 1.0f;
    bool mBipolarEqualThickness = false;
    bool mShowSpanOutline = false;
    float mMainParamHandleSize = 0.0f;
    Graphics::ShadowEffect mInnerShadow{true, juce::Colour(0xFF000000), 0.0f, {}, true};
    Graphics::ShadowEffect mDropShadow;
    int mInnerShadowPosition = kShadowAll;
    int mDropShadowPosition = kShadowAll;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
