// The engine side of the plug-in object: the processing set-up that loads the engine, the slots'
// connection to their processors, the host's processing calls, and the engine hosting's view of
// the object.

#include "VST3/BaseController.h"

#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/PlugInsMixer.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "actions/EngineCache.h"

#include "CLog.h"
#include "PerformanceManagerImpl.h"

#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <chrono>
#include <exception>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// The engine writes the first two channels of the first output; a host that ignored a refused
// arrangement would keep stale samples in a wider one.
bool OutputsRenderable(const Vst::ProcessData& data)
{
    return data.numOutputs <= 0 || data.outputs == nullptr || data.outputs[0].numChannels <= 2;
}

void SilenceOutputs(Vst::ProcessData& data)
{
    if (data.outputs == nullptr || data.numSamples <= 0)
        return;
    for (int32 b = 0; b < data.numOutputs; ++b)
    {
        Vst::AudioBusBuffers& bus = data.outputs[b];
        for (int32 c = 0; c < bus.numChannels && bus.channelBuffers32 != nullptr; ++c)
            if (float* channel = bus.channelBuffers32[c])
                std::fill_n(channel, data.numSamples, 0.0f);
        bus.silenceFlags = bus.numChannels >= 64 ? ~uint64(0) : (uint64(1) << bus.numChannels) - 1;
    }
}

} // namespace

tresult PLUGIN_API BaseController::setBusArrangements(Vst::SpeakerArrangement* inputs, int32 numIns,
                                                      Vst::SpeakerArrangement* outputs, int32 numOuts)
{
    const auto channels = [](Vst::SpeakerArrangement arrangement) {
        return Vst::SpeakerArr::getChannelCount(arrangement);
    };
    if (numOuts > 0 && outputs != nullptr && channels(outputs[0]) != 1 && channels(outputs[0]) != 2)
        return kResultFalse;
    if (numIns > 0 && inputs != nullptr && channels(inputs[0]) != 2)
        return kResultFalse;
    return SingleComponentEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
}

