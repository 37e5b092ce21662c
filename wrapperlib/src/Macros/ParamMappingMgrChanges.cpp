// The manager's reaction to parameter changes, the reload of every slot after a preset or a state,
// and the map-assign and page parameters.
#include "Macros/ParamMappingMgr.h"
#include "Params/ParamChangeOrigin.h"

#include "CLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

constexpr std::int32_t kMidiAssignTarget = 3;
// Two bits of mMappingRoles tested by SelectSource: without the first a source selects nothing,
// with both it selects itself, with the first alone it selects its destination.
constexpr std::uint64_t kMappableRole = 0x1;
constexpr std::uint64_t kAssignSelectionRole = 0x2;

// The page shown, stored as page ÷ 3.
std::uint32_t PageFromTabValue(float value)
{
    // 0.34 gives 1.02 and so page 1; 1.0 gives 3 and is limited to page 2 below. The negated test
    // also sends a NaN to page 0, before the conversion to an integer.
    const float scaled = std::trunc(value * 3.0f);
    if (!(scaled > 0.0f))
        return 0;
    return std::min<std::uint32_t>(2, std::uint32_t(scaled));
}

} // namespace

// The reserved parameters are tested first, and most of their branches return, so their values do
// not reach the destination dispatch or the update of stored destinations at the end. "Macro
// Edited" is the exception: it goes on through the rest.
void ParamMappingMgr::OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin)
{
    // ReloadMappings writes the page parameter with kOriginMacroSilent; dropping that origin here
    // keeps a reload from starting a page change of its own.
    if (origin == kOriginMidiTakeover || origin == kOriginMacroSilent)
        return;
    const auto midiControllerName = mController->GetReservedVstParamId(kMidiControllerName, 0);
    if (midiControllerName && id == *midiControllerName)
    {
        // A load writes with kOriginSilentAction, so it does not set off another reload. The flag
        // is raised only for the length of this reload, to tell it from one made for a preset.
        if (origin != kOriginSilentAction && !mIgnorePageChanges)
        {
            mReloadingForController = true;
            ReloadMappings(0);
            mReloadingForController = false;
        }
        return;
    }
    const auto assignMode = mController->GetReservedInternalParamId(kMapAssignModeOn, 0);
    if (assignMode && id == *assignMode)
    {
        const bool on = value.GetFloat() > 0.0f;
        if (on)
        {
            // MIDI assign and map assign exclude each other: switching this one on ends the other,
            // and the MIDI assign branch below does the reverse. SelectSource then forgets the
            // last source and publishes -1 as the target.
            mController->SetMidiAssignMode(false);
            mController->SetMidiAssignSelectedParamId(-1, false);
            SelectSource(kNoParamId, true);
        }
        mAssignModeOn = on;
        if (mCurrentPage <= 2)
        {
            MappingPage& page = mPages[mCurrentPage];
            for (const PageMapping& mapping : CollectPageMappings())
            {
                const auto selectors = page.mParamSelectors.find(std::uint32_t(mapping.mSource));
                if (selectors == page.mParamSelectors.end())
                    continue;
                // While assign mode is on, every selector found shows as defined; when it ends,
                // each goes back to what IsParamDefined says.
                for (ISourceLabelView* selector : selectors->second)
                    selector->EmitDefinedState(mAssignModeOn ? 1 : (selector->IsParamDefined() ? 1 : 0));
            }
        }
        return;
    }
    const auto macroEdited = mController->GetReservedInternalParamId(kMacroEdited, 0);
    if (macroEdited && id == *macroEdited && origin >= kOriginMacroRecorded)
    {
        PublishAssignTarget(-1);
        if (mMacroPanel)
            mMacroPanel->Refresh();
    }
    const auto midiAssign = mController->GetReservedVstParamId(kMidiAssign, 0);
    if (midiAssign && id == *midiAssign)
    {
        if (value.IsFloat() && value.GetFloat() > 0.0f)
        {
            SetAssignMode(false);
            mController->OnMapAssignModeChanged(false);
        }
        if (mMacroPanel)
            mMacroPanel->UpdateToolbarEnablement();
        return;
    }
    const auto tab = mController->GetReservedInternalParamId(kMapControllerTab, 0);
    if (tab && id == *tab)
    {
        if (origin != kOriginSilentAction && !mIgnorePageChanges)
            OnPageParamChanged(value.GetFloat(), origin);
        return;
    }
    const auto tabSelect = mController->GetReservedInternalParamId(kControllerTabSelect1, 0);
    // The three tab buttons have consecutive ids, so the distance from the first is the page
    // index. The tab parameter must exist too, because the handler writes it back.
    if (tab && tabSelect && value.IsFloat() && id >= *tabSelect && id < *tabSelect + 3)
    {
        OnTabButtonChanged(id - *tabSelect, value.GetFloat(), *tab);
        return;
    }

    if (value.IsFloat())
    {
        const bool directEdit = origin == kOriginHost || origin == kOriginEngine || origin == kOriginMidiController ||
                                origin == kOriginSingleGesture || origin >= kOriginMacroRecorded;
        // While the undo system is busy its writes must reach the destinations as well, whatever
        // origin they carry.
        IMappingUndoSystem* undo = mPresetManager ? mPresetManager->GetUndoSystem() : nullptr;
        if (directEdit || (undo && undo->IsBusy()))
            DispatchDestinationChange(std::uint32_t(origin), std::int32_t(id), value);
    }

    // Keeps mDestinationIds in step with the stored index when the changed parameter is one that
    // holds a mapping slot's destination. All pages are searched, since each has its own bindings.
    for (std::uint32_t p = 0; p < kSlotCount; ++p)
    {
        const auto bindingIt = mPages[p].mDestinationParams.find(std::int32_t(id));
        if (bindingIt == mPages[p].mDestinationParams.end())
            continue;
        const DestinationBinding binding = bindingIt->second;
        std::int32_t d = StoredIndexOf(std::int32_t(id));
        // The stored index is relative to the slot: with an offset of 1, stored 12 becomes 12 +
        // kParamIdsPerSlot. -1 is left alone, because an offset would turn "none" into an id that
        // looks real.
        if (d != -1 && binding.mSlotOffset != DestinationBinding::kNoSlotOffset)
            d += binding.mSlotOffset * std::int32_t(kParamIdsPerSlot);
        MappingGroup& group = mPages.at(binding.mPage).mGroups[binding.mGroupName];
        // Places added before the binding's index are filled with -1, so they read as unmapped and
        // not as parameter 0.
        if (group.mDestinationIds.size() <= binding.mIndex)
            group.mDestinationIds.resize(binding.mIndex + 1, -1);
        group.mDestinationIds[binding.mIndex] = d;
        // Comes after the write, because the audio tables are built from the live pages at this
        // call.
        SetCachesDirty();
    }
}

