// Mapping edits from the editor: assign mode, mapping by names, the repair of macro ranges of older
// presets, and the display names that mapping texts show.
#include "Macros/ParamMappingMgr.h"
#include "Params/ParamChangeOrigin.h"

#include "CLog.h"
#include "Params/InstrumentParamDescArray.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Norvane::WrapperLib {

namespace {

// Role bit of a parameter that can itself stand for another one. MapByNames keeps following mirror
// targets while the bit is set, and TargetsPlainParam takes a clear bit as the end of the chain.
constexpr std::uint64_t kMappableRole = 0x1;
// Has to equal the constant of the same name in ParamMappingMgrLabels.cpp: MapByNames raises this
// reserved parameter and AnalysePresetForSlot reads it back per slot.
constexpr std::int32_t kHardwareMappingChanged = 19;

} // namespace

// "Macro12" gives "Macro". Text made of digits alone comes back whole rather than empty, so a
// non-empty input never yields an empty result.
std::string ParamMappingMgr::StripTrailingDigits(const std::string& text)
{
    std::size_t end = text.size();
    // The cast is needed because std::isdigit is undefined for negative char values, which bytes
    // above 127 can be.
    while (end > 0 && std::isdigit(static_cast<unsigned char>(text[end - 1])))
        --end;
    return end == 0 ? text : text.substr(0, end);
}

// Puts the destination into the edited macro's group on the current page. The model is changed
// first, then the panel leaves assign mode, and last the cached destination ids of the page are
// brought in line.
void ParamMappingMgr::AssignToEditedMacro(std::uint32_t destination)
{
    if (destination == kNoParamId)
        return;
    MappingGroup group;
    if (!GetEditedMacroGroupOfCurrentPage(group))
        return;
    // Ids below kParamIdsPerSlot belong to slot 0, and a macro of a part may not drive them. The
    // internal bit is masked off first, otherwise an internal id of slot 0 would look too large
    // and pass.
    if (mCurrentPage != 0 && (destination & ~kInternalParamBit) < kParamIdsPerSlot)
    {
        CSingleton<CLog>::GetInstance().Log("macro", CLog::Warning,
                                            "Cannot assign main parameter on a macro of a part.");
        return;
    }
    const std::size_t slots = group.mMappedParamIds.size();
    std::vector<std::int32_t> stored(slots);
    for (std::size_t j = 0; j < slots; ++j)
    {
        stored[j] = StoredIndexOf(group.mMappedParamIds[j]);
        if (stored[j] == std::int32_t(destination))
        {
            PublishAssignTarget(std::int32_t(destination));
            if (mMacroPanel)
                mMacroPanel->Refresh();
            return;
        }
    }
    // Walks back over the free slots at the end, so new mappings are appended and gaps stay as
    // they are: stored values 5, -1, 7, -1, -1 give slot 3, not slot 1.
    std::size_t freeSlot = slots;
    while (freeSlot > 0 && stored[freeSlot - 1] == -1)
        --freeSlot;
    // The last slot is taken, or the group has no slots at all. Leaving here also guarantees that
    // the group has an entry 0 for the source lookup below.
    if (freeSlot == slots)
        return;
    const std::uint32_t macro = MappingGroupSourceAt(group, 0);
    // Remembered for AssignSelectedSource, which maps from this source without being told which
    // one it is.
    mLastAssignedSource = std::int32_t(macro);
    SetMappedParameterModel(macro, destination, std::int32_t(freeSlot));
    PublishAssignTarget(std::int32_t(destination));
    if (mMacroPanel)
    {
        mMacroPanel->LeaveAssignMode();
        mMacroPanel->UpdateToolbarEnablement();
    }
    // The local group was fetched before the model changed, so the page's own group is looked up
    // again. Pages above 2 are left out before mPages is indexed.
    if (mCurrentPage <= 2)
    {
        const std::int32_t edited = GetEditedMacroIndex();
        const auto it = edited < 0 ? mPages[mCurrentPage].mGroups.end()
                                   : mPages[mCurrentPage].mGroups.find(MacroGroupName(std::uint64_t(edited)));
        if (it != mPages[mCurrentPage].mGroups.end() && freeSlot < it->second.mDestinationIds.size() &&
            freeSlot < it->second.mMappedParamIds.size())
        {
            const std::int32_t value = StoredIndexOf(it->second.mMappedParamIds[freeSlot]);
            // Stored indices are relative to the page while mDestinationIds holds full ids. An
            // empty slot must stay -1: on page 1 the offset would turn it into kParamIdsPerSlot -
            // 1, which reads as a real parameter.
            it->second.mDestinationIds[freeSlot] =
                value == -1 ? -1 : value + std::int32_t(mCurrentPage * kParamIdsPerSlot);
            SetCachesDirty();
        }
    }
}

