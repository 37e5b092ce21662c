// The knob's centre: the disc (plain or gradient, with its noise texture and outline), the outer
// outline rings, the drop shadow, the value pointer or icon and the centre text.

#include "Widgets/Sliders/views/SoftKnob.h"

#include "DeclarativeUI/MidiAssignable.h"
#include "Graphics/GradientFiller.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

// The automatic outline colours: the fill lightened (lit side) or darkened (shaded side) by the
// contrast, its alpha kept.
juce::Colour SoftKnobOutlineShade(juce::Colour fill, float e, bool lit)
{
    // With e in (0, 1] the lit side closes part of the gap to white and the shaded side scales
    // towards black. For a channel of 100 and a contrast of 0.1, e is about 0.909, giving 114 lit
    // and 90 shaded, both truncated. An e of 1 leaves the channel as it is.
    const auto channel = [e, lit](juce::uint8 c) {
        const float v = lit ? 255.0f - (255.0f - static_cast<float>(c)) * e : static_cast<float>(c) * e;
        return static_cast<juce::uint8>(std::clamp(static_cast<int>(v), 0, 255));
    };
    return juce::Colour(channel(fill.getRed()), channel(fill.getGreen()), channel(fill.getBlue()), fill.getAlpha());
}

// An empty stop list counts as not visible, so PaintCenter then skips the disc when its base
// colour is transparent.
bool SoftKnobHasVisibleStop(const Graphics::Gradient& gradient)
{
    return std::any_of(gradient.stops.begin(), gradient.stops.end(),
                       [](const Graphics::Gradient::Stop& s) { return s.colour.getAlpha() != 0; });
}

} // namespace

void SoftKnob::PaintCenter(juce::Graphics& g, bool useHoverColour, bool /*enabled*/)
{
    const bool enabled = !IsDisabledInTree();
    juce::Colour overlay(kUnsetColour);
    const std::size_t index = GetParamIdxToPaint();
    // The tint stays unset while the knob is disabled, unless it still reacts to the mouse. An
    // index past the entries falls back to entry 0.
    if (enabled || GetReactToMouseWhenDisabled())
        if (const auto* assignable = GetMidiAssignable(index < GetNumEntries() ? index : 0))
            overlay = assignable->GetOverlayColour();
    const juce::Colour base = useHoverColour ? mCenterHoverColor : mCenterColor;
    const float Rc = CenterRadius();
    bool drawDisc = true;
    juce::Colour fill = base.overlaidWith(overlay);
    // A transparent base colour draws no disc unless a gradient brings a visible stop of its own;
    // the fill is then just the MIDI-learn tint, on which the gradient is built.
    if (base.getAlpha() == 0)
    {
        drawDisc = mCenterGradient && SoftKnobHasVisibleStop(mCenterGradientLook);
        fill = overlay;
    }
    if (drawDisc && Rc > 0.0f)
    {
        // The veil goes into the fill before the gradient is built, so the automatic outline
        // shades derived from this fill are dimmed with it.
        if (!enabled && GetDisableOverlayColour().getAlpha() != 0)
            fill = fill.overlaidWith(GetDisableOverlayColour());
        const juce::Rectangle<float> box(static_cast<float>(getWidth()) * 0.5f - Rc,
                                         static_cast<float>(getHeight()) * 0.5f - Rc, 2.0f * Rc, 2.0f * Rc);
        juce::Path disc;
        disc.addEllipse(box);
        if (mCenterGradient)
            Graphics::GradientFiller::Apply(g, Graphics::Gradient::ToColourGradient(mCenterGradientLook, box, fill), box);
        else
            g.setColour(fill);
        g.fillPath(disc);
        // A texture larger than the disc's box is cropped to its top-left part at its own pixel
        // size, while a smaller one is stretched: for a 100 pixel box, a 256 pixel texture gives a
        // 100 by 100 cut and a 64 pixel one is enlarged. The saved state keeps the circular clip
        // from reaching the outline and text.
        if (const juce::Image noise = GetImage("center-noise-texture"); mCenterNoise && noise.isValid())
        {
            juce::Graphics::ScopedSaveState state(g);
            g.reduceClipRegion(disc);
            g.setOpacity(mCenterNoiseAlpha);
            const juce::Rectangle<int> target = box.toNearestIntEdges();
            g.drawImage(noise, target.getX(), target.getY(), target.getWidth(), target.getHeight(), 0, 0,
                        std::min(noise.getWidth(), target.getWidth()), std::min(noise.getHeight(), target.getHeight()));
            g.setOpacity(1.0f);
        }
        // Drawn after the disc and noise because the stroke is centred on the disc's edge and its
        // inner half must lie over them.
        if (mCenterOutline.thickness > 0.0f)
            DrawCenterOutline(g, mCenterOutline, mCenterOutline.thickness, fill, useHoverColour);
    }
    // Text and pointer are painted even when no disc is, the pointer last so that it lies over the
    // text.
    PaintCenterText(g);
    PaintCenterValue(g, overlay);
}

