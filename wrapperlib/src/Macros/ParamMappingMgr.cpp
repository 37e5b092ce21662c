/*
 * Builds the mapping pages of an instrument and takes them apart again. Initialize fills the
 * staged page of slot 0 with the macro lists and mappable sources and registers the listeners;
 * SwapStagedPage then exchanges a staged page with the live one. ClearSlot empties a live page and
 * also unbinds mappings on the other pages that lead into that slot. Detach clears the slots,
 * removes the reserved-parameter listeners and lets Initialize run again. Changes to live pages
 * mark the caches dirty, and base values are published again after entries are dropped.
 */
#include "Macros/ParamMappingMgr.h"
#include "Params/ParamChangeOrigin.h"

#include "CLog.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/InstrumentParamDescProxy.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Norvane::WrapperLib {

namespace {

// Roles are bits of one field, so they are tested with a mask and not by equality.
constexpr std::uint64_t kMappableRole = 0x1;
constexpr std::uint64_t kMacroNameRole = 0x200;

bool IsMappable(const ParameterDescriptor& descriptor)
{
    return (descriptor.mMappingRoles & kMappableRole) != 0;
}

// "Cutoff12" names the family "Cutoff"; a name made only of digits stays whole.
std::string FamilyNameOf(const std::string& mappingParam)
{
    // The scan runs backwards from the end and stops at the last character that is not a digit.
    // The cast to unsigned char is needed because isdigit is undefined for negative char values.
    std::size_t end = mappingParam.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(mappingParam[end - 1])))
        --end;
    return end == 0 ? mappingParam : mappingParam.substr(0, end);
}

// Returns null for an instrument without descriptors. The result points into the descriptors and
// is not owned by the caller.
const ParameterDescriptors::DescriptorRefs* MappedParamsOf(InstrumentId instrument)
{
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    return descriptors != nullptr ? &descriptors->GetMappedParams() : nullptr;
}

} // namespace

ParamMappingMgr::ParamMappingMgr(IMappingController& controller, const InstrumentParamDescProxy* descProxy)
    : mController(&controller), mParamDescProxy(descProxy)
{
    // Base values are appended one by one as they are first needed; the reserve spares
    // reallocations for the first 100.
    mBaseValues.reserve(100);
    PublishBaseValues();
}

ParamMappingMgr::~ParamMappingMgr() = default;

// Initialize and Detach both take their ids from here, so what is registered and what is removed
// stay in step. Reserved parameters that do not exist are left out.
std::vector<ParamId> ParamMappingMgr::WatchedReservedParams() const
{
    std::vector<ParamId> ids;
    const auto add = [&](std::optional<ParamId> id) {
        if (id)
            ids.push_back(*id);
    };
    add(mController->GetReservedVstParamId(kMidiAssign, 0));
    add(mController->GetReservedVstParamId(kMidiControllerName, 0));
    add(mController->GetReservedInternalParamId(kMapAssignModeOn, 0));
    add(mController->GetReservedInternalParamId(kMapControllerTab, 0));
    add(mController->GetReservedInternalParamId(kMacroEdited, 0));
    add(mController->GetReservedInternalParamId(kCurrentMapAssignTarget, 0));
    // The three tab selectors are taken to have consecutive ids: a first id of 500 adds 500, 501
    // and 502.
    if (const auto first = mController->GetReservedInternalParamId(kControllerTabSelect1, 0))
        for (ParamId k = 0; k < 3; ++k)
            ids.push_back(*first + k);
    return ids;
}

