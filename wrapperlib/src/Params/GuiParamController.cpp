/*
 * Ties a widget's controller to its parameter: construction registers it and obtains its origin
 * number, changes are then filtered and dispatched, and destruction unregisters it.
 */
#include "Params/GuiParamController.h"

#include "Params/IParamManager.h"

namespace Norvane::WrapperLib {

// The manager receives this before the derived class exists, so it must not call OnParamChanged
// from within RegisterGuiController.
GuiParamController::GuiParamController(IParamManager& manager, ParamId id, juce::Component* component)
    : mParamManager(manager)
    , mParamId(id)
    , mOriginId(manager.RegisterGuiController(id, this))
    , mComponent(component)
{
}

GuiParamController::~GuiParamController()
{
    // The listener base then leaves every other parameter this controller still watches.
    mParamManager.UnregisterController(mParamId, this);
}

void GuiParamController::OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin)
{
    // Dropping its own origin keeps a widget's write from coming back to it.
    if (origin == mOriginId || id != mParamId)
        return;
    if (origin == kGhostOrigin)
        OnGhostValue(id, value);
    else
        OnValueChanged(id, value);
}

} // namespace Norvane::WrapperLib