void ParamMappingMgr::OnPageParamChanged(float value, std::int32_t origin)
{
    // From a MIDI controller the value is a button state, not a page: above 0.5 means held. It is
    // recorded on page 0 and the page shown stays as it is.
    if (origin == kOriginMidiController)
    {
        SetSplitPointMode(value > 0.5f);
        mPages[0].mTabButtonHeld = value > 0.5f;
        return;
    }
    const std::uint32_t page = PageFromTabValue(value);
    if (page == mCurrentPage)
        return;
    // Both are set before anything is loaded or repainted, since CollectPageMappings reads the
    // slot while the selectors are looked up by the page.
    mCurrentPage = page;
    mCurrentSlot = page;
    if (mPresetManager)
    {
        // A busy controller skips the load, but the browser is still told of the new page.
        if (!mPresetManager->IsControllerBusy())
            LoadCurrentSlot({.mOrigin = kOriginInternal}, page);
        RequireBrowserController().OnMappingPageChanged(page);
    }
    if (mMacroPanel)
        mMacroPanel->Refresh();
    SetAssignMode(false);
    if (mPresetManager)
        mPresetManager->RefreshHardwareMappingPage();
}

// A press is exactly 1.0 and a release exactly 0.0. The slot is chosen on release, so that holding
// a button can serve for combinations first.
void ParamMappingMgr::OnTabButtonChanged(std::uint32_t button, float value, ParamId tab)
{
    if (mAssignModeOn)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Notice,
                                            "Cannot process hw event to select slot : mapping in progress");
    }
    else if (value == 1.0f)
    {
        mPages[button].mTabButtonHeld = true;
        SetSplitPointMode(true);
        // Stays set until all buttons are up. Pressing 1 and 2, then releasing both, therefore
        // selects no slot: the first release leaves the flag, the second clears it.
        if (mPages[1].mTabButtonHeld && mPages[2].mTabButtonHeld)
            mBothPartButtonsHeld = true;
    }
    else if (value == 0.0f)
    {
        // A press refused during assign mode was never recorded, so its release is ignored too.
        if (!mPages[button].mTabButtonHeld)
            return;
        mPages[button].mTabButtonHeld = false;
        SetSplitPointMode(false);
        mHeldButtons.clear();
        const bool anyHeld =
            std::any_of(mPages.begin(), mPages.end(), [](const MappingPage& p) { return p.mTabButtonHeld; });
        if (!mBothPartButtonsHeld)
        {
            // A release after a combination selects nothing; the flag is cleared with the last
            // button, ready for the next plain press.
            if (!mButtonComboUsed)
                SelectSlotFromHardware(mCurrentPage, button);
            else if (!anyHeld)
                mButtonComboUsed = false;
        }
        else if (!anyHeld)
        {
            mBothPartButtonsHeld = false;
        }
    }
    // The page parameter is written again with the value it already holds, after a refused press
    // as well.
    ParamValue again(mController->GetParamValue(tab).GetFloat());
    mController->SetParamValue(kOriginInternal, tab, again);
}

