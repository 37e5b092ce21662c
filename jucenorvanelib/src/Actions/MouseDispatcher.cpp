/*
 * Forwards mouse events from one mask component to a list of targets read from an XML node. Create
 * finds the mask, subscribes to it and then reads the targets, which AddTarget subscribes to as
 * well. The three mouse handlers accept events from the mask alone and differ in the call they
 * hand to ForSelectedTargets, which picks targets by button. onSmartComponentDeleted may change
 * mMask and mTargets while that loop is running, so the loop checks both before each call.
 */
#include "Actions/MouseDispatcher.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SmartComponent.h"
#include "XMLUtils.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

// The source the description's faults name.
constexpr const char* kMouseDispatcherSource = "actions/MouseDispatcher";

namespace {

// Uses the stored length because rapidxml can leave values without a terminating zero. The view
// points into the parsed document and must not outlive it.
std::string_view ValueOf(const rapidxml::xml_attribute<>& attribute)
{
    return {attribute.value(), attribute.value_size()};
}

// An unknown name and a null entry both come back as nullptr, which the callers turn into an
// exception.
DUI::SmartComponent* FindComponent(const DUI::SShared& shared, const std::string& name)
{
    const auto found = shared.mComponents.find(name);
    return found == shared.mComponents.end() ? nullptr : found->second;
}

} // namespace

// Stores the mask without subscribing to it; Create does that. A dispatcher constructed directly
// gets no mask events until it is added as a listener.
MouseDispatcher::MouseDispatcher(const std::string& name, DUI::SmartComponent* mask)
    : ISmartComponentListener(name), mMask(mask)
{
}

std::unique_ptr<MouseDispatcher> MouseDispatcher::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DUI::SShared& shared)
{
    const auto* maskAttribute = node.first_attribute("mask-name");
    XMLUtils::CheckRequiredAttribute(maskAttribute, kMouseDispatcherSource, __LINE__, "mask-name");
    const std::string maskName = shared.ResolveConstants(ValueOf(*maskAttribute));
    DUI::SmartComponent* mask = FindComponent(shared, maskName);
    if (mask == nullptr)
        throw CException("Maskcomponent " + maskName + " not found for MouseDispatcher " + name, "Create", __LINE__);
    auto dispatcher = std::make_unique<MouseDispatcher>(name, mask);
    mask->AddListener(dispatcher.get());
    // Runs after the mask subscription, which AddTarget relies on when the mask is listed among
    // its own targets.
    dispatcher->GetDispatcherTargets(node, shared);
    return dispatcher;
}

void MouseDispatcher::GetDispatcherTargets(const rapidxml::xml_node<>& node, DUI::SShared& shared)
{
    for (const auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
    {
        // Text and comment nodes are skipped, but an element with any other tag than the one below
        // is an error.
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view tag(child->name(), child->name_size());
        if (tag != "smartcomponent")
            throw CException("[MOUSE DISPATCHER] Unknown node " + std::string(tag), "GetDispatcherTargets", __LINE__);
        const auto* title = child->first_attribute("title");
        XMLUtils::CheckRequiredAttribute(title, kMouseDispatcherSource, __LINE__, "title");
        const std::string targetName = shared.ResolveConstants(ValueOf(*title));
        DUI::SmartComponent* target = FindComponent(shared, targetName);
        if (target == nullptr)
            throw CException("The MouseDispatcher target component " + targetName + " has not been found.",
                             kMouseDispatcherSource, __LINE__);
        const auto* eventType = child->first_attribute("event_type");
        XMLUtils::CheckRequiredAttribute(eventType, kMouseDispatcherSource, __LINE__, "event_type");
        // Only the exact text right_click selects the right-click group; every other value counts
        // as the left button.
        AddTarget(target, ValueOf(*eventType) == "right_click" ? MouseDispatcherTarget::kRightClick
                                                               : MouseDispatcherTarget::kLeftButton);
    }
}

// Duplicates are kept, so a component listed for both buttons has two entries and can be called
// twice for one event. The mask is not subscribed to again, as a second registration could deliver
// its events twice.
void MouseDispatcher::AddTarget(DUI::SmartComponent* component, int eventType)
{
    mTargets.push_back({component, eventType});
    if (component != mMask)
        component->AddListener(this);
}

// The groups are tested separately, so one event can reach both. With A as a left target and B as
// a right-click target, a plain left press reaches A, while control plus left reaches B and then
// A.
template <class Pass>
void MouseDispatcher::ForSelectedTargets(const juce::MouseEvent& e, Pass&& pass)
{
    if (mDispatching)
        return;
    mDispatching = true;
    const bool right = e.mods.isRightButtonDown() || e.mods.isCtrlDown();
    const bool left = e.mods.isLeftButtonDown();
    // A pass may destroy a target (or the mask): work on a copy, checking each one is still held.
    const std::vector<MouseDispatcherTarget> targets = mTargets;
    for (const int group : {MouseDispatcherTarget::kRightClick, MouseDispatcherTarget::kLeftButton})
    {
        if (!(group == MouseDispatcherTarget::kRightClick ? right : left))
            continue;
        for (const MouseDispatcherTarget& target : targets)
        {
            // Looks for the address in the live list without dereferencing it, since the copy may
            // hold a component that an earlier pass destroyed. It runs again before each call,
            // because a single pass is enough to change the answer.
            const auto held = [&] {
                return mMask != nullptr && std::any_of(mTargets.begin(), mTargets.end(), [&](const auto& t) {
                           return t.component == target.component;
                       });
            };
            if (target.eventType == group && held())
                pass(*target.component);
        }
    }
    mDispatching = false;
}

void MouseDispatcher::onSmartComponentClicked(DUI::SmartComponent* component, const juce::MouseEvent& e)
{
    // Targets are listened to as well, so the notifications they send while handling a forwarded
    // event arrive here and are dropped by this test. The event is passed on unconverted: its
    // position still refers to the component it was created for.
    if (component == mMask && mMask != nullptr)
        ForSelectedTargets(e, [&](DUI::SmartComponent& target) { target.mouseDown(e); });
}

void MouseDispatcher::onSmartComponentMouseUp(DUI::SmartComponent* component, const juce::MouseEvent& e)
{
    if (component == mMask && mMask != nullptr)
        ForSelectedTargets(e, [&](DUI::SmartComponent& target) { target.mouseUp(e); });
}

void MouseDispatcher::onSmartComponentMouseDrag(DUI::SmartComponent* component, const juce::MouseEvent& e)
{
    if (component != mMask || mMask == nullptr)
        return;
    ForSelectedTargets(e, [&](DUI::SmartComponent& target) {
        // Raising the target could put it above the mask, so the mask is raised again afterwards.
        // The drag may destroy either of them, hence the new null test on mMask and no use of
        // target after mouseDrag.
        target.toFront(true);
        target.mouseDrag(e);
        if (mMask != nullptr)
            mMask->toFront(true);
    });
}

void MouseDispatcher::onSmartComponentDeleted(DUI::SmartComponent* component)
{
    if (component == mMask)
    {
        mMask = nullptr;
        // Unsubscribing must come before the clear, which discards the pointers it needs. With
        // mMask null and the list empty, later events find nothing to do.
        for (const MouseDispatcherTarget& target : mTargets)
            target.component->RemoveListener(this);
        mTargets.clear();
        return;
    }
    // Removes all entries of the component, so one listed for both buttons leaves no stale pointer
    // behind.
    std::erase_if(mTargets, [component](const MouseDispatcherTarget& t) { return t.component == component; });
}

} // namespace Norvane::JuceNorvaneLib::Actions
