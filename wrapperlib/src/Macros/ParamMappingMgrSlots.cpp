// Loading a page's mappings after a preset, an instrument or a hardware controller changed, with the
// conversion of destinations stored by older preset versions.
#include "Macros/ParamMappingMgr.h"
#include "Params/ParamChangeOrigin.h"

#include "CLog.h"
#include "CTiming.h"
#include "stlutils/Version.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

namespace Norvane::WrapperLib {

namespace {

// Older presets spaced the slots 60,000 ids apart, three slots below 180,000. Adding 940,000 per
// slot moves slot 1 from 60,000 to 1,000,000 and slot 2 from 120,000 to 2,000,000.
constexpr std::int32_t kOldIdsPerSlot = 60'000;
constexpr std::int32_t kOldIdLimit = 180'000;
constexpr std::int32_t kOldToNewSlotStep = 940'000;
constexpr std::int32_t kMacro1UpgradeIndex = 1180;
constexpr std::int32_t kPartMacroFirstOldIndex = 142;
constexpr InstrumentId kMacro1UpgradeInstrument = 22;

// Selects the part instruments whose stored macro destinations UpgradeStoredDestination redirects
// to "__Macro1".
bool IsPartsUpgradeInstrument(std::int32_t instrument)
{
    switch (instrument)
    {
    case 71:
    case 77:
    case 78:
    case 82:
    case 84:
    case 86:
    case 96:
    case 101:
        return true;
    default:
        return false;
    }
}

// A preset without a version counts as older than any threshold. The empty test comes first so
// that no Version is built from an empty string.
bool IsOlderThan(const std::string& version, const char* threshold)
{
    return version.empty() || stlutils::Version(version) < stlutils::Version(std::string_view(threshold));
}

} // namespace

// Keeps a destination in two forms: the full id in the group's mDestinationIds, and the stored
// index in the mapped parameter, relative to destSlot unless that is 0 or kDestSlotAny.
// ReadStoredDestination reverses this. A destination of -1 clears both; a refused one leaves both
// as they were.
void ParamMappingMgr::SetMappingDestination(std::int32_t mappedParam, std::int32_t destSlot, std::int32_t destination,
                                            MappingGroup& group, std::size_t j)
{
    SetCachesDirty();
    std::int32_t stored = -1;
    if (destination != -1)
    {
        if (destSlot == kDestSlotAny || destSlot == 0)
        {
            stored = destination;
        }
        else
        {
            std::uint32_t slot = 0;
            if (!IsValidSlotOf(destination, slot))
                return;
            // The internal flag is masked out so that the range test sees the bare number. For
            // slot 2, a destination of 2 * kParamIdsPerSlot + 5 is stored as 5, while the same id
            // offered to slot 1 is logged and refused.
            const std::uint32_t withoutBit = std::uint32_t(destination) & ~kInternalParamBit;
            if (withoutBit < kParamIdsPerSlot || std::int32_t(slot) == destSlot)
            {
                stored = destination - std::int32_t(slot * kParamIdsPerSlot);
            }
            else
            {
                CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error, "Can't set mapping: paramid ",
                                                    destination, " doesn't belong to slot ", destSlot);
                return;
            }
        }
    }
    // The group may hold fewer destinations than mapped parameters, so the cached copy is
    // optional; the stored index is written either way.
    if (j < group.mDestinationIds.size())
        group.mDestinationIds[j] = destination;
    WriteStoredIndex(mappedParam, stored);
}

// Loads in two passes: the groups are first turned into a list of pending mappings, then their
// values and labels are applied. A default macro can take a destination away from a group already
// collected, and the pending list lets it withdraw that entry before it has any effect.
void ParamMappingMgr::LoadCurrentSlot(const SlotLoadOptions& options, std::uint32_t slot)
{
    CTiming timing("LoadCurrentSlot " + std::to_string(slot) + " Mappings (" + (options.mDefaultMappings ? "1" : "0") +
                       ") and macros (" + (options.mDefaultMacros ? "1" : "0") + ")",
                   CLog::Info, true, "timing");

    const std::uint32_t rememberedSlot = mCurrentSlot;
    // A load for one macro switches to the given slot, and the guard below switches back even if
    // something throws. Without mMacroIndex the page is that of mCurrentSlot, and slot serves the
    // timing text and the choice of upgrades.
    if (options.mMacroIndex)
        mCurrentSlot = slot;
    struct RestoreSlot
    {
        ParamMappingMgr& mgr;
        std::uint32_t slot;
        bool active;
        ~RestoreSlot()
        {
            if (active)
                mgr.mCurrentSlot = slot;
        }
    } restore{*this, rememberedSlot, options.mMacroIndex.has_value()};

    MappingPage& page = mPages.at(mCurrentSlot);
    ClearSourceLabels(page);
    const SlotUpgrades upgrades = ReadSlotUpgrades(slot);
    std::vector<PendingMapping> pending;
    for (auto& [name, group] : page.mGroups)
        CollectGroupDestinations(page, name, group, options, upgrades, pending);
    // Runs after collection, because it reads stored indexes that the upgrades may just have
    // rewritten, and before the pending pass, which reads the parameters affected.
    if (options.mOrigin == kOriginSilentAction)
        UpgradeRangesToAmounts();
    const std::set<std::uint32_t> touchedSources = ApplyPendingMappings(options.mOrigin, pending);
    RefreshSlotViews(page, touchedSources);
}

