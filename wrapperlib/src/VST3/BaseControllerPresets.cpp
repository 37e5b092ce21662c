// What the preset manager and the parameter actions ask of the plug-in object.

#include "HostValues/EngineInlet.h"
#include "PresetHosting/PresetHosting.h"
#include "Slots/SlotParamSetter.h"
#include "State/StateKeeper.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerSites.h"
#include "VST3/BaseControllerPresetSite.h"

#include <memory>
#include <utility>

#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParameterDescriptor.h"
#include "Params/SharedPreferenceStrings.h"
#include "Preset/PresetManager.h"

#include "CLog.h"

namespace Norvane::WrapperLib {

// The site is a member of mSites and is not made per call, so callers share one object and must
// not keep the reference beyond the life of mSites.
IPresetController& BaseController::Presets()
{
    return mSites->mPresetSite;
}

bool BaseController::PresetSite::TryApplyValueToParam(std::int32_t origin, ParamId id, const ParamValue& value)
{
    // Unlike SetParamValue, this goes to the slots' setter together with the engine inlet and not
    // through the road of changes; the value stays const, so no copy is needed.
    return mOwner.mSlotParams->TryApplyValueToParam(static_cast<std::uint32_t>(origin), id, value, mOwner.mEngineInlet);
}

} // namespace Norvane::WrapperLib
