// What the preset manager and the parameter actions ask of the plug-in object.

#include "VST3/BaseController.h"
#include "EngineHosting/EngineHost.h"
#include "VST3/BaseControllerPresetSite.h"
#include "VST3/BaseControllerChangeRoutes.h"
#include "Slots/SlotParamSetter.h"
#include "HostValues/PresetUndoableChange.h"
#include "State/StateKeeper.h"

#include <memory>
#include <utility>

#include "Params/InstrumentParamDescArray.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParameterDescriptor.h"
#include "Params/SharedPreferenceStrings.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"
#include "ParamModel/VstParam.h"

#include "CLog.h"

namespace Norvane::WrapperLib {

IPresetController& BaseController::Presets()
{
    return *mPresetSite;
}

JuceNorvaneLib::IPresetManager* BaseController::GetPresetManager()
{
    return mPresetManager.get();
}

JuceNorvaneLib::IPresetManager* BaseController::GetPresetManager() const
{
    return mPresetManager.get();
}

bool BaseController::TryApplyValueToParam(std::int32_t origin, ParamId id, const ParamValue& value)
{
    const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
    if (slot >= kSlotCount)
        return false;
    ParamValue copy(value);
    return mSlotParams->TryApplyValue(mParams.GetSlotContext(slot), mParams.DescriptorOf(id), static_cast<std::uint32_t>(origin), id, copy, *mChangeRoutes);
}

void BaseController::PushSlotValuesToEngine(std::uint32_t slot)
{
    if (!mEngineHost->Manager() || !mEngineHost->ProcessData())
        return;
    const std::vector<ProcessorInstance>& active = mEngineHost->Manager()->GetActiveInstances();
    if (slot >= active.size() || active[slot].mHandler == nullptr)
        return;
    SlotState& state = mParams.Live().mSlots[slot];
    // The way an edit reaches the engine, for every value the engine takes: a load stores its
    // values without announcing them one by one.
    const auto send = [&](const BaseParameter& parameter) {
        const ParamId id = parameter.GetId();
        const ParameterDescriptor& descriptor = mParams.DescriptorOf(id);
        if (descriptor.mProcessorTarget == ProcessorTarget::NotTransmitted)
            return;
        // Only what a load writes: the others kept the value the engine has. Some of them are
        // events the host played (all notes off, sustain), which the engine would play again
        // into the notes of its next block.
        if (!descriptor.HasFlag(ParamFlags::SavedInPreset) && !descriptor.HasFlag(ParamFlags::SavedInState) &&
            !descriptor.HasFlag(ParamFlags::ResetOnLoad))
            return;
        const ParamValue& value = parameter.GetValue();
        const std::optional<float> converted = state.mActions.mValueConverter.Convert(id, value);
        mEngineHost->PushParamToProcessor(id, converted ? ParamValue(*converted) : value);
    };
    for (const InternalParam& parameter : state.mInternalParams)
        send(parameter);
    if (slot == 0)
    {
        for (Steinberg::int32 i = 0; i < parameters.getParameterCount(); ++i)
            if (const auto* host = dynamic_cast<const VstParam*>(parameters.getParameterByIndex(i)))
                send(*host);
    }
    else
        for (const VstParam& parameter : state.mVstParams)
            send(parameter);
}

void BaseController::PresetSite::BeginPresetChange(int kind)
{
    // The preset manager has switched the recording of single edits off for the load.
    if (mOwner.mPresetChangeBegun || mOwner.mHistory.GetUndo().IsBusy() || mOwner.mApplyingStateData ||
        !mOwner.mLife.IsInitialized() || !mOwner.mHistory.IsRecording() || mOwner.mPresetManager == nullptr)
        return;
    mOwner.mPresetChangeArgument = kind;
    mOwner.mPresetBefore = mOwner.mPresetManager->GetCurrentPresetData();
    // The sound an instance starts with names no preset: the values' own identity stands then.
    if (const JuceNorvaneLib::PresetData& current = mOwner.mPresetManager->mCurrentPreset;
        current.mId.mInstrument != 0)
    {
        mOwner.mPresetBefore.mId = current.mId;
        mOwner.mPresetBefore.mChildren = current.mChildren;
        mOwner.mPresetBefore.mChildLists = current.mChildLists;
    }
    mOwner.mModifiedBefore = mOwner.mPresetManager->IsModified();
    // The browser may already show the preset being loaded: the sound heard until now is the
    // entry of the file it came from.
    mOwner.mSelectionBefore = mOwner.mPresetManager->mCurrentPath;
    mOwner.mPlaylistEntryBefore = LivePlaylistEntry();
    mOwner.mPresetChangeBegun = true;
}

void BaseController::PresetSite::EndPresetChange()
{
    const bool begun = std::exchange(mOwner.mPresetChangeBegun, false);
    if (!mOwner.mHistory.IsRecording())
        return;
    // A load that a restored state or the start of the instance made replaces the sound the
    // history was recorded over: its steps would undo into a sound that is gone.
    if (mOwner.mApplyingStateData || !mOwner.mLife.IsInitialized())
    {
        mOwner.mHistory.GetUndo().Clear();
        return;
    }
    if (!begun || mOwner.mHistory.GetUndo().IsBusy() || mOwner.mPresetManager == nullptr)
        return;
    const JuceNorvaneLib::PresetData after = mOwner.mPresetManager->GetCurrentPresetData();
    // A load is a step of its own, however soon after the last edit it comes.
    mOwner.mHistory.GetUndo().SetPendingName({});
    mOwner.mHistory.GetUndo().AddChange(std::make_unique<PresetUndoableChange>(
        *mOwner.mPresetManager, mOwner.mModifiedBefore, mOwner.mPresetBefore, after, mOwner.mPresetChangeArgument,
        std::string(), mOwner.mPresetManager->IsModified(),
        PresetSelection{std::move(mOwner.mSelectionBefore), SelectedBrowserEntry(),
                        std::move(mOwner.mPlaylistEntryBefore), LivePlaylistEntry()}));
    mOwner.mPresetChangeArgument = 0;
}

std::string BaseController::PresetSite::LivePlaylistEntry() const
{
    if (mOwner.mPresetManager == nullptr || mOwner.mPresetManager->mPresetBrowserController == nullptr)
        return {};
    return mOwner.mPresetManager->mPresetBrowserController->GetLivePlaylistCurrentPath();
}

std::string BaseController::PresetSite::SelectedBrowserEntry() const
{
    // An instrument without a browser (a presets folder it cannot write) has nothing selected.
    if (mOwner.mPresetManager == nullptr || mOwner.mPresetManager->mPresetBrowserController == nullptr)
        return {};
    return mOwner.mPresetManager->mPresetBrowserController->GetSelectedEntry();
}

} // namespace Norvane::WrapperLib
