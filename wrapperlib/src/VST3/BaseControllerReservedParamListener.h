#pragma once

#include "Commands/ReservedParamCommands.h"
#include "Params/ParamIds.h"
#include "Params/ParamListener.h"
#include "Params/ParamValue.h"
#include "VST3/BaseController.h"

#include <cstdint>

namespace Norvane::WrapperLib {

// Hears the reserved parameters of slot 0 the plug-in object watches itself (registered in
// by the commands, ReservedParamCommands::ListenToReservedParams) and hands each change to the object's commands. Message thread.
struct BaseController::ReservedParamListener final : IParamListener
{
    explicit ReservedParamListener(BaseController& owner) : mOwner(owner) {}

    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin) override
    {
        mOwner.mReservedCommands->OnParamChanged(id, value, origin);
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
