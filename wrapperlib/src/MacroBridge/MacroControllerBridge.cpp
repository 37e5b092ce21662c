// The bridge through which the macro manager reaches the instrument, its preset manager and its
// undo history.

#include "MacroBridge/MacroControllerBridge.h"
#include "MacroBridge/IMacroBridgeSite.h"

#include "HostValues/IMacroValueRoad.h"
#include "HostValues/ParameterUndoableChange.h"
#include "HostValues/UndoSystem.h"
#include "Instruments/InstrumentTable.h"
#include "Macros/ParamMappingMgr.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamListening.h"
#include "ParamModel/IParamNaming.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamValue.h"
#include "Preset/PresetData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace Norvane::WrapperLib {

std::uint32_t MacroControllerBridge::GetSlotCount() const
{
    return ParameterModel::kSlotCount;
}

InstrumentId MacroControllerBridge::GetSlotInstrumentId(std::uint32_t slot) const
{
    return mSite.Params().GetSlotInstrument(slot);
}

const ParameterDescriptor& MacroControllerBridge::GetParamDescriptor(ParamId id) const
{
    return mSite.Params().DescriptorOf(id);
}

const ParamValue& MacroControllerBridge::GetParamValue(ParamId id) const
{
    const BaseParameter* parameter = mSite.Params().FindParamInterface(id);
    if (parameter == nullptr)
        throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
    return parameter->GetValue();
}

bool MacroControllerBridge::HasParam(ParamId id) const
{
    return id != kNoParamId && mSite.Params().FindParamInterface(id) != nullptr;
}

float MacroControllerBridge::GetParamFloatValue(ParamId id) const
{
    const BaseParameter* parameter = id != kNoParamId ? mSite.Params().FindParamInterface(id) : nullptr;
    // GetFloat logs the data case and reads it as 0.
    return parameter != nullptr ? parameter->GetValue().GetFloat() : 0.0f;
}

float MacroControllerBridge::ReadParamFloatFromAnyThread(ParamId id) const
{
    // The live set only, as the engine hosting reads it: the lookup indexes fixed arrays, and the
    // value is the parameter's atomic copy, since the message thread may be storing a new one.
    const BaseParameter* parameter = id != kNoParamId ? mSite.Params().FindParamInterface(id, 0) : nullptr;
    return parameter != nullptr ? parameter->ReadFloatFromAnyThread() : 0.0f;
}

std::uint32_t MacroControllerBridge::GetParamValueCount(ParamId id) const
{
    const BaseParameter* parameter = id != kNoParamId ? mSite.Params().FindParamInterface(id) : nullptr;
    return parameter != nullptr ? parameter->GetValueCount() : 0;
}

bool MacroControllerBridge::IsParamDiscrete(ParamId id) const
{
    return GetParamDescriptor(id).mDiscrete;
}

bool MacroControllerBridge::SetParamValue(std::int32_t origin, ParamId id, ParamValue& value)
{
    return mSite.Changes().SetParamValue(static_cast<std::uint32_t>(origin), id, value);
}

bool MacroControllerBridge::SetParamValueFromAnyThread(std::int32_t origin, ParamId id, ParamValue& value)
{
    return mSite.Changes().SetParamValueFromAnyThread(static_cast<std::uint32_t>(origin), id, value);
}

void MacroControllerBridge::SetParamName(ParamId id, const std::string& name)
{
    // The host hears of new titles once the instrument is set up and no preset or state is being
    // applied: those announce every value and title when they end.
    if (mSite.ParamNaming().SetParamName(id, name) && mSite.IsInitialized() &&
        !mSite.IsPresetLoading() && !mSite.IsRestoringState())
        mSite.TellTitlesChanged();
}

void MacroControllerBridge::BeginEdit(std::int32_t origin, ParamId id)
{
    mSite.Changes().BeginEdit(origin, id);
}

void MacroControllerBridge::EndEdit(std::int32_t origin, ParamId id)
{
    mSite.Changes().EndEdit(origin, id);
}

std::int32_t MacroControllerBridge::GetEditedParamId() const
{
    const ParamId edited = mSite.Changes().GetEditedParamId();
    return edited == kNoParamId ? -1 : static_cast<std::int32_t>(edited);
}

void MacroControllerBridge::AddParamListener(ParamId id, IParamListener& listener)
{
    mSite.ParamListeners().AddParamListener(id, &listener);
}

