/*
 * Sets up, copies and paints a single ShadowEffect, leaving outline lookup, scaling and caching to
 * the base class.
 */
#include "Graphics/ComponentInnerShadow.h"

#include "CLog.h"

namespace Norvane::JuceNorvaneLib::Graphics {

ComponentInnerShadow::ComponentInnerShadow(IFxOwner& owner) : ComponentShadowFX(owner, AfterBackground)
{
    // DrawShadow hands this flag to whichever renderer it picks, so it must be set before the
    // first paint.
    shadow.inner = true;
}

void ComponentInnerShadow::CopyToImpl(ComponentShadowFX& target) const
{
    auto* same = dynamic_cast<ComponentInnerShadow*>(&target);
    if (same == nullptr)
    {
        NORVANE_LOG("gui", CLog::Error, "Trying to copy an ComponentInnerShadow into a component FX that is not a ComponentInnerShadow.");
        return;
    }
    // The target keeps its own layer and cache setting.
    same->shadow = shadow;
    same->SetAllowApproximation(GetAllowApproximation());
}

void ComponentInnerShadow::DrawShadows(juce::Graphics& g) const
{
    DrawShadow(g, shadow, true);
}

} // namespace Norvane::JuceNorvaneLib::Graphics