// Chooses the slots to load from the preset, loads them in order, generates macros for a reloaded
// part, then settles which page is shown and writes it to the tab parameter. Does nothing while
// mappings are disabled or reloading is blocked.
void ParamMappingMgr::ReloadMappings(std::uint32_t slot, const std::function<void(std::uint32_t)>& hook)
{
    if (!mMappingsEnabled || mReloadBlocked || !mPresetManager)
        return;
    mReloading = true;
    mLoadingMappings = true;
    // The destructor lowers both flags on every way out, an exception included; left raised, they
    // would mark a reload that is no longer running.
    struct Done
    {
        ParamMappingMgr& mgr;
        ~Done()
        {
            mgr.mLoadingMappings = false;
            mgr.mReloading = false;
        }
    } done{*this};

    // Stands in when there is no current preset, and must live as long as the reference below.
    const MappingPresetView emptyPreset;
    const MappingPresetView* current = mPresetManager->GetCurrentPreset();
    const MappingPresetView& preset = current ? *current : emptyPreset;
    bool partEmpty = false;
    // Parts are numbered from 1 and the list from 0, so slot 2 reads entry 1. Instrument 0 means
    // an empty part.
    if ((slot == 1 || slot == 2) && slot - 1 < preset.mPartInstruments.size())
        partEmpty = preset.mPartInstruments[slot - 1] == 0;
    const bool hostInstrument = preset.mMainInstrument == 1 || preset.mMainInstrument == 60;
    const bool multiWithBothParts =
        preset.mMultiState == 1 && hostInstrument && preset.mPart1Instrument != 0 && preset.mPart2Instrument != 0;

    // Without a host instrument only slot 0 counts. With one, a reload of slot 0 takes the single
    // part in use unless both are filled, and a reload of an empty part loads the other part
    // instead. Otherwise both parts are loaded before slot 0.
    std::vector<std::uint32_t> slots;
    if (!hostInstrument)
    {
        slots = {0};
        mCurrentPage = 0;
    }
    else if (slot == 0 && !multiWithBothParts)
    {
        const std::uint32_t page = preset.mPart1Instrument != 0 ? 1 : 2;
        slots = {page};
        mCurrentPage = page;
    }
    else if (slot == 2 && partEmpty)
    {
        slots = {1};
        mCurrentPage = 1;
    }
    else if (slot == 1 && partEmpty)
    {
        slots = {2};
        mCurrentPage = 2;
    }
    else
    {
        slots = {1, 2, 0};
        if (mPresetManager->IsPartSlotAvailable(2) || mPresetManager->IsPartSlotAvailable(1) || multiWithBothParts)
            mCurrentPage = 0;
    }

    bool hasMacros = false;
    for (const std::uint32_t k : slots)
    {
        mCurrentSlot = k;
        bool defaultMappings = false;
        bool defaultMacros = false;
        bool defaultOddMappings = false;
        // hasMacros is carried from slot to slot, while the three default flags start afresh for
        // each.
        AnalysePresetForSlot(preset, std::int32_t(slot), std::int32_t(k), defaultMappings, defaultMacros, hasMacros,
                             defaultOddMappings);
        LoadCurrentSlot({.mOrigin = kOriginSilentAction,
                         .mDefaultMappings = defaultMappings,
                         .mDefaultMacros = defaultMacros,
                         .mDefaultOddMappings = defaultOddMappings},
                        k);
        if (hook)
            hook(k);
    }

    // Runs after the loop, so the macros are generated from slots that are already loaded. A
    // reload of slot 0 or of an empty part generates none.
    const bool generated = slot != 0 && !partEmpty;
    if (generated)
        GenerateMacros(std::int32_t(slot), 0, false);

    bool pageChanged = false;
    const auto tab = mController->GetReservedInternalParamId(kMapControllerTab, 0);
    if (tab && preset.mTakePageFromTab)
    {
        const std::uint32_t page = PageFromTabValue(mController->GetParamValue(*tab).GetFloat());
        // The tab's page replaces the one chosen above, but a single-slot load puts its own slot
        // back below unless the requested part is empty.
        pageChanged = page != mCurrentPage;
        mCurrentPage = page;
        mCurrentSlot = mCurrentPage;
    }

    if (slots.size() == 1 || (!generated && !pageChanged))
    {
        if (!partEmpty)
        {
            // The last slot loaded is the one shown: 0 after {1, 2, 0}, or the only one in the
            // list.
            mCurrentSlot = slots.back();
            mCurrentPage = slots.back();
        }
    }
    else
    {
        // Slot 0 was loaded before the macros were generated or the page moved, so it is loaded
        // once more, this time without defaults.
        LoadCurrentSlot({.mOrigin = kOriginSilentAction}, 0);
    }

    if (tab && !mHardwareSelectionPending)
    {
        // The inverse of PageFromTabValue: page 2 is written as about 0.6667, which reads back as
        // 2. A pending hardware selection leaves both the tab and the browser alone.
        ParamValue page(float(mCurrentPage) * 0.33333334f);
        mController->SetParamValue(kOriginMacroSilent, *tab, page);
        RequireBrowserController().OnMappingsReloaded(mCurrentPage);
    }
    mModified = hasMacros;
    if (mMacroPanel)
        mMacroPanel->UpdateToolbarEnablement();
}

