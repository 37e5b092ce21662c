/*
 * Builds, from an XML description, a listener over an ordered list of components and reports which
 * of them is the first visible one. Create resolves each title to a shared component, and
 * AddComponent stores the pointer and registers the listener, so positions follow the order of the
 * description. A visibility notice rescans the whole list instead of using its own arguments. The
 * list holds plain pointers, so a deletion notice has to empty it before another scan.
 */
#include "Actions/MultiComponentListener.h"

#include "CException.h"
#include "DeclarativeUI/Builder/ConstantStores.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "XMLUtils.h"
#include "stlutils/ExpandConstants.h"

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

// The source the description's faults name.
constexpr const char* kMultiComponentListenerSource = "actions/MultiComponentListener";

MultiComponentListener::MultiComponentListener(const std::string& name) : ISmartComponentListener(name)
{
    RegisterSignal("sendfirstvisible", DUI::SignatureOf<void(int)>, &mSendFirstVisible);
}

std::unique_ptr<MultiComponentListener> MultiComponentListener::Create(const rapidxml::xml_node<>& node,
                                                                       const std::string& name,
                                                                       DUI::SShared& shared)
{
    auto listener = std::make_unique<MultiComponentListener>(name);
    // Aliases of one copy stay for the next unless overwritten; the context's constants never change.
    stlutils::StringConstants constants = shared.mConstants;
    for (const DUI::AliasCopy& copy : DUI::ReplaceNodeGetListOfAliasMap(node, shared))
    {
        // This must come before the children are read, since their titles may refer to this copy's
        // aliases.
        XMLUtils::ApplyAliasMap(copy.mAliases, constants, shared.mUseConstantReferences);
        for (const auto* child = copy.mElement->first_node(); child != nullptr; child = child->next_sibling())
        {
            if (child->type() != rapidxml::node_element)
                continue;
            const std::string_view tag(child->name(), child->name_size());
            // The expansion's own elements made the copies; refusing them would refuse every
            // description that uses the expansion.
            if (tag == "replace" || tag == "group")
                continue;
            if (tag != "smartcomponent")
                throw CException("[MultiComponentListener] Unknown node " + std::string(tag), "Create", __LINE__);
            const auto* title = child->first_attribute("title");
            XMLUtils::CheckRequiredAttribute(title, kMultiComponentListenerSource, __LINE__, "title");
            const std::string_view raw(title->value(), title->value_size());
            const std::string resolved = shared.mUseConstantReferences ? stlutils::ExpandConstants(raw, constants)
                                                                       : XMLUtils::ResolveStringConstants(raw, constants);
            const auto found = shared.mComponents.find(resolved);
            // A null entry counts as not found, because AddComponent calls into the component at
            // once.
            if (found == shared.mComponents.end() || found->second == nullptr)
                throw CException("The component " + resolved + " has not been found.", kMultiComponentListenerSource,
                                 __LINE__);
            listener->AddComponent(found->second);
        }
    }
    return listener;
}

void MultiComponentListener::AddComponent(DUI::SmartComponent* component)
{
    mComponents.push_back(component);
    component->AddListener(this);
}

void MultiComponentListener::onSmartComponentShowingChanged(DUI::SmartComponent*, bool)
{
    // Positions count from 0: with a hidden first page and visible second and third pages, 1 is
    // emitted. When none is visible nothing is emitted, so receivers keep the last position they
    // were given.
    for (std::size_t i = 0; i < mComponents.size(); ++i)
        if (mComponents[i]->isVisible())
        {
            mSendFirstVisible(static_cast<int>(i));
            return;
        }
}

void MultiComponentListener::onSmartComponentDeleted(DUI::SmartComponent* component)
{
    // The remaining components must drop this listener too, since clearing the list loses the
    // pointers needed to unregister later. The one being destroyed is left alone.
    for (DUI::SmartComponent* other : mComponents)
        if (other != component)
            other->RemoveListener(this);
    mComponents.clear();
}

} // namespace Norvane::JuceNorvaneLib::Actions
