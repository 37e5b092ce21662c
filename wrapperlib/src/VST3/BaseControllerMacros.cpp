// The macro manager inside the plug-in object: its life cycle, the hand-over of parameter changes
// by mapping role, the host parameter that stands for a mapped one in edit gestures, and the
// bridge through which the manager reaches the object.

#include "VST3/BaseController.h"
#include "MidiMapping/MidiMapping.h"

#include "NorvaneProcessor/DescriptorRoles.h"

#include "Macros/MacroEditGesture.h"
#include "Macros/ParamMappingMgr.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetManager.h"
#include "Preset/UndoTransactionScope.h"
#include "VST3/MacroControllerBridge.h"
#include "HostValues/ParameterUndoableChange.h"

#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace Norvane::WrapperLib {

namespace {

// Mapping roles of a descriptor.
constexpr std::uint64_t kMappableRole = 0x1;
constexpr std::uint64_t kRangeRoles = 0x198;
constexpr std::uint64_t kOffsetRole = 0x20;
constexpr std::uint64_t kDestValueRole = 0x40;
constexpr std::uint64_t kMacroNameRole = 0x200;
constexpr std::uint64_t kCurveOrBoundRoles = 0x10 | 0x80 | 0x100;

} // namespace

void BaseController::AssignClickedToMacros(ParamId id, const ParameterDescriptor& descriptor)
{
    ParamMappingMgr& macros = *mParamMappingMgr;
    if (IsInternalParamId(id) || descriptor.nb_mapping > 1)
        return;
    const std::int32_t selected = macros.mLastAssignedSource;
    const bool toMacro = selected == -1 || mParams.DescriptorOf(ParamId(selected)).nb_mapping >= 2 ||
                         macros.IsMirrorOfMacro(std::uint32_t(selected));
    // A knob's press opened a gesture of its own parameter: it is closed now, while the host still
    // knows it by that parameter (once mapped, its end would be sent as the macro's). The
    // assignment is a gesture of the macro, or of the mirrored control.
    const ParamId pressed = GetHostEditParamId(descriptor, id);
    if (mChanges.IsUnderEdit(pressed))
        mChanges.CloseHostGesture(pressed);
    ParamId gestureId = kNoParamId;
    MappingGroup edited;
    if (!toMacro)
        gestureId = ParamId(selected);
    else if (macros.GetEditedMacroGroupOfCurrentPage(edited) && !edited.mSourceIds.empty())
        gestureId = edited.mSourceIds.front();
    const JuceNorvaneLib::UndoTransactionScope step(&mHistory.GetUndo(), {"Assign " + descriptor.display_name, false});
    // Inside a gesture still open (another widget's), the assignment opens none of its own.
    const MacroEditGesture gesture(*mMacroBridge, mChanges.GetEditedParamId() == kNoParamId ? gestureId : kNoParamId);
    if (toMacro)
    {
        macros.AssignToEditedMacro(id);
        return;
    }
    macros.AssignSelectedSource(id);
    macros.SetAssignMode(false);
}

bool BaseController::InitializeMacroManager(InstrumentId instrument)
{
    // The bridge answers for the preset manager, also before the object has one.
    if (!mParamMappingMgr->Initialize(mMacroBridge.get(), instrument))
        return false;
    mParamMappingMgr->InitializeSlot(0, static_cast<std::int32_t>(instrument), static_cast<std::int32_t>(instrument));
    mParamMappingMgr->SwapStagedPage(0);
    return true;
}

void BaseController::BuildPartMacroPages(std::uint32_t slot)
{
    // Before initialize the manager knows no mapping families, so it has nothing to build with.
    if (slot == 0 || slot >= kSlotCount || mParamMappingMgr->mPresetManager == nullptr)
        return;
    const auto instrument = static_cast<std::int32_t>(mParams.Live().mSlots[slot].mInstrumentId);
    // The build makes the part the manager's current slot, the page the main macros drive; the
    // page being edited stays the one it was (a load's reload of the mappings chooses it anew).
    const std::uint32_t edited = mParamMappingMgr->mCurrentSlot;
    try
    {
        mParamMappingMgr->InitializeSlot(slot, instrument, instrument);
    }
    catch (const std::exception& e)
    {
        CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error, "The macros of part ", slot,
                                            " could not be set up: ", e.what());
    }
    mParamMappingMgr->mCurrentSlot = edited;
    // Even a page left half built goes live: the listeners it registered are then forgotten with
    // it when the part's instrument changes again.
    mParamMappingMgr->SwapStagedPage(slot);
}

