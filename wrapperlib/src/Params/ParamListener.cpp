#include "Params/ParamListener.h"

#include <utility>

namespace Norvane::WrapperLib {

IParamListener::~IParamListener()
{
    mBeingDestroyed = true;
    // Registries may forget the id in this listener while removing it; walk a table of our own so
    // that they cannot pull entries from under the loop.
    const Registrations registrations = std::exchange(mRegistrations, {});
    for (const auto& [id, registry] : registrations)
    {
        if (registry)
            registry->RemoveListener(id, *this);
    }
}

void IParamListener::RecordRegistration(ParamId id, IParamListenerRegistry* registry)
{
    mRegistrations[id] = registry;
}

void IParamListener::ForgetRegistration(ParamId id)
{
    mRegistrations.erase(id);
}

} // namespace Norvane::WrapperLib
