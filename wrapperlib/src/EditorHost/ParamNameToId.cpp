/*
 * Builds a callable that looks a parameter name up in a slot's instrument and moves the id found
 * into that slot.
 */
#include "EditorHost/ParamNameToId.h"

#include "Params/ParamIdLookup.h"
#include "HostValues/IControllerCore.h"

#include <optional>

namespace Norvane::WrapperLib {

ParamNameToId GetFunParamNameToId(const IControllerCore& controller, std::uint32_t slot)
{
    // The controller is captured by reference, so it must outlive the returned function.
    return [&controller, slot](const std::string& name) -> ParamId {
        const InstrumentId instrument = controller.GetSlotInstrument(slot, controller.IsAsyncLoadOnCallingThread());
        const std::optional<ParamId> id = GetParamIdFromName(instrument, name);
        return id ? MakeSlotParamId(*id, slot) : kNoParamId;
    };
}

} // namespace Norvane::WrapperLib
