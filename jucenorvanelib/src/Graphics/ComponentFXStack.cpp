/*
 * Builds a widget's list of shadow effects from numbered attributes and duplicates such a list for
 * another owner. CreateFromXML reads the kind of each number, looks up its maker and lets it fill
 * a new effect from a Declaration. CopyTo needs no attributes: it makes an empty effect of the
 * same type and transfers the settings. A new effect type therefore has to be added to both Makers
 * and MakeEmpty.
 */
#include "Graphics/ComponentFXStack.h"

#include "CException.h"
#include "CLog.h"
#include "Description/AttributeUtils.h"
#include "Description/ISharedContext.h"
#include "Graphics/ComponentDropShadow.h"
#include "Graphics/ComponentDualInnerShadow.h"
#include "Graphics/ComponentInnerShadow.h"
#include "SharedConstants.h"

#include <functional>
#include <map>
#include <string>

namespace Norvane::JuceNorvaneLib::Graphics {

namespace {

using Node = rapidxml::xml_node<>;

// Bundles what a maker needs to read one numbered effect. It holds references and plain pointers,
// so it must not outlive the CreateFromXML call that fills it. For the second effect the prefix is
// "fx2-", and each attribute name is appended to it.
struct Declaration
{
    IFxOwner& owner;
    const Node* node;
    const Node* style;
    const DeclarativeUI::ISharedContext& shared;
    std::string prefix; // "fxN-"

