// The host's values: set and read back through the host value intake, behind the entry guard.

#include "VST3/BaseController.h"
#include "HostValues/HostValueIntake.h"
#include "HostEntry/EntryGuard.h"

namespace Norvane::WrapperLib {

using namespace Steinberg;

tresult PLUGIN_API BaseController::setParamNormalized(Vst::ParamID id, Vst::ParamValue value)
{
    return GuardEntry("IEditController::setParamNormalized", kResultFalse,
                      [&] { return mHostValues->SetFromHost(id, value); });
}

Vst::ParamValue PLUGIN_API BaseController::getParamNormalized(Vst::ParamID id)
{
    return mHostValues->HostValueOf(id);
}

} // namespace Norvane::WrapperLib
