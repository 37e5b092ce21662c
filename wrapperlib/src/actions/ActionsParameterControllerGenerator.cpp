/*
 * Keeps one controller object per parameter id, made on first request, which forwards reads and
 * writes of that parameter to the actions controller.
 */
#include "actions/ActionsParameterControllerGenerator.h"

#include "actions/IActionsController.h"

namespace Norvane::WrapperLib {

std::optional<ParamValue> ActionParameterController::GetValue() const
{
    return mController.GetParamValue(mId);
}

void ActionParameterController::SetValue(std::int32_t origin, const ParamValue& value)
{
    mController.SetParamValue(origin, mId, value);
}

ActionParameterController& ActionsParameterControllerGenerator::GetParameterController(ParamId id)
{
    // Indexing inserts an empty entry for a new id, which the test below then fills.
    std::unique_ptr<ActionParameterController>& slot = mControllers[id];
    if (!slot)
        slot = std::make_unique<ActionParameterController>(mController, id);
    return *slot;
}

} // namespace Norvane::WrapperLib
