#pragma once

#include "Params/ParamIds.h"

#include <cstdint>

namespace Norvane::WrapperLib {

class GuiParamController;

// What a GUI parameter controller asks of the controller it is bound through.
class IParamManager
{
public:
    // Registers the controller as a listener of id (in the live set) and hands out the origin
    // number its own writes carry.
    virtual std::int32_t RegisterGuiController(ParamId id, GuiParamController* controller) = 0;
    // Removes the controller from the listeners of id when it is one.
    virtual void UnregisterController(ParamId id, GuiParamController* controller) = 0;

protected:
    ~IParamManager() = default;
};

} // namespace Norvane::WrapperLib
