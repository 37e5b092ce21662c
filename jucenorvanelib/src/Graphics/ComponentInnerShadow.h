/*
 * Declares a shadow effect with one public ShadowEffect, which its DrawShadows override passes to
 * the base class's DrawShadow whenever the base's Draw needs fresh pixels, either for its cached
 * image or directly.
 */
#pragma once

#include "Graphics/ComponentShadowFX.h"
#include "SharedConstants.h"

namespace Norvane::JuceNorvaneLib::Graphics {

// A shadow inside the widget's inner outline (inside its border).
class ComponentInnerShadow : public ComponentShadowFX
{
public:
    explicit ComponentInnerShadow(IFxOwner& owner);

    std::string_view GetType() const override { return InnerShadowFx; }
    juce::Rectangle<int> GetPaintingBounds(juce::Rectangle<int>) const override { return {}; }
    void CopyToImpl(ComponentShadowFX& target) const override;

    ShadowEffect shadow;

private:
    void DrawShadows(juce::Graphics& g) const override;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
