#pragma once

#include "Graphics/ComponentShadowFX.h"
#include "SharedConstants.h"

namespace Norvane::JuceNorvaneLib::Graphics {

// Shades the border band: the rim shadow falls inward from the outer outline, the core shadow
// outward from the inner outline.
class ComponentDualInnerShadow : public ComponentShadowFX
{
public:
    explicit ComponentDualInnerShadow(IFxOwner& owner);

    std::string_view GetType() const override { return DualInnerShadowFx; }
    juce::Rectangle<int> GetPaintingBounds(juce::Rectangle<int>) const override { return {}; }
    void CopyToImpl(ComponentShadowFX& target) const override;

    ShadowEffect core;
    ShadowEffect rim;

private:
    void DrawShadows(juce::Graphics& g) const override;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
