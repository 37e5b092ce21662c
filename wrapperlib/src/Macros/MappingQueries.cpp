/*
 * Answers lookups over the live mapping pages without changing them. Forward lookups go from a
 * source id or name through a page's source table to the group named after its family, then read
 * the destination out of that slot's data parameter. Reverse lookups scan the destination ids held
 * by the groups and build entries, from which the later methods derive records, macro ids and
 * assignment checks. The current slot and current page decide what a source without a page of its
 * own, or a page-filtered group, resolves to.
 */
#include "Macros/MappingCurveEvaluation.h"
#include "Macros/ParamMappingMgr.h"

#include "CLog.h"

#include <cmath>
#include <cstring>

namespace Norvane::WrapperLib {

namespace {

constexpr std::uint64_t kMappableRole = 0x1;

// The data parameter holds the destination as a four-byte integer. An unknown id, a value that is
// not data or one shorter than four bytes reads as -1, the same as an unbound slot.
std::int32_t ReadStoredIndex(const IMappingController& controller, std::int32_t mappedId)
{
    if (mappedId == -1 || !controller.HasParam(ParamId(mappedId)))
        return -1;
    const ParamValue& stored = controller.GetParamValue(ParamId(mappedId));
    std::int32_t index = -1;
    if (stored.IsData() && stored.GetLength() >= 4)
        std::memcpy(&index, stored.GetData(), 4);
    return index;
}

} // namespace

bool ParamMappingMgr::ResolveMappedDestination(std::uint32_t source, const MappingSource& entry,
                                               std::int32_t& outDestination, std::uint64_t n) const
{
    // n counts from 0, so a source with 4 mapping slots accepts 0 to 3.
    if (n >= entry.mNbMapping || entry.mFamily == nullptr)
        return false;
    // The sign is tested before the cast, because a negative page would otherwise become a huge
    // unsigned index.
    const std::uint32_t groupPage = entry.mPage < 0 ? mCurrentSlot : std::uint32_t(entry.mPage);
    if (groupPage >= kSlotCount)
        return false;
    const auto& groups = mPages[groupPage].mGroups;
    const auto group = groups.find(entry.mFamily->mName);
    if (group == groups.end())
        return false;
    const std::int64_t j = group->second.FindSlotOfSource(source, n);
    if (j < 0)
        return false;
    const std::int32_t stored = ReadStoredIndex(*mController, MappingGroup::IdAt(group->second.mMappedParamIds, j));
    // The page that holds the group also gives the destination its slot, unless the family names
    // one. With page 2 and stored index 57, a current-slot family yields 57 + 2 × 1,000,000 =
    // 2000057.
    const std::int32_t destSlot =
        entry.mFamily->mDestSlot == kDestSlotCurrent ? std::int32_t(groupPage) : entry.mFamily->mDestSlot;
    outDestination = MakeAbsoluteDestination(stored, destSlot);
    // An unbound slot keeps its -1 through the conversion; the output is then written, but the
    // result is false.
    return outDestination != -1;
}

bool ParamMappingMgr::GetMappedDestination(std::uint32_t source, std::int32_t& outDestination, std::uint64_t n) const
{
    if (mCurrentSlot > 2)
        return false;
    for (const MappingPage& page : mPages)
    {
        const auto found = page.mSources.find(source);
        // The first page that knows the source decides the result; later pages are not tried when
        // resolving fails.
        if (found != page.mSources.end())
            return ResolveMappedDestination(source, found->second, outDestination, n);
    }
    return false;
}

bool ParamMappingMgr::GetMirrorTarget(std::uint32_t source, std::int32_t& outDestination) const
{
    if (mCurrentSlot > 2)
        return false;
    for (const MappingPage& page : mPages)
    {
        const auto found = page.mSources.find(source);
        // A source with two or more mapping slots is a macro and has no single target to mirror,
        // so the search moves on past it.
        if (found != page.mSources.end() && found->second.mNbMapping < 2)
            return ResolveMappedDestination(source, found->second, outDestination, 0);
    }
    return false;
}

bool ParamMappingMgr::FindSourceByParamName(const MappingPage& page, const std::string& name, std::int32_t slotA,
                                            std::int32_t slotB, std::uint32_t& outSource) const
{
    for (const auto& [id, source] : page.mSources)
    {
        // slotA is the slot asked for; slotB stands in for the page of sources that have none of
        // their own.
        const std::int32_t sourcePage = source.mPage < 0 ? slotB : source.mPage;
        if (source.mParamName == name && sourcePage == slotA)
        {
            outSource = id;
            return true;
        }
    }
    return false;
}

bool ParamMappingMgr::GetMappedDestinationByName(const std::string& name, std::int32_t& outDestination,
                                                 std::uint64_t n, std::uint32_t slot) const
{
    for (const MappingPage& page : mPages)
    {
        std::uint32_t source = 0;
        // The name is matched within the requested slot, with the current slot standing in for a
        // negative page. The id found then goes through the ordinary lookup, which starts again
        // from the first page.
        if (FindSourceByParamName(page, name, std::int32_t(slot), std::int32_t(mCurrentSlot), source))
            return GetMappedDestination(source, outDestination, n);
    }
    return false;
}

// Appends to out without clearing it, in page order, then group name order, then slot order.
// Callers that take the first match depend on this order.
void ParamMappingMgr::GetMappingsToDestination(std::int32_t destination, MappingList& out) const
{
    for (const MappingPage& page : mPages)
    {
        for (const auto& [name, group] : page.mGroups)
        {
            for (std::size_t j = 0; j < group.mDestinationIds.size(); ++j)
            {
                if (group.mDestinationIds[j] != destination)
                    continue;
                const std::uint32_t source = j < group.mSourceIds.size() ? group.mSourceIds[j] : kNoParamId;
                // A page-filtered group counts when its source is known to page 0 and belongs to
                // the current page; its other slots are skipped.
                if (group.mKind == MappingGroup::kPageFilteredKind)
                {
                    const auto found = mPages[0].mSources.find(source);
                    if (found == mPages[0].mSources.end())
                        continue;
                    const std::int32_t sourcePage =
                        found->second.mPage < 0 ? mPages[0].mPageIndex : found->second.mPage;
                    if (sourcePage != std::int32_t(mCurrentPage))
                        continue;
                }
                if (source == kNoParamId)
                    continue;
                // Tested after the filters, so the error is logged for a mapping that would really
                // have been added. The entries collected so far stay in out.
                if (out.size() == out.capacity())
                {
                    CSingleton<CLog>::GetInstance().Log("macro", CLog::Error, "Parameter ", destination,
                                                        " is driven by more than ", out.capacity(),
                                                        " mappings; the others are ignored");
                    return;
                }
                MappingEntry entry;
                entry.mSourceId = std::int32_t(source);
                entry.mOffsetId = MappingGroup::IdAt(group.mOffsetParamIds, j);
                entry.mDestValueId = MappingGroup::IdAt(group.mDestValueParamIds, j);
                entry.mMinId = MappingGroup::IdAt(group.mMinParamIds, j);
                entry.mMaxId = MappingGroup::IdAt(group.mMaxParamIds, j);
                entry.mAmountId = MappingGroup::IdAt(group.mAmountParamIds, j);
                // A slot beyond the curve list keeps the entry's default curve, which has no
                // points.
                if (j < group.mCurves.size())
                    entry.mCurve = group.mCurves[j];
                out.push_back(entry);
            }
        }
    }
}

float ParamMappingMgr::ComputeMappingContribution(const MappingEntry& entry, std::int32_t destination) const
{
    // A discrete destination with exactly two values is evaluated as a toggle.
    const bool toggle = mController->IsParamDiscrete(ParamId(destination)) &&
                        mController->GetParamValueCount(ParamId(destination)) == 2;
    const auto read = [this](std::int32_t id) { return mController->GetParamFloatValue(ParamId(id)); };
    return MappingCurveEvaluation::Contribution(entry, toggle, read, read);
}

void ParamMappingMgr::CollectMappingSources(std::set<std::uint32_t>& out) const
{
    out.clear();
    for (const MappingPage& page : mPages)
        for (const auto& [name, group] : page.mGroups)
            out.insert(group.mSourceIds.begin(), group.mSourceIds.end());
}

MappingRecord ParamMappingMgr::FindMappingRecord(ParamId id) const
{
    MappingRecord record;
    MappingList mappings;
    GetMappingsToDestination(std::int32_t(id), mappings);
    // Being a destination takes precedence: a parameter that is both driven and a source is
    // reported as a destination.
    if (!mappings.empty())
    {
        record.mKind = MappingRecord::Destination;
        for (const MappingEntry& entry : mappings)
        {
            // An amount parameter marks a macro mapping. Both kinds may drive one destination,
            // which sets mMacro and mSourceId together; among several mirror mappings the last one
            // gives the source id.
            if (entry.IsMacroMapping())
                record.mMacro = true;
            else if (entry.IsMirrorMapping())
                record.mSourceId = entry.mSourceId;
        }
        return record;
    }
    for (const MappingPage& page : mPages)
    {
        const auto found = page.mSources.find(id);
        if (found == page.mSources.end())
            continue;
        record.mKind = MappingRecord::Source;
        record.mMacro = found->second.mNbMapping >= 2;
        break;
    }
    return record;
}

std::optional<ParamId> ParamMappingMgr::FindMacroOfDestination(ParamId id) const
{
    MappingList mappings;
    GetMappingsToDestination(std::int32_t(id), mappings);
    // Mirror mappings are passed over; with several macros the first in list order is returned.
    for (const MappingEntry& entry : mappings)
        if (entry.IsMacroMapping())
            return ParamId(entry.mSourceId);
    return std::nullopt;
}

std::optional<ParamId> ParamMappingMgr::GetMappedSource(ParamId id) const
{
    MappingList mappings;
    GetMappingsToDestination(std::int32_t(id), mappings);
    for (const MappingEntry& entry : mappings)
        if (entry.mSourceId != -1)
            return ParamId(entry.mSourceId);
    return std::nullopt;
}

// Here id is the driven parameter. The answer comes from the first mapping that drives it: true
// when that mapping's source has more than one mapping slot.
bool ParamMappingMgr::IsSourceOfPartMacro(ParamId id) const
{
    const std::optional<ParamId> source = GetMappedSource(id);
    return source && mController->GetParamDescriptor(*source).nb_mapping > 1;
}

bool ParamMappingMgr::IsFreeForAssignment(ParamId id) const
{
    const std::optional<ParamId> source = GetMappedSource(id);
    // An unmapped parameter is free while slot 0 is current. A mapped one is free when its source
    // lacks the mappable role.
    if (!source)
        return mCurrentSlot == 0;
    return (mController->GetParamDescriptor(*source).mMappingRoles & kMappableRole) == 0;
}

std::optional<ParamId> ParamMappingMgr::GetEditedMacroId() const
{
    MappingGroup group;
    // The group's first source id stands for the macro; without a group or a source there is no
    // result.
    if (!GetEditedMacroGroupOfCurrentPage(group) || group.mSourceIds.empty())
        return std::nullopt;
    return ParamId(group.mSourceIds.front());
}

} // namespace Norvane::WrapperLib
