// What the preset manager and the parameter actions ask of the plug-in object.

#include "EngineHosting/EngineHost.h"
#include "PresetHosting/PresetHosting.h"
#include "Slots/SlotParamSetter.h"
#include "State/StateKeeper.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerSites.h"
#include "VST3/BaseControllerChangeRoutes.h"
#include "VST3/BaseControllerPresetSite.h"

#include <memory>
#include <utility>

#include "Params/InstrumentParamDescArray.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParameterDescriptor.h"
#include "Params/SharedPreferenceStrings.h"
#include "Preset/PresetManager.h"
#include "ParamModel/VstParam.h"

#include "CLog.h"

namespace Norvane::WrapperLib {

IPresetController& BaseController::Presets()
{
    return mSites->mPresetSite;
}

bool BaseController::PresetSite::TryApplyValueToParam(std::int32_t origin, ParamId id, const ParamValue& value)
{
    const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
    if (slot >= kSlotCount)
        return false;
    ParamValue copy(value);
    return mOwner.mSlotParams->TryApplyValue(mOwner.mParams.GetSlotContext(slot), mOwner.mParams.DescriptorOf(id), static_cast<std::uint32_t>(origin), id, copy, mOwner.mSites->mChangeRoutes);
}

void BaseController::PushSlotValuesToEngine(std::uint32_t slot)
{
    if (!mEngineHost->Manager() || !mEngineHost->ProcessData())
        return;
    const std::vector<ProcessorInstance>& active = mEngineHost->Manager()->GetActiveInstances();
    if (slot >= active.size() || active[slot].mHandler == nullptr)
        return;
    SlotState& state = mParams.Live().mSlots[slot];
    // The way an edit reaches the engine, for every value the engine takes: a load stores its
    // values without announcing them one by one.
    const auto send = [&](const BaseParameter& parameter) {
        const ParamId id = parameter.GetId();
        const ParameterDescriptor& descriptor = mParams.DescriptorOf(id);
        if (descriptor.mProcessorTarget == ProcessorTarget::NotTransmitted)
            return;
        // Only what a load writes: the others kept the value the engine has. Some of them are
        // events the host played (all notes off, sustain), which the engine would play again
        // into the notes of its next block.
        if (!descriptor.HasFlag(ParamFlags::SavedInPreset) && !descriptor.HasFlag(ParamFlags::SavedInState) &&
            !descriptor.HasFlag(ParamFlags::ResetOnLoad))
            return;
        const ParamValue& value = parameter.GetValue();
        const std::optional<float> converted = state.mActions.mValueConverter.Convert(id, value);
        mEngineHost->PushParamToProcessor(id, converted ? ParamValue(*converted) : value);
    };
    for (const InternalParam& parameter : state.mInternalParams)
        send(parameter);
    if (slot == 0)
    {
        for (Steinberg::int32 i = 0; i < parameters.getParameterCount(); ++i)
            if (const auto* host = dynamic_cast<const VstParam*>(parameters.getParameterByIndex(i)))
                send(*host);
    }
    else
        for (const VstParam& parameter : state.mVstParams)
            send(parameter);
}

} // namespace Norvane::WrapperLib
