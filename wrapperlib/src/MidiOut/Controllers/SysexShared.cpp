/*
 * Keeps the name maps that the wiring of a controller screen uses. Components and actions are
 * entered in common signal and slot maps, so a connection need not know which of the two it
 * addresses.
 */
#include "MidiOut/Controllers/SysexShared.h"

#include "MidiOut/Controllers/ISysexAction.h"
#include "MidiOut/Controllers/SysexComponent.h"

#include "CException.h"

namespace Norvane::WrapperLib {

namespace {

// A null entry counts as missing. The line is the caller's, so the exception tells GetSignals from
// GetSlots.
template <class Map>
auto LookUp(const Map& map, std::string_view name, int line)
{
    const auto found = map.find(name);
    if (found == map.end() || found->second == nullptr)
        throw CException("[SYXML] '" + std::string(name) + "' not found in components and actions.", __FILE__, line);
    return found->second;
}

} // namespace

SysexShared::SysexShared(OutputHWManager& manager, SysexComponent& root) : mManager(manager), mRoot(root) {}

SysexShared::~SysexShared()
{
    // Emptied by hand because std::vector does not specify the order in which it destroys its
    // elements.
    while (!mOwnedActions.empty())
        mOwnedActions.pop_back();
}

JuceNorvaneLib::DeclarativeUI::Signals* SysexShared::GetSignals(std::string_view name)
{
    return LookUp(mSignals, name, __LINE__);
}

JuceNorvaneLib::DeclarativeUI::Slots* SysexShared::GetSlots(std::string_view name)
{
    return LookUp(mSlots, name, __LINE__);
}

void SysexShared::RegisterComponent(SysexComponent& component)
{
    const std::string& name = component.GetName();
    if (mComponents.contains(name))
        NORVANE_THROW("[SYXML] Component " + name + " already found.");
    mComponents[name] = &component;
    mSignals[name] = &component;
    mSlots[name] = &component;
}

ISysexAction& SysexShared::AddAction(std::unique_ptr<ISysexAction> action)
{
    ISysexAction& added = *mOwnedActions.emplace_back(std::move(action));
    const std::string& name = added.GetName();
    // An action named like a component takes over that name for signals and slots, while
    // FindComponent still returns the component.
    mActions[name] = &added;
    mSignals[name] = &added;
    mSlots[name] = &added;
    return added;
}

SysexComponent* SysexShared::FindComponent(std::string_view name) const
{
    const auto found = mComponents.find(name);
    return found == mComponents.end() ? nullptr : found->second;
}

} // namespace Norvane::WrapperLib
