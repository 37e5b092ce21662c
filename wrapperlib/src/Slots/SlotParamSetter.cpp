/*
 * Writes slot parameters along two routes. SetSlotActive and ResetDataParams pass a value with its
 * origin to mChanges, while ApplyPreferenceParams and TryApplyValue store into the parameter
 * object themselves and then notify the listeners. ValueFitsDescriptor guards both direct stores,
 * so a value of the wrong kind or size is dropped before anything changes. On the direct route the
 * store has to come before the notice, because listeners are handed what the parameter holds at
 * that moment.
 */
#include "Slots/SlotParamSetter.h"

#include "HostValues/IEngineFeed.h"
#include "HostValues/IParamChanges.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamNotices.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ParamSet.h"
#include "Params/ParameterDescriptor.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParamValue.h"
#include "Slots/ISlotHostingSite.h"

#include "CLog.h"

#include <algorithm>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

bool ValueFitsDescriptor(const ParameterDescriptor& descriptor, const ParamValue& value)
{
    if (descriptor.mDefaultValue.IsData() != value.IsData())
        return false;
    // The kind was compared first, so a variable-size data parameter takes data of any length but
    // still refuses a float.
    if (descriptor.HasFlag(ParamFlags::VariableSize))
        return true;
    const std::uint64_t size = value.IsFloat() ? sizeof(float) : value.GetLength();
    const std::uint64_t capacity =
        descriptor.mDefaultValue.IsFloat() ? sizeof(float) : descriptor.mDefaultValue.GetLength();
    // Both sides are of one kind here, so two floats compare equal and pass. For data, a default
    // of 8 bytes accepts 5 or 8 bytes and refuses 9.
    return capacity >= size;
}

void SlotParamSetter::SetSlotActive(std::uint32_t slotNumber, std::int32_t active)
{
    const std::optional<ParamId> first = mParams.GetReservedStateParamId(ReservedState::SlotActive1, 0);
    if (!first)
        return;
    CSingleton<CLog>::GetInstance().Log("audio_engine", CLog::Notice, "[Controller] set param SlotActive to ", active,
                                        " on slot ", slotNumber);
    ParamValue value(active != 0 ? 1.0f : 0.0f);
    // The switches have consecutive ids starting at slot 1's: slotNumber 1 writes *first,
    // slotNumber 3 writes *first + 2.
    mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *first + slotNumber - 1, value);
}

void SlotParamSetter::ApplyPreferenceParams(std::uint32_t slot)
{
    if (slot >= ISlotHostingSite::kSlotCount)
        return;
    const SlotState& state = mParams.GetSlotState(slot, false);
    if (slot != 0 && state.mInstrumentId == 0)
        return;
    // Each entry stands alone: an unknown name, a missing flag, a value that does not fit or an
    // absent parameter skips that entry, and the rest are still applied.
    const auto apply = [&](const std::string& name, const ParamValue& value) {
        const std::optional<ParamId> found = GetParamIdFromName(state.mInstrumentId, name);
        if (!found)
            return;
        const ParamId id = MakeSlotParamId(*found, slot);
        const ParameterDescriptor& d = mParams.DescriptorOf(id);
        if (!d.HasFlag(ParamFlags::SavedInPrefFile) || !ValueFitsDescriptor(d, value))
            return;
        // Set 0 is the live one; TryApplyValue passes 1 for the loading set.
        BaseParameter* parameter = mParams.FindParamInterface(id, 0);
        if (parameter == nullptr)
            return;
        // Nothing goes to the engine: none of this instrument's preference parameters is one of
        // the engine's (the MIDI channels and the pick-up mode stay with the controller).
        parameter->StoreValue(value, kOriginSilentAction);
        // The mark matters later: AnnounceSlotValues leaves out an OptimizeLoad parameter that is
        // not marked as changed.
        parameter->SetChanged(true);
        mNotices.NotifyParamListeners(false, id, parameter->GetValue(), kOriginSilentAction);
        mFollower.FollowPreference(id, *parameter, value);
    };
    // A name found in both lists is settled by the kind check in apply, which lets through only
    // the value matching the descriptor's default.
    for (const auto& [name, value] : state.mPreferences.mParams)
        apply(name, ParamValue(value));
    for (const auto& [name, bytes] : state.mPreferences.mDataParams)
    {
        ParamValue value;
        value.SetData(bytes.data(), bytes.size());
        apply(name, value);
    }
}