// Maps the source last used by AssignToEditedMacro to the destination, in mapping slot 0. The
// label refresh and the dispatch follow only when exactly one other source maps to that source.
void ParamMappingMgr::AssignSelectedSource(std::uint32_t destination)
{
    const std::uint32_t source = std::uint32_t(mLastAssignedSource);
    const std::vector<std::uint32_t> sources = GetSourcesOfDestination(source);
    // Read before the mapping changes and dispatched after it, so the base value is worked out
    // from what the destination held before the edit.
    const float value = ReadParamFloat(std::int32_t(destination));
    SetMappedParameterModel(source, destination, 0);
    PublishAssignTarget(std::int32_t(destination));
    if (sources.size() == 1)
    {
        RefreshSourceLabel(sources.front(), std::int32_t(source), 0);
        DispatchDestinationChange(kOriginMacroRecorded, std::int32_t(destination), ParamValue(value));
    }
}

// True when the first mapping of this source leads to a parameter with more than one mapping slot
// of its own. An unmapped source, or an id that is no source, gives false.
bool ParamMappingMgr::IsMirrorOfMacro(std::uint32_t id) const
{
    std::uint32_t slot = 0;
    if (!IsValidSlotOf(std::int32_t(id), slot) || !mPages[slot].mSources.contains(id))
        return false;
    std::int32_t target = -1;
    if (!GetMappedDestination(id, target, 0) || target == -1)
        return false;
    return mController->GetParamDescriptor(ParamId(target)).nb_mapping > 1;
}

// Looks at the first mapping only. A source without a target counts as plain on page 0 and as not
// plain on the pages of the parts.
bool ParamMappingMgr::TargetsPlainParam(std::uint32_t id) const
{
    std::uint32_t slot = 0;
    if (!IsValidSlotOf(std::int32_t(id), slot) || !mPages[slot].mSources.contains(id))
        return false;
    std::int32_t target = -1;
    if (GetMappedDestination(id, target, 0) && target != -1)
        return (mController->GetParamDescriptor(ParamId(target)).mMappingRoles & kMappableRole) == 0;
    return mCurrentPage == 0;
}

// The result tells whether the destination name was found, not whether a mapping now exists. An
// unknown name still reaches SetMappedParameterModel, with -1 as destination. When the source
// cannot be resolved, the mappings stay untouched and only assign mode has been left.
bool ParamMappingMgr::MapByNames(const std::string& sourceName, const std::string& destinationName,
                                 std::int32_t slotIndex, std::int32_t depth)
{
    SetAssignMode(false);
    const auto sourceIndex = FindParamIdInInstrument(mController->GetSlotInstrumentId(0), sourceName);
    if (!sourceIndex)
        return false;
    const std::uint32_t source = *sourceIndex;
    std::uint32_t sourceSlot = 0;
    if (!IsValidSlotOf(std::int32_t(source), sourceSlot))
        return false;
    const auto sourceIt = mPages[sourceSlot].mSources.find(source);
    if (sourceIt == mPages[sourceSlot].mSources.end() || !sourceIt->second.mFamily)
        return false;
    // A negative page stands for the current slot, and a negative family slot for the page just
    // found. With page -1, current slot 2 and family slot -1 the destination is sought in slot 2;
    // with family slot 0 it is sought in slot 0.
    const std::int32_t groupPage = sourceIt->second.mPage < 0 ? std::int32_t(mCurrentSlot) : sourceIt->second.mPage;
    const std::int32_t familySlot = sourceIt->second.mFamily->mDestSlot;
    const std::int32_t destSlot = familySlot < 0 ? groupPage : familySlot;

    std::int32_t destination = -1;
    const auto destIndex =
        FindParamIdInInstrument(mController->GetSlotInstrumentId(std::uint32_t(destSlot)), destinationName);
    // The lookup gives an index within the instrument, so the slot's offset is added: index 5 in
    // slot 2 becomes 2 * kParamIdsPerSlot + 5.
    if (destIndex)
        destination = std::int32_t(*destIndex) + destSlot * std::int32_t(kParamIdsPerSlot);
    // Replaces the named parameter by what it mirrors, one hop per unit of depth, and stops early
    // at a parameter without the mappable role. Depth 0 maps to the named parameter itself. A
    // mappable parameter that mirrors nothing ends as -1.
    while (depth > 0 && destination != -1 &&
           (mController->GetParamDescriptor(ParamId(destination)).mMappingRoles & kMappableRole) != 0)
    {
        std::int32_t target = -1;
        if (!GetMirrorTarget(std::uint32_t(destination), target))
        {
            destination = -1;
            break;
        }
        destination = target;
        --depth;
    }
    // A value above zero here makes AnalysePresetForSlot treat the slot's hardware mapping as
    // changed. It is raised even if the destination ended up as -1.
    if (const auto changed = mController->GetReservedVstParamId(kHardwareMappingChanged, mCurrentPage))
    {
        ParamValue one(1.0f);
        mController->SetParamValue(kOriginMacroRecorded, *changed, one);
    }
    SetMappedParameterModel(source, std::uint32_t(destination), slotIndex);
    if (mPresetManager)
        mPresetManager->MarkPresetModified(-1, 0, -1);
    return destIndex.has_value();
}

