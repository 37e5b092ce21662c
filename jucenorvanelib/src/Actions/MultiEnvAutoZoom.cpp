/*
 * Gathers point editors named in an XML description and, when asked through a slot, emits the
 * furthest last-point position among them. Create looks each name up in the shared components and
 * passes the editor to AddOwner. The positions are read afresh on each request, so nothing has to
 * be told when a point moves.
 */
#include "Actions/MultiEnvAutoZoom.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "xml_tools.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

// The source file the description's faults name.
constexpr const char* kZoomSource = "jucenorvanelib/src/actions/MultiEnvAutoZoom";

MultiEnvAutoZoom::MultiEnvAutoZoom(const std::string& name) : ISmartComponentListener(name)
{
    RegisterSignal("SendLastPtPosition", DUI::SignatureOf<void(double)>, &mSendLastPtPosition);
    RegisterSlot("LastPtPositionAsked", DUI::SignatureOf<void()>, std::function<void()>([this] {
                     DUI::GuiBorder::Run("multienvautozoom", [this] { mSendLastPtPosition(LastPointPosition()); });
                 }));
}

MultiEnvAutoZoom::~MultiEnvAutoZoom()
{
    // The slot captures this and uses mOwners and mSendLastPtPosition. Those members are destroyed
    // before the Slots base, so incoming connections are cut while both still exist.
    DisconnectIncoming();
}

std::unique_ptr<MultiEnvAutoZoom> MultiEnvAutoZoom::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DUI::SShared& shared)
{
    auto zoom = std::make_unique<MultiEnvAutoZoom>(name);
    for (const auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string tag(child->name(), child->name_size());
        const auto* componentName = FindXmlAttribute(child, "name");
        if (tag != "comp" || componentName == nullptr)
            throw CException("[MultiEnvAutoZoom] Unknown node " + tag + ", or missing name attribute", kZoomSource,
                             __LINE__);
        const std::string found(componentName->value(), componentName->value_size());
        const auto component = shared.mComponents.find(found);
        if (component == shared.mComponents.end())
            throw CException("The component " + found + " has not been found.", kZoomSource, __LINE__);
        // The cast of a null entry gives null, so it ends in the same exception as a component of
        // the wrong type.
        auto* owner = dynamic_cast<Widgets::DraggablePoint::Owner*>(component->second);
        if (owner == nullptr)
            throw CException("[MultiEnvAutoZoom] Node " + tag + " is not a DraggablePoint::Owner", kZoomSource,
                             __LINE__);
        zoom->AddOwner(*owner);
    }
    return zoom;
}

void MultiEnvAutoZoom::AddOwner(Widgets::DraggablePoint::Owner& owner)
{
    // The plain owner pointer cannot tell that its editor is gone. The guarded pointer beside it
    // can, so it must be tested before the owner is used.
    mOwners.push_back({&owner, dynamic_cast<DUI::SmartComponent*>(&owner)});
}

double MultiEnvAutoZoom::LastPointPosition() const
{
    // Starting at 0 sets the lower bound: positions 0.4 and 0.9 give 0.9, while no live editor
    // gives 0.
    double last = 0.0;
    for (const Entry& entry : mOwners)
        if (entry.mComponent != nullptr)
            last = std::max(last, static_cast<double>(entry.mOwner->GetLastPointPosition()));
    return last;
}

} // namespace Norvane::JuceNorvaneLib::Actions
