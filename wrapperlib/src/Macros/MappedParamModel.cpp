// What a mapping slot drives: the one operation that changes it, and the services around it.
#include "Macros/ParamMappingMgr.h"
#include "Params/ParamChangeOrigin.h"

#include "CLog.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Norvane::WrapperLib {

// Points one slot of a mapping source at a new destination, or empties it, and brings everything
// that depends on the slot into line. FindMapping turns a source and slot number into parameter
// ids; SetMappedParameterModel uses it to record undo, rewrite the slot, release the old
// destination and take on the new one. For a macro, other macro slots holding the destination are
// emptied first, which calls SetMappedParameterModel again, and AlignMacroWithDestination then
// fits the macro or its curve to the value the destination already has. All of it works against
// mPages and mCurrentSlot, so the tables for the current slot must be in place before a call.
std::uint32_t ParamMappingMgr::GetCurrentMappingPage(std::int32_t mappingType) const
{
    switch (mappingType)
    {
    case std::int32_t(MappedParamKind::Direct):
        return 0;
    case std::int32_t(MappedParamKind::PerInstrument):
        // at() throws std::out_of_range when mCurrentSlot lies outside the pages; the PerSlot case
        // returns the slot without such a check.
        return std::uint32_t(mPages.at(mCurrentSlot).mInstrumentIndex);
    case std::int32_t(MappedParamKind::PerSlot):
        return mCurrentSlot;
    default:
        break;
    }
    const std::string message = "unknown param mapping type" + std::to_string(mappingType);
    NORVANE_LOG("parameters", CLog::Error, message);
    throw std::out_of_range(message);
}

// Looks in two places: the source's entry comes from the page of the slot its id belongs to, but
// the group holding the mapping comes from the current slot's page. The outputs are written only
// once a match is certain, so after false they keep what the caller put in them.
bool ParamMappingMgr::FindMapping(std::uint32_t source, std::uint64_t n, std::int32_t& outMappedParam,
                                  MappingEntry& outEntry, MappingLocation& outLocation)
{
    if (mCurrentSlot > 2)
        return false;
    std::uint32_t slot = 0;
    if (!IsValidSlotOf(std::int32_t(source), slot))
        return false;
    const auto sourceIt = mPages[slot].mSources.find(source);
    if (sourceIt == mPages[slot].mSources.end() || n >= sourceIt->second.mNbMapping || !sourceIt->second.mFamily)
        return false;
    auto& groups = mPages[mCurrentSlot].mGroups;
    const auto groupIt = groups.find(sourceIt->second.mFamily->mName);
    if (groupIt == groups.end())
        return false;
    MappingGroup& group = groupIt->second;
    const std::int64_t found = group.FindSlotOfSource(source, n);
    if (found < 0)
        return false;
    const std::size_t j = std::size_t(found);

    outMappedParam = MappingGroup::IdAt(group.mMappedParamIds, j);
    outLocation.mGroup = &group;
    outLocation.mIndex = j;
    outEntry.mSourceId = std::int32_t(source);
    // Only groups with amount parameters have ranges and curves. For the others the amount id is
    // -1, which ResetMappingEntryParams takes as nothing to reset.
    if (j < group.mAmountParamIds.size())
    {
        outEntry.mOffsetId = MappingGroup::IdAt(group.mOffsetParamIds, j);
        outEntry.mDestValueId = MappingGroup::IdAt(group.mDestValueParamIds, j);
        outEntry.mMinId = MappingGroup::IdAt(group.mMinParamIds, j);
        outEntry.mMaxId = MappingGroup::IdAt(group.mMaxParamIds, j);
        outEntry.mAmountId = group.mAmountParamIds[j];
        outEntry.mCurve = j < group.mCurves.size() ? group.mCurves[j] : MappingCurve{};
    }
    else
    {
        outEntry.mAmountId = -1;
    }
    return true;
}

