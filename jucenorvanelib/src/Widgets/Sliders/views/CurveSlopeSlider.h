#pragma once

#include "Widgets/Sliders/ISlider.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The slider of a slope's bend ("curveslopeslider"): a quadratic curve across a square, straight
// at the middle value, bowing one way or the other as the value moves; rising or falling. A rising
// curve turns the slider's "reverse" on, a falling one off, so that dragging up always bends the
// curve the same way.
//
// Thread: the message thread only.
class CurveSlopeSlider : public ISlider
{
public:
    CurveSlopeSlider(const std::string& name, const ISliderAttribute& attributes,
                     DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::uint32_t>& paramIds);

    void SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared) override;
    std::string_view GetViewTypeName() const override { return "curveslopeslider"; }
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    void UpdateAfterChildrenLoading() override;
    void enablementChanged() override;
    void PaintBackground(juce::Graphics& g) override;

    // The square the curve fills and the curve itself, in local pixels.
    juce::Rectangle<float> CurveSquare() const;
    juce::Path CurvePath() const;
    float GetCurveThickness() const { return GetScale() * mCurveSize; }

private:
    void UpdateCursor();

    bool mRising = true;
    float mMargin = 6.0f;
    float mCurveSize = 4.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
