#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <map>
#include <memory>
#include <optional>

namespace Norvane::WrapperLib {

class IActionsController;

// The binding of one parameter for an action: reads and writes go through the controller.
class ActionParameterController
{
public:
    ActionParameterController(IActionsController& controller, ParamId id) : mController(controller), mId(id) {}

    ParamId GetParamId() const { return mId; }
    std::optional<ParamValue> GetValue() const;
    void SetValue(std::int32_t origin, const ParamValue& value);

private:
    IActionsController& mController;
    ParamId mId;
};

// Makes the parameter bindings the actions of one controller ask for: one per parameter id, kept
// for the generator's lifetime.
class ActionsParameterControllerGenerator
{
public:
    explicit ActionsParameterControllerGenerator(IActionsController& controller) : mController(controller) {}

    ActionParameterController& GetParameterController(ParamId id);

private:
    IActionsController& mController;
    std::map<ParamId, std::unique_ptr<ActionParameterController>> mControllers;
};

} // namespace Norvane::WrapperLib
