#pragma once

#include "Graphics/Gradient.h"
#include "Graphics/IDrawable.h"
#include "Graphics/ShapeRecord.h"

#include <optional>

namespace Norvane::JuceNorvaneLib::Graphics {

// Paints the inside of a shape with a colour or a gradient. Every property is inherited from the
// parent chain when unset (defaults: transparent black, the default gradient, no gradient, the
// empty shape). Attribute map "filled-drawable": "color", "gradient" and the gradient attributes.
class FilledDrawable : public IDrawable
{
public:
    FilledDrawable() = default;

    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    // Paints the resolved shape, or the drawing rectangle when the chain holds none.
    void Draw(juce::Graphics& g) override;
    void InitFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                     const DeclarativeUI::ISharedContext& context, const std::string& prefix,
                     bool readSubBounds) override;

    // Fills shape with the resolved fill; nothing for an area without width or height.
    void FillPath(juce::Graphics& g, const ShapeRecord& shape) const;

    // Writes with comparison and notification, for the composite that owns this part.
    void WriteColour(juce::Colour colour) { WriteProperty(&FilledDrawable::mColour, colour); }
    // Makes the colour unset again, so it is inherited from the parent.
    void ClearColour()
    {
        mColour.reset();
        NotifyChanged();
    }
    void WriteGradient(Gradient gradient) { WriteProperty(&FilledDrawable::mGradient, std::move(gradient)); }

    // The shape travels with the drawable but has no attribute.
    void SetShape(ShapeRecord shape) { mShape = std::move(shape); }

    juce::Colour GetColour() const { return Resolve(&FilledDrawable::mColour, juce::Colour()); }
    // Whether this part sets its colour itself rather than taking its parent's.
    bool HasOwnColour() const { return mColour.has_value(); }
    bool GetUseGradient() const { return Resolve(&FilledDrawable::mUseGradient, false); }
    Gradient GetGradient() const { return Resolve(&FilledDrawable::mGradient, Gradient::Default()); }

private:
    std::optional<juce::Colour> mColour;
    std::optional<Gradient> mGradient;
    std::optional<bool> mUseGradient;
    std::optional<ShapeRecord> mShape;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
