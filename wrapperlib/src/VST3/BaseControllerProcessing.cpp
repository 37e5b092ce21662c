// The engine side of the plug-in object: the processing set-up that loads the engine, the slots'
// connection to their processors, the host's processing calls, and the engine hosting's view of
// the object.

#include "VST3/BaseController.h"
#include "EditorViews/MainEditor.h"
#include "VST3/BaseControllerParametersModifier.h"
#include "EngineHosting/EngineExchange.h"
#include "VST3/BaseControllerProcessingBridge.h"
#include "Processing/AudioProcessing.h"
#include "EngineStreams/EngineStreamBinder.h"
#include "Standalone/StandaloneHost.h"

#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/PlugInsMixer.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "actions/EngineCache.h"

#include "CLog.h"
#include "PerformanceManagerImpl.h"

#include <pluginterfaces/vst/vstspeaker.h>

#include <cmath>
#include <chrono>
#include <optional>

namespace Norvane::WrapperLib {

using namespace Steinberg;

tresult PLUGIN_API BaseController::setBusArrangements(Vst::SpeakerArrangement* inputs, int32 numIns,
                                                      Vst::SpeakerArrangement* outputs, int32 numOuts)
{
    return mAudioCall->SetBusArrangements(inputs, numIns, outputs, numOuts);
}

bool BaseController::InitProcessing()
{
    RemoveAllBusses();
    AddAudioOutput(STR16("Stereo Out"), Vst::SpeakerArr::kStereo, Vst::kMain, Vst::BusInfo::kDefaultActive);
    AddEventInput(STR16("Midi In"), 16, Vst::kMain, Vst::BusInfo::kDefaultActive);

    mPlugInsMixer.reset();
    mPlugInsManager = std::make_unique<PlugInsManager>();
    if (!mPlugInsManager->Init(mParametersModifier.get(), mPerformanceRecorder.get()))
    {
        NORVANE_LOG("init", CLog::Error, "mPlugInsManager->Init(this) failed: ");
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = mPlugInsManager->LoadPlugInsFactories();
    if (!loaded)
    {
        NORVANE_LOG("init", CLog::Error, "mPlugInsManager->LoadPlugInsFactories() failed: ");
        return false;
    }
    mPerformanceRecorder->AddValue(
        "Audio Engine Creation", "ms",
        std::floor(std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count()));
    if (const EngineCache* cache = mParams.Live().mSlots[0].mActions.FindEngineCache())
    {
        mPlugInsManager->SetEngineCacheSettings(cache->GetSettings());
        mPlugInsManager->InitEngineCache();
    }

    mProcessDataManager = std::make_unique<ProcessDataManager>(mPlugInsManager->GetSlotCount());
    mProcessDataManager->SetUp(mProcessingBridge.get(), mPlugInsManager.get());
    mPlugInsMixer = std::make_unique<PlugInsMixer>(*mPlugInsManager, *mProcessDataManager);
    mPlugInsMixer->SetPerformanceManager(mPerformanceRecorder.get());
    mPlugInsMixer->SetMidiTakeoverReset(mProcessingBridge.get());
    if (const std::optional<ParamId> cpu = mParams.GetReservedInternalParamId(ReservedInternal::Cpu, 0))
        mPlugInsMixer->SetCpuParamId(*cpu);
    mPlugInsMixer->SetCpuLoadWanted(mMainEditor->IsCpuLoadShown());
    mPlugInsMixer->SetSampleRate(
        mAudioCall->GetSupportedSampleRates().Clamp(static_cast<float>(mProcessSetup.sampleRate)), std::nullopt);
    // No slot lock is taken for what follows: the manager was made above, inside initialize, which
    // a host calls before it may activate the instance, so no audio call can hold its slots. Nor is
    // a preview player made: the instrument plays no audio previews into its output. The streams'
    // places are sized here; the streams themselves come with the host's rate (setupProcessing).
    for (std::uint32_t slot = 0; slot < mPlugInsManager->GetSlotCount(); ++slot)
        if (PlugInHandler* handler = mPlugInsManager->GetActiveHandler(slot))
            mProcessDataManager->ResizeFeedbackStreams(slot, static_cast<std::size_t>(handler->GetInfo().mLayoutC));

    PlugInHandler* main = mPlugInsManager->GetSlotCount() > 0 ? mPlugInsManager->GetActiveHandler(0) : nullptr;
    if (main == nullptr)
        return true;
    const Processor::Info_V6& info = main->GetInfo();
    // An engine that reports no usable range keeps the default one rather than refusing every rate.
    if (info.mMinSampleRate > 0.0f && info.mMinSampleRate <= info.mMaxSampleRate)
        mAudioCall->SetSupportedSampleRates(SampleRateRange{info.mMinSampleRate, info.mMaxSampleRate});
    const std::int32_t minimum = mAudioCall->GetSupportedSampleRates().MinimumHz();
    const std::int32_t maximum = mAudioCall->GetSupportedSampleRates().MaximumHz();
    mStandalone->SendOrStore(StandaloneHost::kMinSampleRate, &minimum, sizeof(minimum));
    mStandalone->SendOrStore(StandaloneHost::kMaxSampleRate, &maximum, sizeof(maximum));
    AddEngineBuses(info);
    return true;
}

void BaseController::AddEngineBuses(const Processor::Info_V6& info)
{
    const bool stereoIn = info.mLayoutB != 0;
    if (stereoIn)
        AddAudioInput(STR16("Stereo In"), Vst::SpeakerArr::kStereo, Vst::kMain, Vst::BusInfo::kDefaultActive);
    if (info.mLayoutD != 0)
    {
        Vst::BusType type = Vst::kAux;
        if (mHostLink->GetHostName() == HostLink::kVst2WrapperName)
            type = Vst::kMain;
        else if (mHostLink->IsStandalone())
            type = stereoIn ? Vst::kAux : Vst::kMain;
        AddAudioInput(STR16("Sidechain"), mHostLink->IsAAXWrapper() ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo,
                      type, Vst::BusInfo::kDefaultActive);
    }
    if (info.mInterfaceVersion >= 5 && info.mLayoutFlag != 0)
        AddEventOutput(STR16("Midi Out"), 0, Vst::kMain, Vst::BusInfo::kDefaultActive);
}

bool BaseController::SetUpSlotsInEngine(const SlotData& slotData, const SlotConnectCallback* callback)
{
    if (!mPlugInsManager)
        return true;
    const bool bothParts = mParams.Live().mSlots[1].mInstrumentId != 0 && mParams.Live().mSlots[2].mInstrumentId != 0;
    for (SlotState& state : mParams.Live().mSlots)
        state.mActions.mPolyLimiter.SetInstrument(state.mInstrumentId, bothParts ? 1 : 0);

    bool result = true;
    const auto setUp = [&](std::uint32_t slot) {
        std::vector<ProcessorInstance>& active = mPlugInsManager->GetActiveInstances();
        if (slot < active.size() && mParams.Live().mSlots[slot].mInstrumentId != 0 && active[slot].mHandler)
        {
            const SlotData context = slot == slotData.mSlotIndex ? slotData : mParams.GetSlotContext(slot);
            result = mPlugInsManager->ConnectSlotProcessor(active[slot], !mApplyingStateData, context,
                                                           callback ? *callback : SlotConnectCallback{}) &&
                     result;
        }
        if (mProcessDataManager && slot < mPlugInsManager->GetSlotCount())
            mProcessDataManager->InitSlotValues(slot);
        OnSlotReady(slot);
    };
    if (slotData.mSlotIndex != 0)
        setUp(slotData.mSlotIndex);
    else
        for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
            setUp(slot);
    return result;
}

tresult PLUGIN_API BaseController::setupProcessing(Vst::ProcessSetup& setup)
{
    return mAudioCall->SetupProcessing(setup);
}

tresult PLUGIN_API BaseController::setActive(TBool state)
{
    return mAudioCall->SetActive(state);
}

tresult PLUGIN_API BaseController::setProcessing(TBool state)
{
    return mAudioCall->SetProcessing(state);
}

uint32 PLUGIN_API BaseController::getLatencySamples()
{
    return mAudioCall->GetLatencySamples();
}

tresult PLUGIN_API BaseController::process(Vst::ProcessData& data)
{
    return mAudioCall->Process(data);
}

IProcessingController& BaseController::GetProcessingController()
{
    return *mProcessingBridge;
}

void BaseController::DeliverPendingEngineValues()
{
    mAudioCall->LogPendingFailures();
    // The note-activity pulse of the last blocks, on the message thread where values change.
    if (mAudioCall->TakeNoteActivity())
        if (const std::optional<ParamId> id = mParams.GetReservedStateParamId(ReservedState::MidiEvent, 0))
        {
            ParamValue pulse(1.0f);
            mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginMidiController), *id, pulse);
        }
    mEngineStreams->PublishHeldNoteFrequencies();
    // A load writes the whole sound; what the engine computed for the sound before it would undo
    // part of it.
    if (!mPlugInsManager || mPresetLoading.load(std::memory_order_acquire))
        return;
    const std::vector<EngineValueLists> lists = mPlugInsManager->SwapEngineValueLists();
    for (std::uint32_t slot = 0; slot < lists.size() && slot < kSlotCount; ++slot)
    {
        if (mParams.Live().mSlots[slot].mInstrumentId == 0)
            continue;
        for (const EngineValueEntry& entry : lists[slot].mListA)
            ApplyEngineOutputValue(slot, entry);
        // The audio side reads the second list only where it is wanted: elsewhere it holds old values.
        if (WantsSecondEngineValueList(slot))
            for (const EngineValueEntry& entry : lists[slot].mListB)
                ApplyEngineOutputValue(slot, entry);
    }
}

