#include "Macros/ParamMappingMgr.h"
#include "Params/ParamChangeOrigin.h"

#include "CLog.h"

#include <algorithm>
#include <cmath>

namespace Norvane::WrapperLib {

namespace {

// Normalised values this close are one setting, apart only by float rounding.
constexpr float kSameValueTolerance = 1e-6f;

void WriteFloat(IMappingController& controller, std::int32_t origin, std::int32_t id, float value)
{
    if (id == -1)
        return;
    ParamValue written(value);
    controller.SetParamValue(origin, ParamId(id), written);
}

void WriteFloatFromAnyThread(IMappingController& controller, std::int32_t id, float value)
{
    if (id == -1)
        return;
    ParamValue written(value);
    controller.SetParamValueFromAnyThread(kOriginMacroSilent, ParamId(id), written);
}

} // namespace

void ParamMappingMgr::SetDestinationBaseValue(std::int32_t origin, std::int32_t destination,
                                              const ParamValue& baseValue)
{
    if (destination == -1)
        return;
    mModified = true;
    MappingList mappings;
    GetMappingsToDestination(destination, mappings);
    float sum = 0.0f;
    for (const MappingEntry& mapping : mappings)
        sum += ComputeMappingContribution(mapping, destination);
    const float base = baseValue.GetFloat();
    // A base taken from the destination's own value, with the macros' contributions put back on
    // it, may miss that value in its last bits: the value a preset or a state gave stays exact.
    const float current = mController->GetParamFloatValue(ParamId(destination));
    const float sumOfParts = std::max(0.0f, std::min(base + sum, 1.0f));
    const ParamValue total(std::abs(sumOfParts - current) <= kSameValueTolerance ? current : sumOfParts);
    SetBaseValue(destination, mBaseValues, base);
    PublishBaseValues();

    SyncMirrorsOfDestination(mappings, destination, baseValue, total);
    RebaseMacroRanges(mappings, destination, base, total);

    const ParamId id = ParamId(destination);
    const ParamId withoutBit = id & ~kInternalParamBit;
    if (origin < kOriginSilent || origin > kOriginSingleGesture)
    {
        const bool hidden = IsInternalParamId(id) || withoutBit >= kParamIdsPerSlot;
        const bool editing = mController->GetEditedParamId() != -1;
        const bool openEdit = !editing && !hidden;
        if (openEdit)
            mController->BeginEdit(kOriginMacroRecorded, id);
        if (!hidden && mPresetManager != nullptr)
            mPresetManager->MarkPresetModified(destination, withoutBit / kParamIdsPerSlot,
                                               mController->GetPresetGroup(id));
        ParamValue written = total;
        mController->SetParamValue(kOriginMacro, id, written);
        if (openEdit)
        {
            mController->EndEdit(kOriginMacroRecorded, id);
            return;
        }
    }

    const ParameterDescriptor& descriptor = mController->GetParamDescriptor(id);
    if (withoutBit >= kParamIdsPerSlot && descriptor.nb_mapping >= 2)
    {
        for (std::uint64_t n = 0; n < descriptor.nb_mapping; ++n)
        {
            std::int32_t driven = -1;
            if (!GetMappedDestination(id, driven, n))
                continue;
            const float current = mController->GetParamFloatValue(ParamId(driven));
            SetDestinationBaseValue(kOriginInternal, driven, ParamValue(GetBaseValue(driven, mBaseValues, current)));
        }
        PublishBaseValues();
    }
}

void ParamMappingMgr::ApplySourceValue(std::uint32_t source, const ParamValue& value)
{
    const ParameterDescriptor& descriptor = mController->GetParamDescriptor(source);
    if (descriptor.nb_mapping == 1)
        return;
    ParamValue written = value;
    mController->SetParamValue(kOriginMacroSilent, source, written);
    for (std::uint64_t n = 0; n < descriptor.nb_mapping; ++n)
    {
        std::int32_t destination = -1;
        if (!GetMappedDestination(source, destination, n))
            continue;
        const float current = mController->GetParamFloatValue(ParamId(destination));
        SetDestinationBaseValue(kOriginInternal, destination,
                                ParamValue(GetBaseValue(destination, mBaseValues, current)));
    }
}

void ParamMappingMgr::ResetMappingEntryParams(const MappingEntry& entry)
{
    if (entry.mAmountId == -1)
        return;
    IMappingController& controller = *mController;
    WriteFloatFromAnyThread(controller, entry.mAmountId, 1.0f);
    WriteFloatFromAnyThread(controller, entry.mOffsetId, 0.0f);
    WriteFloatFromAnyThread(controller, entry.mDestValueId, 0.0f);
    WriteFloatFromAnyThread(controller, entry.mMinId, 0.0f);
    WriteFloatFromAnyThread(controller, entry.mMaxId, 1.0f);
    const MappingCurve& curve = entry.mCurve;
    if (!curve.mXPointIds.empty())
        WriteFloatFromAnyThread(controller, curve.mXPointIds[0], 0.0f);
    if (!curve.mYPointIds.empty())
        WriteFloatFromAnyThread(controller, curve.mYPointIds[0], 0.0f);
    if (curve.mXPointIds.size() > 1)
        WriteFloatFromAnyThread(controller, curve.mXPointIds[1], 1.0f);
    if (curve.mYPointIds.size() > 1)
        WriteFloatFromAnyThread(controller, curve.mYPointIds[1], 1.0f);
    if (!curve.mXPointIds.empty())
        WriteFloatFromAnyThread(controller, curve.mLastActivePointId, 1.0f / float(curve.mXPointIds.size()));
}

std::vector<std::uint32_t> ParamMappingMgr::GetSourcesOfDestination(std::uint32_t id) const
{
    std::vector<std::uint32_t> sources;
    std::uint32_t slot = 0;
    if (!IsValidSlotOf(std::int32_t(id), slot) || slot >= kSlotCount)
        return sources;
    for (const auto& [source, entry] : mPages[slot].mSources)
    {
        for (std::uint64_t n = 0; n < entry.mNbMapping; ++n)
        {
            std::int32_t destination = -1;
            if (GetMappedDestination(source, destination, n) && ParamId(destination) == id)
                sources.push_back(source);
        }
    }
    return sources;
}

void ParamMappingMgr::SyncMirrorsOfDestination(const MappingList& mappings, std::int32_t destination,
                                               const ParamValue& base, const ParamValue& value)
{
    if (!mReloadBlocked && !mLoadingMappings && !mReloading)
    {
        const auto& listened = mPages[std::min<std::size_t>(mCurrentPage, kSlotCount - 1)].mListenedIds;
        if (!listened.contains(destination))
            return;
    }
    for (const MappingEntry& mapping : mappings)
    {
        if (!mapping.IsMirrorMapping())
            continue;
        ParamValue mirrored = base;
        mController->SetParamValue(kOriginMacroSilent, ParamId(mapping.mSourceId), mirrored);
        for (const std::uint32_t driver : GetSourcesOfDestination(ParamId(mapping.mSourceId)))
        {
            ParamValue copy = base;
            mController->SetParamValue(kOriginMacroSilent, driver, copy);
            if (mCurrentSlot > 2)
                continue;
            const std::uint32_t slot = (driver & ~kInternalParamBit) / kParamIdsPerSlot;
            if (slot >= kSlotCount)
                continue;
            const auto found = mPages[slot].mSources.find(driver);
            if (found == mPages[slot].mSources.end() || found->second.mFamily == nullptr)
                continue;
            const std::uint32_t groupPage = found->second.mPage < 0 ? mCurrentSlot : std::uint32_t(found->second.mPage);
            if (groupPage >= kSlotCount)
                continue;
            const auto group = mPages[groupPage].mGroups.find(found->second.mFamily->mName);
            if (group == mPages[groupPage].mGroups.end())
                continue;
            const std::int64_t j = group->second.FindSlotOfSource(driver, 0);
            if (j >= 0)
                WriteFloat(*mController, 8, MappingGroup::IdAt(group->second.mDestValueParamIds, std::size_t(j)),
                           value.GetFloat());
        }
        // The mirror shows its target's name, which can follow the target's state (display-name
        // rules, aliases): its labels and host name catch up with the edit.
        RefreshSourceLabel(std::uint32_t(mapping.mSourceId), destination, 0);
        RefreshMappedParamName(std::uint32_t(mapping.mSourceId));
    }
    ParamValue written = value;
    mController->SetParamValue(kOriginMacroSilent, ParamId(destination), written);
}

void ParamMappingMgr::RebaseMacroRanges(const MappingList& mappings, std::int32_t destination, float base,
                                        const ParamValue& value)
{
    const float total = value.GetFloat();
    // A destination set below what the macros add leaves a base under 0 (or above 1 for a falling
    // span); the total is limited to 0..1 all the same, so the limited bounds are exactly what the
    // macro sweeps. Unlimited, they would be parameter values a host or a preset cannot hold.
    const float start = std::clamp(base, 0.0f, 1.0f);
    for (const MappingEntry& mapping : mappings)
    {
        if (!mapping.IsMacroMapping())
            continue;
        const float span = 2.0f * mController->GetParamFloatValue(ParamId(mapping.mAmountId)) - 1.0f;
        WriteFloat(*mController, 8, mapping.mOffsetId, start);
        WriteFloat(*mController, 8, mapping.mDestValueId, total);
        WriteFloat(*mController, 8, destination, total);
        WriteFloat(*mController, 8, mapping.mMinId, start);
        WriteFloat(*mController, 8, mapping.mMaxId, std::clamp(base + span, 0.0f, 1.0f));
    }
}

void ParamMappingMgr::AdoptLoadedDestination(std::int32_t destination, float minimum, float value)
{
    mModified = true;
    MappingList mappings;
    GetMappingsToDestination(destination, mappings);
    float sum = 0.0f;
    for (const MappingEntry& mapping : mappings)
        sum += ComputeMappingContribution(mapping, destination);
    // The slot's own start is the base whenever it gives the loaded total, computed as the total
    // is: value - sum would differ from it by rounding, and by far when the total was held at 0 or
    // 1. Otherwise the total was set apart from the slot (or its range was limited to 0..1) and
    // the total stands, as after a direct edit. Either way the loaded range is what was saved:
    // moving it here would change a restored state.
    const float fromSlot = std::max(0.0f, std::min(minimum + sum, 1.0f));
    const float base = fromSlot == value ? minimum : value - sum;
    SetBaseValue(destination, mBaseValues, base);
    PublishBaseValues();
    SyncMirrorsOfDestination(mappings, destination, ParamValue(std::clamp(base, 0.0f, 1.0f)), ParamValue(value));
}

} // namespace Norvane::WrapperLib