void BaseController::EnableMacroMappings()
{
    const auto load = [this] {
        mParamMappingMgr->mMappingsEnabled = true;
        mMappingLoad = true;
        struct Done
        {
            bool& flag;
            ~Done() { flag = false; }
        } done{mMappingLoad};
        mParamMappingMgr->ReloadMappings(0);
    };
    // The load writes ranges and curves the way the message thread does, part of them posted to it:
    // run on the host's thread, those posted writes and the listeners they wake would interleave
    // with the rest of the load. On the message thread, after what initialize posted so far, the
    // load runs in one go.
    if (mPresetManager)
        mPresetManager->RunOnMessageThreadAndWait(load);
    else
        load();
}

void BaseController::DetachMacroManager()
{
    // The audio side stops asking first: the engine is gone by now, but nothing may read the
    // manager's tables while they are emptied.
    mMacroMappings = nullptr;
    mParamMappingMgr->Detach();
}

void BaseController::ReloadMappings(std::uint32_t slot)
{
    // The values under the mappings changed wholesale: the audio thread rebuilds its caches even
    // when the reload itself stores no destination.
    mParamMappingMgr->mCachesDirty.exchange(true);
    mParamMappingMgr->ReloadMappings(slot);
}

bool BaseController::IsMacroRangeEnd(std::uint32_t slot, const std::string& name) const
{
    const std::optional<ParamId> id = mParams.FindParamId(slot, name);
    const ParameterDescriptor* descriptor = id ? mParams.GetParamDescriptorById(*id) : nullptr;
    return descriptor != nullptr && DescriptorRoles::IsMappingRangeEnd(*descriptor);
}

bool BaseController::RepairMacroRanges(std::uint32_t page, std::uint64_t macroIndex)
{
    return mParamMappingMgr->RepairMacroRanges(page, macroIndex);
}

bool BaseController::ResetMacroRanges(std::uint32_t page, const std::vector<std::uint32_t>& rangeEnds)
{
    if (rangeEnds.empty() || page > 2)
        return false;
    bool repaired = false;
    const std::size_t macros = mParamMappingMgr->mPages[page].mMacroParamIds.size();
    for (std::uint64_t macro = 0; macro < macros; ++macro)
        repaired = mParamMappingMgr->RepairMacroRanges(page, macro, rangeEnds) || repaired;
    return repaired;
}

bool BaseController::GenerateSlotMacros(std::uint32_t slot, std::uint64_t macroIndex, bool single)
{
    mParamMappingMgr->mCachesDirty.exchange(true);
    return mParamMappingMgr->GenerateMacros(static_cast<std::int32_t>(slot), macroIndex, single);
}

bool BaseController::ReloadSlotMappings(std::uint32_t slot, std::uint64_t macroIndex, bool single)
{
    // A part slot without an instrument has nothing to rebuild.
    if (slot >= kSlotCount || (slot != 0 && mParams.GetSlotInstrument(slot) == 0))
        return true;
    if (!single)
    {
        ReloadMappings(slot);
        return true;
    }
    mParamMappingMgr->mCachesDirty.exchange(true);
    mParamMappingMgr->LoadCurrentSlot({.mOrigin = static_cast<std::int32_t>(kOriginInternal), .mMacroIndex = macroIndex}, slot);
    return true;
}