void MacroControllerBridge::RemoveParamListenerById(ParamId id, IParamListener& listener)
{
    mSite.ParamListeners().RemoveParamListenerById(id, listener);
}

// The manager numbers the reserved parameters by the 69-entry table ("MapAssignModeOn" at 12,
// "Macro Edited" at 14), which the object calls its state table, and by the 25-entry table ("MIDI
// Assign" at 2, "MidiControllerName" at 8), which the object calls its internal table.
std::optional<ParamId> MacroControllerBridge::GetReservedInternalParamId(std::int32_t index, std::uint32_t slot) const
{
    return mSite.Params().GetReservedStateParamId(index, slot);
}

std::optional<ParamId> MacroControllerBridge::GetReservedVstParamId(std::int32_t index, std::uint32_t slot) const
{
    return mSite.Params().GetReservedInternalParamId(index, slot);
}

bool MacroControllerBridge::HoldsAudioSample(ParamId id) const
{
    if (!GetParamDescriptor(id).HasFlag(ParamFlags::IsAudioSampleObject))
        return false;
    const BaseParameter* parameter = mSite.Params().FindParamInterface(id);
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
    if (const auto id = mSite.Params().GetReservedVstParamId(ParamMappingMgr::kMidiAssign, 0); id && HasParam(*id))
    {
        ParamValue value(on ? 1.0f : 0.0f);
        mSite.Changes().SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, value);
    }
}

void MacroControllerBridge::SetMidiAssignSelectedParamId(std::int32_t id, bool notify)
{
    // "CurrentParamIdSelectedForMidiCCAssignment".
    constexpr std::int32_t kSelectedForMidiAssignment = 3;
    if (const auto reserved = mSite.Params().GetReservedVstParamId(kSelectedForMidiAssignment, 0); reserved && HasParam(*reserved))
    {
        ParamValue value(static_cast<float>(id));
        mSite.Changes().SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *reserved, value);
    }
    mSite.SetLearnTargetParamId(id, notify);
}

void MacroControllerBridge::OnMapAssignModeChanged(bool /*on*/)
{
}

void MacroControllerBridge::RecordParameterUndoChange(std::int32_t /*origin*/, ParamId id, const ParamValue& oldValue,
                                                      bool /*merge*/)
{
    UndoSystem& undo = mSite.GetUndo();
    const BaseParameter* parameter = mSite.Params().FindParamInterface(id);
    if (parameter == nullptr || undo.IsBusy() || !undo.IsEnabled())
        return;
    // The change that follows merges into this one, so the old value stands as "before".
    undo.AddChange(std::make_unique<ParameterUndoableChange>(id, oldValue, parameter->GetValue(), mSite.Core()));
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
    mSite.MarkPresetModified(static_cast<ParamId>(id), static_cast<int>(slot), presetGroup);
}

bool MacroControllerBridge::IsControllerBusy() const
{
    return mSite.IsPresetManagerBusy();
}

bool MacroControllerBridge::IsPartSlotAvailable(std::uint32_t part) const
{
    if (part == 0 || part >= ParameterModel::kSlotCount)
        return false;
    const std::optional<std::uint32_t> engineSlots = mSite.GetEngineSlotCount();
    return !engineSlots || part < *engineSlots;
}

const MappingPresetView* MacroControllerBridge::GetCurrentPreset() const
{
    const JuceNorvaneLib::PresetData* record = mSite.GetCurrentPreset();
    if (record == nullptr)
        return nullptr;
    const JuceNorvaneLib::PresetData& current = *record;
    MappingPresetView view;
    view.mFloatValues = current.mParamValues;
    view.mDataValues = current.mDataParamValues;
    // A record that names no instrument is slot 0's own.
    view.mMainInstrument = current.mId.mInstrument != 0 ? current.mId.mInstrument
                                                        : static_cast<std::int32_t>(GetSlotInstrumentId(0));
    view.mMultiState = mSite.IsCurrentPresetMulti() ? 1 : 0;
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
    view.mFromState = mSite.IsRestoringState();
    view.mPlaylist = current.mId.mPlaylistPreset;
    view.mFirstVersion = current.mId.mTimbrehallVersionFirst;
    mPresetView = std::move(view);
    return &mPresetView;
}

bool MacroControllerBridge::IsBusy() const
{
    return mSite.GetUndo().IsBusy();
}

void MacroControllerBridge::AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                                            const std::string& name)
{
    mSite.GetUndo().AddLambdaChange(std::move(redo), std::move(undo), name);
}

} // namespace Norvane::WrapperLib