// For edits that must also show up as a change of the preset; it marks the preset only when a
// preset manager is set.
void ParamMappingMgr::SetMappingAndNotify(std::uint32_t source, std::uint32_t destination, std::int32_t slotIndex)
{
    SetMappedParameterModel(source, destination, slotIndex);
    if (mPresetManager)
        mPresetManager->MarkPresetModified(-1, 0, -1);
}

// The source name is looked up in the instrument of slot 0, the destinations in the slot the
// family points to. Names that the instrument lacks are dropped, and a source that cannot be
// resolved gives an empty list.
std::vector<ParamMappingMgr::SelectableDestination>
ParamMappingMgr::GetSelectableDestinations(const std::string& sourceName, bool withPrefix)
{
    std::vector<SelectableDestination> result;
    if (mCurrentSlot > 2)
        return result;
    const auto sourceIndex = FindParamIdInInstrument(mController->GetSlotInstrumentId(0), sourceName);
    if (!sourceIndex)
        return result;
    std::uint32_t sourceSlot = 0;
    if (!IsValidSlotOf(std::int32_t(*sourceIndex), sourceSlot))
        return result;
    const auto sourceIt = mPages[sourceSlot].mSources.find(*sourceIndex);
    if (sourceIt == mPages[sourceSlot].mSources.end() || !sourceIt->second.mFamily)
        return result;
    const MappingSource source = sourceIt->second;
    const MappedParam& family = *source.mFamily;
    // The family can hold several default lists; the mapping page current for its kind picks one,
    // and a page beyond the last list offers nothing.
    const std::uint32_t list = GetCurrentMappingPage(std::int32_t(family.mKind));
    if (list >= family.mDefaultParams.size())
        return result;
    // A copy, because the group's unlisted names are appended and the family's own defaults must
    // not grow with each call.
    std::vector<DefaultParam> entries = family.mDefaultParams[list];
    for (const std::string& name : mPages[mCurrentSlot].mGroups[family.mName].mUnlistedDestinationNames)
    {
        DefaultParam extra;
        extra.mName = name;
        entries.push_back(std::move(extra));
    }
    const std::int32_t sourcePage = source.mPage < 0 ? std::int32_t(mCurrentSlot) : source.mPage;
    const std::int32_t destSlot = family.mDestSlot < 0 ? sourcePage : family.mDestSlot;
    for (const DefaultParam& entry : entries)
    {
        // An entry named "-" is never offered, even when it is marked selectable.
        if (!entry.mSelectable || entry.mName == "-")
            continue;
        const InstrumentId destInstrument = mController->GetSlotInstrumentId(std::uint32_t(destSlot));
        const auto index = FindParamIdInInstrument(destInstrument, entry.mName);
        if (!index)
            continue;
        const std::uint32_t id = *index + std::uint32_t(destSlot) * kParamIdsPerSlot;
        std::string display = withPrefix && std::size_t(destSlot) < family.mSlotPrefixes.size()
                                  ? family.mSlotPrefixes[std::size_t(destSlot)]
                                  : std::string();
        display += GetMappingDisplayName(std::int32_t(id), withPrefix);
        std::int32_t mappedSlot = 0;
        const ParameterDescriptor& descriptor = mController->GetParamDescriptor(id);
        // Macros, and parameters that mirror one, are left out of the offer. Other mappable
        // parameters report their mapped slot, plain ones report 0.
        if (descriptor.mMappingRoles & kMappableRole)
        {
            std::uint32_t number = 0;
            if (GetMacroNumber(id, number))
                continue;
            mappedSlot = descriptor.mapped_slot;
        }
        result.push_back({mappedSlot, entry.mName, display});
    }
    return result;
}