void ParamMappingMgr::ClearSourceLabels(MappingPage& page)
{
    for (auto& [id, selectors] : page.mParamSelectors)
        for (ISourceLabelView* selector : selectors)
            selector->ClearLabel();
}

// Slots 1 and 2, a missing preset and one converted from a single all get the upgrades as
// constructed. The thresholds are exclusive: 5.1.0 counts as older than both versions, 5.2.0 only
// as older than 5.8.5.
ParamMappingMgr::SlotUpgrades ParamMappingMgr::ReadSlotUpgrades(std::uint32_t slot) const
{
    // Conversion of destinations stored by older versions, for multi presets loaded as such.
    SlotUpgrades upgrades;
    const MappingPresetView* preset = mPresetManager ? mPresetManager->GetCurrentPreset() : nullptr;
    if (slot == 0 && preset && preset->mMultiState == 1 && !preset->mConvertedFromSingle)
    {
        upgrades.mPart1 = preset->mPart1Instrument;
        upgrades.mPart2 = preset->mPart2Instrument;
        upgrades.m520 = IsOlderThan(preset->mVersion, "5.2.0");
        // This upgrade depends on m520, so a preset from 5.2.0 onward does not get it even with
        // instrument 22 in a part.
        upgrades.mMacro1 = upgrades.m520 && (upgrades.mPart1 == 22 || upgrades.mPart2 == 22);
        upgrades.mParts585 = IsOlderThan(preset->mVersion, "5.8.5") &&
                             (IsPartsUpgradeInstrument(upgrades.mPart1) || IsPartsUpgradeInstrument(upgrades.mPart2));
    }
    return upgrades;
}

// Takes each mapped parameter of the group through the same chain: read the stored destination,
// convert it, replace it by a default if asked, listen to it and queue it. A later step relies on
// the id left by the earlier one, so the order matters. A group without a family or a default list
// is logged and skipped.
void ParamMappingMgr::CollectGroupDestinations(MappingPage& page, const std::string& name, MappingGroup& group,
                                               const SlotLoadOptions& options, const SlotUpgrades& upgrades,
                                               std::vector<PendingMapping>& pending)
{
    const MappedParam* family = FindFamily(name);
    if (!family)
    {
        NORVANE_LOG("parameters", CLog::Notice, "Can't find mapping family ", name);
        return;
    }
    const std::int32_t destSlot = family->mDestSlot == kDestSlotCurrent ? std::int32_t(mCurrentSlot)
                                                                        : family->mDestSlot;
    // kDestSlotAny names no single slot, so there is no slot instrument to ask for, and 0 is used.
    const InstrumentId lookupInstrument =
        destSlot < 0 ? 0 : mController->GetSlotInstrumentId(std::uint32_t(destSlot));
    // The family kind decides what this index counts, for instance instruments or slots, which is
    // why the error text below words it by kind.
    const std::uint32_t listIndex = GetCurrentMappingPage(std::int32_t(family->mKind));
    if (listIndex >= family->mDefaultParams.size())
    {
        std::string detail;
        if (family->mKind == MappedParamKind::PerInstrument)
            detail = " in instrument " + mController->GetInstrumentName(listIndex, true);
        else if (family->mKind == MappedParamKind::PerSlot)
            detail = " in slot " + std::to_string(listIndex);
        NORVANE_LOG("parameters", CLog::Error, "No mapping for param ", name, detail);
        return;
    }
    const std::vector<DefaultParam>& defaults = family->mDefaultParams[listIndex];
    if (group.mMappedParamIds.empty())
        return;

    // The ordinal numbers neighbouring entries that share a source, and FindMapping later uses it
    // to tell them apart. Sources A, A, B, A give 0, 1, 0, 0. Entries without a source stay at 0.
    std::uint32_t previousSource = kNoParamId;
    std::uint32_t ordinal = 0;
    for (std::size_t j = 0; j < group.mMappedParamIds.size(); ++j)
    {
        const std::uint32_t source = MappingGroupSourceAt(group, j);
        if (source != kNoParamId && source == previousSource)
        {
            ++ordinal;
        }
        else
        {
            ordinal = 0;
            previousSource = source;
        }
        const MappingToLoad mapping{name,   *family, group, defaults, j, source, group.mMappedParamIds[j],
                                    destSlot, lookupInstrument};
        std::int32_t d = ReadStoredDestination(mapping);
        d = UpgradeStoredDestination(upgrades, mapping, d);

        // mDefaultOddMappings resets indexes 1, 3, 5 and 7 and leaves the even ones with what the
        // preset stored.
        const bool takeDefault =
            options.mDefaultMappings || ((j == 1 || j == 3 || j == 5 || j == 7) && options.mDefaultOddMappings);
        // A load for one macro bypasses the hardware and mapped branches. In the last branch the
        // default is taken when mDefaultMacros is set or the family index equals the requested
        // macro; otherwise the stored destination stands.
        if (name == kHardwareGroupName && !options.mMacroIndex)
        {
            d = LoadHardwareDestination(mapping, d, takeDefault);
        }
        else if (name == kMappedGroupName && !options.mMacroIndex)
        {
            const std::optional<std::int32_t> loaded = LoadMappedDestination(page, mapping, d, takeDefault);
            // No value means the entry has no default and is left out altogether, unlike -1, which
            // is still queued so that its label is refreshed.
            if (!loaded)
                continue;
            d = *loaded;
        }
        else
        {
            const bool thisMacro = options.mMacroIndex && std::uint32_t(family->mIndex) == *options.mMacroIndex;
            if (options.mDefaultMacros || thisMacro)
                d = LoadDefaultMacroSlot(*family, group, j, destSlot, d, pending);
        }

        if (!ListenToDestination(page, mapping, d))
            continue;
        pending.push_back({source, d, -1, ordinal});
    }
}