void BaseController::ApplyEngineOutputValue(std::uint32_t slot, const EngineValueEntry& entry)
{
    const ParamId id = MakeSlotParamId(entry.mParamIndex, slot);
    ParamValue value(entry.mValue);
    if (value.IsFloat())
    {
        value.SetFloat(
            PlugInHandler::ScaleIProcessorValueToParam(mParams.DescriptorOf(id), entry.mEngineValueCount, value.GetFloat(),
                                                       {mParams.Live().mSlots[slot].mInstrumentId, id}));
        // The same value again would only wake the parameter's listeners and the host.
        const BaseParameter* parameter = mParams.FindParamInterface(id);
        if (parameter != nullptr && parameter->GetValue().IsFloat() &&
            parameter->GetValue().GetFloat() == value.GetFloat())
            return;
    }
    mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginEngine), id, value);
}

// ---- the engine hosting's view

const ParameterDescriptor& BaseController::ProcessingBridge::GetParamDescriptorById(ParamId id) const
{
    return mOwner.Params().DescriptorOf(id);
}

InstrumentId BaseController::ProcessingBridge::GetSlotInstrumentId(std::uint32_t slot) const
{
    return slot < kSlotCount ? mOwner.mParams.Live().mSlots[slot].mInstrumentId : 0;
}

std::optional<ParamId> BaseController::ProcessingBridge::GetReservedInternalParamId(std::uint32_t slot,
                                                                                    std::int32_t index) const
{
    return mOwner.Params().GetReservedInternalParamId(index, slot);
}

std::optional<ParamId> BaseController::ProcessingBridge::GetReservedStateParamId(std::uint32_t slot,
                                                                                 std::int32_t index) const
{
    return mOwner.Params().GetReservedStateParamId(index, slot);
}

ParamValue BaseController::ProcessingBridge::GetParamValue(ParamId id) const
{
    const BaseParameter* parameter = mOwner.Params().FindParamInterface(id, 0);
    return parameter ? parameter->GetValue() : ParamValue(0.0f);
}

void BaseController::ProcessingBridge::SetParamValueFromEngine(ParamId id, const ParamValue& value)
{
    ParamValue copy(value);
    mOwner.SetParamValue(static_cast<std::uint32_t>(kOriginEngine), id, copy);
}

} // namespace Norvane::WrapperLib
