// Macro names and selector labels, the direct edit of a mapped destination, the analysis of a loaded
// preset and the hardware's request for another part.
#include "Macros/ParamMappingMgr.h"
#include "Params/ParamChangeOrigin.h"

#include "CLog.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Norvane::WrapperLib {

namespace {

// Marks the parameters whose text is the name of a macro; OnMacroNameChanged ignores a change of
// any other.
constexpr std::uint64_t kMacroNameRole = 0x200;
constexpr std::int32_t kHardwareMappingChanged = 19;

// Data shorter than four bytes reads as -1, the same value as an empty mapping slot. The copy
// through memcpy avoids a misaligned read, and further bytes are ignored.
std::int32_t ReadInt32(const std::string& bytes)
{
    std::int32_t value = -1;
    if (bytes.size() >= sizeof(value))
        std::memcpy(&value, bytes.data(), sizeof(value));
    return value;
}

// The prefix of the parameter names of part `slot` in a preset of the preset-library host.
std::string PartPrefix(std::int32_t slot)
{
    // The third mapping of macro 1 is keyed "Macro1_Mapped3" for slot 0 and
    // "_Slot2_Macro1_Mapped3" for slot 2.
    return slot == 0 ? std::string() : "_Slot" + std::to_string(slot) + "_";
}

} // namespace

// Name parameters, macro names and macro ids are matched by position, so the three lists of a page
// must keep the same order. The new name is stored before the refreshes, because they read it from
// the page.
void ParamMappingMgr::OnMacroNameChanged(std::uint32_t id)
{
    const ParameterDescriptor& descriptor = mController->GetParamDescriptor(id);
    std::uint32_t slot = 0;
    if (!IsValidSlotOf(std::int32_t(id), slot))
        return;
    // While the flag is set, name changes are neither stored nor shown.
    if (mIgnorePageChanges || (descriptor.mMappingRoles & kMacroNameRole) == 0)
        return;
    MappingPage& page = mPages[slot];
    const auto it = std::find(page.mMacroNameParamIds.begin(), page.mMacroNameParamIds.end(), std::int32_t(id));
    if (it == page.mMacroNameParamIds.end())
        return;
    const std::size_t position = std::size_t(it - page.mMacroNameParamIds.begin());
    mModified = true;
    const ParamValue& value = mController->GetParamValue(id);
    const char* bytes = reinterpret_cast<const char*>(value.GetData());
    const std::size_t length = std::size_t(value.GetLength());
    const std::string name(bytes, std::find(bytes, bytes + length, '\0'));
    if (position < page.mMacroNames.size())
        page.mMacroNames[position] = name;
    if (position >= page.mMacroParamIds.size())
        return;
    const std::int32_t macro = page.mMacroParamIds[position];
    RefreshSourceLabel(std::uint32_t(macro), -1, -1);
    RefreshMappedParamName(std::uint32_t(macro));
    MappingList mappings;
    GetMappingsToDestination(macro, mappings);
    // Labels further up can show this name too: those of each source mapped to the macro, and that
    // of the first source mapped to such a source.
    for (const MappingEntry& entry : mappings)
    {
        RefreshSourceLabel(std::uint32_t(entry.mSourceId), macro, -1);
        const std::vector<std::uint32_t> sources = GetSourcesOfDestination(std::uint32_t(entry.mSourceId));
        if (!sources.empty())
            RefreshSourceLabel(sources.front(), entry.mSourceId, -1);
    }
}