// Numbers count from 1, so the third id in mMacroParamIds gives 3. An id that is not a macro
// itself is answered for the parameter it mirrors, across slots if need be. outNumber is left as
// it was when the result is false.
bool ParamMappingMgr::GetMacroNumber(std::uint32_t id, std::uint32_t& outNumber) const
{
    std::uint32_t slot = 0;
    if (!IsValidSlotOf(std::int32_t(id), slot))
        return false;
    const std::vector<std::int32_t>& macros = mPages[slot].mMacroParamIds;
    const auto it = std::find(macros.begin(), macros.end(), std::int32_t(id));
    if (it != macros.end())
    {
        outNumber = std::uint32_t(it - macros.begin()) + 1;
        return true;
    }
    std::int32_t target = -1;
    // The comparison with id stops the recursion for a parameter that is its own target.
    if (GetMirrorTarget(id, target) && target != -1 && std::uint32_t(target) != id)
        return GetMacroNumber(std::uint32_t(target), outNumber);
    return false;
}

void ParamMappingMgr::SelectEditedMacro(std::int32_t macroIndex)
{
    const auto edited = mController->GetReservedInternalParamId(kMacroEdited, 0);
    if (!edited)
        return;
    const std::uint32_t count = mController->GetParamValueCount(*edited);
    // The parameter takes a normalised value: index 2 of 4 macros becomes 2 / 3, about 0.667. With
    // one value or none the divisor would be zero or wrap around, hence the fixed 0.
    ParamValue value(count <= 1 ? 0.0f : float(macroIndex) / float(count - 1));
    mController->SetParamValue(kOriginMacroRecorded, *edited, value);
}

// Finds the macro's position in the hardware group of page 0, takes the source at the same
// position in the current part's group and follows two mirror hops from there. The two groups must
// therefore keep the same slot order. A step that fails gives -1.
std::int32_t ParamMappingMgr::GetHardwareControlTarget(std::size_t macroIndex) const
{
    const auto mainIt = mPages[0].mGroups.find(std::string(kHardwareGroupName));
    if (mainIt == mPages[0].mGroups.end() || mainIt->second.mMappedParamIds.empty())
        return -1;
    if (macroIndex >= mPages[0].mMacroParamIds.size())
        return -1;
    const std::int32_t macro = mPages[0].mMacroParamIds[macroIndex];
    const MappingGroup& main = mainIt->second;
    std::size_t slot = main.mMappedParamIds.size();
    // Page 0 has no id offset, so a stored index can be compared with a macro id directly.
    for (std::size_t i = 0; i < main.mMappedParamIds.size(); ++i)
        if (StoredIndexOf(main.mMappedParamIds[i]) == macro)
        {
            slot = i;
            break;
        }
    if (slot == main.mMappedParamIds.size() || mCurrentSlot > 2)
        return -1;
    const auto partIt = mPages[mCurrentSlot].mGroups.find(std::string(kHardwareGroupName));
    if (partIt == mPages[mCurrentSlot].mGroups.end() || slot >= partIt->second.mMappedParamIds.size())
        return -1;
    std::int32_t first = -1;
    if (!GetMirrorTarget(MappingGroupSourceAt(partIt->second, slot), first) || first == -1)
        return -1;
    std::int32_t second = -1;
    if (!GetMirrorTarget(std::uint32_t(first), second))
        return -1;
    return second;
}