// A slotIndex of -1 means the single slot of a source with fewer than two mappings. Sources with
// two or more count as macros and must name their slot. Calls that fail a check return before
// anything is marked modified, recorded or written.
void ParamMappingMgr::SetMappedParameterModel(std::uint32_t source, std::uint32_t destination, std::int32_t slotIndex)
{
    std::uint32_t sourceSlot = 0;
    if (!IsValidSlotOf(std::int32_t(source), sourceSlot))
        return;
    const auto sourceIt = mPages[sourceSlot].mSources.find(source);
    if (sourceIt == mPages[sourceSlot].mSources.end() || !sourceIt->second.mFamily)
        return;
    // Copied: the recursion below may rebuild the tables the iterator points into.
    const MappingSource sourceEntry = sourceIt->second;
    // Compared as signed numbers, so that -1 passes here and is judged by the next test; as
    // unsigned it would look like a huge index.
    if (std::int64_t(slotIndex) >= std::int64_t(sourceEntry.mNbMapping))
        return;
    if (slotIndex == -1 && sourceEntry.mNbMapping >= 2)
        return;
    if (slotIndex < -1)
        return;
    const std::uint64_t k = slotIndex == -1 ? 0 : std::uint64_t(slotIndex);
    const bool isMacro = sourceEntry.mNbMapping >= 2;

    // A negative page means the source follows the current slot. The destination slot comes from
    // the family, unless the family asks for the current one, in which case this page is used.
    const std::int32_t groupPage = sourceEntry.mPage < 0 ? std::int32_t(mCurrentSlot) : sourceEntry.mPage;
    const std::int32_t familyDestSlot = sourceEntry.mFamily->mDestSlot;
    const std::int32_t destSlot = familyDestSlot == kDestSlotCurrent ? groupPage : familyDestSlot;

    std::int32_t mappedParam = -1;
    MappingEntry entry;
    MappingLocation location;
    if (!FindMapping(source, k, mappedParam, entry, location) || !location.mGroup)
        return;

    mModified = true;

    // The stored index counts from the start of its destination slot, so index 5 in slot 1 becomes
    // kParamIdsPerSlot + 5. With kDestSlotAny it is used as it stands, and -1 stays -1 because it
    // marks an empty slot.
    std::int32_t oldDestination = StoredIndexOf(mappedParam);
    if (oldDestination != -1 && destSlot != kDestSlotAny)
        oldDestination += destSlot * std::int32_t(kParamIdsPerSlot);
    const std::int32_t newDestination = std::int32_t(destination);

    // The old destination has to be read before this point, since SetMappingDestination overwrites
    // the stored index that undo must bring back.
    RecordMappingUndo(source, oldDestination, newDestination, slotIndex);

    SetMappingDestination(mappedParam, destSlot, newDestination, *location.mGroup, location.mIndex);

    if (oldDestination != -1)
    {
        const float current = ReadParamFloat(oldDestination);
        if (!isMacro)
        {
            // A plain mapping has no range or curve to clean up: the old destination's base value
            // is published and passed on to its mirrors.
            const float base = GetBaseValue(oldDestination, mBaseValues, current);
            PublishBaseValues();
            ForwardMirroredValue(2, std::uint32_t(oldDestination), ParamValue(base));
        }
        else
        {
            // Puts the slot's amount, range and curve back to their defaults, so that nothing of
            // the old shaping carries over to the next destination.
            ResetMappingEntryParams(entry);
            DispatchDestinationChange(kOriginInternal, oldDestination, ParamValue(current));
        }
    }

    if (newDestination != -1)
    {
        // insert() reports whether the id is new to this page, so mapping the same destination
        // again does not add the listener twice.
        if (mPages[mCurrentSlot].mListenedIds.insert(newDestination).second)
            mController->AddParamListener(ParamId(newDestination), *this);
        if (!isMacro)
        {
            const float current = ReadParamFloat(newDestination);
            const float base = GetBaseValue(newDestination, mBaseValues, current);
            PublishBaseValues();
            ForwardMirroredValue(2, std::uint32_t(newDestination), ParamValue(base));
        }
        else
        {
            // Must run before the value is read and the slot is set up, because emptying another
            // slot resets that slot's parameters and sends out a change for this same destination.
            TakeDestinationFromOtherMacroSlots(source, newDestination, k);
            const float current = ReadParamFloat(newDestination);
            // The slot may have moved while other slots were emptied: look it up again.
            MappingEntry fresh;
            MappingLocation freshLocation;
            std::int32_t freshMapped = -1;
            if (FindMapping(source, k, freshMapped, fresh, freshLocation))
                entry = fresh;
            ResetMappingEntryParams(entry);
            // The slot starts with its full range: amount 1 stands for a span of 2 * 1 - 1 = 1,
            // from minimum 0 to maximum 1 over a base of 0. The destination value must be written
            // before the alignment below, which reads it back as the value to keep.
            WriteParamFloat(kOriginMacroSilent, entry.mDestValueId, current);
            WriteParamFloat(kOriginMacroSilent, entry.mAmountId, 1.0f);
            WriteParamFloat(kOriginMacroSilent, entry.mOffsetId, 0.0f);
            WriteParamFloat(kOriginMacroSilent, entry.mMinId, 0.0f);
            WriteParamFloat(kOriginMacroSilent, entry.mMaxId, 1.0f);
            SetBaseValue(newDestination, mBaseValues, 0.0f);
            PublishBaseValues();
            // The -1 selects the macro being edited; if there is none, the alignment does nothing.
            AlignMacroWithDestination(-1, std::int32_t(k));
        }
    }

    RefreshSourceLabel(source, newDestination, std::int32_t(k));
    RefreshMappedParamName(source);
    // If another mapping on the page points at this source, its label depends on the source's new
    // target and is refreshed too. The first one found ends the search.
    for (const PageMapping& mapping : CollectPageMappings())
    {
        if (mapping.mDestination == std::int32_t(source))
        {
            RefreshSourceLabel(std::uint32_t(mapping.mSource), std::int32_t(source), std::int32_t(k));
            break;
        }
    }
    if (mMacroPanel)
        mMacroPanel->Refresh();
}

