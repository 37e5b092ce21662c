// The parameters of the slots: creation from the instrument's descriptors, value access and
// metadata, the slot preferences and the cached MPE settings.

#include "VST3/BaseController.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Remote/RemoteController.h"

#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "Params/SharedPreferenceStrings.h"
#include "Preset/PresetManager.h"
#include "PresetHosting/PresetHosting.h"

#include "CLog.h"
#include "CTiming.h"

#include <algorithm>
#include <cmath>

namespace Norvane::WrapperLib {

using namespace Steinberg;

void BaseController::SetParamName(ParamId id, const std::string& name)
{
    if (mParams.SetParamName(id, name) && mLife.IsInitialized() && !mPresetHosting->GetPresetLoadingFlag() &&
        !mPresetHosting->IsRestoringState())
        RestartHostComponent(Vst::kParamTitlesChanged);
}

namespace {

// Whether a value fits a descriptor: same kind, and not larger than its data size unless the
// descriptor takes any size.
bool ValueFits(const ParameterDescriptor& descriptor, const ParamValue& value)
{
    if (descriptor.mDefaultValue.IsData() != value.IsData())
        return false;
    if (descriptor.HasFlag(ParamFlags::VariableSize))
        return true;
    const std::uint64_t size = value.IsFloat() ? sizeof(float) : value.GetLength();
    const std::uint64_t capacity =
        descriptor.mDefaultValue.IsFloat() ? sizeof(float) : descriptor.mDefaultValue.GetLength();
    return capacity >= size;
}

} // namespace

bool BaseController::TryApplyValueToParam(const SlotData& slot, const ParameterDescriptor& descriptor,
                                          std::uint32_t origin, ParamId id, ParamValue& value)
{
    if (!ValueFits(descriptor, value))
        return false;
    BaseParameter* parameter = mParams.FindParamInterface(id, slot.mLoadingSet ? 1 : 0);
    if (parameter == nullptr)
        return false;
    parameter->SetChanged(true);
    parameter->StoreValue(value, static_cast<std::int32_t>(origin));
    if (!slot.mLoadingSet && mProcessDataManager && descriptor.mMapping.ShowsWholeUnitsDown() &&
        parameter->GetValue().IsFloat())
        mProcessDataManager->HoldWholeUnitValue(id, parameter->GetValue().GetFloat());
    value = ParamValue(0.0f);
    mParams.SetOf(slot.mLoadingSet).mListeners.Notify(id, parameter->GetValue(), static_cast<std::int32_t>(origin));
    return true;
}

bool BaseController::IsLoading() const
{
    return std::any_of(mParams.Live().mSlots.begin(), mParams.Live().mSlots.end(), [](const SlotState& s) { return s.mLoading; }) ||
           mPresetHosting->GetPresetLoadingFlag() || mPresetHosting->IsRestoringState();
}

void BaseController::SetSlotActive(std::uint32_t slotNumber, std::int32_t active)
{
    const std::optional<ParamId> first = mParams.GetReservedStateParamId(ReservedState::SlotActive1, 0);
    if (!first)
        return;
    CSingleton<CLog>::GetInstance().Log("audio_engine", CLog::Notice, "[Controller] set param SlotActive to ", active,
                                        " on slot ", slotNumber);
    ParamValue value(active != 0 ? 1.0f : 0.0f);
    mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *first + slotNumber - 1, value);
}

bool BaseController::UpdateMpeSettings(ParamId id)
{
    const ReservedIdTables& tables = mParams.Live().mReserved[0];
    const auto valueOf = [&](ParamId target) {
        const BaseParameter* parameter = mParams.FindParamInterface(target);
        return parameter ? parameter->GetValue().GetFloat() : 0.0f;
    };
    if (id == kNoParamId)
        return false;
    if (id == tables.mState[ReservedState::MpeEnabled])
    {
        const bool enabled = valueOf(id) >= 0.5f;
        return std::exchange(mMpeEnabled, enabled) != enabled;
    }
    if (id == tables.mState[ReservedState::MpeGlobalChannel])
    {
        const std::int32_t channel = valueOf(id) <= 0.5f ? 0 : 15;
        return std::exchange(mMpeGlobalChannel, channel) != channel;
    }
    if (id == tables.mState[ReservedState::MpeSlideCC])
    {
        const float value = mParams.GetParamFloatValue(id);
        const auto controller = std::clamp(static_cast<std::int32_t>(std::trunc(value * 120.0f)), 0, 119);
        return std::exchange(mMpeSlideController, controller) != controller;
    }
    if (id == tables.mState[ReservedState::MpeNoteChannelsNb])
    {
        const auto l = static_cast<std::int32_t>(std::trunc(valueOf(id) * 15.0f));
        const std::int32_t count = l < 1 ? 1 : (l < 14 ? l + 1 : 15);
        return std::exchange(mMpeNoteChannelCount, count) != count;
    }
    return false;
}

void BaseController::ApplySlotPreferenceParams(std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    SlotState& state = mParams.Live().mSlots[slot];
    if (slot != 0 && state.mInstrumentId == 0)
        return;
    const auto apply = [&](const std::string& name, const ParamValue& value) {
        const std::optional<ParamId> found = GetParamIdFromName(state.mInstrumentId, name);
        if (!found)
            return;
        const ParamId id = MakeSlotParamId(*found, slot);
        const ParameterDescriptor& d = mParams.DescriptorOf(id);
        if (!d.HasFlag(ParamFlags::SavedInPrefFile) || !ValueFits(d, value))
            return;
        BaseParameter* parameter = mParams.FindParamInterface(id, 0);
        if (parameter == nullptr)
            return;
        // Nothing goes to the engine: none of this instrument's preference parameters is one of
        // the engine's (the MIDI channels and the pick-up mode stay with the controller).
        parameter->StoreValue(value, kOriginSilentAction);
        parameter->SetChanged(true);
        mParams.Live().mListeners.Notify(id, parameter->GetValue(), kOriginSilentAction);
        UpdateMpeSettings(id);
        if (id == mParams.Live().mReserved[0].mInternal[ReservedInternal::MidiChannel] && value.IsFloat())
        {
            const auto n = static_cast<std::int32_t>(std::max<std::uint32_t>(parameter->GetValueCount(), 1));
            const auto index = std::min(n - 1, static_cast<std::int32_t>(std::trunc(n * value.GetFloat())));
            mMidiInputChannel = index < 1 ? 0 : index;
        }
    };
    for (const auto& [name, value] : state.mPreferences.mParams)
        apply(name, ParamValue(value));
    for (const auto& [name, bytes] : state.mPreferences.mDataParams)
    {
        ParamValue value;
        value.SetData(bytes.data(), bytes.size());
        apply(name, value);
    }
}

void BaseController::ResetSlotDataParams(InstrumentId instrument, std::uint32_t slot)
{
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    if (descriptors == nullptr || slot >= kSlotCount)
        return;
    for (ParamId k = 0; k < descriptors->GetNbInternalParams(); ++k)
    {
        const ParameterDescriptor& d = descriptors->GetDescriptor(kInternalParamBit | k);
        if (!d.mDefaultValue.IsData() || d.HasFlag(ParamFlags::IgnoreOnLoad))
            continue;
        ParamValue empty;
        empty.SetData(nullptr, 8);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginEngine), kInternalParamBit + slot * kParamIdsPerSlot + k,
                      empty);
    }
}

} // namespace Norvane::WrapperLib