bool BaseController::InitProcessing()
{
    RemoveAllBusses();
    AddAudioInput(STR16("Side Chain"), Vst::SpeakerArr::kStereo, Vst::kAux, 0);
    AddAudioOutput(STR16("Stereo Out"), Vst::SpeakerArr::kStereo);
    AddEventInput(STR16("MIDI In"), 16);

    mPlugInsMixer.reset();
    mPlugInsManager = std::make_unique<PlugInsManager>();
    if (!mPlugInsManager->Init(this, mPerformanceRecorder.get()))
    {
        NORVANE_LOG("init", CLog::Error, "mPlugInsManager->Init(this) failed: ");
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = mPlugInsManager->LoadPlugInsFactories();
    mPerformanceRecorder->AddValue(
        "Audio Engine Creation", "ms",
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!loaded)
    {
        NORVANE_LOG("init", CLog::Error, "mPlugInsManager->LoadPlugInsFactories() failed: ");
        return false;
    }
    if (const EngineCache* cache = mLiveSet.mSlots[0].mActions.FindEngineCache())
    {
        mPlugInsManager->SetEngineCacheSettings(cache->GetSettings());
        mPlugInsManager->InitEngineCache();
    }

    mProcessDataManager = std::make_unique<ProcessDataManager>();
    mProcessDataManager->SetUp(&mProcessingBridge, mPlugInsManager.get());
    mPlugInsMixer = std::make_unique<PlugInsMixer>(*mPlugInsManager, *mProcessDataManager);
    mPlugInsMixer->SetPerformanceManager(mPerformanceRecorder.get());
    mPlugInsMixer->SetMidiTakeoverReset(this);
    if (const std::optional<ParamId> cpu = GetReservedInternalParamId(ReservedInternal::Cpu, 0))
        mPlugInsMixer->SetCpuParamId(*cpu);
    mPlugInsMixer->SetSampleRate(static_cast<float>(mProcessSetup.sampleRate), std::nullopt);
    for (std::uint32_t slot = 0; slot < mPlugInsManager->GetSlotCount(); ++slot)
        if (PlugInHandler* handler = mPlugInsManager->GetActiveHandler(slot))
            mProcessDataManager->ResizeFeedbackStreams(slot, static_cast<std::size_t>(handler->GetInfo().mLayoutC));
    return true;
}

bool BaseController::SetUpSlotsInEngine(const SlotData& slotData, const SlotConnectCallback* callback)
{
    if (!mPlugInsManager)
        return true;
    const bool bothParts = mLiveSet.mSlots[1].mInstrumentId != 0 && mLiveSet.mSlots[2].mInstrumentId != 0;
    for (SlotState& state : mLiveSet.mSlots)
        state.mActions.mPolyLimiter.SetInstrument(state.mInstrumentId, bothParts ? 1 : 0);

    bool result = true;
    const auto setUp = [&](std::uint32_t slot) {
        std::vector<ProcessorInstance>& active = mPlugInsManager->GetActiveInstances();
        if (slot < active.size() && mLiveSet.mSlots[slot].mInstrumentId != 0 && active[slot].mHandler)
        {
            const SlotData context = slot == slotData.mSlotIndex ? slotData : GetSlotContext(slot);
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
    const tresult result = SingleComponentEffect::setupProcessing(setup);
    if (result != kResultOk)
        return result;
    if (!mPlugInsMixer)
    {
        Log().Log("init", CLog::Error, "No plugin mixer at this stage");
        return kResultOk;
    }
    std::optional<std::int32_t> fixedBlockSize;
    if (mHostName == kStandaloneName && setup.maxSamplesPerBlock >= 1 && setup.maxSamplesPerBlock < 4096)
        fixedBlockSize = setup.maxSamplesPerBlock;
    mPlugInsMixer->SetSampleRate(static_cast<float>(setup.sampleRate), fixedBlockSize);
    mSwapState.fastFadeStep = static_cast<float>(200.0 / setup.sampleRate);
    mSwapState.slowFadeStep = static_cast<float>(0.5 / setup.sampleRate);
    return kResultOk;
}

tresult PLUGIN_API BaseController::setActive(TBool state)
{
    if (mPlugInsMixer)
        mPlugInsMixer->SetSlotThreads(state != 0);
    return SingleComponentEffect::setActive(state);
}

tresult PLUGIN_API BaseController::setProcessing(TBool state)
{
    if (state == 0)
        mProcessingActive.store(false, std::memory_order_release);
    return kResultOk;
}

uint32 PLUGIN_API BaseController::getLatencySamples()
{
    // The engine renders fixed blocks: the host block is late by one of them.
    if (mPlugInsManager)
        if (PlugInHandler* handler = mPlugInsManager->GetActiveHandler(0))
            return static_cast<uint32>(handler->GetInfo().mBlockSize);
    return 0;
}

tresult PLUGIN_API BaseController::process(Vst::ProcessData& data)
{
    mProcessingActive.store(true, std::memory_order_release);
    if (!mPlugInsMixer || !mPlugInsManager)
    {
        SilenceOutputs(data);
        return kResultOk;
    }
    try
    {
        mSwapState.mode = mPlugInsManager->GetTransitionKind();
        mSwapState.waitForLoad = mPlugInsManager->GetWaitForAsyncLoad();
        mSwapState.hostKind = mHostType;
        mSwapState.multiCore = mMultiCoreRequested.load(std::memory_order_acquire);

        if (!OutputsRenderable(data))
        {
            SilenceOutputs(data);
            if (data.inputParameterChanges != nullptr)
                mPlugInsMixer->ApplyHostParameterChanges(data.inputParameterChanges);
        }
        else if ((data.numSamples <= 0 || data.numOutputs <= 0) && data.inputParameterChanges != nullptr)
            mPlugInsMixer->ApplyHostParameterChanges(data.inputParameterChanges);
        else if (data.numSamples > 0)
            mPlugInsMixer->Process(data, mSwapState);

        for (std::uint32_t slot = 0; slot < SlotSwapState::kSlots; ++slot)
        {
            if (mSwapState.fadeKind[slot] == SlotSwapState::NoFade)
                continue;
            const float step =
                mSwapState.fadeKind[slot] == SlotSwapState::FastFade ? mSwapState.fastFadeStep : mSwapState.slowFadeStep;
            mSwapState.fadeGain[slot] = std::max(0.0f, mSwapState.fadeGain[slot] - step * static_cast<float>(data.numSamples));
        }
    }
    catch (...)
    {
        // Nothing may leave the audio thread towards the host; the mixer released its flags.
        return kResultFalse;
    }
    return kResultOk;
}

void BaseController::PublishMultiCoreRequest()
{
    const ParamId id = mLiveSet.mReserved[0].mState[ReservedState::MultiCore];
    const BaseParameter* parameter = id != kNoParamId ? FindParamInterface(id, 0) : nullptr;
    const bool requested =
        parameter != nullptr && parameter->GetValue().IsFloat() && parameter->GetValue().GetFloat() > 0.5f;
    mMultiCoreRequested.store(requested, std::memory_order_release);
}

void BaseController::DeliverPendingEngineValues()
{
    if (!mPlugInsManager)
        return;
    const std::vector<EngineValueLists> lists = mPlugInsManager->SwapEngineValueLists();
    for (std::uint32_t slot = 0; slot < lists.size() && slot < kSlotCount; ++slot)
    {
        for (const std::vector<EngineValueEntry>* list : {&lists[slot].mListA, &lists[slot].mListB})
        {
            for (const EngineValueEntry& entry : *list)
            {
                const ParamId id = MakeSlotParamId(entry.mParamIndex, slot);
                ParamValue value(entry.mValue);
                if (value.IsFloat())
                    value.SetFloat(PlugInHandler::ScaleIProcessorValueToParam(DescriptorOf(id), entry.mEngineValueCount,
                                                                              value.GetFloat()));
                SetParamValue(static_cast<std::uint32_t>(kOriginEngine), id, value);
            }
        }
    }
}

void BaseController::UpdateTakeoverForTransport(bool playingOrOffline)
{
    MidiConfigManager::UpdateTakeoverForTransport(playingOrOffline);
}

// ---- the engine hosting's view

const ParameterDescriptor& BaseController::ProcessingBridge::GetParamDescriptorById(ParamId id) const
{
    return mOwner.DescriptorOf(id);
}

InstrumentId BaseController::ProcessingBridge::GetSlotInstrumentId(std::uint32_t slot) const
{
    return slot < kSlotCount ? mOwner.mLiveSet.mSlots[slot].mInstrumentId : 0;
}

std::optional<ParamId> BaseController::ProcessingBridge::GetReservedInternalParamId(std::uint32_t slot,
                                                                                    std::int32_t index) const
{
    return mOwner.GetReservedInternalParamId(index, slot);
}

std::optional<ParamId> BaseController::ProcessingBridge::GetReservedStateParamId(std::uint32_t slot,
                                                                                 std::int32_t index) const
{
    return mOwner.GetReservedStateParamId(index, slot);
}

ParamValue BaseController::ProcessingBridge::GetParamValue(ParamId id) const
{
    const BaseParameter* parameter = mOwner.FindParamInterface(id, 0);
    return parameter ? parameter->GetValue() : ParamValue(0.0f);
}

void BaseController::ProcessingBridge::SetParamValueFromEngine(ParamId id, const ParamValue& value)
{
    ParamValue copy(value);
    mOwner.SetParamValue(static_cast<std::uint32_t>(kOriginEngine), id, copy);
}

MidiCcAssignment BaseController::ProcessingBridge::GetMidiAssignment(std::int32_t controller,
                                                                     std::int32_t channel) const
{
    const JuceNorvaneLib::MidiAssignment found = mOwner.GetAssignment(controller, channel, true);
    MidiCcAssignment assignment;
    assignment.mTargetId = found.found ? found.paramId : -1;
    assignment.mFound = found.found;
    assignment.mActive = found.found && !found.ignore;
    assignment.mMinimum = found.min;
    assignment.mMaximum = found.max;
    assignment.mTakeoverMode = found.takeoverMode;
    assignment.mRelative = found.isRelative;
    assignment.mOnlyIfChanged = found.onlyIfChanged;
    return assignment;
}

bool BaseController::ProcessingBridge::ApplyMidiTakeover(std::int32_t controller, std::int32_t channel,
                                                         std::int32_t mode, float& value, float controllerValue)
{
    return mOwner.ApplyTakeover(1, controller, channel, mode, value, controllerValue);
}

} // namespace Norvane::WrapperLib