// Rebuilds the full id from the stored index and caches it in the group. For slot 1 a stored 5
// becomes kParamIdsPerSlot + 5; for kDestSlotAny the stored value is already the full id.
std::int32_t ParamMappingMgr::ReadStoredDestination(const MappingToLoad& mapping)
{
    MappingGroup& group = mapping.mGroup;
    const std::size_t j = mapping.mIndex;
    std::int32_t d = StoredIndexOf(mapping.mMappedParam);
    if (d != -1 && mapping.mDestSlot != kDestSlotAny)
        d += mapping.mDestSlot * std::int32_t(kParamIdsPerSlot);
    if (j < group.mDestinationIds.size())
        group.mDestinationIds[j] = d;

    // The three slots end below 3 * kParamIdsPerSlot. An id beyond that is cleared in the group
    // and in the parameter, so the next load does not meet it again. The -1 test comes first
    // because -1 turns into a huge number when unsigned.
    if (d != -1 && (std::uint32_t(d) & ~kInternalParamBit) >= 3 * kParamIdsPerSlot)
    {
        CSingleton<CLog>::GetInstance().Log("common", CLog::Error, "Incorrect mapped id ", d, " on slot ",
                                            mCurrentSlot, " mapping_family ", mapping.mName, " idx ", j);
        SetCachesDirty();
        if (j < group.mDestinationIds.size())
            group.mDestinationIds[j] = -1;
        WriteStoredIndex(mapping.mMappedParam, -1);
        d = -1;
    }
    return d;
}

