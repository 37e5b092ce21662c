#include "Macros/MacroHosting.h"

#include "Macros/MacroEditGesture.h"
#include "Macros/MappingRecords.h"
#include "Macros/ParamMappingMgr.h"
#include "NorvaneProcessor/DescriptorRoles.h"
#include "Params/ParamChangeOrigin.h"
#include "Preset/UndoTransactionScope.h"

#include "CLog.h"
#include "CSingleton.h"

#include <cstddef>
#include <exception>
#include <optional>

namespace Norvane::WrapperLib {

namespace {

// Mapping roles of a descriptor, as the hand-over and the host edits read them.
constexpr std::uint64_t kHostingMappableRole = 0x1;
constexpr std::uint64_t kHostingRangeRoles = 0x198;
constexpr std::uint64_t kHostingOffsetRole = 0x20;
constexpr std::uint64_t kHostingDestValueRole = 0x40;
constexpr std::uint64_t kHostingMacroNameRole = 0x200;
constexpr std::uint64_t kHostingCurveOrBoundRoles = 0x10 | 0x80 | 0x100;
// The reserved state parameter of slot 0 that switches macro-assign mode, by its index.
constexpr std::int32_t kMacroHostingAssignModeState = 12;

} // namespace

MacroHosting::MacroHosting(IMacroSite& site, const InstrumentParamDescProxy* descriptors)
    : mSite(site)
    , mManager(std::make_unique<ParamMappingMgr>(site.MappingController(), descriptors))
    , mAudioMappings(mManager.get())
{
}

MacroHosting::~MacroHosting() = default;

bool MacroHosting::Initialize(InstrumentId instrument)
{
    // The site answers for the preset manager, also before the instrument has one.
    if (!mManager->Initialize(&mSite.MappingPresets(), instrument))
        return false;
    mManager->InitializeSlot(0, static_cast<std::int32_t>(instrument), static_cast<std::int32_t>(instrument));
    mManager->SwapStagedPage(0);
    return true;
}

void MacroHosting::BuildPartPages(std::uint32_t slot)
{
    // Before initialize the manager knows no mapping families, so it has nothing to build with.
    if (slot == 0 || slot >= ParamMappingMgr::kSlotCount || mManager->mPresetManager == nullptr)
        return;
    const auto instrument = static_cast<std::int32_t>(mSite.GetLiveSlotInstrument(slot));
    // The build makes the part the manager's current slot, the page the main macros drive; the
    // page being edited stays the one it was (a load's reload of the mappings chooses it anew).
    const std::uint32_t edited = mManager->mCurrentSlot;
    try
    {
        mManager->InitializeSlot(slot, instrument, instrument);
    }
    catch (const std::exception& e)
    {
        CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error, "The macros of part ", slot,
                                            " could not be set up: ", e.what());
    }
    mManager->mCurrentSlot = edited;
    // Even a page left half built goes live: the listeners it registered are then forgotten with
    // it when the part's instrument changes again.
    mManager->SwapStagedPage(slot);
}

void MacroHosting::EnableMappings()
{
    const auto load = [this] {
        mManager->mMappingsEnabled = true;
        mMappingLoad = true;
        struct Done
        {
            bool& flag;
            ~Done() { flag = false; }
        } done{mMappingLoad};
        mManager->ReloadMappings(0);
    };
    // The load writes ranges and curves the way the message thread does, part of them posted to it:
    // run on the host's thread, those posted writes and the listeners they wake would interleave
    // with the rest of the load. On the message thread, after what initialize posted so far, the
    // load runs in one go.
    mSite.RunOnMessageThreadAndWait(load);
}

void MacroHosting::Detach()
{
    // The audio side stops asking first: the engine is gone by now, but nothing may read the
    // manager's tables while they are emptied.
    mAudioMappings = nullptr;
    mManager->Detach();
}

void MacroHosting::ReloadMappings(std::uint32_t slot)
{
    // The values under the mappings changed wholesale: the audio thread rebuilds its caches even
    // when the reload itself stores no destination.
    mManager->mCachesDirty.exchange(true);
    mManager->ReloadMappings(slot);
}

bool MacroHosting::IsMacroRangeEnd(std::uint32_t slot, const std::string& name) const
{
    const ParameterDescriptor* descriptor = mSite.FindParamDescriptor(slot, name);
    return descriptor != nullptr && DescriptorRoles::IsMappingRangeEnd(*descriptor);
}