// Destination -1 means that none is named, and the text then stays empty. A mapping index of -1
// addresses no particular slot. Sources that are unknown to their page or have no selectors are
// passed over.
void ParamMappingMgr::RefreshSourceLabel(std::uint32_t source, std::int32_t destination, std::int32_t mappingIndex)
{
    if (source == kNoParamId)
        return;
    std::uint32_t slot = 0;
    if (!IsValidSlotOf(std::int32_t(source), slot))
        return;
    MappingPage& page = mPages[slot];
    const auto sourceIt = page.mSources.find(source);
    if (sourceIt == page.mSources.end())
        return;
    const MappingSource sourceEntry = sourceIt->second;

    std::string text;
    std::string prefix;
    if (destination != -1)
    {
        std::uint32_t destSlot = 0;
        if (IsValidSlotOf(destination, destSlot))
        {
            if (sourceEntry.mFamily && destSlot < sourceEntry.mFamily->mSlotPrefixes.size())
                prefix = sourceEntry.mFamily->mSlotPrefixes[destSlot];
            GetParamDisplayName(std::uint32_t(destination), text, prefix);
        }
    }

    const auto selectors = page.mParamSelectors.find(source);
    if (selectors == page.mParamSelectors.end())
        return;
    const ParamId described = destination == -1 ? source : ParamId(destination);
    const ParameterDescriptor& describedDescriptor = mController->GetParamDescriptor(described);
    // Runs over a copy, so the loop stays valid if a selector's reaction changes the registered
    // list.
    for (ISourceLabelView* selector : std::vector<ISourceLabelView*>(selectors->second))
    {
        const std::int32_t selectorIndex = selector->GetMappingIndex();
        // A selector standing for a macro shows the macro's name; a refresh that names no
        // destination (the macro's name changed, a reload's last step) must not blank it.
        const bool standsForMacro = selectorIndex == -1 && sourceEntry.mNbMapping >= 2;
        // A selector for slot 2 takes the text when mapping 2 is refreshed. One with index -1
        // takes it for each refresh if the source has a single mapping. With several mappings and
        // no destination, the equal -1 indices do not count and the macro's name is shown.
        const bool showsOwnSlot = (selectorIndex == mappingIndex && !(standsForMacro && destination == -1)) ||
                                  (selectorIndex == -1 && sourceEntry.mNbMapping == 1);
        if (!showsOwnSlot)
        {
            if (standsForMacro)
            {
                // The name comes from the page of the current slot. If the macro is not listed
                // there or is unnamed, the descriptor's display name stands in.
                const MappingPage& current = mPages.at(mCurrentSlot);
                std::string macroName;
                const auto macroIt = std::find(current.mMacroParamIds.begin(), current.mMacroParamIds.end(),
                                               std::int32_t(source));
                if (macroIt != current.mMacroParamIds.end())
                {
                    const std::size_t position = std::size_t(macroIt - current.mMacroParamIds.begin());
                    if (position < current.mMacroNames.size())
                        macroName = current.mMacroNames[position];
                }
                if (macroName.empty())
                    macroName = mController->GetParamDescriptor(source).display_name;
                selector->SetLabel(macroName, false);
            }
        }
        else
        {
            const bool withPrefix = selector->ShowsPrefix();
            const std::string shown = withPrefix ? (text.empty() ? std::string() : prefix + text) : text;
            selector->SetLabel(shown, withPrefix);
            // An empty text marks the selector as undefined, so unmapping a slot also resets its
            // state.
            selector->SetParamDefined(!shown.empty());
        }
        if (describedDescriptor.nb_mapping >= 2)
            NotifySourceAssigned(*selector, describedDescriptor);
    }
}

// The flag passed in stays set after the call. With true, the calls to OnMacroNameChanged at the
// end return without effect, so only the mapping labels are refreshed.
void ParamMappingMgr::RefreshAllSourceLabels(bool ignorePageChanges)
{
    mIgnorePageChanges = ignorePageChanges;
    for (const PageMapping& mapping : CollectPageMappings())
        RefreshSourceLabel(std::uint32_t(mapping.mSource), mapping.mDestination, mapping.mIndex);
    if (mCurrentPage > 2)
        return;
    // The list is copied before the handlers run, which keeps the loop independent of changes to
    // the page.
    for (const std::int32_t id : std::vector<std::int32_t>(mPages[mCurrentPage].mMacroNameParamIds))
        OnMacroNameChanged(std::uint32_t(id));
}