// Applies two conversions in a fixed order. The second splits the id by kParamIdsPerSlot, so an id
// in the old spacing must have been moved to the new one first.
std::int32_t ParamMappingMgr::UpgradeStoredDestination(const SlotUpgrades& upgrades, const MappingToLoad& mapping,
                                                       std::int32_t d)
{
    MappingGroup& group = mapping.mGroup;
    const std::size_t j = mapping.mIndex;
    const std::int32_t destSlot = mapping.mDestSlot;
    // With destSlot 0 the parameter stores the full id, so the converted value can be written back
    // without removing a slot offset.
    if (upgrades.m520 && d != -1 && destSlot == 0)
    {
        const std::int32_t x = std::int32_t(std::uint32_t(d) & ~kInternalParamBit);
        if (x < kOldIdLimit)
        {
            // The old slot number is x / 60,000. An old id of 65,000 belongs to slot 1 and becomes
            // 1,005,000; 125,000 belongs to slot 2 and becomes 2,005,000. Ids of slot 0 stay the
            // same. Adding to d rather than x preserves the internal flag.
            d += (x / kOldIdsPerSlot) * kOldToNewSlotStep;
            SetCachesDirty();
            if (j < group.mDestinationIds.size())
                group.mDestinationIds[j] = d;
            WriteStoredIndex(mapping.mMappedParam, d);
        }
    }

    if ((upgrades.mMacro1 || upgrades.mParts585) && mCurrentSlot == 0 && d != -1)
    {
        const std::int32_t part1 = upgrades.mPart1;
        const std::int32_t part2 = upgrades.mPart2;
        // u is the slot of the destination and x the id within it, still with the internal flag;
        // xIndex is the same id without the flag.
        const std::int32_t u = std::int32_t((std::uint32_t(d) & ~kInternalParamBit) / kParamIdsPerSlot);
        const std::int32_t x = d - u * std::int32_t(kParamIdsPerSlot);
        const std::int32_t xIndex = std::int32_t(std::uint32_t(x) & ~kInternalParamBit);
        // Masking the low two bits accepts 1180 to 1183, since 1180 is a multiple of 4. The offset
        // within the block is kept: 1182 becomes "__Macro1" plus 2. If the instrument has no such
        // parameter, the destination remains as it is.
        if (upgrades.mMacro1 && ((u == 1 && part1 == 22) || (u == 2 && part2 == 22)) &&
            (x & ~3) == kMacro1UpgradeIndex)
        {
            if (const auto macro1 = FindParamIdInInstrument(kMacro1UpgradeInstrument, "__Macro1"))
            {
                d = u * std::int32_t(kParamIdsPerSlot) + std::int32_t(*macro1) + (x - kMacro1UpgradeIndex);
                SetMappingDestination(mapping.mMappedParam, destSlot, d, group, j);
            }
        }
        else if (upgrades.mParts585 && ((u == 1 && IsPartsUpgradeInstrument(part1)) ||
                                        (u == 2 && IsPartsUpgradeInstrument(part2))) &&
                 IsInternalParamId(ParamId(x)) && xIndex >= kPartMacroFirstOldIndex &&
                 xIndex < kPartMacroFirstOldIndex + 4)
        {
            // Here the block is the four internal ids 142 to 145, again moved by offset, so 143
            // becomes "__Macro1" plus 1. The id is looked up in the instrument of the part the
            // destination points to, since the parts can hold different instruments.
            const InstrumentId partInstrument = InstrumentId(u == 1 ? part1 : part2);
            if (const auto macro1 = FindParamIdInInstrument(partInstrument, "__Macro1"))
            {
                d = u * std::int32_t(kParamIdsPerSlot) + std::int32_t(*macro1) + (xIndex - kPartMacroFirstOldIndex);
                SetMappingDestination(mapping.mMappedParam, destSlot, d, group, j);
            }
        }
    }
    return d;
}

// Without a default the destination read from the preset is stored again and returned. With one, a
// parameter name is chosen and looked up in the destination slot's instrument; if the lookup
// fails, d comes back unchanged.
std::int32_t ParamMappingMgr::LoadHardwareDestination(const MappingToLoad& mapping, std::int32_t d, bool takeDefault)
{
    const std::size_t j = mapping.mIndex;
    const std::vector<DefaultParam>& defaults = mapping.mDefaults;
    if (!takeDefault)
    {
        SetMappingDestination(mapping.mMappedParam, mapping.mDestSlot, d, mapping.mGroup, j);
        return d;
    }
    std::string defaultName = j < defaults.size() ? defaults[j].mName : std::string();
    const std::string controller = GetSelectedHardwareControllerName();
    // A layout for the selected controller replaces the general default name. The loop does not
    // stop at a match, so the last matching layout wins.
    if (j < defaults.size() && !controller.empty())
        for (const LayoutBinding& layout : defaults[j].mLayouts)
            if (layout.mControllerName == controller)
                defaultName = layout.mParam;
    if (const auto index = FindParamIdInInstrument(mapping.mLookupInstrument, defaultName))
    {
        d = std::int32_t(*index) + mapping.mDestSlot * std::int32_t(kParamIdsPerSlot);
        SetMappingDestination(mapping.mMappedParam, mapping.mDestSlot, d, mapping.mGroup, j);
        // The source's preset mirror takes the current value of its new destination.
        mController->MirrorPresetValue(mapping.mSource, ReadParamFloat(d));
    }
    else if (!defaultName.empty())
    {
        CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error, "ParamMappingMgr: Can't find parameter '",
                                            defaultName, "' in slot ", mapping.mDestSlot);
    }
    return d;
}

