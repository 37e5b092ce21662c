/*
 * Paints one outer shadow beneath its widget and works out how much area that shadow covers. Both
 * the drawing and the copying act on the single public shadow member.
 */
#include "Graphics/ComponentDropShadow.h"

#include "CLog.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Graphics {

ComponentDropShadow::ComponentDropShadow(IFxOwner& owner) : ComponentShadowFX(owner, BeforeBackground)
{
    shadow.inner = false;
}

void ComponentDropShadow::CopyToImpl(ComponentShadowFX& target) const
{
    auto* same = dynamic_cast<ComponentDropShadow*>(&target);
    if (same == nullptr)
    {
        NORVANE_LOG("gui", CLog::Error, "Trying to copy an ComponentDropShadow into a component FX that is not a ComponentDropShadow.");
        return;
    }
    // Only the shadow and the approximation flag are copied here; ComponentFXStack::CopyTo sets
    // layer, cache use and enabled state.
    same->shadow = shadow;
    same->SetAllowApproximation(GetAllowApproximation());
}

void ComponentDropShadow::DrawShadows(juce::Graphics& g) const
{
    DrawShadow(g, shadow, false);
}

} // namespace Norvane::JuceNorvaneLib::Graphics

namespace Norvane::JuceNorvaneLib::Graphics {

// The radius is rounded and the offset cut toward zero after scaling. With scale 1.5, radius 10
// and offset (4, -2), e is 15 and the offset (6, -3), so bounds (100, 50, 200, 80) become (91, 32,
// 230, 110).
juce::Rectangle<int> ComponentDropShadow::GetPaintingBounds(juce::Rectangle<int> b) const
{
    const float scale = GetRenderScale();
    const int e = static_cast<int>(std::lround(shadow.radius * scale));
    const int ox = static_cast<int>(static_cast<float>(shadow.offset.x) * scale);
    const int oy = static_cast<int>(static_cast<float>(shadow.offset.y) * scale);
    return {b.getX() - e + ox, b.getY() - e + oy, std::max(0, b.getWidth() + 2 * e),
            std::max(0, b.getHeight() + 2 * e)};
}

} // namespace Norvane::JuceNorvaneLib::Graphics