void SlotParamSetter::ResetUsedSlotsDataParams(std::uint32_t engineSlots)
{
    ResetDataParams(mParams.GetSlotState(0, false).mInstrumentId, 0);
    // Slot 0 was done above, so engineSlots of 0 or 1 makes no pass here and 2 reaches slot 1
    // only. The cap keeps a larger count from reading past the slot records.
    for (std::uint32_t slot = 1; slot < std::min(engineSlots, IParamReads::kSlotCount); ++slot)
        if (mParams.GetSlotState(slot, false).mInstrumentId != 0)
            ResetDataParams(mParams.GetSlotState(slot, false).mInstrumentId, slot);
}

void SlotParamSetter::ResetDataParams(InstrumentId instrument, std::uint32_t slot)
{
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    if (descriptors == nullptr || slot >= ISlotHostingSite::kSlotCount)
        return;
    for (ParamId k = 0; k < descriptors->GetNbInternalParams(); ++k)
    {
        // Descriptors are looked up by the id without a slot offset; the offset is added only for
        // the write below.
        const ParameterDescriptor& d = descriptors->GetDescriptor(kInternalParamBit | k);
        if (!d.mDefaultValue.IsData() || d.HasFlag(ParamFlags::IgnoreOnLoad))
            continue;
        ParamValue empty;
        empty.SetData(nullptr, 8);
        // Parameter k = 5 in slot 2 gets kInternalParamBit + 2 * kParamIdsPerSlot + 5, the layout
        // that TryApplyValueToParam takes apart again.
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginEngine),
                               kInternalParamBit + slot * kParamIdsPerSlot + k, empty);
    }
}

bool SlotParamSetter::TryApplyValue(const SlotData& slot, const ParameterDescriptor& descriptor,
                                    std::uint32_t origin, ParamId id, ParamValue& value, IEngineFeed& engine)
{
    // Both refusals come before the first write, so on false the caller's value and the
    // parameter's change mark are as they were.
    if (!ValueFitsDescriptor(descriptor, value))
        return false;
    BaseParameter* parameter = mParams.FindParamInterface(id, slot.mLoadingSet ? 1 : 0);
    if (parameter == nullptr)
        return false;
    parameter->SetChanged(true);
    parameter->StoreValue(value, static_cast<std::int32_t>(origin));
    // Read back after the store, so the engine holds the value now in force. A loading set's value
    // is not sent, as it is not live yet, and the float test protects GetFloat from data.
    if (!slot.mLoadingSet && descriptor.mMapping.ShowsWholeUnitsDown() && parameter->GetValue().IsFloat())
        engine.HoldWholeUnitValue(id, parameter->GetValue().GetFloat());
    // Clearing the argument before the notice is harmless because the listeners get the
    // parameter's own value, not this one.
    value = ParamValue(0.0f);
    mNotices.NotifyParamListeners(slot.mLoadingSet, id, parameter->GetValue(), static_cast<std::int32_t>(origin));
    return true;
}

bool SlotParamSetter::TryApplyValueToParam(std::uint32_t origin, ParamId id, const ParamValue& value,
                                           IEngineFeed& engine)
{
    // An id past the slots names no parameter a slot could hold; it must not reach a slot's record.
    const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
    // Masking off the internal bit lets both kinds of id divide alike: kInternalParamBit + 2 *
    // kParamIdsPerSlot + 5 gives slot 2.
    if (slot >= IParamReads::kSlotCount)
        return false;
    // TryApplyValue clears the value it takes, so it works on a copy and the caller's stays
    // intact.
    ParamValue copy(value);
    return TryApplyValue(mParams.GetSlotContext(slot), mParams.DescriptorOf(id), origin, id, copy, engine);
}

} // namespace Norvane::WrapperLib