// Distinguishes three results: an id, -1 for a destination that is empty, and no value for an
// entry without a default, which the caller skips.
std::optional<std::int32_t> ParamMappingMgr::LoadMappedDestination(MappingPage& page, const MappingToLoad& mapping,
                                                                   std::int32_t d, bool takeDefault)
{
    MappingGroup& group = mapping.mGroup;
    const std::size_t j = mapping.mIndex;
    const std::vector<DefaultParam>& defaults = mapping.mDefaults;
    if (!takeDefault)
    {
        if (d != -1)
        {
            const std::string& destName = mController->GetParamDescriptor(ParamId(d)).name;
            // A preset may point to a parameter that is not among the defaults. Its name is
            // remembered in a set, so a repeated name is held once.
            const bool listed = std::any_of(defaults.begin(), defaults.end(),
                                            [&](const DefaultParam& p) { return p.mName == destName; });
            if (!listed)
                group.mUnlistedDestinationNames.insert(destName);
        }
        return d;
    }
    if (!mapping.mFamily.mDefaultMapping || j >= defaults.size())
    {
        // No default for this slot: its selectors say so, and it takes no part in the load.
        if (mapping.mSource != kNoParamId)
            for (ISourceLabelView* selector : page.mParamSelectors[mapping.mSource])
                selector->SetLabel("-", false);
        return std::nullopt;
    }
    d = -1;
    const ResolvedDestination resolved =
        ResolveDefaultParam(defaults[j], InstrumentId(page.mInstrumentIndex), mCurrentSlot);
    // An empty name is a deliberate default of no destination, so the stored index is cleared. A
    // name that is not found is an error and is logged instead.
    if (resolved.mName.empty())
    {
        SetCachesDirty();
        if (j < group.mDestinationIds.size())
            group.mDestinationIds[j] = -1;
        WriteStoredIndex(mapping.mMappedParam, -1);
    }
    else if (const auto index = FindParamIdInInstrument(mapping.mLookupInstrument, resolved.mName))
    {
        d = std::int32_t(*index) + mapping.mDestSlot * std::int32_t(kParamIdsPerSlot);
        SetMappingDestination(mapping.mMappedParam, mapping.mDestSlot, d, group, j);
    }
    else
    {
        CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error, "ParamMappingMgr: Can't find parameter '",
                                            resolved.mName, "' in slot ", mapping.mDestSlot);
    }
    return d;
}

// mListenedIds lets one page register for a destination once, however many mappings lead to it.
// The result is false just when registration fails; an empty or already known destination counts
// as success.
bool ParamMappingMgr::ListenToDestination(MappingPage& page, const MappingToLoad& mapping, std::int32_t d)
{
    // The destination is listened to, and its value and labels follow below.
    if (d == -1 || !page.mListenedIds.insert(d).second)
        return true;
    try
    {
        mController->AddParamListener(ParamId(d), *this);
    }
    catch (const std::out_of_range&)
    {
        CSingleton<CLog>::GetInstance().Log("common", CLog::Error, "Mapped Param Id not found ", d);
        // The controller does not know the id, so the mapping is cleared, and returning false
        // keeps it out of the pending list.
        SetMappingDestination(mapping.mMappedParam, mapping.mDestSlot, -1, mapping.mGroup, mapping.mIndex);
        return false;
    }
    return true;
}

// Works through the queued mappings in order: resets the settings of empty entries, pushes
// destination values and refreshes source labels. The returned sources are those whose names
// RefreshSlotViews still has to update; records without a source are ignored.
std::set<std::uint32_t> ParamMappingMgr::ApplyPendingMappings(std::int32_t origin,
                                                              const std::vector<PendingMapping>& pending)
{
    std::set<std::uint32_t> seenDestinations;
    std::set<std::uint32_t> touchedSources;
    for (const PendingMapping& record : pending)
    {
        if (record.mSource == kNoParamId)
            continue;
        MappingEntry entry;
        MappingLocation location;
        std::int32_t mappedParam = -1;
        // An entry that has an amount parameter but no stored destination gets its settings reset,
        // so values left from an earlier mapping do not carry over.
        if (FindMapping(record.mSource, record.mOrdinal, mappedParam, entry, location) && entry.mAmountId != -1 &&
            StoredIndexOf(mappedParam) == -1)
            ResetMappingEntryParams(entry);

        // Several sources can share a destination. Its value is applied for the first record
        // alone, while the labels below are refreshed for each of them.
        if (record.mDestination != -1 && seenDestinations.insert(std::uint32_t(record.mDestination)).second)
        {
            if (!mController->HasParam(ParamId(record.mDestination)))
            {
                CSingleton<CLog>::GetInstance().Log("common", CLog::Error, "Mapped Param Id not found ",
                                                    record.mDestination);
                if (mappedParam != -1)
                {
                    ParamValue none;
                    // The stored index travels as the raw bytes of a 32-bit integer, so the
                    // variable must have exactly this type.
                    const std::int32_t minusOne = -1;
                    none.SetData(&minusOne, sizeof(minusOne));
                    mController->SetParamValueFromAnyThread(kOriginInternal, ParamId(mappedParam), none);
                }
                continue;
            }
            const float v = ReadParamFloat(record.mDestination);
            // Without both range parameters the value is not scaled. A destination with fewer than
            // two mappings is dispatched directly; one with more first has its base value written
            // to the sources involved, with the silent origin, and is then applied.
            if (entry.mMinId == -1 || entry.mMaxId == -1)
            {
                if (mController->GetParamDescriptor(ParamId(record.mDestination)).nb_mapping < 2)
                {
                    DispatchDestinationChange(std::uint32_t(origin), record.mDestination, ParamValue(v));
                }
                else
                {
                    if (entry.mSourceId != -1)
                    {
                        const float base = GetBaseValue(record.mDestination, mBaseValues, v);
                        PublishBaseValues();
                        WriteParamFloatAnyThread(kOriginMacroSilent, entry.mSourceId, base);
                        for (const std::uint32_t other : GetSourcesOfDestination(std::uint32_t(entry.mSourceId)))
                            WriteParamFloatAnyThread(kOriginMacroSilent, std::int32_t(other), base);
                    }
                    ApplySourceValue(std::uint32_t(record.mDestination), ParamValue(v));
                }
            }
            else
            {
                const float mn = ReadParamFloat(entry.mMinId);
                const float mx = ReadParamFloat(entry.mMaxId);
                // A range is usable when both ends lie within 0 to 1. With 0.2 and 0.8 the loaded
                // value is adopted together with the minimum; with 0.2 and 1.3 the minimum, 0.2,
                // is set as the base value instead.
                if (mn < 0.0f || mn > 1.0f || mx < 0.0f || mx > 1.0f)
                    SetDestinationBaseValue(origin, record.mDestination, ParamValue(mn));
                else
                    AdoptLoadedDestination(record.mDestination, mn, v);
            }
        }
        RefreshSourceLabel(record.mSource, record.mDestination, std::int32_t(record.mOrdinal));
        touchedSources.insert(record.mSource);
    }

    return touchedSources;
}