    bool Bool(std::string_view name, bool absent) const
    {
        return XMLUtils::GetBoolAttributeValue(prefix + std::string(name), node, style, absent,
                                               shared.GetNumericConstants());
    }
    // A declared shadow is on whatever its own "shadow" attribute says.
    ShadowEffect Shadow(std::string_view kind, bool inner) const
    {
        ShadowEffect shadow;
        shadow.inner = inner;
        ShadowEffect::InitFromXML(shadow, node, style, shared, prefix + std::string(kind));
        // Has to come after InitFromXML, or the value read there would win.
        shadow.enabled = true;
        return shadow;
    }
    IComponentFX::Layer InnerLayer(std::string_view overChildrenAttr) const
    {
        // Without the attribute the effect stays below the children.
        return Bool(overChildrenAttr, false) ? IComponentFX::OverChildren : IComponentFX::AfterBackground;
    }
};

std::unique_ptr<ComponentShadowFX> MakeDropShadow(const Declaration& d)
{
    auto fx = std::make_unique<ComponentDropShadow>(d.owner);
    fx->shadow = d.Shadow(DropPrefix, false);
    fx->SetAllowApproximation(d.Bool(DropShadowApproxAttr, true));
    return fx;
}

std::unique_ptr<ComponentShadowFX> MakeInnerShadow(const Declaration& d)
{
    auto fx = std::make_unique<ComponentInnerShadow>(d.owner);
    fx->shadow = d.Shadow(InnerPrefix, true);
    fx->SetLayer(d.InnerLayer(InnerShadowOverChildrenAttr));
    fx->SetAllowApproximation(d.Bool(InnerShadowApproxAttr, true));
    return fx;
}

std::unique_ptr<ComponentShadowFX> MakeDualInnerShadow(const Declaration& d)
{
    auto fx = std::make_unique<ComponentDualInnerShadow>(d.owner);
    fx->rim = d.Shadow("dual-" + std::string(InnerPrefix), true);
    // One set of attributes, prefixed "fx1-dual-" for the first effect, describes both shadows.
    // The core takes over the rim's values and differs only in its direction.
    fx->core = fx->rim;
    fx->core.inner = false;
    fx->SetLayer(d.InnerLayer(DualInnerShadowOverChildrenAttr));
    fx->SetAllowApproximation(d.Bool(DualInnerShadowApproxAttr, true));
    return fx;
}

// Gives an effect with default settings for CopyTo to fill, or null for an unknown type, which
// CopyTo logs and skips.
std::unique_ptr<ComponentShadowFX> MakeEmpty(std::string_view type, IFxOwner& owner)
{
    if (type == DropShadowFx)
        return std::make_unique<ComponentDropShadow>(owner);
    if (type == InnerShadowFx)
        return std::make_unique<ComponentInnerShadow>(owner);
    if (type == DualInnerShadowFx)
        return std::make_unique<ComponentDualInnerShadow>(owner);
    return nullptr;
}

using Maker = std::function<std::unique_ptr<ComponentShadowFX>(const Declaration&)>;

const std::map<std::string, Maker, std::less<>>& Makers()
{
    // Built on the first call and shared by later ones; the keys are the same type names that
    // MakeEmpty compares.
    static const std::map<std::string, Maker, std::less<>> makers = {
        {std::string(DropShadowFx), MakeDropShadow},
        {std::string(InnerShadowFx), MakeInnerShadow},
        {std::string(DualInnerShadowFx), MakeDualInnerShadow},
    };
    return makers;
}

} // namespace

std::unique_ptr<ComponentFXStack> ComponentFXStack::CreateFromXML(IFxOwner& owner, const Node* node,
                                                                  const Node* style,
                                                                  const DeclarativeUI::ISharedContext& shared)
{
    const auto kindOf = [&](int n) {
        return XMLUtils::GetStringAttribute(shared, "fx" + std::to_string(n), node, style, "");
    };
    std::string kind = kindOf(1);
    // With no first effect the caller gets null, not an empty stack.
    if (kind.empty())
        return nullptr;
    auto stack = std::make_unique<ComponentFXStack>();
    // Numbers must run without a gap: with fx1, fx2 and fx4 declared, the loop ends at the absent
    // fx3 and fx4 is never read.
    for (int n = 1; !kind.empty(); kind = kindOf(++n))
    {
        const Declaration d{owner, node, style, shared, "fx" + std::to_string(n) + "-"};
        const auto maker = Makers().find(kind);
        // An unknown kind discards the whole stack, including the effects already built, as the
        // exception leaves before the return.
        if (maker == Makers().end())
            NORVANE_THROW("[ComponentFXStack] Unknown fx type : " + kind);
        auto fx = maker->second(d);
        fx->SetUseCache(d.Bool(UseCacheAttr, true));
        const bool on = d.Bool(OnValue, true);
        // Compares with the old state, so it must precede SetEnabled; the cached image is dropped
        // only when the switch really changes.
        if (on != fx->IsEnabled())
            fx->ReleaseCachedImage();
        fx->SetEnabled(on);
        stack->push_back(std::move(fx));
    }
    return stack;
}

void ComponentFXStack::CopyTo(const ComponentFXStack& source, IFxOwner& target)
{
    for (const auto& effect : source)
    {
        const auto* from = dynamic_cast<const ComponentShadowFX*>(effect.get());
        auto copy = from != nullptr ? MakeEmpty(from->GetType(), target) : nullptr;
        // Reached for an effect that is no ComponentShadowFX as well as for an unknown type. The
        // message uses effect because from may be null here, and the remaining effects are still
        // copied.
        if (copy == nullptr)
        {
            NORVANE_LOG("gui", CLog::Error, "Trying to copy unknown FX type :", std::string(effect->GetType()),
                        ". Maybe you forgot to add it to the ComponentFXStack::CopyTo() method.");
            continue;
        }
        copy->SetLayer(from->GetLayer());
        copy->SetUseCache(from->GetUseCache());
        copy->SetEnabled(from->IsEnabled());
        copy->ReleaseCachedImage();
        // The copy was chosen by the source's own type name, so the cast inside CopyToImpl meets
        // the class it expects.
        from->CopyToImpl(*copy);
        // Ownership passes to the target, one effect at a time in source order.
        target.AppendFxEffect(std::move(copy));
    }
}

} // namespace Norvane::JuceNorvaneLib::Graphics
