// A slot's parameters made from its instrument's description, the lookups by name, the metadata
// views adjust, the slots' preference files, and what the instance's start and end do to both sets.

#include "ParamModel/ParameterModel.h"

#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParameterDescriptor.h"
#include "Params/SharedPreferenceStrings.h"

#include "CLog.h"
#include "CTiming.h"
#include "math/mapping/PotardMappingHolder.h"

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

InstrumentId ParameterModel::TakeMainSlotInstrument()
{
    InstrumentId& instrument = mLiveSet.mSlots[0].mInstrumentId;
    if (instrument == 0)
        instrument = kMainInstrument;
    return instrument;
}

void ParameterModel::CreateMainSlotParameters(InstrumentId instrument)
{
    for (const bool loading : {false, true})
    {
        // Forgotten first: a slot that has its instrument's parameters would keep them.
        SetOf(loading).mSlots[0].mInstrumentId = 0;
        CreateSlotParameters(SlotData{0, instrument, loading}, instrument);
    }
}

void ParameterModel::CreateSlotParameters(const SlotData& slotData, InstrumentId instrument)
{
    const std::uint32_t slot = slotData.mSlotIndex;
    if (slot >= kSlotCount)
        return;
    ParamSet& set = SetOf(slotData.mLoadingSet);
    SlotState& state = set.mSlots[slot];
    if (instrument != 0 && state.mInstrumentId == instrument && !state.mInternalParams.empty())
        return;
    if (mSlotRemade && !slotData.mLoadingSet)
        mSlotRemade(slot);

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
        ClearHostParameters(slotData.mLoadingSet);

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
}

// ---- By name

std::optional<ParamId> ParameterModel::FindParamId(std::uint32_t slot, const std::string& name) const
{
    if (slot >= kSlotCount)
        return std::nullopt;
    const std::optional<ParamId> id = GetParamIdFromName(GetSlotInstrument(slot), name);
    return id ? std::optional(MakeSlotParamId(*id, slot)) : std::nullopt;
}

std::function<ParamId(const std::string&)> ParameterModel::GetFunParamNameToId(std::uint32_t slot) const
{
    return [this, slot](const std::string& name) -> ParamId {
        if (slot >= kSlotCount)
            return kNoParamId;
        const std::optional<ParamId> id = GetParamIdFromName(GetSlotInstrument(slot), name);
        return id ? MakeSlotParamId(*id, slot) : kNoParamId;
    };
}

bool ParameterModel::HasParamNamed(const std::string& name, InstrumentId instrument) const
{
    return GetParamIdFromSlotParamName(instrument, name).has_value();
}

const ParameterDescriptor* ParameterModel::DescriptorWithDefault(const std::string& name, float* defaultValue,
                                                                 InstrumentId instrument) const
{
    const std::optional<ParamId> id = GetParamIdFromSlotParamName(instrument, name);
    if (!id)
        return nullptr;
    const std::uint32_t slot = (*id & ~kInternalParamBit) / kParamIdsPerSlot;
    const ParameterDescriptor* d = nullptr;
    if (slot < mDescriptorProxy.GetSlotNb())
        d = &mDescriptorProxy.GetParamDescriptor(instrument, *id - slot * kParamIdsPerSlot);
    else
    {
        LogOutOfRangeParamId(*id, slot);
        d = &mDescriptorProxy.GetParamDescriptor(0, 0);
    }
    if (defaultValue != nullptr && d->mDefaultValue.IsFloat())
        *defaultValue = d->mDefaultValue.GetFloat();
    return d;
}

bool ParameterModel::GetParamDescFlagA(const std::string& name, float& defaultValue, InstrumentId instrument) const
{
    const ParameterDescriptor* d = DescriptorWithDefault(name, &defaultValue, instrument);
    return d != nullptr && d->HasFlag(ParamFlags::OptimizeSave);
}

bool ParameterModel::GetParamDescFlagB(const std::string& name, float& defaultValue, InstrumentId instrument) const
{
    const ParameterDescriptor* d = DescriptorWithDefault(name, &defaultValue, instrument);
    return d != nullptr && d->HasFlag(ParamFlags::SavedInState);
}

bool ParameterModel::GetParamDescFlagC(const std::string& name, float& defaultValue, InstrumentId instrument) const
{
    const ParameterDescriptor* d = DescriptorWithDefault(name, &defaultValue, instrument);
    return d != nullptr && !d->HasFlag(ParamFlags::SavedInPresetIfUserChangeMacro) &&
           d->HasFlag(ParamFlags::SavedInPreset);
}

bool ParameterModel::GetParamDescFlagD(const std::string& name, InstrumentId instrument) const
{
    const ParameterDescriptor* d = DescriptorWithDefault(name, nullptr, instrument);
    return d != nullptr && d->HasFlag(ParamFlags::ResetOnLoad);
}