// Remaps the destinations whose range ends lie outside 0 to 1 or are listed as refused. Returns
// true only if at least one was remapped. The page and the edited macro it selects stay selected
// afterwards.
bool ParamMappingMgr::RepairMacroRanges(std::uint32_t page, std::uint64_t macroIndex,
                                        const std::vector<std::uint32_t>& refusedRangeEnds)
{
    const auto refused = [&refusedRangeEnds](std::int32_t id) {
        return id != -1 && std::find(refusedRangeEnds.begin(), refusedRangeEnds.end(), std::uint32_t(id)) !=
                               refusedRangeEnds.end();
    };
    if (page > 2 || mPages[page].mInstrumentIndex == 0)
        return false;
    // Both page and slot are set before the load. From here on the calls that work on the current
    // page act on the one under repair.
    if (mCurrentPage != page)
    {
        mCurrentPage = page;
        mCurrentSlot = page;
        LoadCurrentSlot({.mOrigin = kOriginInternal}, page);
    }
    SelectEditedMacro(std::int32_t(macroIndex));
    const MappingGroup* found = FindMacroGroup(mPages[page], macroIndex);
    if (!found)
        return false;
    // A copy, because the loop remaps slots of this very group and must go on with the ids it held
    // at the start.
    const MappingGroup group = *found;
    bool changed = false;
    if (!group.mMappedParamIds.empty())
    {
        const std::uint32_t macro = MappingGroupSourceAt(group, 0);
        for (std::size_t i = 0; i < group.mMappedParamIds.size(); ++i)
        {
            const std::int32_t stored = StoredIndexOf(group.mMappedParamIds[i]);
            if (stored == -1)
                continue;
            const std::int32_t destination = stored + std::int32_t(page * kParamIdsPerSlot);
            const float before = ReadParamFloat(destination);
            const std::int32_t minId = MappingGroup::IdAt(group.mMinParamIds, i);
            const std::int32_t maxId = MappingGroup::IdAt(group.mMaxParamIds, i);
            const float mn = ReadParamFloat(minId);
            const float mx = ReadParamFloat(maxId);
            // Written as a negated comparison so that a minimum that is NaN also counts as broken.
            // Ends of -0.2 or 1.3 lead to a remap, while 0 and 1 are still valid.
            if (!(mn >= 0.0f) || mx > 1.0f || refused(minId) || refused(maxId))
            {
                CSingleton<CLog>::GetInstance().Log("gui", CLog::Warning, "Unmap - remap parameter at idx ", i);
                // Slot i is emptied and then given the same destination again, so the mapping
                // keeps its place among the group's slots.
                SetMappedParameterModel(macro, kNoParamId, std::int32_t(i));
                SetMappedParameterModel(macro, std::uint32_t(destination), std::int32_t(i));
                changed = true;
            }
            const float after = ReadParamFloat(destination);
            // A destination that moved is reported but not put back.
            if (after != before)
                CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "Invalid fix changing value from ", before,
                                                    " to ", after);
        }
        if (changed)
        {
            const float value = ReadParamFloat(std::int32_t(macro));
            CSingleton<CLog>::GetInstance().Log(
                "gui", CLog::Warning, "Reset the macro value (to force update of slot 0 parameter) to ", value);
            // Sends the macro's present value through the dispatch once, after all slots are done,
            // so that whatever is mapped to the macro is worked out against the rebuilt mappings.
            DispatchDestinationChange(kOriginMacroRecorded, std::int32_t(macro), ParamValue(value));
            return true;
        }
    }
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Warning, "No changes.");
    return false;
}