bool MacroHosting::RepairMacroRanges(std::uint32_t page, std::uint64_t macroIndex)
{
    return mManager->RepairMacroRanges(page, macroIndex);
}

bool MacroHosting::ResetMacroRanges(std::uint32_t page, const std::vector<std::uint32_t>& rangeEnds)
{
    if (rangeEnds.empty() || page > 2)
        return false;
    bool repaired = false;
    const std::size_t macros = mManager->mPages[page].mMacroParamIds.size();
    for (std::uint64_t macro = 0; macro < macros; ++macro)
        repaired = mManager->RepairMacroRanges(page, macro, rangeEnds) || repaired;
    return repaired;
}

bool MacroHosting::GenerateSlotMacros(std::uint32_t slot, std::uint64_t macroIndex, bool single)
{
    mManager->mCachesDirty.exchange(true);
    return mManager->GenerateMacros(static_cast<std::int32_t>(slot), macroIndex, single);
}

bool MacroHosting::ReloadSlotMappings(std::uint32_t slot, std::uint64_t macroIndex, bool single)
{
    // A part slot without an instrument has nothing to rebuild.
    if (slot >= ParamMappingMgr::kSlotCount ||
        (slot != 0 && mSite.MappingController().GetSlotInstrumentId(slot) == 0))
        return true;
    if (!single)
    {
        ReloadMappings(slot);
        return true;
    }
    mManager->mCachesDirty.exchange(true);
    mManager->LoadCurrentSlot({.mOrigin = static_cast<std::int32_t>(kOriginInternal), .mMacroIndex = macroIndex}, slot);
    return true;
}

void MacroHosting::HandParamChange(std::uint32_t origin, ParamId id, const ParamValue& value,
                                   const ParameterDescriptor& d)
{
    const std::uint64_t roles = d.mMappingRoles & kMappingRoleMask;
    if (roles == 0)
        return;
    // The manager's own writes and silent writes come back here; they are not edits.
    if (origin == kOriginSilent || origin == kOriginSilentAction || origin == kOriginMidiTakeover ||
        origin == kOriginMacroSilent || origin == kOriginMacro)
        return;
    ParamMappingMgr& macros = *mManager;
    const auto signedOrigin = static_cast<std::int32_t>(origin);

    if ((roles & kHostingMappableRole) != 0)
    {
        if (d.nb_mapping == 1)
            macros.ForwardMirroredValue(signedOrigin, id, value);
        else
            macros.ApplySourceValue(id, value);
    }
    if ((roles & kHostingRangeRoles) != 0)
        macros.OnMappingRangeChanged(signedOrigin, id, value);
    if ((roles & (kHostingOffsetRole | kHostingDestValueRole)) != 0)
    {
        std::int32_t destination = -1;
        const std::uint64_t index = d.mapping_index < 0 ? 0 : static_cast<std::uint64_t>(d.mapping_index);
        if (macros.GetMappedDestinationByName(d.mappable_param, destination, index, 0))
        {
            if ((roles & kHostingOffsetRole) != 0)
                macros.SetDestinationBaseValue(signedOrigin, destination, value);
            if ((roles & kHostingDestValueRole) != 0)
            {
                ParamValue copy(value);
                mSite.MappingController().SetParamValue(signedOrigin, static_cast<ParamId>(destination), copy);
            }
        }
    }
    if ((roles & kHostingMacroNameRole) != 0)
        macros.OnMacroNameChanged(id);
}