void BaseController::HandParamChangeToMacros(std::uint32_t origin, ParamId id, const ParamValue& value,
                                             const ParameterDescriptor& d)
{
    const std::uint64_t roles = d.mMappingRoles & kMappingRoleMask;
    if (roles == 0)
        return;
    // The manager's own writes and silent writes come back here; they are not edits.
    if (origin == kOriginSilent || origin == kOriginSilentAction || origin == kOriginMidiTakeover ||
        origin == kOriginMacroSilent || origin == kOriginMacro)
        return;
    ParamMappingMgr& macros = *mParamMappingMgr;
    const auto signedOrigin = static_cast<std::int32_t>(origin);

    if ((roles & kMappableRole) != 0)
    {
        if (d.nb_mapping == 1)
            macros.ForwardMirroredValue(signedOrigin, id, value);
        else
            macros.ApplySourceValue(id, value);
    }
    if ((roles & kRangeRoles) != 0)
        macros.OnMappingRangeChanged(signedOrigin, id, value);
    if ((roles & (kOffsetRole | kDestValueRole)) != 0)
    {
        std::int32_t destination = -1;
        const std::uint64_t index = d.mapping_index < 0 ? 0 : static_cast<std::uint64_t>(d.mapping_index);
        if (macros.GetMappedDestinationByName(d.mappable_param, destination, index, 0))
        {
            if ((roles & kOffsetRole) != 0)
                macros.SetDestinationBaseValue(signedOrigin, destination, value);
            if ((roles & kDestValueRole) != 0)
            {
                ParamValue copy(value);
                mChanges.SetParamValue(origin, static_cast<ParamId>(destination), copy);
            }
        }
    }
    if ((roles & kMacroNameRole) != 0)
        macros.OnMacroNameChanged(id);
}

ParamId BaseController::GetHostEditParamId(const ParameterDescriptor& d, ParamId id) const
{
    const ParamMappingMgr& macros = *mParamMappingMgr;
    std::optional<ParamId> candidate;
    ParamId tested = id;

    // A destination the macros drive stands for itself: the musician's turn of it is its own edit.
    // A mirrored control stands for its target.
    if ((d.mMappingRoles & kMappableRole) != 0 && d.mapped_slot == -1 && d.nb_mapping == 1)
    {
        std::int32_t target = -1;
        if (macros.GetMirrorTarget(id, target))
            candidate = static_cast<ParamId>(target);
    }
    // A curve point or a bound of a mapping slot stands for the slot's destination.
    if ((d.mMappingRoles & kCurveOrBoundRoles) != 0)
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

// ---- The bridge

std::uint32_t MacroControllerBridge::GetSlotCount() const
{
    return BaseController::kSlotCount;
}

InstrumentId MacroControllerBridge::GetSlotInstrumentId(std::uint32_t slot) const
{
    return mOwner.Params().GetSlotInstrument(slot);
}

const ParameterDescriptor& MacroControllerBridge::GetParamDescriptor(ParamId id) const
{
    return mOwner.Params().DescriptorOf(id);
}

const ParamValue& MacroControllerBridge::GetParamValue(ParamId id) const
{
    const BaseParameter* parameter = mOwner.Params().FindParamInterface(id);
    if (parameter == nullptr)
        throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
    return parameter->GetValue();
}

bool MacroControllerBridge::HasParam(ParamId id) const
{
    return id != kNoParamId && mOwner.Params().FindParamInterface(id) != nullptr;
}

float MacroControllerBridge::GetParamFloatValue(ParamId id) const
{
    const BaseParameter* parameter = id != kNoParamId ? mOwner.Params().FindParamInterface(id) : nullptr;
    // GetFloat logs the data case and reads it as 0.
    return parameter != nullptr ? parameter->GetValue().GetFloat() : 0.0f;
}

float MacroControllerBridge::ReadParamFloatFromAnyThread(ParamId id) const
{
    // The live set only, as the engine hosting reads it: the lookup indexes fixed arrays, and the
    // value is the parameter's atomic copy, since the message thread may be storing a new one.
    const BaseParameter* parameter = id != kNoParamId ? mOwner.Params().FindParamInterface(id, 0) : nullptr;
    return parameter != nullptr ? parameter->ReadFloatFromAnyThread() : 0.0f;
}

std::uint32_t MacroControllerBridge::GetParamValueCount(ParamId id) const
{
    const BaseParameter* parameter = id != kNoParamId ? mOwner.Params().FindParamInterface(id) : nullptr;
    return parameter != nullptr ? parameter->GetValueCount() : 0;
}

bool MacroControllerBridge::IsParamDiscrete(ParamId id) const
{
    return GetParamDescriptor(id).mDiscrete;
}

bool MacroControllerBridge::SetParamValue(std::int32_t origin, ParamId id, ParamValue& value)
{
    return mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(origin), id, value);
}