void ParamMappingMgr::RecordMappingUndo(std::uint32_t source, std::int32_t oldDestination,
                                        std::int32_t newDestination, std::int32_t slotIndex)
{
    // Setting a slot to what it already holds leaves no undo step, and neither does a change made
    // while the undo system is busy.
    if (!mPresetManager || oldDestination == newDestination)
        return;
    IMappingUndoSystem* undo = mPresetManager->GetUndoSystem();
    if (!undo || undo->IsBusy())
        return;
    const std::string name = mController->GetParamDescriptor(source).display_name + " : " +
                             GetMappingDisplayName(oldDestination, true) + " --> " +
                             GetMappingDisplayName(newDestination, true);
    // Redo and undo both go through SetMappedParameterModel, so they repeat its side effects as
    // well as the assignment. The actions hold a plain this pointer, so the manager must outlive
    // them.
    auto makeAction = [this, source, slotIndex](std::int32_t target) {
        return [this, source, slotIndex, target]() {
            SetMappedParameterModel(source, std::uint32_t(target), slotIndex);
            SelectSource(source, true);
            return true;
        };
    };
    undo->AddLambdaChange(makeAction(newDestination), makeAction(oldDestination), name);
}

void ParamMappingMgr::TakeDestinationFromOtherMacroSlots(std::uint32_t source, std::int32_t destination,
                                                         std::uint64_t k)
{
    for (std::uint32_t page = 0; page < kSlotCount; ++page)
    {
        for (std::uint32_t n = 1; n <= GetMacroCount(); ++n)
        {
            // Indexing creates an empty group when the name is missing, and the inner loop then
            // has nothing to visit.
            const MappingGroup& group = mPages[page].mGroups[MacroGroupName(n - 1)];
            for (std::size_t r = 0; r < group.mMappedParamIds.size(); ++r)
            {
                const std::uint32_t other = MappingGroupSourceAt(group, r);
                // Both tests are needed: another macro may use the same slot number, and the same
                // macro may hold the destination in a different slot.
                if (r == k && other == source)
                    continue;
                const std::int32_t stored = StoredIndexOf(group.mMappedParamIds[r]);
                if (stored == -1)
                    continue;
                if (stored + std::int32_t(page * kParamIdsPerSlot) == destination)
                    SetMappedParameterModel(other, kNoParamId, std::int32_t(r));
            }
        }
    }
}

