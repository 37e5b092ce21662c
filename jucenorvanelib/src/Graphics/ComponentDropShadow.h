#pragma once

#include "Graphics/ComponentShadowFX.h"
#include "SharedConstants.h"

namespace Norvane::JuceNorvaneLib::Graphics {

// A shadow outside the widget's outline, painted before the widget; it widens the widget's
// painting area by the radius, moved by the offset.
class ComponentDropShadow : public ComponentShadowFX
{
public:
    explicit ComponentDropShadow(IFxOwner& owner);

    std::string_view GetType() const override { return DropShadowFx; }
    juce::Rectangle<int> GetPaintingBounds(juce::Rectangle<int> componentBounds) const override;
    void CopyToImpl(ComponentShadowFX& target) const override;

    ShadowEffect shadow;

private:
    void DrawShadows(juce::Graphics& g) const override;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
