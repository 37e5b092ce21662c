// The knob view: its attributes, slots, hit test and painting.

#include "Widgets/Sliders/views/SoftKnob.h"

#include "CException.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/views/SoftKnob";

constexpr float kPi = juce::MathConstants<float>::pi;

} // namespace

SoftKnob::SoftKnob(const std::string& name, const ISliderAttribute& attributes,
                   DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
{
}

// ---------------------------------------------------------------- attributes

void SoftKnob::SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared)
{
    const SliderAttributeReader reader(node, shared);
    ReadRing(reader);
    ReadCenter(reader);
    mHasCenter = IsSetColour(mCenterColor) || IsSetColour(mCenterHoverColor) || IsSetColour(mCenterValueColor);
    NormaliseThicknesses();
}

void SoftKnob::ReadRing(const SliderAttributeReader& r)
{
    const std::string tag = r.Tag();
    mAngle = r.Float("angle", mAngle);
    mLeftAngle = r.Float("left-angle", mAngle);
    mRadius = r.Float("radius", mRadius);
    mHoverRadius = r.Float("hover-radius", mRadius);
    mRingThickness = r.Float("ring-thickness", mRingThickness);
    mRingRoundedCorners = r.Bool("ring-rounded-corners", false);
    mRingDiscrete = r.Bool("ring-discrete", false);
    mRingDiscreteNbValues = r.Int("ring-discrete-nb-values", mRingDiscreteNbValues);
    mRingDiscreteValuesRadius = r.Float("ring-discrete-values-radius", mRingDiscreteValuesRadius);
    mRingOutlineThickness = r.Float("ring-outline-thickness", mRingOutlineThickness);
    mRingOutlineColor = r.Colour("ring-outline-color", mRingOutlineColor);
    mRingHoverColor = r.Colour("ring-hover-color", mRingHoverColor);
    mHoverRingThickness = r.Float("hover-ring-thickness", mRingThickness);
    mBipolar = r.Bool("bipolar", false);
    mReverseRingDrawing = r.Bool("reverse-ring-drawing", mReverseRingDrawing);
    if (mBipolar && mReverseRingDrawing)
        throw CException(tag + ": bipolar and reverse-ring-drawing can't be used at the same time.", kSource, __LINE__);
    mValueMarkerWidth = r.Float("value-marker-width", mValueMarkerWidth);
    mSpanMin = r.Float("background-value-span-min", mSpanMin);
    if (!(mSpanMin >= 0.0f && mSpanMin < 1.0f))
        throw CException(tag + ": value of background-value-span-min should be in [0;1[", kSource, __LINE__);
    mSpanMax = r.Float("background-value-span-max", mSpanMax);
    if (!(mSpanMax > 0.0f && mSpanMax <= 1.0f))
        throw CException(tag + ": value of background-value-span-max should be in ]0;1]", kSource, __LINE__);
    if (!(mSpanMin < mSpanMax))
        throw CException(tag + ": value of background-value-span-min should be strictly less than value of "
                               "background-value-span-max",
                         kSource, __LINE__);
    mMaxAngleColor = r.Colour("max-angle-color", mMaxAngleColor);
    mBorderHoverColor = r.Colour("border-hover-color", mBorderHoverColor);
    mHitTestRadius = r.Float("hittest-radius", mHitTestRadius);
    mFeaturesInterceptCenter = r.Bool("features-intercept-center", false);
}

void SoftKnob::ReadCenter(const SliderAttributeReader& r)
{
    mCenterColor = r.Colour("center-color", mCenterColor);
    mCenterHoverColor = r.Colour("center-hover-color", mCenterHoverColor);
    if (!IsSetColour(mCenterHoverColor))
        mCenterHoverColor = mCenterColor;
    mCenterValueColor = r.Colour("center-value-color", mCenterValueColor);
    mCenterValueMinColor = r.Colour("center-value-min-color", mCenterValueColor);
    mCenterValueMaxColor = r.Colour("center-value-max-color", mCenterValueColor);
    mCenterValueThickness = r.Float("center-value-thickness", mCenterValueThickness);
    mCenterValueWidth = r.Float("center-value-width", mCenterValueWidth);
    mCenterValueStart = r.Float("center-value-start", mCenterValueStart);
    mRoundedCenterValue = r.Bool("rounded-center-value", mRoundedCenterValue);
    mCenterTextDisplay = r.Bool("center-text-display", mCenterTextDisplay);
    mCenterTextDisplayValue = r.Bool("center-text-display-value", mCenterTextDisplayValue);
    mCenterText = r.Text("center-text", mCenterText);
    mCenterTextColor = r.Colour("center-text-color", mCenterTextColor);
    mCenterTextSize = r.Float("center-text-size", mCenterTextSize);
    mCenterSize = r.Float("center-size", 0.0f);
    mHoverCenterSize = r.Float("hover-center-size", mCenterSize);
}