// Brings names, mirrored hardware values and selectors in line with the mappings just applied, so
// it must follow ApplyPendingMappings.
void ParamMappingMgr::RefreshSlotViews(MappingPage& page, const std::set<std::uint32_t>& touchedSources)
{
    for (const std::uint32_t source : touchedSources)
        RefreshMappedParamName(source);
    // The loop runs over a copy, so a change to the page's list during OnMacroNameChanged cannot
    // invalidate the iteration. The hardware sources below are copied likewise.
    for (const std::int32_t nameId : std::vector<std::int32_t>(page.mMacroNameParamIds))
        OnMacroNameChanged(std::uint32_t(nameId));

    if (const auto hw = page.mGroups.find(kHardwareGroupName); hw != page.mGroups.end())
    {
        const std::vector<std::uint32_t> sources = hw->second.mSourceIds;
        for (const std::uint32_t source : sources)
        {
            if (source == kNoParamId)
                continue;
            std::int32_t target = -1;
            // A source with a mirror target takes over that target's value; other sources keep
            // theirs.
            if (GetMirrorTarget(source, target))
            {
                ParamValue copy = mController->GetParamValue(ParamId(target));
                mController->SetParamValue(kOriginMacro, source, copy);
            }
        }
    }

    DecorateSelectors(page);
    // A preset load writes the stored destinations silently: the audio side rebuilds from the page.
    SetCachesDirty();
}

