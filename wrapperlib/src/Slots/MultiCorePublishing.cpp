#include "Slots/MultiCorePublishing.h"

#include "NorvaneProcessor/MultiCoreRequest.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/ParameterModel.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamIds.h"

namespace Norvane::WrapperLib {

void PublishMultiCoreRequest(const ParameterModel& params, MultiCoreRequest& request)
{
    const ParamId id = params.Live().mReserved[0].mState[ReservedState::MultiCore];
    const BaseParameter* parameter = id != kNoParamId ? params.FindParamInterface(id, 0) : nullptr;
    request.Take(parameter != nullptr ? &parameter->GetValue() : nullptr);
}

} // namespace Norvane::WrapperLib
