// The one road of every parameter change, and the host-facing edit operations around it.

#include "VST3/BaseController.h"
#include "HostValues/HostValueIntake.h"
#include "VST3/EntryGuard.h"

#include "Macros/ParamMappingMgr.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Params/ParamIdLookup.h"
#include "Preset/PresetManager.h"
#include "PresetHosting/PresetHosting.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/ControllerCallbacks.h"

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

bool BaseController::SetPresetLoading(std::uint32_t slot, std::uint32_t origin, const std::function<void()>& callback)
{
    if (slot >= kSlotCount)
        return false;
    const std::optional<ParamId> loadingParam =
        slot != 0 && !mPresetHosting->IsRestoringState() ? mParams.GetReservedStateParamId(ReservedState::PresetLoading, slot) : std::nullopt;
    if (loadingParam)
    {
        Log().Log("gui", CLog::Notice, "[Controller] set param PresetLoading to 1");
        ParamValue on(1.0f);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginMacroSilent), *loadingParam, on);
    }
    SlotState& state = mParams.Live().mSlots[slot];
    state.mRefresh = false;
    if (state.mInstrumentId != 0)
    {
        const auto announce = [&](BaseParameter& parameter, const ParameterDescriptor& d, bool host) {
            if (d.HasFlag(ParamFlags::IgnoreOnLoad))
                return;
            const bool changedOnly = d.HasFlag(ParamFlags::OptimizeLoad);
            if (changedOnly && !parameter.IsChanged())
                return;
            if (origin == kOriginSilentAction)
            {
                const bool wanted = d.HasFlag(ParamFlags::SavedInPreset) ||
                                    (!host && mLife.IsInitialized() && mPresetHosting->IsRestoringState() &&
                                     d.HasFlag(ParamFlags::SavedInState));
                if (!wanted)
                    return;
            }
            mParams.Live().mListeners.Notify(parameter.GetId(), parameter.GetValue(), static_cast<std::int32_t>(origin));
        };
        for (InternalParam& parameter : state.mInternalParams)
            announce(parameter, mParams.DescriptorOf(parameter.GetId()), false);
        if (callback)
            callback();
        if (slot == 0)
        {
            for (int32 i = 0; i < parameters.getParameterCount(); ++i)
                if (auto* host = dynamic_cast<VstParam*>(parameters.getParameterByIndex(i)))
                    announce(*host, mParams.DescriptorOf(host->GetId()), true);
        }
        else
            for (VstParam& parameter : state.mVstParams)
                announce(parameter, mParams.DescriptorOf(parameter.GetId()), true);
    }
    if (loadingParam)
    {
        Log().Log("gui", CLog::Notice, "[Controller] set param PresetLoading to 0");
        ParamValue off(0.0f);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginMacroSilent), *loadingParam, off);
    }
    return true;
}

void BaseController::AnnounceUnheardValues(std::uint32_t origin)
{
    SlotState& state = mParams.Live().mSlots[0];
    if (state.mInstrumentId == 0)
        return;
    if (state.mRefresh)
    {
        SetPresetLoading(0, origin);
        return;
    }
    const auto announce = [&](const BaseParameter& parameter) {
        const std::int32_t last = parameter.GetLastOrigin();
        if (last != kOriginSilent && last != kOriginSilentAction)
            return;
        if (mParams.DescriptorOf(parameter.GetId()).HasFlag(ParamFlags::IgnoreOnLoad))
            return;
        mParams.Live().mListeners.Notify(parameter.GetId(), parameter.GetValue(), static_cast<std::int32_t>(origin));
    };
    for (const InternalParam& parameter : state.mInternalParams)
        announce(parameter);
    for (int32 i = 0; i < parameters.getParameterCount(); ++i)
        if (const auto* host = dynamic_cast<const VstParam*>(parameters.getParameterByIndex(i)))
            announce(*host);
}

} // namespace Norvane::WrapperLib