// Thickness is a separate argument, as a fraction of the centre's radius, because the outer rings
// pass a sum rather than their own field.
void SoftKnob::DrawCenterOutline(juce::Graphics& g, const CenterOutline& outline, float thickness, juce::Colour fill,
                                 bool hovered)
{
    const float Rc = CenterRadius();
    if (Rc <= 0.0f)
        return;
    if (outline.gradient)
    {
        const float e = 1.0f / (outline.contrast + 1.0f);
        const juce::Colour start =
            IsSetColour(outline.startColour) ? outline.startColour : SoftKnobOutlineShade(fill, e, true);
        const juce::Colour end = IsSetColour(outline.endColour) ? outline.endColour : SoftKnobOutlineShade(fill, e, false);
        // A ring that doesn't follow the value takes the middle of the sweep, which is 12 o'clock
        // when both end angles are equal. The gradient angle counts in half turns clockwise from
        // there, so 0.5 puts the lit side at 3 o'clock.
        const float f = outline.followValue ? MainValue() : 0.5f;
        const float phi = outline.gradientAngle * juce::MathConstants<float>::pi
                          + std::clamp(AngleOf(f), -mLeftAngle, mAngle);
        g.setGradientFill(juce::ColourGradient(end, PointAt(phi + juce::MathConstants<float>::pi, Rc), start,
                                               PointAt(phi, Rc), false));
    }
    else
        g.setColour(hovered ? outline.hoverColour : outline.colour);
    g.drawEllipse(static_cast<float>(getWidth()) * 0.5f - Rc, static_cast<float>(getHeight()) * 0.5f - Rc, 2.0f * Rc,
                  2.0f * Rc, thickness * Rc);
}

// All these strokes are centred on the same circle, so each width includes those of the rings
// inside it, and the widest must be drawn first. With thicknesses of 0.1, 0.2 and 0.1 (inner,
// outer, extra) the strokes are 0.4, 0.3 and 0.1 of the radius wide, and each ring shows half its
// own thickness outside the disc.
void SoftKnob::PaintCenterOuterOutlines(juce::Graphics& g, bool hovered, juce::Colour centreFill)
{
    const float inner = mCenterOutline.thickness;
    const float outer = mCenterOuterOutline.thickness;
    if (mCenterExtraOutline.thickness > 0.0f)
        DrawCenterOutline(g, mCenterExtraOutline, mCenterExtraOutline.thickness + outer + inner, centreFill, hovered);
    if (outer > 0.0f)
        DrawCenterOutline(g, mCenterOuterOutline, outer + inner, centreFill, hovered);
}

void SoftKnob::PaintCenterShadow(juce::Graphics& g, bool hovered, juce::Colour /*centreFill*/)
{
    if (!(mCenterShadow || (hovered && mCenterHoverShadow)))
        return;
    const float Rc = CenterRadius();
    if (Rc <= 0.0f)
        return;
    const float scale = GetScale();
    const int ox = static_cast<int>(std::lround(mShadowOffsetXFactor * scale));
    const int oy = static_cast<int>(std::lround(mShadowOffsetYFactor * scale));
    int radius = static_cast<int>(mCenterShadowSize * scale);
    // Without a size the blur is the mean of the two pixel offsets: 4 and 4 give 4. Means below 2,
    // including those from negative offsets, become 1, keeping the radius positive.
    if (mCenterShadowSize <= 0.0f)
    {
        radius = (ox + oy) / 2;
        if (radius < 2)
            radius = 1;
    }
    juce::Path disc;
    disc.addEllipse(static_cast<float>(getWidth()) * 0.5f - Rc, static_cast<float>(getHeight()) * 0.5f - Rc,
                    2.0f * Rc, 2.0f * Rc);
    juce::DropShadow(hovered ? mShadowHoverColor : mShadowColor, radius, {ox, oy}).drawForPath(g, disc);
}

