#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

class IParamListener;

// What parameter actions need of the plug-in object. Every write goes through SetParamValue, the
// controller's one parameter-change path, which also notifies the registered listeners.
class IActionsController
{
public:
    virtual ~IActionsController() = default;

    // The current value of a parameter; none for an unknown id.
    virtual std::optional<ParamValue> GetParamValue(ParamId id) const = 0;
    virtual void SetParamValue(std::int32_t origin, ParamId id, const ParamValue& value) = 0;
    // Registers an action on a parameter of the controller's listener tables.
    virtual void AddParamListener(ParamId id, IParamListener& listener) = 0;

    // The next origin number for a parameter action (the first is 13).
    virtual std::int32_t TakeNextActionId() = 0;
    // Parameter name to id in a slot (0xFFFFFFFF for an unknown name); during an asynchronous
    // preset load it resolves against the instrument being loaded.
    virtual std::function<ParamId(const std::string&)> GetFunParamNameToId(std::uint32_t slot) const = 0;

    // False until the preset manager exists; a samples manager is not built without it.
    virtual bool HasPresets() const = 0;
    // The user's samples root held by the preset browser controller; empty when none is set.
    virtual std::string GetUserSamplesFolder() const = 0;
};

} // namespace Norvane::WrapperLib