ParamId MacroHosting::GetHostEditParamId(const ParameterDescriptor& d, ParamId id) const
{
    const ParamMappingMgr& macros = *mManager;
    std::optional<ParamId> candidate;
    ParamId tested = id;

    // A destination the macros drive stands for itself: the musician's turn of it is its own edit.
    // A mirrored control stands for its target.
    if ((d.mMappingRoles & kHostingMappableRole) != 0 && d.mapped_slot == -1 && d.nb_mapping == 1)
    {
        std::int32_t target = -1;
        if (macros.GetMirrorTarget(id, target))
            candidate = static_cast<ParamId>(target);
    }
    // A curve point or a bound of a mapping slot stands for the slot's destination.
    if ((d.mMappingRoles & kHostingCurveOrBoundRoles) != 0)
    {
        const std::int32_t slotA = (id & ~kInternalParamBit) >= kParamIdsPerSlot ? 1 : 0;
        std::uint32_t source = 0;
        bool found = false;
        for (std::size_t page = 0; page < ParamMappingMgr::kSlotCount && !found; ++page)
            found = macros.FindSourceByParamName(macros.mPages[page], d.mappable_param, slotA,
                                                 static_cast<std::int32_t>(macros.mCurrentSlot), source);
        std::int32_t destination = -1;
        const std::uint64_t index = d.mapping_index < 0 ? 0 : static_cast<std::uint64_t>(d.mapping_index);
        if (!found || !macros.GetMappedDestination(source, destination, index))
            destination = -1;
        tested = static_cast<ParamId>(destination);
        candidate = tested;
    }
    // A destination of a part slot stands for the last mirrored control that drives it.
    if (tested == kNoParamId || (tested & ~kInternalParamBit) >= kParamIdsPerSlot)
    {
        ParamMappingMgr::MappingList mappings;
        macros.GetMappingsToDestination(static_cast<std::int32_t>(tested), mappings);
        for (const MappingEntry& entry : mappings)
            if (entry.mSourceId != -1 && entry.mAmountId == -1)
                candidate = static_cast<ParamId>(entry.mSourceId);
    }
    return candidate.value_or(tested);
}

bool MacroHosting::IsManagerLoadingMappings() const
{
    return mManager->mLoadingMappings;
}

std::uint32_t MacroHosting::GetCurrentPage() const
{
    return mManager->mCurrentPage;
}

void MacroHosting::StopIgnoringPageChanges()
{
    mManager->mIgnorePageChanges = false;
}

bool MacroHosting::IsAssignModeOn() const
{
    const ParamValue* value = mSite.GetReservedStateValue(kMacroHostingAssignModeState, 0);
    return value != nullptr && value->GetFloat() > 0.0f && value->IsFloat();
}

bool MacroHosting::TakesAsDestination(ParamId id) const
{
    const ParameterDescriptor* descriptor = mSite.GetParamDescriptorById(id);
    return descriptor != nullptr && !IsInternalParamId(id) && descriptor->HasFlag(ParamFlags::MidiAssignable) &&
           descriptor->nb_mapping <= 1 && (descriptor->mMappingRoles & kMappingRoleMask) == 0;
}

void MacroHosting::AssignClickedToMacros(ParamId id, const ParameterDescriptor& descriptor)
{
    ParamMappingMgr& macros = *mManager;
    IMappingController& controller = mSite.MappingController();
    if (IsInternalParamId(id) || descriptor.nb_mapping > 1)
        return;
    const std::int32_t selected = macros.mLastAssignedSource;
    const bool toMacro = selected == -1 || controller.GetParamDescriptor(ParamId(selected)).nb_mapping >= 2 ||
                         macros.IsMirrorOfMacro(std::uint32_t(selected));
    // A knob's press opened a gesture of its own parameter: it is closed now, while the host still
    // knows it by that parameter (once mapped, its end would be sent as the macro's). The
    // assignment is a gesture of the macro, or of the mirrored control.
    const ParamId pressed = GetHostEditParamId(descriptor, id);
    if (mSite.IsUnderHostEdit(pressed))
        mSite.CloseHostGesture(pressed);
    ParamId gestureId = kNoParamId;
    MappingGroup edited;
    if (!toMacro)
        gestureId = ParamId(selected);
    else if (macros.GetEditedMacroGroupOfCurrentPage(edited) && !edited.mSourceIds.empty())
        gestureId = edited.mSourceIds.front();
    const JuceNorvaneLib::UndoTransactionScope step(mSite.GetUndoSystem(), {"Assign " + descriptor.display_name, false});
    // Inside a gesture still open (another widget's), the assignment opens none of its own.
    const MacroEditGesture gesture(controller, controller.GetEditedParamId() == -1 ? gestureId : kNoParamId);
    if (toMacro)
    {
        macros.AssignToEditedMacro(id);
        return;
    }
    macros.AssignSelectedSource(id);
    macros.SetAssignMode(false);
}

} // namespace Norvane::WrapperLib