void SoftKnob::PaintCenterValue(juce::Graphics& g, juce::Colour overlay)
{
    // The 5 percent lets a pointer that starts at 0 reach slightly past the disc's edge. An unset
    // pointer colour hides the icon as well.
    const float Rp = 1.05f * CenterRadius();
    if (!IsSetColour(mCenterValueColor) || Rp <= 0.0f)
        return;
    const float vm = MainValue();
    const juce::Colour target = vm >= 0.5f ? mCenterValueMaxColor : mCenterValueMinColor;
    // The blend is zero at the middle value and complete at either end: 0.75 is halfway to the
    // maximum colour, 0.25 halfway to the minimum colour.
    const float k = vm >= 0.5f ? 2.0f * vm - 1.0f : 1.0f - 2.0f * vm;
    juce::Colour colour = mCenterValueColor.interpolatedWith(target, k).overlaidWith(overlay);
    if (IsDisabledInTree())
        colour = colour.overlaidWith(GetDisableOverlayColour());
    const float angle = AngleOf(vm);
    if (mCenterValueDisplayAsIcon)
    {
        const float fh = mCenterValueIconSize >= 0.0f ? mCenterValueIconSize * GetScale() : static_cast<float>(getWidth());
        const juce::Point<float> p = PointAt(angle, Rp * mCenterValueIconPosition);
        juce::Graphics::ScopedSaveState state(g);
        // Rotating about the icon's own position turns it in place, upright at 12 o'clock; a
        // negative icon size means the component's width.
        g.addTransform(juce::AffineTransform::rotation(std::clamp(angle, -mLeftAngle, mAngle), p.x, p.y));
        g.setFont(mIconFont.withHeight(fh));
        g.setColour(mCenterValueIconColor);
        g.drawText(juce::String::fromUTF8(mCenterValueIconText.c_str()),
                   juce::Rectangle<float>(fh, fh).withCentre(p), juce::Justification::centred, false);
        return;
    }
    juce::Path line;
    line.startNewSubPath(PointAt(angle, (1.0f - mCenterValueStart) * Rp));
    // With a start of 0 and a width of 0.6 the line runs from Rp in to 0.4 Rp. The floor at 0
    // stops a long pointer at the centre instead of letting it come out on the opposite side.
    line.lineTo(PointAt(angle, std::max(1.0f - mCenterValueStart - mCenterValueWidth, 0.0f) * Rp));
    const float width = mCenterValueThickness * Rp;
    g.setColour(colour);
    g.strokePath(line, juce::PathStrokeType(width, juce::PathStrokeType::mitered,
                                            mRoundedCenterValue ? juce::PathStrokeType::rounded
                                                                : juce::PathStrokeType::butt));
    DrawRingShadow(g, mCenterValueDropShadow, line, mRoundedCenterValue, width);
}

void SoftKnob::PaintCenterText(juce::Graphics& g)
{
    if (!mCenterTextDisplay)
        return;
    // A negative size makes the text as high as the component is wide.
    const float fh = mCenterTextSize < 0.0f ? static_cast<float>(getWidth()) : mCenterTextSize * GetScale();
    std::string text = mCenterText;
    if (mCenterTextDisplayValue)
    {
        const std::size_t index = GetParamIdxToPaint();
        const int id = index < GetNumEntries() ? static_cast<int>(GetParamIdFromIdx(static_cast<int>(index))) : -1;
        text = GetValueTextWithUnit(id, mCenterTextValueDisplayMapping, false, 1);
    }
    juce::Graphics::ScopedSaveState state(g);
    // The text turns with the shown value, which is reversed on a reversed slider, whereas the
    // pointer follows the main value.
    if (mCenterTextAutoRotate)
        g.addTransform(juce::AffineTransform::rotation(std::clamp(AngleOf(ShownValue()), -mLeftAngle, mAngle),
                                                       static_cast<float>(getWidth()) * 0.5f,
                                                       static_cast<float>(getHeight()) * 0.5f));
    g.setColour(mCenterTextColor);
    g.setFont(mCenterTextFont.withHeight(fh));
    g.drawText(juce::String::fromUTF8(text.c_str()),
               juce::Rectangle<float>(0.0f, (static_cast<float>(getHeight()) - fh) * 0.5f,
                                      static_cast<float>(getWidth()), fh),
               juce::Justification::centred, false);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