void ParameterModel::LogOutOfRangeParamId(ParamId id, std::uint32_t slot) const
{
    CSingleton<CLog>::GetInstance().Log("internal", CLog::Error, "out of range param id ", id,
                                        ". Deduced slot id :", slot);
}

// ---- Metadata

bool ParameterModel::SetParamName(ParamId id, const std::string& name)
{
    if (id == kNoParamId)
        return false;
    BaseParameter* parameter = FindParamInterface(id);
    if (parameter == nullptr)
        return false;
    // An empty text gives the parameter back its description's names: its own name for the
    // plug-in, its display names for the host.
    const ParameterDescriptor& descriptor = DescriptorOf(id);
    const std::string newName = name.empty() ? descriptor.name : name;
    if (parameter->GetName() == newName)
        return false;
    parameter->SetName(newName);
    if (auto* host = dynamic_cast<VstParam*>(parameter))
        host->SetHostTitles(name.empty() ? HostTitlesOf(descriptor) : HostTitles{name, name});
    return !IsInternalParamId(id);
}

void ParameterModel::SetParamDefaultValue(ParamId id, float value)
{
    if (BaseParameter* parameter = FindParamInterface(id))
        parameter->SetDefault(value);
}

void ParameterModel::SetParamMapping(ParamId id, const MappingTools::PotardMappingHolder& mapping)
{
    if (auto* host = dynamic_cast<VstParam*>(FindParamInterface(id)))
        host->SetMapping(mapping);
    const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
    if (slot >= kSlotCount)
    {
        LogOutOfRangeParamId(id, slot);
        return;
    }
    if (ParameterDescriptor* descriptor = MutableDescriptor(id, GetSlotInstrument(slot)))
        descriptor->mMapping = mapping;
}

void ParameterModel::SetParamUnits(ParamId id, const std::string& units)
{
    if (BaseParameter* parameter = FindParamInterface(id))
        parameter->SetUnits(units);
    const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
    if (slot >= kSlotCount)
    {
        LogOutOfRangeParamId(id, slot);
        return;
    }
    if (ParameterDescriptor* descriptor = MutableDescriptor(id, GetSlotInstrument(slot)))
        descriptor->unit = units;
}

// ---- Preference files

void ParameterModel::OpenListeners()
{
    for (ParamSet* set : {&mLiveSet, &mLoadingSet})
        set->mListeners.SetSwitchedOff(false);
}

void ParameterModel::CloseListeners()
{
    for (ParamSet* set : {&mLiveSet, &mLoadingSet})
        set->mListeners.Close();
}

void ParameterModel::ClearActions()
{
    for (ParamSet* set : {&mLiveSet, &mLoadingSet})
        for (SlotState& slot : set->mSlots)
            slot.mActions.Clear();
}

void ParameterModel::EmptySlots(std::uint32_t first, std::uint32_t end)
{
    for (std::uint32_t slot = first; slot < end; ++slot)
        EmptySlot(slot);
}

void ParameterModel::EmptySlot(std::uint32_t slot)
{
    for (ParamSet* set : {&mLiveSet, &mLoadingSet})
    {
        SlotState& state = set->mSlots[slot];
        state.mInternalParams.clear();
        state.mVstParams.clear();
        state.mActions.mPolyLimiter.SetInstrument(0, 0);
        state.mInstrumentId = 0;
        state.mDisplayName.clear();
    }
}

std::string ParameterModel::LoadSlotPreferences(std::uint32_t slot)
{
    Preferences& preferences = mLiveSet.mSlots[slot].mPreferences;
    preferences.Load();
    return preferences.GetRefusalNotice();
}

void ParameterModel::SaveAllSlotPreferences()
{
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
        SaveSlotPreferenceParams(slot);
}

bool ParameterModel::SaveSlotPreferenceParams(std::uint32_t slot, std::optional<ParamId> id)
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

std::optional<std::string> ParameterModel::GetSlotSetting(std::uint32_t slot, const std::string& key) const
{
    if (slot >= kSlotCount)
        return std::nullopt;
    const Preferences& preferences = mLiveSet.mSlots[slot].mPreferences;
    std::string value;
    if (preferences.GetValue(key, value))
        return value;
    // A setting this instance never held may have been saved by another instance since this one
    // read the file: the file is asked afresh.
    if (!ReadSavedString(preferences, key, value))
        return std::nullopt;
    return value;
}

void ParameterModel::SetSlotSetting(std::uint32_t slot, const std::string& key, const std::string& value, bool save)
{
    if (slot >= kSlotCount)
        return;
    Preferences& preferences = mLiveSet.mSlots[slot].mPreferences;
    preferences.mGuiStrings[key] = value;
    if (save)
    {
        AdoptSavedStrings(preferences);
        preferences.Save();
    }
}

} // namespace Norvane::WrapperLib