bool MacroControllerBridge::SetParamValueFromAnyThread(std::int32_t origin, ParamId id, ParamValue& value)
{
    return mOwner.mChanges.SetParamValueFromAnyThread(static_cast<std::uint32_t>(origin), id, value);
}

void MacroControllerBridge::SetParamName(ParamId id, const std::string& name)
{
    mOwner.SetParamName(id, name);
}

void MacroControllerBridge::BeginEdit(std::int32_t origin, ParamId id)
{
    mOwner.BeginEdit(origin, id);
}

void MacroControllerBridge::EndEdit(std::int32_t origin, ParamId id)
{
    mOwner.EndEdit(origin, id);
}

std::int32_t MacroControllerBridge::GetEditedParamId() const
{
    const ParamId edited = mOwner.mChanges.GetEditedParamId();
    return edited == kNoParamId ? -1 : static_cast<std::int32_t>(edited);
}

void MacroControllerBridge::AddParamListener(ParamId id, IParamListener& listener)
{
    mOwner.mParams.AddParamListener(id, &listener);
}

void MacroControllerBridge::RemoveParamListenerById(ParamId id, IParamListener& listener)
{
    mOwner.Params().RemoveParamListenerById(id, listener);
}

// The manager numbers the reserved parameters by the 69-entry table ("MapAssignModeOn" at 12,
// "Macro Edited" at 14), which the object calls its state table, and by the 25-entry table ("MIDI
// Assign" at 2, "MidiControllerName" at 8), which the object calls its internal table.
std::optional<ParamId> MacroControllerBridge::GetReservedInternalParamId(std::int32_t index, std::uint32_t slot) const
{
    return mOwner.Params().GetReservedStateParamId(index, slot);
}

std::optional<ParamId> MacroControllerBridge::GetReservedVstParamId(std::int32_t index, std::uint32_t slot) const
{
    return mOwner.Params().GetReservedInternalParamId(index, slot);
}

bool MacroControllerBridge::HoldsAudioSample(ParamId id) const
{
    if (!GetParamDescriptor(id).HasFlag(ParamFlags::IsAudioSampleObject))
        return false;
    const BaseParameter* parameter = mOwner.Params().FindParamInterface(id);
    return parameter != nullptr && parameter->GetValue().IsData() && parameter->GetValue().GetLength() != 0;
}

void MacroControllerBridge::MirrorPresetValue(ParamId /*id*/, float /*value*/)
{
    // The host state is written from the parameters themselves; there is no separate mirror.
}

std::string MacroControllerBridge::GetInstrumentName(InstrumentId instrument, bool withVersion) const
{
    return JuceNorvaneLib::GetInstrumentName(instrument, withVersion);
}

InstrumentId MacroControllerBridge::GetInstrumentIdFromName(const std::string& name) const
{
    if (name.empty())
        return 0;
    for (std::int64_t id = 1; id <= 104; ++id)
        if (JuceNorvaneLib::GetInstrumentName(id, true) == name)
            return static_cast<InstrumentId>(id);
    return 0;
}

bool MacroControllerBridge::IsEffectInstrument(InstrumentId instrument) const
{
    return JuceNorvaneLib::IsEffectInstrument(instrument);
}

void MacroControllerBridge::SetMidiAssignMode(bool on)
{
    if (const auto id = mOwner.mParams.GetReservedVstParamId(ParamMappingMgr::kMidiAssign, 0); id && HasParam(*id))
    {
        ParamValue value(on ? 1.0f : 0.0f);
        mOwner.SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginInternal), *id, value);
    }
}

void MacroControllerBridge::SetMidiAssignSelectedParamId(std::int32_t id, bool notify)
{
    // "CurrentParamIdSelectedForMidiCCAssignment".
    constexpr std::int32_t kSelectedForMidiAssignment = 3;
    if (const auto reserved = mOwner.mParams.GetReservedVstParamId(kSelectedForMidiAssignment, 0); reserved && HasParam(*reserved))
    {
        ParamValue value(static_cast<float>(id));
        mOwner.SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginInternal), *reserved, value);
    }
    mOwner.mMidi->SetLearnTargetParamId(id, notify);
}