// Loads default destination j of one macro, and with j equal to 0 its name as well. The defaults
// are picked by the instrument in the preset and by the family index; an index outside the macro
// list acts like a macro with no destinations. Returns the resulting full id, or -1 when the slot
// ends up empty.
std::int32_t ParamMappingMgr::LoadDefaultMacroSlot(const MappedParam& family, MappingGroup& group, std::size_t j,
                                                   std::int32_t destSlot, std::int32_t d,
                                                   std::vector<PendingMapping>& pending)
{
    MappingPage& page = mPages.at(mCurrentSlot);
    const std::int32_t mappedParam = group.mMappedParamIds[j];
    InstrumentId instrument = 0;
    if (const MappingPresetView* preset = mPresetManager ? mPresetManager->GetCurrentPreset() : nullptr)
    {
        // Slot 0 uses the main instrument, and parts count from 0 in mPartInstruments, so slot 1
        // reads element 0. Without a preset, or with too few parts, the instrument stays 0.
        if (mCurrentSlot == 0)
        {
            instrument = InstrumentId(preset->mMainInstrument);
        }
        else if (mCurrentSlot - 1 < preset->mPartInstruments.size())
        {
            instrument = InstrumentId(preset->mPartInstruments[mCurrentSlot - 1]);
        }
        else
        {
            CSingleton<CLog>::GetInstance().Log("preset", CLog::Info, "Cannot get instrument on slot ", mCurrentSlot,
                                                " - only ", preset->mPartInstruments.size(), " slots availables");
        }
    }
    const DefaultMappingMacro* macro = nullptr;
    // at() throws for an instrument without an entry, so the table needs one for 0 as well, the
    // value used when no instrument is found.
    const std::vector<DefaultMappingMacro>& macros = mDefaultMacroGroups.at(instrument);
    if (family.mIndex >= 0 && std::size_t(family.mIndex) < macros.size())
        macro = &macros[std::size_t(family.mIndex)];
    std::string macroText = macro ? macro->mName : std::string();
    ResolvedDestination resolved;
    if (macro && j < macro->mDests.size())
        resolved = ResolveDefaultParam(macro->mDests[j], InstrumentId(page.mInstrumentIndex), mCurrentSlot);

    const std::size_t macroPosition = std::size_t(family.mIndex);
    if (resolved.mName.empty())
    {
        SetCachesDirty();
        if (j < group.mDestinationIds.size())
            group.mDestinationIds[j] = -1;
        WriteStoredIndex(mappedParam, -1);
        // The macro has one control for all its destinations, so it is set to 0 once, with the
        // first of them.
        if (j == 0)
            WriteParamFloatAnyThread(kOriginMacroSilent, page.mMacroParamIds.at(macroPosition), 0.0f);
        d = -1;
    }
    else if (const auto index =
                 FindParamIdInInstrument(mController->GetSlotInstrumentId(mCurrentSlot), resolved.mName))
    {
        d = std::int32_t(*index) + std::int32_t(mCurrentSlot * kParamIdsPerSlot);
        // Other macros give up the destination before it is stored here, so that two macros do not
        // hold it at the same time.
        TakeDestinationFromOtherMacrosOnLoad(family, j, d, pending);
        SetMappingDestination(mappedParam, destSlot, d, group, j);
    }
    else
    {
        CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error, "ParamMappingMgr: Can't find parameter '",
                                            resolved.mName, "' in slot ", mCurrentSlot);
    }

    // The name belongs to the whole macro and is therefore written with its first destination. If
    // the default names a display parameter that exists in the slot's instrument, that parameter's
    // text replaces the macro's own name.
    if (j == 0)
    {
        std::string text = macroText;
        if (macro && !macro->mDisplayParamName.empty())
        {
            if (const auto nameParam = FindParamIdInInstrument(mController->GetSlotInstrumentId(mCurrentSlot),
                                                               macro->mDisplayParamName))
            {
                const ParamValue& value =
                    mController->GetParamValue(ParamId(*nameParam) + mCurrentSlot * kParamIdsPerSlot);
                text.assign(reinterpret_cast<const char*>(value.GetData()), std::size_t(value.GetLength()));
            }
        }
        ParamValue nameValue;
        nameValue.SetData(text.data(), text.size());
        mController->SetParamValueFromAnyThread(kOriginInternal, ParamId(page.mMacroNameParamIds.at(macroPosition)),
                                                nameValue);
    }

    if (d != -1)
    {
        // The slot's shape is set up first because the alignment after it works with the entry as
        // initialised.
        InitializeMacroSlot(group, j, d, resolved.mShape);
        AlignMacroWithDestination(family.mIndex, std::int32_t(j));
        // The preset mirror holds the macro where the alignment left it.
        if (j < group.mSourceIds.size())
            mController->MirrorPresetValue(group.mSourceIds[j], ReadParamFloat(std::int32_t(group.mSourceIds[j])));
    }
    return d;
}

// Looks through the macros of all pages for entries that hold this destination and detaches them.
// Groups collected earlier also need their pending records changed; groups collected later read
// their stored index afresh.
void ParamMappingMgr::TakeDestinationFromOtherMacrosOnLoad(const MappedParam& family, std::size_t j,
                                                           std::int32_t destination,
                                                           std::vector<PendingMapping>& pending)
{
    for (std::uint32_t p = 0; p < kSlotCount; ++p)
    {
        for (std::uint32_t n = 1; n <= GetMacroCount(); ++n)
        {
            MappingGroup& other = mPages[p].mGroups[MacroGroupName(n - 1)];
            for (std::size_t e = 0; e < other.mMappedParamIds.size(); ++e)
            {
                // The entry being loaded is recognised by macro number and index together and
                // keeps its destination.
                if (e == j && std::int32_t(n - 1) == family.mIndex)
                    continue;
                const std::int32_t stored = StoredIndexOf(other.mMappedParamIds[e]);
                if (stored == -1)
                    continue;
                // Stored indexes are relative to their page, so the page offset is added before
                // comparing with the full id.
                if (stored + mPages[p].mPageIndex * std::int32_t(kParamIdsPerSlot) != destination)
                    continue;
                CSingleton<CLog>::GetInstance().Log(
                    "macro", CLog::Error,
                    "Safety handling of parameters shared between multiple macros - should never happen");
                const std::uint32_t otherSource = MappingGroupSourceAt(other, e);
                SetMappedParameterModel(otherSource, kNoParamId, std::int32_t(e));
                // With -1 as destination the record no longer pushes a value in
                // ApplyPendingMappings, but the source's label is still refreshed.
                for (PendingMapping& record : pending)
                    if (record.mSource == otherSource)
                    {
                        record.mSpare = -1;
                        record.mDestination = -1;
                    }
            }
        }
    }
}