// By default the ring takes 0.4 of the radius, the centre 0.54 and a gap of 0.06 parts them.
void SoftKnob::NormaliseThicknesses()
{
    const auto normalise = [](float& t, float& c) {
        if (c == 0.0f)
        {
            if (t == 0.0f)
                t = 0.4f;
            c = 0.94f - t;
        }
        else if (t == 0.0f)
            t = 0.94f - c;
    };
    normalise(mRingThickness, mCenterSize);
    normalise(mHoverRingThickness, mHoverCenterSize);
}

const DeclarativeUI::AttributesMap& SoftKnob::GetAttributesMap() const
{
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built("softknob", ISlider::GetAttributesMap());
        built.DefReadWrite("angle", &SoftKnob::mAngle, 2.670354f);
        built.DefReadWrite("radius", &SoftKnob::mRadius, 1.0f);
        built.DefReadWrite("ring-thickness", &SoftKnob::mRingThickness, 0.4f);
        built.DefReadWrite("ring-rounded-corners", &SoftKnob::mRingRoundedCorners, false);
        built.DefReadWrite("ring-discrete", &SoftKnob::mRingDiscrete, false);
        built.DefReadWrite("ring-discrete-nb-values", &SoftKnob::mRingDiscreteNbValues, 0);
        built.DefReadWrite("ring-discrete-values-radius", &SoftKnob::mRingDiscreteValuesRadius, 10.0f);
        built.DefReadWrite("ring-outline-thickness", &SoftKnob::mRingOutlineThickness, 0.0f);
        built.DefReadWrite("ring-outline-color", &SoftKnob::mRingOutlineColor, juce::Colour(0xFF808080));
        built.DefReadWrite("bipolar", &SoftKnob::mBipolar, false);
        built.DefReadWrite("value-marker-width", &SoftKnob::mValueMarkerWidth, 0.03f);
        built.DefReadWrite("max-angle-color", &SoftKnob::mMaxAngleColor, juce::Colour(kUnsetColour));
        built.DefReadWrite("border-hover-color", &SoftKnob::mBorderHoverColor, juce::Colour(kUnsetColour));
        built.DefReadWrite("center-size", &SoftKnob::mCenterSize, 0.0f);
        built.DefReadWrite("center-text-display", &SoftKnob::mCenterTextDisplay, false);
        built.DefReadWrite("center-text-display-value", &SoftKnob::mCenterTextDisplayValue, false);
        built.DefReadWrite("center-text", &SoftKnob::mCenterText, std::string());
        built.DefReadWrite("center-text-color", &SoftKnob::mCenterTextColor, juce::Colour(0xFFFFFFFF));
        built.DefReadWrite("center-text-size", &SoftKnob::mCenterTextSize, 20.0f);
        const auto centreColour = [&](std::string_view name, juce::Colour SoftKnob::*member) {
            built.Def<SoftKnob>(
                name, [member](const SoftKnob& k) { return k.*member; },
                [member](SoftKnob& k, juce::Colour c) {
                    k.*member = c;
                    k.mHasCenter = IsSetColour(k.mCenterColor) || IsSetColour(k.mCenterHoverColor) || IsSetColour(k.mCenterValueColor);
                },
                juce::Colour(kUnsetColour));
        };
        centreColour("center-color", &SoftKnob::mCenterColor);
        centreColour("center-hover-color", &SoftKnob::mCenterHoverColor);
        centreColour("center-value-color", &SoftKnob::mCenterValueColor);
        return built;
    }();
    return map;
}

