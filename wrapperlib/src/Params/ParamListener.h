#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <unordered_map>

namespace Norvane::WrapperLib {

class IParamListener;

// Where listeners are registered on parameter ids: the controller's per-slot listener tables.
class IParamListenerRegistry
{
public:
    // Removes the listener from the listeners of id, looking in the slot of the id. When it is not
    // there, logs "Param " + id + ":could not find listener to remove " (category "internal",
    // warning) and goes on. Does nothing while the registry is switched off. May be called from the
    // listener's destructor: the registry must use the listener only as a key then.
    virtual void RemoveListener(ParamId id, IParamListener& listener) = 0;
    virtual bool IsSwitchedOff() const = 0;

protected:
    virtual ~IParamListenerRegistry() = default;
};

// Base of everything that hears about parameter value changes. A listener never outlives its
// registrations: its destructor asks each registry it was added to to forget it.
class IParamListener
{
public:
    using Registrations = std::unordered_map<ParamId, IParamListenerRegistry*>;

    virtual ~IParamListener();

    // A watched parameter changed; origin says who made the change (the controller's codes).
    virtual void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin) = 0;
    // A listener that only shows the value (an editor's binding) and never acts on it: it is also
    // told of values that took effect without its hearing them (a preset swapped in whole).
    virtual bool OnlyShowsValue() const { return false; }

    // Called by a registry when it adds this listener on id: where to remove it later. A null
    // registry keeps the id but is never asked.
    void RecordRegistration(ParamId id, IParamListenerRegistry* registry);
    // Called by a registry that removes this listener from id on its own.
    void ForgetRegistration(ParamId id);
    const Registrations& GetRegistrations() const { return mRegistrations; }
    bool IsBeingDestroyed() const { return mBeingDestroyed; }

protected:
    IParamListener() = default;
    IParamListener(const IParamListener&) = delete;
    IParamListener& operator=(const IParamListener&) = delete;

private:
    Registrations mRegistrations;
    bool mBeingDestroyed = false;
};

} // namespace Norvane::WrapperLib
