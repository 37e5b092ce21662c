// The parameters of the slots: creation from the instrument's descriptors, value access and
// metadata, the slot preferences and the cached MPE settings.

#include "VST3/BaseController.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Remote/RemoteController.h"

#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "Params/SharedPreferenceStrings.h"
#include "Preset/PresetManager.h"

#include "CLog.h"
#include "CTiming.h"

#include <algorithm>
#include <cmath>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

// The names the description gives musicians: hosts show them in automation lanes and generic
// editors, where the code names ("FREQ_FILTRE1") mean nothing to a user.
HostTitles HostTitlesOf(const ParameterDescriptor& descriptor)
{
    std::string title = !descriptor.display_name.empty() ? descriptor.display_name : descriptor.name;
    std::string shortTitle = !descriptor.short_display_name.empty() ? descriptor.short_display_name : title;
    return {std::move(title), std::move(shortTitle)};
}

} // namespace

bool BaseController::CreateSlotParameters(const SlotData& slotData, InstrumentId instrument)
{
    const std::uint32_t slot = slotData.mSlotIndex;
    if (slot >= kSlotCount)
        return true;
    ParamSet& set = SetOf(slotData.mLoadingSet);
    SlotState& state = set.mSlots[slot];
    if (instrument != 0 && state.mInstrumentId == instrument && !state.mInternalParams.empty())
        return true;
    if (mRemoteController && !slotData.mLoadingSet)
        mRemoteController->ClearParamNames(slot);

    if (slot != 0)
        set.mListeners.RemoveSlotListeners(slot);
    state.mInternalParams.clear();

    const ParameterDescriptors* descriptors = instrument != 0 ? FindParameterDescriptors(instrument) : nullptr;
    IParamListenerRegistry* registry = &set.mListeners;
    if (descriptors != nullptr)
    {
        CTiming timing("Add internal params", CLog::Info, true, "timing");
        state.mInternalParams.reserve(descriptors->GetNbInternalParams());
        for (ParamId k = 0; k < descriptors->GetNbInternalParams(); ++k)
        {
            const ParameterDescriptor& d = descriptors->GetDescriptor(kInternalParamBit | k);
            const float defaultFloat = d.mDefaultValue.IsFloat() ? d.mDefaultValue.GetFloat() : 0.0f;
            InternalParam& parameter = state.mInternalParams.emplace_back(
                kInternalParamBit + slot * kParamIdsPerSlot + k, d.name, d.unit, d.mItemList, defaultFloat, registry);
            parameter.StoreValue(d.mDefaultValue, kOriginInternal);
            parameter.SetChanged(false);
        }
    }

    if (slot != 0)
        state.mVstParams.clear();
    else
        ClearHostParameters(ContainerOf(slotData.mLoadingSet));

    if (descriptors != nullptr)
    {
        CTiming timing("Add vst params", CLog::Info, true, "timing");
        if (slot != 0)
            state.mVstParams.reserve(descriptors->GetNbVstParams());
        Vst::ParameterContainer& container = ContainerOf(slotData.mLoadingSet);
        if (slot == 0)
            container.init(static_cast<int32>(descriptors->GetNbVstParams()));
        for (ParamId k = 0; k < descriptors->GetNbVstParams(); ++k)
        {
            const ParameterDescriptor& d = descriptors->GetDescriptor(k);
            // GetFloat logs a data default and reads it as 0.
            const float defaultFloat = d.mDefaultValue.GetFloat();
            const ParamId id = slot * kParamIdsPerSlot + k;
            if (slot == 0)
            {
                auto* parameter =
                    new VstParam(id, d.name, d.unit, d.mHostFlags, defaultFloat, d.mItemList, d.mMapping, registry);
                parameter->SetHostTitles(HostTitlesOf(d));
                container.addParameter(parameter);
            }
            else
                state.mVstParams
                    .emplace_back(id, d.name, d.unit, d.mHostFlags, defaultFloat, d.mItemList, d.mMapping, registry)
                    .SetHostTitles(HostTitlesOf(d));
        }
    }

    ReservedIdTables& tables = set.mReserved[slot];
    tables.Clear();
    if (instrument != 0)
        tables.Fill(instrument, slot);
    state.mInstrumentId = instrument;
    return true;
}

