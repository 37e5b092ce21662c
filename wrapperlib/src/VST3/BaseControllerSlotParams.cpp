// The parameters of the slots: the host's new titles, a value applied to a slot's parameter and
// whether a load is under way.

#include "VST3/BaseController.h"
#include "EngineHosting/EngineHost.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Remote/RemoteController.h"
#include "Slots/SlotParamSetter.h"

#include "Params/SharedPreferenceStrings.h"
#include "Preset/PresetManager.h"
#include "PresetHosting/PresetHosting.h"

#include "CTiming.h"

#include <algorithm>

namespace Norvane::WrapperLib {

using namespace Steinberg;

void BaseController::SetParamName(ParamId id, const std::string& name)
{
    // The name is set first, so it is taken even during a load; the later conditions only hold
    // back the notice to the host.
    if (mParams.SetParamName(id, name) && mLife.IsInitialized() && !mPresetHosting->GetPresetLoadingFlag() &&
        !mPresetHosting->IsRestoringState())
        mHostLink->RestartComponent(Vst::kParamTitlesChanged);
}

bool BaseController::TryApplyValueToParam(const SlotData& slot, const ParameterDescriptor& descriptor,
                                          std::uint32_t origin, ParamId id, ParamValue& value)
{
    // Both refusals come before the first write, so a false result leaves the parameter and the
    // caller's value as they were.
    if (!ValueFitsDescriptor(descriptor, value))
        return false;
    BaseParameter* parameter = mParams.FindParamInterface(id, slot.mLoadingSet ? 1 : 0);
    if (parameter == nullptr)
        return false;
    parameter->SetChanged(true);
    parameter->StoreValue(value, static_cast<std::int32_t>(origin));
    // Only a live slot reaches the engine's process data here; values for the set being loaded
    // stay in that set.
    if (!slot.mLoadingSet && mEngineHost->ProcessData() && descriptor.mMapping.ShowsWholeUnitsDown() &&
        parameter->GetValue().IsFloat())
        mEngineHost->ProcessData()->HoldWholeUnitValue(id, parameter->GetValue().GetFloat());
    // The caller's value is spent once stored and becomes 0.0f. The listeners must therefore be
    // given the parameter's own value, as the next line does.
    value = ParamValue(0.0f);
    mParams.SetOf(slot.mLoadingSet).mListeners.Notify(id, parameter->GetValue(), static_cast<std::int32_t>(origin));
    return true;
}

bool BaseController::IsLoading() const
{
    // One loading slot of the live set is enough; the flags of the loading set are not looked at.
    return std::any_of(mParams.Live().mSlots.begin(), mParams.Live().mSlots.end(), [](const SlotState& s) { return s.mLoading; }) ||
           mPresetHosting->GetPresetLoadingFlag() || mPresetHosting->IsRestoringState();
}

} // namespace Norvane::WrapperLib
