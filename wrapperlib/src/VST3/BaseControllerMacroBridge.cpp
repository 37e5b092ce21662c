// The bridge through which the macro manager reaches the plug-in object, its preset manager and
// its undo history.

#include "VST3/MacroControllerBridge.h"
#include "EngineHosting/EngineHost.h"
#include "HostLink/HostLink.h"
#include "VST3/BaseController.h"

#include "HostValues/ParameterUndoableChange.h"
#include "Macros/ParamMappingMgr.h"
#include "MidiMapping/MidiMapping.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetManager.h"
#include "PresetHosting/PresetHosting.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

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
    // The host hears of new titles once the instrument is set up and no preset or state is being
    // applied: those announce every value and title when they end.
    if (mOwner.mParams.SetParamName(id, name) && mOwner.mLife.IsInitialized() &&
        !mOwner.mPresetHosting->GetPresetLoadingFlag() && !mOwner.mPresetHosting->IsRestoringState())
        mOwner.mHostLink->RestartComponent(Steinberg::Vst::kParamTitlesChanged);
}

void MacroControllerBridge::BeginEdit(std::int32_t origin, ParamId id)
{
    mOwner.mChanges.BeginEdit(origin, id);
}

void MacroControllerBridge::EndEdit(std::int32_t origin, ParamId id)
{
    mOwner.mChanges.EndEdit(origin, id);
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
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginInternal), *id, value);
    }
}

void MacroControllerBridge::SetMidiAssignSelectedParamId(std::int32_t id, bool notify)
{
    // "CurrentParamIdSelectedForMidiCCAssignment".
    constexpr std::int32_t kSelectedForMidiAssignment = 3;
    if (const auto reserved = mOwner.mParams.GetReservedVstParamId(kSelectedForMidiAssignment, 0); reserved && HasParam(*reserved))
    {
        ParamValue value(static_cast<float>(id));
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginInternal), *reserved, value);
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
    if (PresetManager* presets = mOwner.mPresetHosting->Manager())
        presets->MarkPresetModified(static_cast<ParamId>(id), static_cast<int>(slot), presetGroup);
}

bool MacroControllerBridge::IsControllerBusy() const
{
    PresetManager* presets = mOwner.mPresetHosting->Manager();
    return presets != nullptr && presets->IsControllerBusy();
}

bool MacroControllerBridge::IsPartSlotAvailable(std::uint32_t part) const
{
    if (part == 0 || part >= BaseController::kSlotCount)
        return false;
    return !mOwner.mEngineHost->Manager() || part < mOwner.mEngineHost->Manager()->GetSlotCount();
}

const MappingPresetView* MacroControllerBridge::GetCurrentPreset() const
{
    PresetManager* presets = mOwner.mPresetHosting->Manager();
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
    view.mFromState = mOwner.mPresetHosting->IsRestoringState();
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