std::int32_t ParamMappingMgr::SelectSource(std::uint32_t id, bool publish)
{
    const MappingSource* found = nullptr;
    if (id == kNoParamId)
    {
        mLastAssignedSource = -1;
    }
    else
    {
        std::uint32_t slot = 0;
        const bool validSlot = IsValidSlotOf(std::int32_t(id), slot);
        const auto it = validSlot ? mPages[slot].mSources.find(id) : mPages[0].mSources.end();
        // validSlot is tested first, so that slot is not used as an index, nor iterators of
        // different pages compared, for an id without a valid slot.
        if (!validSlot || it == mPages[slot].mSources.end())
        {
            mLastAssignedSource = -1;
        }
        else
        {
            found = &it->second;
            const ParameterDescriptor& descriptor = mController->GetParamDescriptor(id);
            std::int32_t destination = -1;
            // A source with several mappings has no single destination to select.
            if ((descriptor.mMappingRoles & kMappableRole) == 0 || found->mNbMapping > 1)
            {
                mLastAssignedSource = -1;
            }
            else if (descriptor.mMappingRoles & kAssignSelectionRole)
            {
                mLastAssignedSource = std::int32_t(id);
            }
            else if (GetMappedDestination(id, destination, 0))
            {
                mLastAssignedSource = destination;
            }
            else
            {
                // An unmapped source takes the first free candidate: one with both role bits, on
                // the current page and without a destination. The pair is mapped at once, so the
                // search ends there.
                for (const auto& [candidate, entry] : mPages[slot].mSources)
                {
                    const ParameterDescriptor& other = mController->GetParamDescriptor(candidate);
                    std::int32_t ignored = -1;
                    if ((other.mMappingRoles & (kMappableRole | kAssignSelectionRole)) ==
                            (kMappableRole | kAssignSelectionRole) &&
                        other.mapped_slot == std::int32_t(mCurrentPage) && !GetMappedDestination(candidate, ignored, 0))
                    {
                        mLastAssignedSource = std::int32_t(candidate);
                        SetMappedParameterModel(id, candidate, 0);
                        break;
                    }
                }
            }
        }
    }
    if (publish)
    {
        if (const auto target = mController->GetReservedInternalParamId(kCurrentMapAssignTarget, 0))
        {
            // What is published is the destination of the selected source, not the source itself;
            // -1 when it has none.
            std::int32_t published = -1;
            std::int32_t destination = -1;
            if (mLastAssignedSource != -1 && (!found || found->mNbMapping <= 1) &&
                GetMappedDestination(std::uint32_t(mLastAssignedSource), destination, 0))
                published = destination;
            // The id travels as a float, which holds whole numbers exactly up to 16777216.
            ParamValue value{float(published)};
            mController->SetParamValue(kOriginInternal, *target, value);
        }
    }
    return mLastAssignedSource;
}

