/*
 * Strokes a shape's outline from properties that may each be set here or come from the parent
 * chain. Draw() picks the shape and hands it to StrokeShape(), which resolves thickness, fill and
 * dash anew at each call, so nothing resolved is cached. InitFromXML() and the attribute map fill
 * the same optional members: the first assigns them directly, the second goes through
 * WriteProperty() except for the gradient. Lengths are held unscaled either way.
 */
#include "Graphics/StrokeDrawable.h"

#include "Graphics/FillSetup.h"
#include "LookAndFeel/NColour.h"
#include "Utils/XMLUtils.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Graphics {

using DeclarativeUI::AttributesMap;

const AttributesMap& StrokeDrawable::GetAttributesMap() const
{
    static const AttributesMap map = [] {
        AttributesMap built("stroke-drawable");
        built.Def<StrokeDrawable>(
            "thickness",
            [](const StrokeDrawable& d) {
                return d.Resolve(&StrokeDrawable::mThickness, 0.0f) * d.ScaleOf(&StrokeDrawable::mThickness);
            },
            [](StrokeDrawable& d, float thickness) {
                // Division undoes the getter's scaling: at a factor of 2, writing 6 stores 3,
                // which is drawn as 6.
                d.WriteProperty(&StrokeDrawable::mThickness, thickness / d.GetScaleFactor());
            },
            0.0f);
        built.Def<StrokeDrawable>(
            "color", [](const StrokeDrawable& d) { return d.GetColour(); },
            [](StrokeDrawable& d, juce::Colour colour) { d.WriteProperty(&StrokeDrawable::mColour, colour); },
            juce::Colour(0x00FFFFFF));
        built.Def<StrokeDrawable>(
            "gradient", [](const StrokeDrawable& d) { return d.GetUseGradient(); },
            [](StrokeDrawable& d, bool use) { d.WriteProperty(&StrokeDrawable::mUseGradient, use); }, false);
        built.Def<StrokeDrawable>(
            "dash-length", [](const StrokeDrawable& d) { return d.GetScaledDashLength(); },
            [](StrokeDrawable& d, float length) {
                d.WriteProperty(&StrokeDrawable::mDashLength, length / d.GetScaleFactor());
            },
            0.0f);
        Gradient::AddAttributesToMap<StrokeDrawable>(
            built, [](const StrokeDrawable& d) { return d.GetGradient(); },
            // Gradient writes neither compare nor notify: the new look shows at the next repaint.
            [](StrokeDrawable& d, Gradient gradient) { d.mGradient = std::move(gradient); },
            "");
        return built;
    }();
    return map;
}

float StrokeDrawable::GetScaledThickness() const
{
    if (!FindSetter(&StrokeDrawable::mThickness))
        return 0.0f;
    // A thin positive stroke is lifted to 0.1 so that small scales do not make it vanish: 0.05 *
    // 0.5 = 0.025 becomes 0.1. Zero and negative values pass unchanged and make StrokeShape()
    // return early.
    const float thickness = Resolve(&StrokeDrawable::mThickness, 0.0f) * ScaleOf(&StrokeDrawable::mThickness);
    return thickness > 0.0f ? std::max(thickness, 0.1f) : thickness;
}

float StrokeDrawable::GetScaledDashLength() const
{
    // The scale comes from the drawable that set the length, not from this one: 4 set on a parent
    // with factor 1.5 gives 6 here.
    const StrokeDrawable* setter = FindSetter(&StrokeDrawable::mDashLength);
    return setter ? *setter->mDashLength * setter->GetScaleFactor() : 0.0f;
}

void StrokeDrawable::Draw(juce::Graphics& g)
{
    // A shape equal to the default record counts as none, and the drawing rectangle is outlined
    // instead.
    const ShapeRecord shape = Resolve(&StrokeDrawable::mShape, ShapeRecord());
    StrokeShape(g, shape == ShapeRecord() ? ShapeRecord::ForRectangle(GetDrawingRectangle()) : shape);
}

void StrokeDrawable::StrokeShape(juce::Graphics& g, const ShapeRecord& shape) const
{
    const float thickness = GetScaledThickness();
    // The area is tested for paths too, so a path record needs a non-empty area to be stroked.
    if (shape.area.getWidth() <= 0 || shape.area.getHeight() <= 0 || thickness <= 0)
        return;
    juce::Graphics::ScopedSaveState state(g);

    juce::Path outline;
    if (shape.kind == ShapeRecord::Path)
        outline = shape.path;
    else if (shape.kind == ShapeRecord::Rectangle)
        outline.addRectangle(shape.area.getX(), shape.area.getY(), shape.area.getWidth(), shape.area.getHeight());
    else
        outline.addEllipse(shape.area);

    // A named local, since its address goes into the setup passed to Apply(); a plain colour
    // stroke skips resolving the gradient.
    const Gradient gradient = GetUseGradient() ? GetGradient() : Gradient();
    // Mitered corners reach further out than half the thickness.
    const juce::Rectangle<float> paintArea = outline.getBounds().getUnion(shape.area).expanded(thickness * 2.0f);
    if (!FillSetup::Apply(g, {GetUseGradient(), GetColour(), &gradient}, shape.area, paintArea))
        return;

    const juce::PathStrokeType stroke(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const float dash = GetScaledDashLength();
    if (dash > 0.0f)
    {
        const float pattern[] = {dash, dash};
        // Source and target are the same path: the outline is replaced by the contours of the
        // dashes, which is why it is then filled, not stroked.
        stroke.createDashedStroke(outline, outline, pattern, 2, {}, 1.0f);
        g.fillPath(outline);
    }
    else
        g.strokePath(outline, stroke);
}

bool StrokeDrawable::IsInvisible() const
{
    if (GetScaledThickness() <= 0.0f)
        return true;
    const bool transparent = GetColour().getAlpha() == 0;
    if (!GetUseGradient())
        return transparent;
    // With a gradient, one stop that is not fully transparent makes the stroke visible. Without
    // such a stop it is invisible, unless the gradient has exactly one stop and the plain colour
    // is not transparent.
    const Gradient gradient = GetGradient();
    for (const Gradient::Stop& stop : gradient.stops)
        if (stop.colour.getAlpha() != 0)
            return false;
    return !(gradient.stops.size() == 1 && !transparent);
}

void StrokeDrawable::InitFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                                 const DeclarativeUI::ISharedContext& context, const std::string& prefix,
                                 bool readSubBounds)
{
    const auto& numbers = context.GetNumericConstants();
    mThickness = XMLUtils::FindPrefixedAttributeValue<float>("thickness", prefix, element, style, numbers);
    mColour = LookAndFeel::NColour::FindColourFromAttribute(prefix + "color", element, style, context);
    mUseGradient = ReadOptionalBool(element, style, context, prefix + "gradient");
    // Cleared first, so reading again without gradient attributes returns to the inherited
    // gradient.
    mGradient.reset();
    if (Gradient::HasAttributes(element, style, prefix))
    {
        Gradient gradient;
        gradient.InitFromXML(element, style, context, GetTitle(), prefix);
        mGradient = std::move(gradient);
    }
    mDashLength = XMLUtils::FindPrefixedAttributeValue<float>("dash-length", prefix, element, style, numbers);
    if (readSubBounds)
        InitSubBoundsFromXML(element, style, context, prefix);
}

} // namespace Norvane::JuceNorvaneLib::Graphics
