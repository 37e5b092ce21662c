/*
 * Resolves a colour or gradient through the parent chain and fills a rectangle, ellipse or path
 * with it. Draw picks the shape and FillPath does the painting, which composites such as
 * DrawableImage also call directly with a shape of their own. InitFromXML and the attribute map
 * are two ways to set the same optional members.
 */
#include "Graphics/FilledDrawable.h"

#include "Graphics/FillSetup.h"
#include "LookAndFeel/NColour.h"

namespace Norvane::JuceNorvaneLib::Graphics {

using DeclarativeUI::AttributesMap;

const AttributesMap& FilledDrawable::GetAttributesMap() const
{
    // Built once on first use and shared by all instances, so the lambdas take the drawable as an
    // argument and capture nothing.
    static const AttributesMap map = [] {
        AttributesMap built("filled-drawable");
        built.Def<FilledDrawable>(
            "color", [](const FilledDrawable& d) { return d.GetColour(); },
            [](FilledDrawable& d, juce::Colour colour) { d.WriteProperty(&FilledDrawable::mColour, colour); },
            juce::Colour(0x00FFFFFF));
        built.Def<FilledDrawable>(
            "gradient", [](const FilledDrawable& d) { return d.GetUseGradient(); },
            [](FilledDrawable& d, bool use) { d.WriteProperty(&FilledDrawable::mUseGradient, use); }, false);
        Gradient::AddAttributesToMap<FilledDrawable>(
            built, [](const FilledDrawable& d) { return d.GetGradient(); },
            // Gradient writes neither compare nor notify: the new look shows at the next repaint.
            [](FilledDrawable& d, Gradient gradient) { d.mGradient = std::move(gradient); },
            "");
        return built;
    }();
    return map;
}

void FilledDrawable::Draw(juce::Graphics& g)
{
    const ShapeRecord shape = Resolve(&FilledDrawable::mShape, ShapeRecord());
    // A shape equal to a default ShapeRecord counts as no shape.
    FillPath(g, shape == ShapeRecord() ? ShapeRecord::ForRectangle(GetDrawingRectangle()) : shape);
}

void FilledDrawable::FillPath(juce::Graphics& g, const ShapeRecord& shape) const
{
    if (shape.area.getWidth() <= 0 || shape.area.getHeight() <= 0)
        return;
    // Restores the fill set below, so the caller's colour or gradient is unchanged afterwards.
    juce::Graphics::ScopedSaveState state(g);
    const Gradient gradient = GetUseGradient() ? GetGradient() : Gradient();
    // A path may reach outside its nominal area. The gradient is still spread over shape.area,
    // while the painted region has to cover both.
    const juce::Rectangle<float> paintArea =
        shape.kind == ShapeRecord::Path ? shape.area.getUnion(shape.path.getBounds()) : shape.area;
    if (!FillSetup::Apply(g, {GetUseGradient(), GetColour(), &gradient}, shape.area, paintArea))
        return;
    if (shape.kind == ShapeRecord::Rectangle)
        g.fillRect(shape.area);
    else if (shape.kind == ShapeRecord::Path)
        g.fillPath(shape.path);
    else
    {
        juce::Path ellipse;
        ellipse.addEllipse(shape.area);
        g.fillPath(ellipse);
    }
}

void FilledDrawable::InitFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                                 const DeclarativeUI::ISharedContext& context, const std::string& prefix,
                                 bool readSubBounds)
{
    // These members are assigned directly, without the comparison and notification of
    // WriteProperty.
    mColour = LookAndFeel::NColour::FindColourFromAttribute(prefix + "color", element, style, context);
    mUseGradient = ReadOptionalBool(element, style, context, prefix + "gradient");
    mGradient.reset();
    // Any single gradient attribute gives this part a whole gradient of its own, with the rest at
    // their defaults instead of the parent's values. The plain on/off "gradient" attribute does
    // not count, so a part can switch on an inherited gradient.
    if (Gradient::HasAttributes(element, style, prefix))
    {
        Gradient gradient;
        gradient.InitFromXML(element, style, context, GetTitle(), prefix);
        mGradient = std::move(gradient);
    }
    if (readSubBounds)
        InitSubBoundsFromXML(element, style, context, prefix);
}

} // namespace Norvane::JuceNorvaneLib::Graphics