// Splits the destination's value into a base and what its mappings add, and spreads the result.
// Base values, mirrors and macro ranges are updated for every origin; the later steps run only for
// origins that ask for them.
void ParamMappingMgr::DispatchDestinationChange(std::uint32_t origin, std::int32_t destination, const ParamValue& value)
{
    if (destination == -1)
        return;
    mModified = true;
    MappingList mappings;
    GetMappingsToDestination(destination, mappings);
    float sum = 0.0f;
    for (const MappingEntry& entry : mappings)
        sum += ComputeMappingContribution(entry, destination);
    const float v = value.GetFloat();
    // A value of 0.8 with contributions of 0.3 leaves a base of 0.5. A value of 0.2 leaves -0.1:
    // mirrors receive the clamped 0, while the stored base and the macro ranges get the exact
    // -0.1.
    const float base = v - sum;
    const float clamped = std::min(std::max(base, 0.0f), 1.0f);
    SetBaseValue(destination, mBaseValues, base);
    PublishBaseValues();
    SyncMirrorsOfDestination(mappings, destination, ParamValue(clamped), value);
    RebaseMacroRanges(mappings, destination, base, value);

    // In normal running, a destination that the current page does not listen to needs no more than
    // the bookkeeping above. During a load, a reload or a block this filter is off.
    if (!mReloadBlocked && !mLoadingMappings && !mReloading && mCurrentPage <= 2 &&
        !mPages[mCurrentPage].mListenedIds.contains(destination))
        return;
    // The test relies on the numeric order of the origins; a new one placed between these two
    // would be treated as silent as well.
    if (mappings.empty() || (origin >= kOriginSilent && origin <= kOriginSingleGesture))
        return;
    for (const MappingEntry& entry : mappings)
        if (entry.IsMirrorMapping())
            WriteParamFloat(kOriginMacro, entry.mSourceId, clamped);
    // Lower origins stop after the mirrors. This is why the editor's edits pass
    // kOriginMacroRecorded when the destination itself has to be written again.
    if (origin < kOriginMacroRecorded)
        return;
    const ParameterDescriptor& descriptor = mController->GetParamDescriptor(ParamId(destination));
    const bool discreteWithNames =
        descriptor.mDiscrete && descriptor.mItemList && !descriptor.mItemList->mTexts.empty();
    for (const MappingEntry& entry : mappings)
    {
        if (entry.mSourceId == -1 || entry.mAmountId == -1)
            continue;
        // The slot follows from the id once the internal bit is removed. Sources of slot 0 are
        // skipped, so only those of the two parts lead to a write.
        const std::uint32_t sourceSlot = (std::uint32_t(entry.mSourceId) & ~kInternalParamBit) / kParamIdsPerSlot;
        if (sourceSlot != 1 && sourceSlot != 2)
            continue;
        // For a discrete parameter with item texts the curve is reset before the value is written:
        // the first two points go to 0 and the last active point to one over the number of X
        // points, 0.25 for four. The emptiness test also keeps that division from hitting zero.
        if (discreteWithNames)
        {
            const MappingCurve& curve = entry.mCurve;
            if (!curve.mXPointIds.empty())
                WriteParamFloatAnyThread(kOriginMacroSilent, curve.mXPointIds[0], 0.0f);
            if (!curve.mYPointIds.empty())
                WriteParamFloatAnyThread(kOriginMacroSilent, curve.mYPointIds[0], 0.0f);
            if (curve.mXPointIds.size() > 1)
                WriteParamFloatAnyThread(kOriginMacroSilent, curve.mXPointIds[1], 0.0f);
            if (curve.mYPointIds.size() > 1)
                WriteParamFloatAnyThread(kOriginMacroSilent, curve.mYPointIds[1], 0.0f);
            if (!curve.mXPointIds.empty())
                WriteParamFloatAnyThread(kOriginMacroSilent, curve.mLastActivePointId,
                                         1.0f / float(curve.mXPointIds.size()));
        }
        ParamValue copy = value;
        mController->SetParamValue(kOriginMacro, ParamId(destination), copy);
    }
}