// Keeps the destination at its current value when a macro takes it over. Two-state destinations, a
// macro with several destinations and a macro with just one are each handled differently. Empty
// slots, unknown groups and a negative macro index end the call with nothing written.
void ParamMappingMgr::AlignMacroWithDestination(std::int32_t macroIndex, std::int32_t slotIndex)
{
    if (macroIndex == -1)
        macroIndex = GetEditedMacroIndex();
    if (slotIndex == -1 || macroIndex < 0)
        return;
    const MappingGroup* found = FindMacroGroup(mPages[mCurrentSlot], std::uint64_t(macroIndex));
    if (!found)
        return;
    // A copy, so the id lists used below stay the same whatever the parameter writes do to the
    // tables.
    const MappingGroup group = *found;
    const std::size_t slot = std::size_t(slotIndex);
    if (slot >= group.mMappedParamIds.size())
        return;
    const std::int32_t pageOffset = std::int32_t(mCurrentSlot * kParamIdsPerSlot);
    auto destinationOf = [&](std::size_t j) {
        const std::int32_t stored = StoredIndexOf(group.mMappedParamIds[j]);
        return stored == -1 ? -1 : stored + pageOffset;
    };
    const std::int32_t destination = destinationOf(slot);
    if (destination == -1)
        return;
    const std::int32_t minId = MappingGroup::IdAt(group.mMinParamIds, slot);
    const std::int32_t maxId = MappingGroup::IdAt(group.mMaxParamIds, slot);
    const std::int32_t amountId = MappingGroup::IdAt(group.mAmountParamIds, slot);
    const std::uint32_t macro = MappingGroupSourceAt(group, slot);
    const MappingCurve curve = slot < group.mCurves.size() ? group.mCurves[slot] : MappingCurve{};

    auto isToggle = [&](std::int32_t id) {
        return mController->IsParamDiscrete(ParamId(id)) && mController->GetParamValueCount(ParamId(id)) == 2;
    };
    const std::size_t elementCount = group.mDestValueParamIds.size();
    // Empty slots do not count against this; a single mapped destination that is not a two-state
    // one sends the call to the continuous path.
    bool allTwoState = true;
    for (std::size_t j = 0; j < elementCount && j < group.mMappedParamIds.size(); ++j)
    {
        const std::int32_t d = destinationOf(j);
        if (d != -1 && !isToggle(d))
            allTwoState = false;
    }

    if (allTwoState)
    {
        WriteParamFloat(kOriginMacroSilent, minId, 0.0f);
        WriteParamFloat(kOriginMacroSilent, maxId, 1.0f);
        WriteParamFloat(kOriginMacroSilent, amountId, 1.0f);
        // Narrows down the macro positions at which each toggle would show its present value. If
        // one toggle matches on 0..0.5 and another on 0.25..1, then 0.25..0.5 remains and the
        // macro goes to 0.25. A toggle without a curve sets no limit.
        std::vector<std::pair<float, float>> intervals{{0.0f, 1.0f}};
        for (std::size_t j = 0; j < elementCount && j < group.mMappedParamIds.size(); ++j)
        {
            const std::int32_t d = destinationOf(j);
            if (d == -1 || !isToggle(d) || j >= group.mCurves.size())
                continue;
            const float c = ReadParamFloat(d);
            const MappingCurve& jc = group.mCurves[j];
            const std::size_t last = jc.LastActivePoint(ReadParamFloat(jc.mLastActivePointId));
            std::vector<std::pair<float, float>> collected;
            // A segment counts by the height of its left point, which is taken to hold until the
            // next point's x.
            for (std::size_t i = 0; i + 1 <= last && i + 1 < jc.mXPointIds.size() && i < jc.mYPointIds.size(); ++i)
                if (ReadParamFloat(jc.mYPointIds[i]) == c)
                    collected.emplace_back(ReadParamFloat(jc.mXPointIds[i]), ReadParamFloat(jc.mXPointIds[i + 1]));
            std::vector<std::pair<float, float>> next;
            for (const auto& a : intervals)
                for (const auto& b : collected)
                {
                    const float lo = std::max(a.first, b.first);
                    const float hi = std::min(a.second, b.second);
                    // Ranges that merely touch are dropped: 0..0.5 and 0.5..1 leave nothing. Once
                    // the list is empty, it stays empty for the remaining toggles.
                    if (lo < hi)
                        next.emplace_back(lo, hi);
                }
            intervals = std::move(next);
        }
        if (!intervals.empty())
        {
            WriteParamFloat(kOriginMacroSilent, std::int32_t(macro), intervals.front().first);
        }
        else
        {
            // No position suits all the toggles, so the macro goes to 1 and the curves give way:
            // the last active point of each one up to this slot takes its toggle's current value.
            WriteParamFloat(kOriginMacroSilent, std::int32_t(macro), 1.0f);
            for (std::size_t j = 0; j <= slot && j < group.mCurves.size(); ++j)
            {
                const std::int32_t d = destinationOf(j);
                if (d == -1 || !isToggle(d))
                    continue;
                const MappingCurve& jc = group.mCurves[j];
                const std::size_t last = jc.LastActivePoint(ReadParamFloat(jc.mLastActivePointId));
                if (last < jc.mYPointIds.size())
                    WriteParamFloat(kOriginMacroSilent, jc.mYPointIds[last], ReadParamFloat(d));
            }
        }
        return;
    }

    const float c = ReadParamFloat(MappingGroup::IdAt(group.mDestValueParamIds, slot));
    const float m0 = ReadParamFloat(minId);
    const float m1 = ReadParamFloat(maxId);
    // Stores the signed span as 0..1 with 0.5 meaning no span: 0.25 to 0.75 gives 0.75, and a full
    // falling range gives 0. RebaseMacroRanges reverses this with 2 * amount - 1.
    WriteParamFloat(kOriginMacroSilent, amountId, (m1 - m0) * 0.5f + 0.5f);
    // The value's place within the range: 0.5 in 0.25..0.75 gives 0.5. A range of no width takes 1
    // and avoids dividing by zero.
    const float p = m1 == m0 ? 1.0f : (c - m0) / (m1 - m0);

    std::size_t mappedCount = 0;
    // Stops at two, as all that matters is whether the macro drives more than this one
    // destination.
    for (std::size_t j = 0; j < group.mMappedParamIds.size() && j < 36 && mappedCount < 2; ++j)
        if (destinationOf(j) != -1)
            ++mappedCount;

    // Moving the macro would also move its other destinations, so it stays put and this slot's
    // curve is changed to give p at the macro's position.
    if (mappedCount >= 2)
    {
        if (curve.mYPointIds.size() >= 2 && curve.mXPointIds.size() >= 2)
        {
            const float m = ReadParamFloat(std::int32_t(macro));
            if (m == 1.0f)
            {
                // With the macro at 1, the curve is cut back to its first two points and ends at
                // p. 1 / size is the same stored form that ResetMappingEntryParams writes for
                // point 1.
                WriteParamFloat(kOriginMacroSilent, curve.mLastActivePointId, 1.0f / float(curve.mXPointIds.size()));
                WriteParamFloat(kOriginMacroSilent, curve.mYPointIds[1], p);
                WriteParamFloat(kOriginMacroSilent, curve.mXPointIds[1], 1.0f);
            }
            else if (InsertCurveMidPoint(curve, m, p))
            {
                // If the first two points now have equal height, the first takes p and the second
                // is placed no lower than 0.5: a macro at 0.2 gives 0.5, one at 0.7 keeps 0.7.
                if (ReadParamFloat(curve.mYPointIds[0]) == ReadParamFloat(curve.mYPointIds[1]))
                {
                    WriteParamFloat(kOriginMacroSilent, curve.mYPointIds[0], p);
                    WriteParamFloat(kOriginMacroSilent, curve.mXPointIds[1], std::max(m, 0.5f));
                }
            }
        }
    }
    else
    {
        // With a single destination the macro can move instead, so the curve is read backwards to
        // find where it gives p. -1 means not found, as it cannot be a position in 0..1.
        float m = -1.0f;
        const std::size_t last = curve.LastActivePoint(ReadParamFloat(curve.mLastActivePointId));
        for (std::size_t i = 0; i < last && i + 1 < curve.mXPointIds.size() && i + 1 < curve.mYPointIds.size(); ++i)
        {
            const float xi = ReadParamFloat(curve.mXPointIds[i]);
            const float xn = ReadParamFloat(curve.mXPointIds[i + 1]);
            const float yi = ReadParamFloat(curve.mYPointIds[i]);
            const float yn = ReadParamFloat(curve.mYPointIds[i + 1]);
            float candidate = -1.0f;
            if (yi != yn || yi != p)
            {
                // Works for rising and falling segments alike. From (0, 0) to (0.5, 1), p = 0.5
                // gives 0.5 * 0.5 / 1 + 0 = 0.25. The first segment that reaches p wins.
                if (p >= std::min(yi, yn) && p <= std::max(yi, yn) && yn != yi)
                    candidate = (p - yi) * (xn - xi) / (yn - yi) + xi;
            }
            else
            {
                // A flat segment lying exactly at p matches along its whole length, so its left
                // end is used.
                candidate = xi;
            }
            if (candidate != -1.0f)
            {
                m = candidate;
                break;
            }
        }
        // No segment reaches the value: the macro stays where it is rather than leave 0..1.
        if (m != -1.0f)
            WriteParamFloat(kOriginMacroSilent, std::int32_t(macro), m);
    }
    // The range minimum becomes the base, and the mappings' contributions are added on top of it.
    // This comes last so that the sum is taken after the macro, amount and curve have been
    // written.
    SetDestinationBaseValue(kOriginInternal, destination, ParamValue(m0));
}

} // namespace Norvane::WrapperLib