// Expresses the minimum and maximum of macro mappings as a base value and an amount, on all pages.
// Entries without a stored destination are left alone.
void ParamMappingMgr::UpgradeRangesToAmounts()
{
    for (std::uint32_t p = 0; p < kSlotCount; ++p)
    {
        MappingPage& page = mPages[p];
        for (std::size_t n = 1; n <= page.mMacroParamIds.size(); ++n)
        {
            const auto it = page.mGroups.find(MacroGroupName(n - 1));
            if (it == page.mGroups.end())
                continue;
            const MappingGroup& group = it->second;
            for (std::size_t e = 0; e < group.mMappedParamIds.size(); ++e)
            {
                const std::int32_t stored = StoredIndexOf(group.mMappedParamIds[e]);
                if (stored == -1)
                    continue;
                const std::int32_t destination =
                    page.mPageIndex > 0 ? stored + page.mPageIndex * std::int32_t(kParamIdsPerSlot) : stored;
                if (destination == -1)
                    continue;
                const std::int32_t minId = MappingGroup::IdAt(group.mMinParamIds, e);
                const std::int32_t maxId = MappingGroup::IdAt(group.mMaxParamIds, e);
                // Where the entry has an offset parameter, the minimum becomes the destination's
                // base value.
                if (MappingGroup::IdAt(group.mOffsetParamIds, e) != -1)
                {
                    SetBaseValue(destination, mBaseValues, ReadParamFloat(minId));
                    PublishBaseValues();
                }
                const std::int32_t amountId = MappingGroup::IdAt(group.mAmountParamIds, e);
                if (amountId != -1)
                {
                    const float amount = ReadParamFloat(amountId);
                    // Amounts other than exactly 0.5 or 1.0 are kept. The formula centres on 0.5:
                    // a range from 0.2 to 0.8 gives (0.8 + 1 - 0.2) / 2 = 0.8, equal ends give
                    // 0.5, and a reversed range from 1 to 0 gives 0.
                    if (amount == 0.5f || amount == 1.0f)
                        WriteParamFloat(kOriginMacroSilent, amountId,
                                        (ReadParamFloat(maxId) + 1.0f - ReadParamFloat(minId)) * 0.5f);
                }
            }
        }
    }
}

// Sets how the selectors of mapped sources present their destination. Both hints are reset first,
// because a selector may still show those of its previous destination and the checks below can
// skip it.
void ParamMappingMgr::DecorateSelectors(MappingPage& page)
{
    for (const PageMapping& mapping : CollectPageMappings())
    {
        const auto selectors = page.mParamSelectors.find(std::uint32_t(mapping.mSource));
        if (selectors == page.mParamSelectors.end())
            continue;
        for (ISourceLabelView* selector : selectors->second)
        {
            selector->SetNbDiscretizationSteps(0);
            selector->SetBipolar(0);
        }
        // Besides requiring a destination and a fallback MIDI assignment, this keeps the
        // instrument index within range before it is used on mInstrumentData.
        if (mapping.mSecond == -1 || page.mInstrumentIndex < 0 ||
            std::size_t(page.mInstrumentIndex) >= kMappingInstrumentCount ||
            !mController->HasFallbackMidiAssignment(ParamId(mapping.mSource)))
            continue;
        const ParameterDescriptor& descriptor = mController->GetParamDescriptor(ParamId(mapping.mSecond));
        const std::vector<std::string>& bipolar = mInstrumentData[std::size_t(page.mInstrumentIndex)].mBipolarParams;
        const bool isBipolar = std::find(bipolar.begin(), bipolar.end(), descriptor.name) != bipolar.end();
        // A discrete destination with exactly two texts gets two steps, like a switch. Lists of
        // any other length stay at 0 steps.
        const bool twoChoices =
            descriptor.mDiscrete && descriptor.mItemList && descriptor.mItemList->mTexts.size() == 2;
        for (ISourceLabelView* selector : selectors->second)
        {
            if (isBipolar)
                selector->SetBipolar(1);
            if (twoChoices)
                selector->SetNbDiscretizationSteps(2);
            if (selector->IsClickable())
                selector->EnableClick();
        }
    }
}

} // namespace Norvane::WrapperLib