void MacroControllerBridge::OnMapAssignModeChanged(bool /*on*/)
{
}

void MacroControllerBridge::RecordParameterUndoChange(std::int32_t /*origin*/, ParamId id, const ParamValue& oldValue,
                                                      bool /*merge*/)
{
    UndoSystem& undo = mOwner.mHistory.GetUndo();
    const BaseParameter* parameter = mOwner.Params().FindParamInterface(id);
    if (parameter == nullptr || undo.IsBusy() || !undo.IsEnabled())
        return;
    // The change that follows merges into this one, so the old value stands as "before".
    undo.AddChange(std::make_unique<ParameterUndoableChange>(id, oldValue, parameter->GetValue(), mOwner.Core()));
}

bool MacroControllerBridge::HasFallbackMidiAssignment(ParamId /*id*/) const
{
    // The fallback MIDI configurations are not read by this object yet: nothing is assigned.
    return false;
}

std::int32_t MacroControllerBridge::GetPresetGroup(ParamId /*id*/) const
{
    // The descriptions of this instrument put no parameter into a preset group.
    return -1;
}

void MacroControllerBridge::MarkPresetModified(std::int32_t id, std::uint32_t slot, std::int32_t presetGroup)
{
    if (PresetManager* presets = mOwner.mPresetManager.get())
        presets->MarkPresetModified(static_cast<ParamId>(id), static_cast<int>(slot), presetGroup);
}

bool MacroControllerBridge::IsControllerBusy() const
{
    PresetManager* presets = mOwner.mPresetManager.get();
    return presets != nullptr && presets->IsControllerBusy();
}

bool MacroControllerBridge::IsPartSlotAvailable(std::uint32_t part) const
{
    if (part == 0 || part >= BaseController::kSlotCount)
        return false;
    return !mOwner.mPlugInsManager || part < mOwner.mPlugInsManager->GetSlotCount();
}

const MappingPresetView* MacroControllerBridge::GetCurrentPreset() const
{
    PresetManager* presets = mOwner.mPresetManager.get();
    if (presets == nullptr)
        return nullptr;
    const JuceNorvaneLib::PresetData& current = presets->mCurrentPreset;
    MappingPresetView view;
    view.mFloatValues = current.mParamValues;
    view.mDataValues = current.mDataParamValues;
    // A record that names no instrument is slot 0's own.
    view.mMainInstrument = current.mId.mInstrument != 0 ? current.mId.mInstrument
                                                        : static_cast<std::int32_t>(GetSlotInstrumentId(0));
    view.mMultiState = presets->IsCurrentPresetMulti() ? 1 : 0;
    view.mPart1Instrument = current.mId.mInstrumentPart1;
    view.mPart2Instrument = current.mId.mInstrumentPart2;
    view.mVersion = current.mId.mInstrumentVersion;
    for (const JuceNorvaneLib::PresetDataId& part : current.mChildren)
        view.mPartInstruments.push_back(part.mInstrument);
    // Before any preset or state, the instrument plays its own starting sound: the maker's sound,
    // which takes the maker's default macros as a factory preset does.
    const bool startingSound = current.mId.mName.empty() && current.mId.mBank.empty();
    view.mIsFactory = current.mId.mIsFactory || startingSound;
    view.mMode = current.mId.mMode;
    view.mFromState = mOwner.IsRestoringState();
    view.mPlaylist = current.mId.mPlaylistPreset;
    view.mFirstVersion = current.mId.mTimbrehallVersionFirst;
    mPresetView = std::move(view);
    return &mPresetView;
}

bool MacroControllerBridge::IsBusy() const
{
    return mOwner.mHistory.GetUndo().IsBusy();
}

void MacroControllerBridge::AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                                            const std::string& name)
{
    mOwner.mHistory.GetUndo().AddLambdaChange(std::move(redo), std::move(undo), name);
}

} // namespace Norvane::WrapperLib
