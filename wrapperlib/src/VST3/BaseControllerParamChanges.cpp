// The one road of every parameter change, and the host-facing edit operations around it.

#include "VST3/BaseController.h"
#include "HostValues/HostValueIntake.h"
#include "HostEntry/EntryGuard.h"

#include "Macros/ParamMappingMgr.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Params/ParamIdLookup.h"
#include "Preset/PresetManager.h"
#include "PresetHosting/PresetHosting.h"
#include "VST3/BaseControllerMessageListener.h"
#include "Messages/ControllerCallbacks.h"

#include "CLog.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

tresult PLUGIN_API BaseController::setParamNormalized(Vst::ParamID id, Vst::ParamValue value)
{
    return GuardEntry("IEditController::setParamNormalized", kResultFalse, [&] { return mHostValues->SetFromHost(id, value); });
}

Vst::ParamValue PLUGIN_API BaseController::getParamNormalized(Vst::ParamID id)
{
    return mHostValues->HostValueOf(id);
}

} // namespace Norvane::WrapperLib