float BaseController::GetParamFloatValue(ParamId id) const
{
    if (id == kNoParamId)
        return -1.0f;
    const BaseParameter* parameter = FindParamInterface(id);
    if (parameter == nullptr || !parameter->GetValue().IsFloat())
        return -1.0f;
    return parameter->GetValue().GetFloat();
}

void BaseController::SetParamName(ParamId id, const std::string& name)
{
    if (id == kNoParamId)
        return;
    BaseParameter* parameter = FindParamInterface(id);
    if (parameter == nullptr)
        return;
    // An empty text gives the parameter back its description's names: its own name for the
    // plug-in, its display names for the host.
    const ParameterDescriptor& descriptor = DescriptorOf(id);
    const std::string newName = name.empty() ? descriptor.name : name;
    if (parameter->GetName() == newName)
        return;
    parameter->SetName(newName);
    if (auto* host = dynamic_cast<VstParam*>(parameter))
        host->SetHostTitles(name.empty() ? HostTitlesOf(descriptor) : HostTitles{name, name});
    if (!IsInternalParamId(id) && mInitialized.load() && !mPresetLoading && !mApplyingStateData)
        RestartHostComponent(Vst::kParamTitlesChanged);
}

void BaseController::SetParamDefaultValue(ParamId id, float value)
{
    if (BaseParameter* parameter = FindParamInterface(id))
        parameter->SetDefault(value);
}

namespace {

ParameterDescriptor* MutableDescriptor(ParamId id, InstrumentId instrument)
{
    ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    if (descriptors == nullptr)
        return nullptr;
    const ParamId index = ParamIndexOf(id) | (id & kInternalParamBit);
    const std::size_t count =
        IsInternalParamId(id) ? descriptors->GetNbInternalParams() : descriptors->GetNbVstParams();
    if (ParamIndexOf(id) >= count)
        return nullptr;
    // The descriptors are the process's description; views adjust their metadata in place.
    return const_cast<ParameterDescriptor*>(&descriptors->GetDescriptor(index));
}

} // namespace

void BaseController::SetParamMapping(ParamId id, const MappingTools::PotardMappingHolder& mapping)
{
    if (auto* host = dynamic_cast<VstParam*>(FindParamInterface(id)))
        host->SetMapping(mapping);
    const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
    if (slot >= kSlotCount)
    {
        LogOutOfRangeParamId(id, slot);
        return;
    }
    if (ParameterDescriptor* descriptor = MutableDescriptor(id, SetOf(GetActiveParamSet() == 1).mSlots[slot].mInstrumentId))
        descriptor->mMapping = mapping;
}

void BaseController::SetParamUnits(ParamId id, const std::string& units)
{
    if (BaseParameter* parameter = FindParamInterface(id))
        parameter->SetUnits(units);
    const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
    if (slot >= kSlotCount)
    {
        LogOutOfRangeParamId(id, slot);
        return;
    }
    if (ParameterDescriptor* descriptor = MutableDescriptor(id, SetOf(GetActiveParamSet() == 1).mSlots[slot].mInstrumentId))
        descriptor->unit = units;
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
    BaseParameter* parameter = FindParamInterface(id, slot.mLoadingSet ? 1 : 0);
    if (parameter == nullptr)
        return false;
    parameter->SetChanged(true);
    parameter->StoreValue(value, static_cast<std::int32_t>(origin));
    if (!slot.mLoadingSet && mProcessDataManager && descriptor.mMapping.ShowsWholeUnitsDown() &&
        parameter->GetValue().IsFloat())
        mProcessDataManager->HoldWholeUnitValue(id, parameter->GetValue().GetFloat());
    value = ParamValue(0.0f);
    SetOf(slot.mLoadingSet).mListeners.Notify(id, parameter->GetValue(), static_cast<std::int32_t>(origin));
    return true;
}

bool BaseController::IsLoading() const
{
    return std::any_of(mLiveSet.mSlots.begin(), mLiveSet.mSlots.end(), [](const SlotState& s) { return s.mLoading; }) ||
           mPresetLoading || mApplyingStateData;
}