bool ParamMappingMgr::Initialize(IMappingPresetManager* presetManager, InstrumentId instrument)
{
    // The stored preset manager doubles as the initialized mark, so a second call changes nothing
    // and reports success.
    if (mPresetManager != nullptr)
        return true;
    mPresetManager = presetManager;
    mPages[0].mInstrumentIndex = std::int32_t(instrument);
    mStagedPages[0].mInstrumentIndex = std::int32_t(instrument);
    for (std::size_t page = 0; page < kSlotCount; ++page)
    {
        mPages[page].mPageIndex = std::int32_t(page);
        mStagedPages[page].mPageIndex = std::int32_t(page);
    }

    // Stays 0 without a macro-edited parameter, in which case any macro found counts as a
    // mismatch.
    std::size_t expectedMacros = 0;
    if (const auto macroEdited = mController->GetReservedInternalParamId(kMacroEdited, 0))
        expectedMacros = mController->GetParamValueCount(*macroEdited);
    // A mismatch in the macro lists is logged but does not affect the result, which reports the
    // loading of the configuration alone.
    InitMacroParameters(mStagedPages[0], 0, instrument, expectedMacros);
    const bool loaded = LoadConfig();
    // Must follow LoadConfig: sources are matched by name against the configured families and keep
    // pointers to them.
    InitMappableParameters(mStagedPages[0], 0, instrument, mMappedParams);

    for (const ParamId id : WatchedReservedParams())
        if (mController->HasParam(id))
            mController->AddParamListener(id, *this);
    return loaded;
}

bool ParamMappingMgr::InitMacroParameters(MappingPage& page, std::uint32_t slot, InstrumentId instrument,
                                          std::size_t expectedCount)
{
    page.mMacroParamIds.clear();
    page.mMacroNameParamIds.clear();
    page.mMacroNames.clear();
    // Descriptor indices are relative to a slot. Index 15 in slot 2 becomes 2000015.
    const std::int32_t slotBase = std::int32_t(slot * kParamIdsPerSlot);
    if (const auto* mapped = MappedParamsOf(instrument))
    {
        // A macro is a mappable parameter with at least two mapping slots; one with a single slot
        // is an ordinary source.
        for (const auto& [index, descriptor] : *mapped)
            if (IsMappable(*descriptor) && descriptor->nb_mapping >= 2)
                page.mMacroParamIds.push_back(slotBase + std::int32_t(index));
        for (const auto& [index, descriptor] : *mapped)
            if ((descriptor->mMappingRoles & kMacroNameRole) != 0)
                page.mMacroNameParamIds.push_back(slotBase + std::int32_t(index));
    }

    CLog& log = CSingleton<CLog>::GetInstance();
    bool result = true;
    const std::size_t macroCount = page.mMacroParamIds.size();
    if (page.mMacroNameParamIds.empty() && macroCount != 0)
    {
        // An instrument that names none of its macros is accepted: each macro gets -1 as its name
        // parameter.
        page.mMacroNameParamIds.assign(macroCount, -1);
    }
    else if (page.mMacroNameParamIds.size() != macroCount)
    {
        log.Log("parameters", CLog::Error, "There is ", macroCount, " macro parameters, but there is ",
                page.mMacroNameParamIds.size(),
                " parameters to give the name of these macros. These numbers should be equal.");
        // The name list is forced to the macro count so that one index fits all three lists. With
        // 8 macros, 6 name ids gain two -1 entries, while 10 lose the last two.
        page.mMacroNameParamIds.resize(macroCount, -1);
        result = false;
    }
    page.mMacroNames.resize(macroCount);

    if (macroCount != expectedCount)
    {
        log.Log("parameters", CLog::Error, "The parameter ", "Macro Edited", " has ", expectedCount,
                " macros, but there are actually ", macroCount,
                " macro parameters defined in the XML.\n[LOG] ## (A macro is a param with mappable=\"1\" and "
                "nb_mapping=\"X\", X > 1)");
        // The lists stay filled despite the failure result.
        return false;
    }
    return result;
}

