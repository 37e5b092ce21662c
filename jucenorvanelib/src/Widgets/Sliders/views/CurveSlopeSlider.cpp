// The curve-slope slider: its curve and its cursor.

#include "Widgets/Sliders/views/CurveSlopeSlider.h"

#include "DeclarativeUI/AttributesMap.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

CurveSlopeSlider::CurveSlopeSlider(const std::string& name, const ISliderAttribute& attributes,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<std::uint32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
{
}

void CurveSlopeSlider::SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared)
{
    const SliderAttributeReader r(node, shared);
    mRising = r.Bool("rising", true);
    mMargin = r.Float("margin", 6.0f);
    mCurveSize = r.Float("curve-size", 4.0f);
    // This sets the flag that CurvePath reads together with mRising, so the direction of the curve
    // and that of the drag are fixed in one place at load.
    mReverse = mRising;
}

const DeclarativeUI::AttributesMap& CurveSlopeSlider::GetAttributesMap() const
{
    // The map is built once, on the first call, and shared by all instances. That works because it
    // holds member pointers, not values of this object; the captured pointer only serves to fetch
    // the base slider's map.
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built("curveslopeslider", ISlider::GetAttributesMap());
        built.DefReadWrite("curve-size", &CurveSlopeSlider::mCurveSize, 4.0f);
        built.DefReadWrite("margin", &CurveSlopeSlider::mMargin, 6.0f);
        built.DefReadWrite("rising", &CurveSlopeSlider::mRising, true);
        return built;
    }();
    return map;
}

void CurveSlopeSlider::UpdateCursor()
{
    // A disabled slider keeps the resize cursor if it still reacts to the mouse.
    const bool live = !IsDisabledInTree() || GetReactToMouseWhenDisabled();
    setMouseCursor(live ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void CurveSlopeSlider::UpdateAfterChildrenLoading()
{
    UpdateCursor();
}

void CurveSlopeSlider::enablementChanged()
{
    // JUCE also makes this call when a parent is enabled or disabled, so the cursor follows the
    // state of the whole tree.
    UpdateCursor();
    ISlider::enablementChanged();
}

juce::Rectangle<float> CurveSlopeSlider::CurveSquare() const
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // The margin is in unscaled units and is taken off both sides; a slider smaller than its
    // margins gets a side of 0, not a negative one. At 100 by 60, scale 1 and margin 6, the side
    // is 48 and the square starts at (26, 6).
    const float side = std::max(0.0f, std::min(w, h) - 2.0f * GetScale() * mMargin);
    return {(w - side) * 0.5f, (h - side) * 0.5f, side, side};
}

juce::Path CurveSlopeSlider::CurvePath() const
{
    const juce::Rectangle<float> sq = CurveSquare();
    const float x0 = sq.getX();
    const float y0 = sq.getY();
    const float side = sq.getWidth();
    // The curve uses the parameter's own value, before any reversal. Without a controller it is
    // drawn as for 0.
    const float v = std::clamp(ControllerOf(-1) != nullptr ? ControllerOf(-1)->GetValue() : 0.0f, 0.0f, 1.0f);
    juce::Path path;
    if (mRising)
    {
        // The control point runs down the diagonal from the top left (r = 0, bowed upwards) to the
        // bottom right (r = 1, bowed downwards). With mReverse on, r equals v, so 0.25 bows
        // upwards; with it off, r would be 0.75.
        const float r = 1.0f - (mReverse ? 1.0f - v : v);
        path.startNewSubPath(x0, y0 + side);
        path.quadraticTo(x0 + r * side, y0 + r * side, x0 + side, y0);
    }
    else
    {
        // Here the control point runs from the bottom left at r = 0 to the top right at r = 1. At
        // r = 0.5 it is the centre of the square in either branch, which makes the line straight.
        const float r = mReverse ? 1.0f - v : v;
        path.startNewSubPath(x0, y0);
        path.quadraticTo(x0 + r * side, y0 + (1.0f - r) * side, x0 + side, y0 + side);
    }
    return path;
}

void CurveSlopeSlider::PaintBackground(juce::Graphics& g)
{
    // The component's background is painted first, so that the curve lies on top of it. The curve
    // takes the colour of the text part.
    SmartComponent::PaintBackground(g);
    g.setColour(GetTextPart().GetColour());
    g.strokePath(CurvePath(), juce::PathStrokeType(GetCurveThickness(), juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::butt));
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
