// The plug-in state as the host saves and restores it: the host's calls, handed to the state keeper
// behind the entry guards.

#include "VST3/BaseController.h"
#include "State/StateKeeper.h"
#include "HostEntry/EntryGuard.h"

namespace Norvane::WrapperLib {

using namespace Steinberg;

tresult PLUGIN_API BaseController::getState(IBStream* state)
{
    return GuardEntry("IComponent::getState", kResultFalse, [&]() -> tresult { return mState->GetState(state); });
}

tresult PLUGIN_API BaseController::setState(IBStream* state)
{
    return GuardEntry("IComponent::setState", kResultFalse, [&]() -> tresult { return mState->SetState(state); });
}

tresult PLUGIN_API BaseController::setComponentState(IBStream* state)
{
    return GuardEntry("IEditController::setComponentState", kResultFalse,
                      [&]() -> tresult { return mState->SetComponentState(state); });
}

} // namespace Norvane::WrapperLib
