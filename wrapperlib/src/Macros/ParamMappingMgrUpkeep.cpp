// Keeping mappings consistent when one of their parameters changes on the message thread: ranges,
// mirrored values, the macros that drive a destination set directly, and linked parameters.
#include "Macros/ParamMappingMgr.h"
#include "Params/ParamChangeOrigin.h"

#include "CLog.h"

#include <algorithm>
#include <string>

namespace Norvane::WrapperLib {

namespace {

constexpr std::uint64_t kMappableRole = 0x1;
constexpr std::uint64_t kRangeRoles = 0x198;
constexpr std::uint64_t kMinRole = 0x80;
constexpr std::uint64_t kMaxRole = 0x100;

bool IsMirrorDescriptor(const ParameterDescriptor& descriptor)
{
    return (descriptor.mMappingRoles & kMappableRole) != 0 && descriptor.nb_mapping == 1 &&
           descriptor.mapped_slot == -1;
}

} // namespace

void ParamMappingMgr::OnMappingRangeChanged(std::int32_t origin, ParamId id, const ParamValue& /*value*/)
{
    const ParameterDescriptor& descriptor = mController->GetParamDescriptor(id);
    if ((descriptor.mMappingRoles & kRangeRoles) == 0)
        return;
    std::uint32_t slot = 0;
    if (!IsValidSlotOf(std::int32_t(id), slot))
        return;
    std::uint32_t source = 0;
    bool found = false;
    for (std::uint32_t p = 0; p < kSlotCount && !found; ++p)
        found = FindSourceByParamName(mPages[p], descriptor.mappable_param, std::int32_t(slot),
                                      std::int32_t(mCurrentSlot), source);
    if (!found)
        return;
    std::int32_t destination = -1;
    if (!GetMappedDestination(source, destination, std::uint64_t(std::max(descriptor.mapping_index, 0))))
        return;

    MappingList mappings;
    GetMappingsToDestination(destination, mappings);
    const ParameterDescriptor& destDescriptor = mController->GetParamDescriptor(ParamId(destination));
    const bool twoChoices = destDescriptor.mItemList && destDescriptor.mItemList->mTexts.size() == 2;
    for (const MappingEntry& entry : mappings)
    {
        if (entry.mMinId == -1 || entry.mMaxId == -1)
        {
            const float base = GetBaseValue(destination, mBaseValues, ReadParamFloat(destination));
            PublishBaseValues();
            SetDestinationBaseValue(origin, entry.mSourceId, ParamValue(base));
            return;
        }
        if (twoChoices)
        {
            if (ReadParamFloat(entry.mMinId) != 0.0f)
                WriteParamFloat(kOriginMacroSilent, entry.mMinId, 0.0f);
            if (ReadParamFloat(entry.mMaxId) != 1.0f)
                WriteParamFloat(kOriginMacroSilent, entry.mMaxId, 1.0f);
        }
        const float mn = ReadParamFloat(entry.mMinId);
        const float mx = ReadParamFloat(entry.mMaxId);
        const float amount = (mx - mn) * 0.5f + 0.5f;
        if ((descriptor.mMappingRoles & kMinRole) && std::int32_t(id) == entry.mMinId)
        {
            WriteParamFloat(kOriginMacroSilent, entry.mOffsetId, mn);
            WriteParamFloat(kOriginMacroSilent, entry.mAmountId, amount);
            SetDestinationBaseValue(origin, destination, ParamValue(mn));
            return;
        }
        if ((descriptor.mMappingRoles & kMaxRole) && std::int32_t(id) == entry.mMaxId)
            WriteParamFloat(kOriginMacroSilent, entry.mAmountId, amount);
    }
    const float base = GetBaseValue(destination, mBaseValues, ReadParamFloat(destination));
    PublishBaseValues();
    SetDestinationBaseValue(origin, destination, ParamValue(base));
}

void ParamMappingMgr::ForwardMirroredValue(std::int32_t origin, ParamId id, const ParamValue& value)
{
    const ParameterDescriptor& descriptor = mController->GetParamDescriptor(id);
    const bool isMirror = IsMirrorDescriptor(descriptor);
    const std::int32_t edited = mController->GetEditedParamId();
    std::int32_t target = -1;
    if (!GetMappedDestination(id, target, 0))
        return;
    const bool recordsUndo = origin > kOriginSingleGesture || origin == kOriginMidiController;
    auto recordUndo = [&](std::int32_t changed) {
        if (recordsUndo)
            mController->RecordParameterUndoChange(origin, ParamId(changed),
                                                   mController->GetParamValue(ParamId(changed)), false);
    };

    const ParameterDescriptor& targetDescriptor = mController->GetParamDescriptor(ParamId(target));
    if ((targetDescriptor.mMappingRoles & kMappableRole) == 0)
    {
        if (!isMirror)
        {
            SetBaseValue(std::int32_t(id), mBaseValues, value.GetFloat());
            PublishBaseValues();
            SetDestinationBaseValue(kOriginMacroSilent, target, value);
            ApplyLinkedParams(kOriginMacroSilent, ParamId(target));
        }
        else
        {
            recordUndo(target);
            SetDestinationBaseValue(origin == kOriginHost || origin == kOriginMidiController ? kOriginInternal
                                                                                             : kOriginMacroRecorded,
                                    target, value);
            ApplyLinkedParams(kOriginInternal, ParamId(target));
        }
        return;
    }
    if (targetDescriptor.nb_mapping == 1)
    {
        recordUndo(target);
        ForwardMirroredValue(origin, ParamId(target), value);
    }
    else
    {
        recordUndo(std::int32_t(id));
        SetBaseValue(target, mBaseValues, value.GetFloat());
        PublishBaseValues();
        SetDestinationBaseValue(kOriginMacroSilent, target, value);
        ApplySourceValue(ParamId(target), mController->GetParamValue(ParamId(target)));
    }
    if (!(origin >= kOriginSingleGesture || origin == kOriginMidiController))
        return;

    const bool openEdit = isMirror && origin != kOriginMidiController && edited == -1;
    if (openEdit)
        mController->BeginEdit(kOriginMacroRecorded, ParamId(target));
    if (isMirror && mPresetManager)
    {
        const std::uint32_t targetSlot = (std::uint32_t(target) & ~kInternalParamBit) / kParamIdsPerSlot;
        mPresetManager->MarkPresetModified(target, targetSlot, mController->GetPresetGroup(ParamId(target)));
    }
    ParamValue written = targetDescriptor.nb_mapping == 1 ? value : mController->GetParamValue(ParamId(target));
    mController->SetParamValue(origin == kOriginMidiController ? kOriginMacroSilent : kOriginMacro, ParamId(target),
                               written);
    if (openEdit)
        mController->EndEdit(kOriginMacroRecorded, ParamId(target));
}

void ParamMappingMgr::ApplyLinkedParams(std::int32_t origin, ParamId id)
{
    if (origin == kOriginHost || origin == kOriginSilent || origin == kOriginSilentAction || mCurrentSlot > 2)
        return;
    const std::int32_t instrument = mPages[mCurrentSlot].mInstrumentIndex;
    if (instrument < 0 || std::size_t(instrument) >= kMappingInstrumentCount)
        return;
    const InstrumentId slotInstrument = mController->GetSlotInstrumentId(mCurrentSlot);
    auto resolve = [&](const std::string& name) -> std::optional<ParamId> {
        if (name.empty())
            return std::nullopt;
        if (const auto index = FindParamIdInInstrument(slotInstrument, name))
            return ParamId(*index) + mCurrentSlot * kParamIdsPerSlot;
        return std::nullopt;
    };
    for (const ParamLink& link : mInstrumentData[std::size_t(instrument)].mLinks)
    {
        if (resolve(link.mName) != id)
            continue;
        const auto linked = resolve(link.mLinkedParam);
        if (!linked)
            continue;
        if (link.mLinkedIfValue != kMappingNotSet && ReadParamFloat(std::int32_t(*linked)) != link.mLinkedIfValue)
            continue;
        WriteParamFloat(kOriginInternal, std::int32_t(*linked), link.mLinkedValue);
        if (const auto second = resolve(link.mLinkedParam2))
        {
            if (link.mLinkedIfValue2 == kMappingNotSet || ReadParamFloat(std::int32_t(*second)) == link.mLinkedIfValue2)
                WriteParamFloat(kOriginInternal, std::int32_t(*second), link.mLinkedValue2);
        }
    }
}

} // namespace Norvane::WrapperLib
