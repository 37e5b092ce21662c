/*
 * Draws a pair of shadows on a border band and copies both to another effect of the same class.
 */
#include "Graphics/ComponentDualInnerShadow.h"

#include "CLog.h"

namespace Norvane::JuceNorvaneLib::Graphics {

ComponentDualInnerShadow::ComponentDualInnerShadow(IFxOwner& owner) : ComponentShadowFX(owner, AfterBackground)
{
    core.inner = false;
    rim.inner = true;
}

void ComponentDualInnerShadow::CopyToImpl(ComponentShadowFX& target) const
{
    auto* same = dynamic_cast<ComponentDualInnerShadow*>(&target);
    // A target of another class is logged and left unchanged.
    if (same == nullptr)
    {
        NORVANE_LOG("gui", CLog::Error, "Trying to copy an ComponentDualInnerShadow into a component FX that is not a ComponentDualInnerShadow.");
        return;
    }
    same->core = core;
    same->rim = rim;
    same->SetAllowApproximation(GetAllowApproximation());
}

void ComponentDualInnerShadow::DrawShadows(juce::Graphics& g) const
{
    // The rim goes first, so the core is painted over it where the two overlap.
    DrawShadow(g, rim, false);
    DrawShadow(g, core, true);
}

} // namespace Norvane::JuceNorvaneLib::Graphics