void ParamMappingMgr::InitMappableParameters(MappingPage& page, std::uint32_t slot, InstrumentId instrument,
                                             const std::deque<MappedParam>& families)
{
    page.mSources.clear();
    page.mParamSelectors.clear();
    CLog& log = CSingleton<CLog>::GetInstance();
    if (const auto* mapped = MappedParamsOf(instrument))
    {
        for (const auto& [index, descriptor] : *mapped)
        {
            if (!IsMappable(*descriptor))
                continue;
            const std::string familyName = FamilyNameOf(descriptor->mapping_param);
            const auto family = std::find_if(families.begin(), families.end(),
                                             [&](const MappedParam& f) { return f.mName == familyName; });
            if (family == families.end())
            {
                // The source is skipped, as it would have no family to point to. The instrument
                // name is looked up only for ids inside the shared table.
                log.Log("parameters", CLog::Error, "Couldn't find parameter ", familyName,
                        " in the list of mapped parameters for instrument ",
                        instrument < kMappingInstrumentCount ? mController->GetInstrumentName(instrument, true)
                                                             : std::string(),
                        ".");
                continue;
            }
            const std::uint32_t id = slot * kParamIdsPerSlot + index;
            // The source keeps a pointer into families, so that container must outlive the page.
            // In slot 0 the descriptor says which page holds the mapping; sources of other slots
            // belong to their own page.
            page.mSources[id] = MappingSource{&*family, descriptor->name, descriptor->mapping_param,
                                              descriptor->nb_mapping,
                                              slot == 0 ? descriptor->mapped_slot : std::int32_t(slot)};
            // Indexing creates an empty selector list, so each registered source has an entry.
            page.mParamSelectors[id];
        }
    }
    // An effect instrument may have no mappable parameters, so its empty table is not reported.
    if (page.mSources.empty() && !mController->IsEffectInstrument(instrument))
        log.Log("parameters", CLog::Error, "InitMappableParameters : Couldn't find any mappable parameters.");
}

bool ParamMappingMgr::IsValidSlotOf(std::int32_t id, std::uint32_t& outSlot) const
{
    if (mParamDescProxy != nullptr)
        return mParamDescProxy->GetSlotIdFromParamId(ParamId(id), outSlot);
    // The internal bit is removed before dividing, so internal id 0x80000000 + 1000042 belongs to
    // slot 1, like 1000042 itself. outSlot is written even when the slot is out of range.
    outSlot = (ParamId(id) & ~kInternalParamBit) / kParamIdsPerSlot;
    if (outSlot < mController->GetSlotCount())
        return true;
    CSingleton<CLog>::GetInstance().Log("internal", CLog::Error, "out of range slot id ", "outSlotId", outSlot);
    return false;
}

bool ParamMappingMgr::IsMacroSourceParam(std::uint32_t id) const
{
    const ParameterDescriptor& descriptor = mController->GetParamDescriptor(id);
    return IsMappable(descriptor) && descriptor.nb_mapping >= 2;
}