void ParamMappingMgr::PublishAssignTarget(std::int32_t target)
{
    if (const auto id = mController->GetReservedInternalParamId(kCurrentMapAssignTarget, 0))
    {
        ParamValue value{float(target)};
        mController->SetParamValue(kOriginInternal, *id, value);
    }
}

// Only the parameter is written here; mAssignModeOn itself is set in OnParamChanged.
void ParamMappingMgr::SetAssignMode(bool on)
{
    if (const auto id = mController->GetReservedInternalParamId(kMapAssignModeOn, 0))
    {
        ParamValue value(on ? 1.0f : 0.0f);
        mController->SetParamValue(kOriginInternal, *id, value);
    }
    if (mMacroPanel)
        mMacroPanel->RepaintAddDestination();
}

void ParamMappingMgr::SetSplitPointMode(bool on)
{
    if (const auto id = mController->GetReservedInternalParamId(kSplitPointMode, 0))
    {
        ParamValue value(on ? 1.0f : 0.0f);
        mController->SetParamValue(kOriginInternal, *id, value);
    }
}

std::vector<ParamMappingMgr::PageMapping> ParamMappingMgr::CollectPageMappings() const
{
    std::vector<PageMapping> mappings;
    if (mCurrentSlot > 2)
        return mappings;
    for (const auto& [name, group] : mPages[mCurrentSlot].mGroups)
    {
        if (name == kMappedGroupName)
            continue;
        if (name == kHardwareGroupName)
        {
            std::uint32_t previous = kNoParamId;
            // Counts repeats of the same source in a row: sources 7, 7, 9 give 0, 1, 0. Empty
            // places do not count as repeats of each other.
            std::int32_t run = 0;
            for (const std::uint32_t source : group.mSourceIds)
            {
                if (source != kNoParamId && source == previous)
                    ++run;
                else
                    run = 0;
                previous = source;
                // A control without a target reads as -1, not as parameter 0: 0 is a real
                // parameter, and the readers of these entries take -1 alone for "none".
                std::int32_t target = -1;
                GetMirrorTarget(source, target);
                if (target == -1)
                {
                    mappings.push_back({std::int32_t(source), -1, -1, run});
                    continue;
                }
                std::int32_t second = -1;
                // One step further: when the control's target mirrors another parameter, that one
                // is kept as well, else second stays -1.
                GetMirrorTarget(std::uint32_t(target), second);
                mappings.push_back({std::int32_t(source), target, second, run});
            }
            continue;
        }
        for (std::size_t i = 0; i < group.mSourceIds.size(); ++i)
        {
            const std::int32_t mapped = MappingGroup::IdAt(group.mMappedParamIds, i);
            // The stored index is taken as it is, without the slot offset that OnParamChanged adds
            // for mDestinationIds.
            mappings.push_back({std::int32_t(group.mSourceIds[i]), mapped == -1 ? -1 : StoredIndexOf(mapped), -1,
                                std::int32_t(i)});
        }
    }
    return mappings;
}

} // namespace Norvane::WrapperLib
