#pragma once

#include "Graphics/Gradient.h"
#include "Graphics/IDrawable.h"
#include "Graphics/ShapeRecord.h"

#include <optional>

namespace Norvane::JuceNorvaneLib::Graphics {

// Paints the outline of a shape with a thickness, a colour or a gradient, solid or dashed (dash
// and gap of equal length). Every property is inherited from the parent chain when unset; with no
// thickness anywhere nothing is stroked. Lengths are stored unscaled and multiplied by the scale
// factor when drawn. Attribute map "stroke-drawable": "thickness", "color", "gradient",
// "dash-length" and the gradient attributes.
class StrokeDrawable : public IDrawable
{
public:
    StrokeDrawable() = default;

    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    void Draw(juce::Graphics& g) override;
    void InitFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                     const DeclarativeUI::ISharedContext& context, const std::string& prefix,
                     bool readSubBounds) override;

    // Strokes the outline of shape with the resolved stroke (mitered joints, butt ends).
    void StrokeShape(juce::Graphics& g, const ShapeRecord& shape) const;
    // Whether a stroke would paint nothing.
    bool IsInvisible() const;

    void SetShape(ShapeRecord shape) { mShape = std::move(shape); }
    void WriteColour(juce::Colour colour) { WriteProperty(&StrokeDrawable::mColour, colour); }
    // Unscaled, as stored.
    void WriteThickness(float thickness) { WriteProperty(&StrokeDrawable::mThickness, thickness); }

    // The thickness as drawn (scaled, at least 0.1 when positive); 0 when set nowhere.
    float GetScaledThickness() const;
    // The dash length as drawn (scaled); 0 when set nowhere.
    float GetScaledDashLength() const;
    juce::Colour GetColour() const { return Resolve(&StrokeDrawable::mColour, juce::Colour()); }
    bool GetUseGradient() const { return Resolve(&StrokeDrawable::mUseGradient, false); }
    Gradient GetGradient() const { return Resolve(&StrokeDrawable::mGradient, Gradient::Default()); }

private:
    std::optional<float> mThickness;
    std::optional<juce::Colour> mColour;
    std::optional<Gradient> mGradient;
    std::optional<bool> mUseGradient;
    std::optional<float> mDashLength;
    std::optional<ShapeRecord> mShape;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