// The name starts as the descriptor's own and is replaced by the first source that applies: an
// alias text, a display-name rule, the mirrored target, then the macro's name. The prefix is only
// ever appended to, so the caller decides what it starts with.
void ParamMappingMgr::GetParamDisplayName(std::uint32_t id, std::string& name, std::string& prefix)
{
    const ParameterDescriptor& descriptor = mController->GetParamDescriptor(id);
    name = descriptor.display_name;
    std::uint32_t slot = 0;
    if (!IsValidSlotOf(std::int32_t(id), slot))
        return;
    const std::int32_t instrument = mPages[slot].mInstrumentIndex;
    const ParamMappingInstrumentData& data = mInstrumentData.at(std::size_t(instrument));
    const InstrumentId slotInstrument = mController->GetSlotInstrumentId(slot);
    auto resolve = [&](const std::string& paramName) -> std::optional<ParamId> {
        if (const auto index = FindParamIdInInstrument(slotInstrument, paramName))
            return ParamId(*index) + slot * kParamIdsPerSlot;
        return std::nullopt;
    };

    // The first rule that fits wins. A rule without a condition ends the search, so conditional
    // rules for the same parameter have to stand before it.
    const DisplayNameRule* rule = nullptr;
    for (const DisplayNameRule& candidate : data.mDisplayNameRules)
    {
        if (candidate.mParam != descriptor.name)
            continue;
        if (candidate.mCondParam.empty())
        {
            rule = &candidate;
            break;
        }
        const auto condition = resolve(candidate.mCondParam);
        // A rule whose condition parameter is missing or not discrete is passed over, and the
        // search goes on.
        if (!condition || !mController->IsParamDiscrete(*condition))
            continue;
        if (DiscreteIndexOf(*condition) == candidate.mCondDiscreteValue)
        {
            rule = &candidate;
            break;
        }
    }
    bool aliasWithoutParam = false;
    for (const NameAlias& alias : data.mNameAliases)
    {
        // An alias name that the instrument lacks resolves to nullopt, which never equals an id,
        // so such an alias is skipped.
        if (resolve(alias.mName) != id)
            continue;
        if (const auto display = resolve(alias.mDisplayParamName))
        {
            const ParamValue& text = mController->GetParamValue(*display);
            const char* bytes = reinterpret_cast<const char*>(text.GetData());
            // The text may lack a terminator, so the search for it is bounded by the length. An
            // empty text keeps the descriptor's name.
            if (text.GetLength() > 0 && bytes[0] != '\0')
                name.assign(bytes, std::find(bytes, bytes + text.GetLength(), '\0'));
            return;
        }
        // An alias whose text parameter is missing also passes over the display-name rules.
        aliasWithoutParam = true;
        break;
    }
    if (rule && !aliasWithoutParam)
    {
        name = rule->mDisplayName;
        return;
    }
    if ((descriptor.mMappingRoles & kMappableRole) == 0)
        return;
    const auto sourceIt = mPages[slot].mSources.find(id);
    if (sourceIt == mPages[slot].mSources.end())
        return;
    // A source with a single mapping has no name of its own and takes that of its target, found by
    // recursion; a source that mirrors a macro thus shows the macro's name. Without a target the
    // name is emptied, which callers show as unassigned.
    if (sourceIt->second.mNbMapping == 1)
    {
        std::int32_t target = -1;
        if (GetMirrorTarget(id, target) && target != -1)
        {
            std::uint32_t targetSlot = 0;
            if (sourceIt->second.mFamily && IsValidSlotOf(target, targetSlot) &&
                targetSlot < sourceIt->second.mFamily->mSlotPrefixes.size())
                prefix += sourceIt->second.mFamily->mSlotPrefixes[targetSlot];
            GetParamDisplayName(std::uint32_t(target), name, prefix);
        }
        else
        {
            name.clear();
        }
        return;
    }
    if (mCurrentSlot > 2)
        return;
    const MappingPage& current = mPages[mCurrentSlot];
    const auto it = std::find(current.mMacroParamIds.begin(), current.mMacroParamIds.end(), std::int32_t(id));
    if (it == current.mMacroParamIds.end())
        return;
    const std::size_t position = std::size_t(it - current.mMacroParamIds.begin());
    // A macro that has no name yet keeps the descriptor's display name.
    if (position < current.mMacroNames.size() && !current.mMacroNames[position].empty())
        name = current.mMacroNames[position];
}

// A prefix is never shown alone: an empty name gives an empty text, whatever prefix was collected.
std::string ParamMappingMgr::GetMappingDisplayName(std::int32_t id, bool withPrefix)
{
    if (id == -1)
        return {};
    std::string name;
    std::string prefix;
    GetParamDisplayName(std::uint32_t(id), name, prefix);
    if (!withPrefix)
        return name;
    return name.empty() ? std::string() : prefix + name;
}

void ParamMappingMgr::NotifySourceAssigned(ISourceLabelView& selector, const ParameterDescriptor& descriptor)
{
    const auto first = FindParamIdInInstrument(mController->GetSlotInstrumentId(0), descriptor.mapping_param);
    if (!first)
        return;
    bool defined = false;
    // The mapping parameters have consecutive ids from the first one on, and one that holds
    // something other than -1 is enough. Ids the controller does not know are skipped.
    for (std::uint64_t k = 0; k < descriptor.nb_mapping && !defined; ++k)
    {
        const ParamId id = ParamId(*first + k);
        if (mController->HasParam(id))
            defined = StoredIndexOf(std::int32_t(id)) != -1;
    }
    selector.SetAssociatedMacroDefined(defined);
}

// Sets the name of this parameter, then climbs to the sources that mirror it, since their names
// derive from it. Sources with an amount parameter are left out of the climb.
void ParamMappingMgr::RefreshMappedParamName(std::uint32_t id)
{
    if (id == kNoParamId)
        return;
    mController->SetParamName(id, GetMappingDisplayName(std::int32_t(id), true));
    MappingList mappings;
    GetMappingsToDestination(std::int32_t(id), mappings);
    for (const MappingEntry& entry : mappings)
        if (entry.mSourceId != -1 && entry.mAmountId == -1)
            RefreshMappedParamName(std::uint32_t(entry.mSourceId));
}

} // namespace Norvane::WrapperLib