// Results are set in stages, and later stages override earlier ones, so the order of the blocks
// matters. inOutHasMacros is only ever raised and thus gathers over several calls; the other
// outputs are overwritten each time.
void ParamMappingMgr::AnalysePresetForSlot(const MappingPresetView& preset, std::int32_t partIndex, std::int32_t slot,
                                           bool& outDefaultMappings, bool& outDefaultMacros, bool& inOutHasMacros,
                                           bool& outDefaultOddMappings)
{
    const std::string prefix = PartPrefix(slot);
    bool macroContent = false;
    // One macro value above zero or one mapped slot is enough, and the search then ends. Missing
    // keys count as empty.
    for (int n = 1; n <= 4 && !macroContent; ++n)
    {
        const auto macro = preset.mFloatValues.find(prefix + "__Macro" + std::to_string(n));
        if (macro != preset.mFloatValues.end() && macro->second > 0.0f)
        {
            macroContent = true;
            break;
        }
        for (int j = 1; j <= 32; ++j)
        {
            const auto mapped =
                preset.mDataValues.find(prefix + "Macro" + std::to_string(n) + "_Mapped" + std::to_string(j));
            if (mapped != preset.mDataValues.end() && ReadInt32(mapped->second) != -1)
            {
                macroContent = true;
                break;
            }
        }
    }
    if (macroContent)
        inOutHasMacros = true;
    outDefaultMacros = !macroContent;

    bool hardwareMapped = false;
    // A negative slot must not reach the cast, where it would become a huge index.
    if (slot >= 0)
        if (const auto changed = mController->GetReservedVstParamId(kHardwareMappingChanged, std::uint32_t(slot)))
            hardwareMapped = mController->GetParamValue(*changed).GetFloat() > 0.0f;
    bool hardwareContent = false;
    // Only the two parts are searched for hardware mappings, so for slot 0 hardwareContent stays
    // false.
    if (slot == 1 || slot == 2)
        for (int i = 0; i <= 19 && !hardwareContent; ++i)
        {
            const auto mapped = preset.mDataValues.find(prefix + std::string(kHardwareGroupName) + std::to_string(i));
            hardwareContent = mapped != preset.mDataValues.end() && ReadInt32(mapped->second) != -1;
        }

    outDefaultMappings = !hardwareContent;
    outDefaultOddMappings = false;
    if (hardwareMapped)
        outDefaultMappings = false;
    const bool plain = !preset.mIsFactory && preset.mPlaylist == 0 && preset.mFirstVersion.empty();
    // Can undo the line before: for a plain preset that does not come from a saved state, a raised
    // change flag first gives false and then true again.
    if (!preset.mFromState && (!hardwareMapped || plain))
        outDefaultMappings = true;
    if (!preset.mIsFactory && !preset.mFromState)
        outDefaultOddMappings = true;

    // With a mode set, the choice depends on the part being loaded: for part 1, slot 1 keeps the
    // results so far and slot 2 has both cleared. Part 0 keeps them for every slot.
    if (preset.mMode != 0)
    {
        if (partIndex == 0)
            return;
        if (slot == 0)
        {
            if (!preset.mPartFlagA && !preset.mPartFlagB)
            {
                outDefaultMappings = false;
                outDefaultMacros = false;
            }
            return;
        }
        if (slot != partIndex)
        {
            outDefaultMappings = false;
            outDefaultMacros = false;
        }
        return;
    }
    // Only a preset without macro or hardware content and without a first version gets past these
    // two tests and loses its default macros.
    if (macroContent || hardwareContent || (preset.mIsFactory && !preset.mFromState && preset.mPlaylist <= 0))
        return;
    if (!preset.mFirstVersion.empty())
        return;
    outDefaultMacros = false;
}

// The browser may refuse the change, and the pending flag is up while it decides. True is returned
// only if the change was allowed and the controller's write of the tab parameter reported success.
bool ParamMappingMgr::SelectSlotFromHardware(std::uint32_t currentPage, std::uint32_t requestedPage)
{
    const auto tab = mController->GetReservedInternalParamId(kMapControllerTab, 0);
    if (!tab)
        return false;
    mHardwareSelectionPending = true;
    if (!mPresetManager)
    {
        mHardwareSelectionPending = false;
        return false;
    }
    IMappingBrowserController& browser = RequireBrowserController();
    const bool allowed = browser.AllowHardwarePageChange(currentPage, requestedPage);
    mHardwareSelectionPending = false;
    if (!allowed)
        return false;
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Info, "Process hw event to select slot - idx = ", requestedPage);
    // Three pages share the range of the tab parameter: page 0 is 0, page 1 is 0.5 and page 2 is
    // 1.
    ParamValue page(float(requestedPage) * 0.5f);
    return mController->SetParamValue(kOriginInternal, *tab, page);
}

// Returns true if the button was already held and false if it has just been added, so a repeated
// press leaves a single entry.
bool ParamMappingMgr::AddHeldButton(std::int32_t id)
{
    if (std::find(mHeldButtons.begin(), mHeldButtons.end(), id) != mHeldButtons.end())
        return true;
    mHeldButtons.push_back(id);
    return false;
}

// Throws rather than returning null, both without a preset manager and when the manager has no
// browser controller yet. Callers that can do without one must test first, as
// SelectSlotFromHardware does for the manager.
IMappingBrowserController& ParamMappingMgr::RequireBrowserController()
{
    IMappingBrowserController* browser = mPresetManager ? mPresetManager->GetPresetBrowserController() : nullptr;
    if (!browser)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *browser;
}

} // namespace Norvane::WrapperLib