bool SoftKnob::RegisterSlotImpl(const std::string& name)
{
    using Setter = void (*)(SoftKnob&, const std::string&);
    struct SlotEntry
    {
        const char* name;
        Setter set;
    };
    static constexpr SlotEntry kTextSlots[] = {
        {"SetCenterText", [](SoftKnob& k, const std::string& t) { k.mCenterText = t; }},
        {"SetRingHoverColor", [](SoftKnob& k, const std::string& t) { k.mRingHoverColor = SlotColour(t); }},
        {"SetCenterTextColor", [](SoftKnob& k, const std::string& t) { k.mCenterTextColor = SlotColour(t); }},
        {"SetBorderHoverColor", [](SoftKnob& k, const std::string& t) { k.mBorderHoverColor = SlotColour(t); }},
        {"SetCenterValueColor",
         [](SoftKnob& k, const std::string& t) {
             k.mCenterValueColor = k.mCenterValueMinColor = k.mCenterValueMaxColor = SlotColour(t);
         }},
    };
    for (const SlotEntry& entry : kTextSlots)
        if (name == entry.name)
        {
            CreateSlot<void(const std::string&)>(name, [this, set = entry.set](const std::string& text) {
                set(*this, text);
                repaint();
            });
            return true;
        }
    return ISlider::RegisterSlotImpl(name);
}

// ---------------------------------------------------------------- geometry

float SoftKnob::Resolved(float base, float hover) const
{
    if (mHoverAnimation)
        return base + (hover - base) * GetHoverAmount();
    return IsKnobHovered() ? hover : base;
}

bool SoftKnob::IsKnobHovered() const
{
    return SmartComponent::IsHovered() || IsDragging();
}

float SoftKnob::ShownValue() const
{
    return std::clamp(GetSliderValue(static_cast<int>(GetParamIdxToPaint() < GetNumEntries()
                                                          ? GetParamIdFromIdx(static_cast<int>(GetParamIdxToPaint()))
                                                          : kNoParam)),
                      0.0f, 1.0f);
}

float SoftKnob::RingRadius() const
{
    const float half = static_cast<float>(std::min(getWidth() / 2, getHeight() / 2));
    return half * Resolved(mRadius, mHoverRadius);
}

juce::Point<float> SoftKnob::PointAt(float angle, float r) const
{
    const float cx = static_cast<float>(getWidth()) * 0.5f;
    const float cy = static_cast<float>(getHeight()) * 0.5f;
    return {cx + r * std::sin(angle), cy - r * std::cos(angle)};
}

int SoftKnob::DotCount() const
{
    const int n = mRingDiscreteNbValues != 0 ? mRingDiscreteNbValues : GetStepCount(GetMainParamId());
    // No steps (a continuous parameter, or a negative count) draws no dots: a step of 1/(n-1) <= 0
    // would never reach the arc's end.
    return n < 1 ? 0 : std::min(n, kMaxDots);
}

juce::Rectangle<float> SoftKnob::GetThumbBounds(float value, float thumbSize)
{
    const float v = std::clamp(value, 0.0f, 1.0f);
    const juce::Point<float> c = PointAt(AngleOf(v), 0.8f * RingRadius());
    return juce::Rectangle<float>(thumbSize, thumbSize).withCentre(c);
}

bool SoftKnob::hitTest(int x, int y)
{
    if (!ISlider::hitTest(x, y))
        return false;
    if (mHitTestRadius <= 0.0f)
        return true;
    const float dx = static_cast<float>(x) - static_cast<float>(getWidth()) / 2.0f;
    const float dy = static_cast<float>(y) - static_cast<float>(getHeight()) / 2.0f;
    const float half = std::min(static_cast<float>(getWidth()) / 2.0f, static_cast<float>(getHeight()) / 2.0f);
    return std::floor(std::hypot(dx, dy)) <= half * mHitTestRadius;
}

bool SoftKnob::HandleMouseEvent(int /*kind*/, const juce::MouseEvent& /*e*/, int& paramId)
{
    if (mHasCenter && mMouseZone == 0)
        paramId = GetMainParamId();
    return false;
}

// ---------------------------------------------------------------- painting

