#include "Slots/MultiCorePublishing.h"

#include "NorvaneProcessor/MultiCoreRequest.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamIds.h"

namespace Norvane::WrapperLib {

void PublishMultiCoreRequest(const IParamReads& params, MultiCoreRequest& request)
{
    const ParamId id = params.GetReservedTables(0, false).mState[ReservedState::MultiCore];
    const BaseParameter* parameter = id != kNoParamId ? params.FindParamInterface(id, 0) : nullptr;
    request.Take(parameter != nullptr ? &parameter->GetValue() : nullptr);
}

} // namespace Norvane::WrapperLib