// Releases what the slot's page holds, then unbinds mappings on other pages whose destination lies
// in the slot. With unbindMacroDestinations, macro mappings of page 0 are unbound wherever they
// lead, and the released destinations are sent their current value.
bool ParamMappingMgr::ClearSlot(std::uint32_t slot, bool unbindMacroDestinations)
{
    if (slot >= kSlotCount)
        return true;
    if (mMacroPanel != nullptr)
        mMacroPanel->RebindSlotControls(slot);
    MappingPage& cleared = mPages[slot];
    for (auto& [id, selectors] : cleared.mParamSelectors)
        for (ISourceLabelView* selector : selectors)
            selector->ClearLabel();

    // A base value is dropped together with the listener of its parameter; an entry left behind
    // would be found again by id later.
    const auto dropBaseValue = [this](std::int32_t id) {
        std::erase_if(mBaseValues, [id](const BaseValue& pair) { return pair.mId == id; });
    };
    // Listeners are removed while the id containers are still filled; clearing these first would
    // lose track of what was registered.
    for (const std::int32_t id : cleared.mListenedIds)
    {
        mController->RemoveParamListenerById(ParamId(id), *this);
        dropBaseValue(id);
    }
    for (const auto& [id, binding] : cleared.mDestinationParams)
        mController->RemoveParamListenerById(ParamId(id), *this);
    cleared.mDestinationParams.clear();
    cleared.mListenedIds.clear();
    cleared.mGroups.clear();
    cleared.mMacroParamIds.clear();
    cleared.mMacroNameParamIds.clear();
    cleared.mMacroNames.clear();

    // The cleared page has no groups left at this point, so this pass works on the mappings of the
    // other pages.
    for (std::size_t pageIndex = 0; pageIndex < kSlotCount; ++pageIndex)
    {
        MappingPage& page = mPages[pageIndex];
        for (auto& [name, group] : page.mGroups)
        {
            for (std::size_t j = 0; j < group.mMappedParamIds.size(); ++j)
            {
                const std::int32_t mappedId = group.mMappedParamIds[j];
                if (mappedId == -1 || !mController->HasParam(ParamId(mappedId)))
                    continue;
                const ParamValue& stored = mController->GetParamValue(ParamId(mappedId));
                // Copied out because the parameter is overwritten below while the old destination
                // is still needed for the dispatch.
                std::int32_t destination = -1;
                if (stored.IsData() && stored.GetLength() >= 4)
                    std::memcpy(&destination, stored.GetData(), 4);
                if (destination == -1)
                    continue;
                std::uint32_t destinationSlot = 0;
                if (!IsValidSlotOf(destination, destinationSlot))
                    continue;
                const bool macroSource = j < group.mSourceIds.size() && IsMacroSourceParam(group.mSourceIds[j]);
                // When slot 2 is cleared, a mapping leading to slot 1 stays, unless the flag is
                // set and it is a macro mapping on page 0.
                if (destinationSlot != slot && !(unbindMacroDestinations && pageIndex == 0 && macroSource))
                    continue;
                // Marked before the parameter write and the dispatch, so code that runs during
                // them does not find the flag still unset from earlier.
                mCachesDirty.exchange(true);
                // Reverse lookups read this list and not the stored parameter, so both must be set
                // to -1.
                if (j < group.mDestinationIds.size())
                    group.mDestinationIds[j] = -1;
                const std::int32_t none = -1;
                ParamValue value;
                value.SetData(&none, sizeof none);
                mController->SetParamValue(kOriginInternal, ParamId(mappedId), value);
                // The released destination gets its base back without the emptied slot.
                if (unbindMacroDestinations && mController->HasParam(ParamId(destination)))
                    DispatchDestinationChange(kOriginInternal, destination,
                                              ParamValue(mController->GetParamFloatValue(ParamId(destination))));
            }
        }
        // Other pages may listen to parameters of the cleared slot. Erasing returns the next
        // iterator, which is why the loop advances by hand.
        for (auto it = page.mListenedIds.begin(); it != page.mListenedIds.end();)
        {
            std::uint32_t idSlot = 0;
            if (!IsValidSlotOf(*it, idSlot) || idSlot != slot)
            {
                ++it;
                continue;
            }
            mController->RemoveParamListenerById(ParamId(*it), *this);
            dropBaseValue(*it);
            it = page.mListenedIds.erase(it);
        }
    }
    SetCachesDirty();
    // Published once, after both passes have dropped their entries.
    PublishBaseValues();
    return true;
}

void ParamMappingMgr::Detach()
{
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
        ClearSlot(slot, false);
    for (const ParamId id : WatchedReservedParams())
        mController->RemoveParamListenerById(id, *this);
    // Resets the mark that Initialize tests, so the manager can be initialized again.
    mPresetManager = nullptr;
}

void ParamMappingMgr::SwapStagedPage(std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    // The former live page moves to the staged side with its contents intact, so a second swap
    // brings it back.
    std::swap(mPages[slot], mStagedPages[slot]);
    SetCachesDirty();
}

} // namespace Norvane::WrapperLib