void SoftKnob::DrawRingArc(juce::Graphics& g, juce::Colour colour, const Arc& arc)
{
    if (arc.outer <= 0.0f || colour.getAlpha() == 0 || getWidth() <= 0 || getHeight() <= 0)
        return;
    const float from = arc.start + std::min(0.0f, arc.span);
    const float extent = std::fabs(arc.span);
    float a0 = AngleOf(from);
    float a1 = AngleOf(from + extent);
    const bool fullCircle = std::fabs(mAngle - kPi) < 0.001f && std::fabs(mLeftAngle - kPi) < 0.001f;
    if (arc.clamp && !(fullCircle && mValueWrap))
    {
        a0 = std::clamp(a0, -mLeftAngle, mAngle);
        a1 = std::clamp(a1, -mLeftAngle, mAngle);
    }
    if (a0 == a1 && !mRingDiscrete)
        return;
    const float cx = static_cast<float>(getWidth()) * 0.5f;
    const float cy = static_cast<float>(getHeight()) * 0.5f;
    const float R = RingRadius() * arc.outer;
    g.setColour(colour);
    juce::Path path;
    if (mRingDiscrete)
    {
        const int n = DotCount();
        if (n == 0)
            return;
        const float step = n == 1 ? 1.0f : 1.0f / static_cast<float>(n - 1);
        const float d = mRingDiscreteValuesRadius * GetHeightRatio();
        for (int i = 0; i < n; ++i)
        {
            const float w = static_cast<float>(i) * step;
            if (w > from + extent + 1e-6f)
                break;
            path.addEllipse(juce::Rectangle<float>(d, d).withCentre(PointAt(AngleOf(w), R)));
        }
        g.fillPath(path);
        return;
    }
    if (mRingRoundedCorners)
    {
        const float W = R * arc.thickness;
        const float Rm = R * (1.0f - 0.5f * arc.thickness / arc.outer);
        path.startNewSubPath(PointAt(a0, Rm));
        path.addCentredArc(cx, cy, Rm, Rm, 0.0f, a0, a1, false);
        g.strokePath(path, juce::PathStrokeType(W, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
        return;
    }
    path.addPieSegment(cx - R, cy - R, 2.0f * R, 2.0f * R, a0, a1, 1.0f - arc.thickness / arc.outer);
    if (arc.filled)
        g.fillPath(path);
    else
        g.strokePath(path, juce::PathStrokeType(arc.outlineWidth));
}

void SoftKnob::PaintRingBackground(juce::Graphics& g)
{
    const float span = mSpanMax - mSpanMin;
    const float t = GetRingThickness();
    const float o = mRingOutlineThickness;
    if (o > 0.0f)
    {
        DrawRingArc(g, mRingOutlineColor, {mSpanMin, span, 1.0f, o + t});
        DrawRingArc(g, mRingOutlineColor, {mSpanMin, span, 1.0f + o, t});
    }
    DrawRingArc(g, GetBackground().GetColour(), {mSpanMin, span, 1.0f, t});
}

juce::Colour SoftKnob::TintColour(bool enabled, bool hovered) const
{
    juce::Colour tint(kUnsetColour);
    const std::size_t index = GetParamIdxToPaint();
    if (enabled || GetReactToMouseWhenDisabled())
        if (const auto* assignable = GetMidiAssignable(index < GetNumEntries() ? index : 0))
            tint = assignable->GetOverlayColour();
    const juce::Colour hover = const_cast<SoftKnob&>(*this).GetOwnHoverColour();
    if (enabled && hovered && mMouseZone == 2 && hover.getAlpha() != 0)
        tint = hover.overlaidWith(tint);
    if (!enabled && GetDisableOverlayColour().getAlpha() != 0)
        tint = tint.overlaidWith(GetDisableOverlayColour());
    return tint;
}

void SoftKnob::PaintBackground(juce::Graphics& g)
{
    const bool hovered = IsKnobHovered();
    const bool enabled = !IsDisabledInTree();
    const float t = GetRingThickness();
    const float v = ShownValue();
    if (mMaxAngleColor.getAlpha() != 0)
    {
        DrawRingArc(g, mMaxAngleColor, {0.0f, 0.016f, 1.15f + 1.5f * t, 1.5f * t, true, false});
        DrawRingArc(g, mMaxAngleColor, {0.984f, 0.016f, 1.15f + 1.5f * t, 1.5f * t, true, false});
    }
    PaintRingBackground(g);
    const juce::Colour border = hovered && IsSetColour(mBorderHoverColor) ? mBorderHoverColor : GetBorder().GetColour();
    if (GetBorderOn() && border.getAlpha() != 0)
        DrawRingArc(g, border, {0.0f, 1.0f, 1.0f, t, false, true, std::max(GetBorder().GetScaledThickness(), 0.1f)});
    if (GetValueDisplayMode() != 2)
    {
        const juce::Colour arc =
            hovered && IsSetColour(mRingHoverColor) ? mRingHoverColor : GetCurrentDrawable().GetForeground().GetColour();
        if (mBipolar)
            DrawRingArc(g, arc, {0.5f, v - 0.5f, 1.0f, t});
        else if (mReverseRingDrawing)
            DrawRingArc(g, arc, {1.0f, v - 1.0f, 1.0f, t});
        else
            DrawRingArc(g, arc, {0.0f, v, 1.0f, t});
    }
    const juce::Colour tint = TintColour(enabled, hovered);
    if (tint.getAlpha() != 0
        && (GetForeground().GetColour().getAlpha() != 0 || GetBackground().GetColour().getAlpha() != 0))
        DrawRingArc(g, tint, {0.0f, 1.0f, 1.0f, t});
    PaintCenter(g, enabled && hovered && mMouseZone != 1, enabled);
    PaintCenterText(g);
}

void SoftKnob::PaintCenter(juce::Graphics& g, bool useHoverColour, bool enabled)
{
    const float half = static_cast<float>(std::min(getWidth() / 2, getHeight() / 2));
    const float r = half * GetCenterSize() * Resolved(mRadius, mHoverRadius);
    const juce::Colour fill = useHoverColour ? mCenterHoverColor : mCenterColor;
    const juce::Point<float> c(static_cast<float>(getWidth()) * 0.5f, static_cast<float>(getHeight()) * 0.5f);
    if (fill.getAlpha() != 0 && r > 0.0f)
    {
        g.setColour(enabled ? fill : fill.overlaidWith(GetDisableOverlayColour()));
        g.fillEllipse(juce::Rectangle<float>(2.0f * r, 2.0f * r).withCentre(c));
    }
    if (!IsSetColour(mCenterValueColor) || r <= 0.0f)
        return;
    // The pointer: from the inset start towards the centre, blended from the low to the high colour
    // through the middle one as the value grows.
    const float v = ShownValue();
    const juce::Colour pointer = v < 0.5f ? mCenterValueMinColor.interpolatedWith(mCenterValueColor, v * 2.0f)
                                          : mCenterValueColor.interpolatedWith(mCenterValueMaxColor, v * 2.0f - 1.0f);
    const float angle = AngleOf(v);
    const float outer = r * (1.0f - mCenterValueStart);
    const float inner = outer - r * mCenterValueWidth;
    juce::Path line;
    line.startNewSubPath(PointAt(angle, outer));
    line.lineTo(PointAt(angle, std::max(inner, 0.0f)));
    g.setColour(pointer);
    g.strokePath(line, juce::PathStrokeType(r * mCenterValueThickness, juce::PathStrokeType::mitered,
                                            mRoundedCenterValue ? juce::PathStrokeType::rounded
                                                                : juce::PathStrokeType::butt));
}

void SoftKnob::PaintCenterText(juce::Graphics& g)
{
    if (!mCenterTextDisplay)
        return;
    const std::string text = mCenterTextDisplayValue ? GetValueText(GetMainParamId()) : mCenterText;
    const float size = mCenterTextSize < 0.0f ? static_cast<float>(getWidth()) : mCenterTextSize * GetScale();
    g.setColour(mCenterTextColor);
    g.setFont(juce::Font(size));
    g.drawText(juce::String(text), getLocalBounds(), juce::Justification::centred, false);
}

void SoftKnob::PaintValueShape(juce::Graphics& g, juce::Colour under, juce::Colour over, float value)
{
    juce::Colour colour = under.overlaidWith(over);
    if (IsDisabledInTree())
        colour = colour.overlaidWith(GetDisableOverlayColour());
    const float t = GetRingThickness();
    const float r = (1.0f - 0.5f * t) * RingRadius();
    const float a0 = std::clamp(AngleOf(value - 0.5f * mValueMarkerWidth), -mLeftAngle, mAngle);
    const float a1 = std::clamp(AngleOf(value + 0.5f * mValueMarkerWidth), -mLeftAngle, mAngle);
    const float cx = static_cast<float>(getWidth()) * 0.5f;
    const float cy = static_cast<float>(getHeight()) * 0.5f;
    juce::Path path;
    path.startNewSubPath(PointAt(a0, r));
    path.addCentredArc(cx, cy, r, r, 0.0f, a0, a1, false);
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(RingRadius() * t));
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