void BaseController::SetSlotActive(std::uint32_t slotNumber, std::int32_t active)
{
    const std::optional<ParamId> first = GetReservedStateParamId(ReservedState::SlotActive1, 0);
    if (!first)
        return;
    CSingleton<CLog>::GetInstance().Log("audio_engine", CLog::Notice, "[Controller] set param SlotActive to ", active,
                                        " on slot ", slotNumber);
    ParamValue value(active != 0 ? 1.0f : 0.0f);
    SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *first + slotNumber - 1, value);
}

bool BaseController::UpdateMpeSettings(ParamId id)
{
    const ReservedIdTables& tables = mLiveSet.mReserved[0];
    const auto valueOf = [&](ParamId target) {
        const BaseParameter* parameter = FindParamInterface(target);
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
        const float value = GetParamFloatValue(id);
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

bool BaseController::SaveSlotPreferenceParams(std::uint32_t slot, std::optional<ParamId> id)
{
    if (slot >= kSlotCount)
        return false;
    SlotState& state = mLiveSet.mSlots[slot];
    if (slot != 0 && state.mInstrumentId == 0)
        return true;
    const ParameterDescriptors* descriptors = FindParameterDescriptors(state.mInstrumentId);
    if (descriptors == nullptr)
        return true;
    const auto store = [&](ParamId paramId, const ParameterDescriptor& d, bool onlyWhenChanged) {
        const BaseParameter* parameter = FindParamInterface(paramId, 0);
        if (parameter == nullptr)
            return;
        const ParamValue& value = parameter->GetValue();
        if (value.IsFloat())
        {
            if (onlyWhenChanged && d.mDefaultValue == value)
                return;
            state.mPreferences.SetParam(d.name, value.GetFloat());
        }
        else
            state.mPreferences.SetDataParam(d.name, value.GetData(), value.GetLength());
    };
    if (id)
        store(*id, DescriptorOf(*id), false);
    else
        for (const auto& [index, descriptor] : descriptors->GetPrefFileParams())
            store(index + slot * kParamIdsPerSlot, *descriptor, descriptor->HasFlag(ParamFlags::OptimizeSave));
    // The text settings other instances saved since this one read the file are kept.
    AdoptSavedStrings(state.mPreferences);
    return state.mPreferences.Save();
}

void BaseController::ApplySlotPreferenceParams(std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    SlotState& state = mLiveSet.mSlots[slot];
    if (slot != 0 && state.mInstrumentId == 0)
        return;
    const auto apply = [&](const std::string& name, const ParamValue& value) {
        const std::optional<ParamId> found = GetParamIdFromName(state.mInstrumentId, name);
        if (!found)
            return;
        const ParamId id = MakeSlotParamId(*found, slot);
        const ParameterDescriptor& d = DescriptorOf(id);
        if (!d.HasFlag(ParamFlags::SavedInPrefFile) || !ValueFits(d, value))
            return;
        BaseParameter* parameter = FindParamInterface(id, 0);
        if (parameter == nullptr)
            return;
        // Nothing goes to the engine: none of this instrument's preference parameters is one of
        // the engine's (the MIDI channels and the pick-up mode stay with the controller).
        parameter->StoreValue(value, kOriginSilentAction);
        parameter->SetChanged(true);
        mLiveSet.mListeners.Notify(id, parameter->GetValue(), kOriginSilentAction);
        UpdateMpeSettings(id);
        if (id == mLiveSet.mReserved[0].mInternal[ReservedInternal::MidiChannel] && value.IsFloat())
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
        SetParamValue(static_cast<std::uint32_t>(kOriginEngine), kInternalParamBit + slot * kParamIdsPerSlot + k,
                      empty);
    }
}

void BaseController::RefreshHardwarePresetState()
{
    mHardwarePresetModified = mPresetManager ? mPresetManager->IsModified() : false;
    ShowHardwarePresetState();
}

void BaseController::MarkHardwarePresetModified()
{
    mHardwarePresetModified = true;
    ShowHardwarePresetState();
}

} // namespace Norvane::WrapperLib
