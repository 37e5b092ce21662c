// The engine side of the plug-in object: the processing set-up that loads the engine, the slots'
// connection to their processors, the host's processing calls, and the engine hosting's view of
// the object.

#include "VST3/BaseController.h"
#include "PresetHosting/PresetHosting.h"
#include "EditorViews/MainEditor.h"
#include "VST3/BaseControllerParametersModifier.h"
#include "EngineHosting/EngineExchange.h"
#include "EngineStreams/EngineStreamBinder.h"
#include "VST3/EntryGuard.h"
#include "Notices/UserNotices.h"
#include "Standalone/StandaloneHost.h"

#include "Streams/SoundWatch.h"

#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/PlugInsMixer.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "actions/EngineCache.h"
#include "NorvaneProcessor/SoftLimiter.h"

#include "CLog.h"
#include "PerformanceManagerImpl.h"

#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <exception>
#include <utility>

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

void LimitOutputs(Vst::ProcessData& data)
{
    if (data.outputs == nullptr || data.numSamples <= 0)
        return;
    for (int32 b = 0; b < data.numOutputs; ++b)
    {
        Vst::AudioBusBuffers& bus = data.outputs[b];
        for (int32 c = 0; c < bus.numChannels && bus.channelBuffers32 != nullptr; ++c)
            SoftLimiter::Apply(bus.channelBuffers32[c], data.numSamples);
    }
}

bool HasNoteEvent(Vst::IEventList* events)
{
    if (events == nullptr)
        return false;
    const int32 count = events->getEventCount();
    for (int32 i = 0; i < count; ++i)
    {
        Vst::Event event{};
        if (events->getEvent(i, event) == kResultOk &&
            (event.type == Vst::Event::kNoteOnEvent || event.type == Vst::Event::kNoteOffEvent))
            return true;
    }
    return false;
}

std::int32_t SpeakerCount(Vst::SpeakerArrangement arrangement)
{
    return Vst::SpeakerArr::getChannelCount(arrangement);
}

// Hosts may pass one buffer as an input and an output channel at once: the engine would read what
// it has already written. Such input channels are read from copies for the call, and the host's
// channel list is given back as it was when the call ends, however it ends.
class InPlaceInputGuard
{
public:
    InPlaceInputGuard(Vst::ProcessData& data, std::array<std::vector<float>, 2>& copies,
                      std::array<float*, 2>& pointers)
        : mPointers(pointers)
    {
        if (data.numInputs < 1 || data.inputs == nullptr || data.numOutputs < 1 || data.outputs == nullptr)
            return;
        Vst::AudioBusBuffers& input = data.inputs[0];
        const Vst::AudioBusBuffers& output = data.outputs[0];
        if (input.numChannels > 2 || input.channelBuffers32 == nullptr || output.channelBuffers32 == nullptr)
            return;
        const int32 shared = std::min(input.numChannels, output.numChannels);
        if (shared < 1 || data.numSamples <= 0)
            return;
        bool copied = false;
        for (int32 c = 0; c < shared; ++c)
        {
            float* host = input.channelBuffers32[c];
            mPointers[static_cast<std::size_t>(c)] = host;
            if (host == nullptr || host != output.channelBuffers32[c])
                continue;
            std::vector<float>& copy = copies[static_cast<std::size_t>(c)];
            // Larger than the host announced: no room to copy into without allocating.
            if (static_cast<std::size_t>(data.numSamples) > copy.size())
            {
                mRefused = true;
                return;
            }
            std::copy_n(host, data.numSamples, copy.data());
            mPointers[static_cast<std::size_t>(c)] = copy.data();
            copied = true;
        }
        if (!copied)
            return;
        for (int32 c = shared; c < input.numChannels; ++c)
            mPointers[static_cast<std::size_t>(c)] = input.channelBuffers32[c];
        mBus = &input;
        mSaved = input.channelBuffers32;
        input.channelBuffers32 = mPointers.data();
    }
    ~InPlaceInputGuard()
    {
        if (mBus != nullptr)
            mBus->channelBuffers32 = mSaved;
        mPointers.fill(nullptr);
    }
    InPlaceInputGuard(const InPlaceInputGuard&) = delete;
    InPlaceInputGuard& operator=(const InPlaceInputGuard&) = delete;

    // The block cannot be protected: it is not rendered.
    bool Refused() const { return mRefused; }

private:
    std::array<float*, 2>& mPointers;
    Vst::AudioBusBuffers* mBus = nullptr;
    float** mSaved = nullptr;
    bool mRefused = false;
};

// A mono output: the engine renders its stereo pair into the given buffers for the call, and the
// host's channel receives their mean when the call ends, however it ends. A block larger than the
// host announced has no room there and gets the left channel alone.
class MonoOutputDownmix
{
public:
    MonoOutputDownmix(Vst::ProcessData& data, std::array<std::vector<float>, 2>& pair, std::array<float*, 2>& pointers)
    {
        if (data.numOutputs < 1 || data.outputs == nullptr || data.numSamples <= 0)
            return;
        Vst::AudioBusBuffers& bus = data.outputs[0];
        if (bus.numChannels != 1 || bus.channelBuffers32 == nullptr || bus.channelBuffers32[0] == nullptr ||
            static_cast<std::size_t>(data.numSamples) > pair[0].size())
            return;
        pointers = {pair[0].data(), pair[1].data()};
        mBus = &bus;
        mSaved = bus.channelBuffers32;
        mFrames = data.numSamples;
        bus.channelBuffers32 = pointers.data();
        bus.numChannels = 2;
    }
    ~MonoOutputDownmix()
    {
        if (mBus == nullptr)
            return;
        const float* left = mBus->channelBuffers32[0];
        const float* right = mBus->channelBuffers32[1];
        float* mono = mSaved[0];
        for (int32 i = 0; i < mFrames; ++i)
            mono[i] = 0.5f * (left[i] + right[i]);
        mBus->silenceFlags = (mBus->silenceFlags & 3u) == 3u ? 1u : 0u;
        mBus->channelBuffers32 = mSaved;
        mBus->numChannels = 1;
    }
    MonoOutputDownmix(const MonoOutputDownmix&) = delete;
    MonoOutputDownmix& operator=(const MonoOutputDownmix&) = delete;

private:
    Vst::AudioBusBuffers* mBus = nullptr;
    float** mSaved = nullptr;
    int32 mFrames = 0;
};

} // namespace

tresult PLUGIN_API BaseController::setBusArrangements(Vst::SpeakerArrangement* inputs, int32 numIns,
                                                      Vst::SpeakerArrangement* outputs, int32 numOuts)
{
    return GuardEntry("IAudioProcessor::setBusArrangements", kResultFalse, [&]() -> tresult {
        // The engine renders stereo, which a mono output receives mixed down, and reads a stereo
        // side-chain; only the first bus of each direction is looked at.
        if (numIns != 0 && (inputs == nullptr || SpeakerCount(inputs[0]) != 2))
            return kResultFalse;
        if (numOuts != 0 && (outputs == nullptr || SpeakerCount(outputs[0]) < 1 || SpeakerCount(outputs[0]) > 2))
            return kResultFalse;
        // A host that names fewer buses than there are keeps the others as they are.
        SingleComponentEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
        return kResultTrue;
    });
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
    mProcessDataManager->SetUp(&mProcessingBridge, mPlugInsManager.get());
    mPlugInsMixer = std::make_unique<PlugInsMixer>(*mPlugInsManager, *mProcessDataManager);
    mPlugInsMixer->SetPerformanceManager(mPerformanceRecorder.get());
    mPlugInsMixer->SetMidiTakeoverReset(&mProcessingBridge);
    if (const std::optional<ParamId> cpu = mParams.GetReservedInternalParamId(ReservedInternal::Cpu, 0))
        mPlugInsMixer->SetCpuParamId(*cpu);
    mPlugInsMixer->SetCpuLoadWanted(mMainEditor->IsCpuLoadShown());
    mPlugInsMixer->SetSampleRate(mSampleRates.Clamp(static_cast<float>(mProcessSetup.sampleRate)), std::nullopt);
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
        mSampleRates = SampleRateRange{info.mMinSampleRate, info.mMaxSampleRate};
    const std::int32_t minimum = mSampleRates.MinimumHz();
    const std::int32_t maximum = mSampleRates.MaximumHz();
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
        if (mHostName == kVst2WrapperName)
            type = Vst::kMain;
        else if (mHostName == kStandaloneName)
            type = stereoIn ? Vst::kAux : Vst::kMain;
        AddAudioInput(STR16("Sidechain"), IsAAXWrapper() ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo, type,
                      Vst::BusInfo::kDefaultActive);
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
            result = mPlugInsManager->ConnectSlotProcessor(active[slot], !mPresetHosting->IsRestoringState(), context,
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
    return GuardEntry("IAudioProcessor::setupProcessing", kResultFalse, [&]() -> tresult {
        Log().Log("init", CLog::Notice, "setupProcessing");
        tresult result = kResultOk;
        if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        {
            Log().Log("init", CLog::Error, "AudioEffect::setupProcessing failed ");
            result = kResultFalse;
        }
        else
            mProcessSetup = setup;

        const float requested = static_cast<float>(setup.sampleRate);
        if (mSampleRates.Contains(requested))
        {
            mSampleRateSupported.store(true, std::memory_order_release);
            mNotices->HideSampleRateNotice();
        }
        else if (mSampleRateSupported.exchange(false, std::memory_order_acq_rel))
            PostControllerRequest(eNotifySamplerateUnsupported, 3, 0.0f);
        const float rate = mSampleRates.Clamp(requested);

        if (mPlugInsMixer)
        {
            std::optional<std::int32_t> fixedBlockSize;
            if (mHostName == kStandaloneName && setup.maxSamplesPerBlock >= 1 && setup.maxSamplesPerBlock < 4096)
                fixedBlockSize = setup.maxSamplesPerBlock;
            mPlugInsMixer->SetSampleRate(rate, fixedBlockSize);
        }
        else
            Log().Log("init", CLog::Error, "No plugin mixer at this stage ");

        const auto frames = static_cast<std::size_t>(std::max<int32>(setup.maxSamplesPerBlock, 0));
        for (std::vector<float>& copy : mInputCopies)
            copy.assign(frames, 0.0f);
        for (std::vector<float>& channel : mMonoOutputPair)
            channel.assign(frames, 0.0f);
        // Handles of the previous taps find nothing from now on; the taps themselves go once the
        // displays can no longer be reading them.
        std::vector<std::unique_ptr<FeedbackStream>> replaced;
        for (std::size_t c = 0; c < mOutputTaps.size(); ++c)
        {
            mStreamRegistry.Remove(mOutputTapHandles[c]);
            replaced.push_back(std::exchange(
                mOutputTaps[c], std::make_unique<FeedbackStream>(static_cast<std::size_t>(rate * 0.2f) + frames, rate)));
            mOutputTaps[c]->SetSoundWatch(mSoundWatch.get());
            mOutputTapHandles[c] = mStreamRegistry.Add(*mOutputTaps[c]);
        }
        mEngineStreams->Retire(std::move(replaced));
        if (mProcessDataManager && !mEngineStreams->Rebind(rate))
            result = kResultFalse;
        mEngineExchange->SetSampleRate(rate);
        return result;
    });
}

tresult PLUGIN_API BaseController::setActive(TBool state)
{
    return GuardEntry("IComponent::setActive", kResultFalse, [&]() -> tresult {
        if (mPlugInsMixer)
        {
            mPlugInsMixer->SetSlotThreads(state != 0);
            if (state == 0)
                mEngineExchange->ResetEngineExchanges();
        }
        if (state != 0 && IsAAXWrapper() && mPanicParamId != kNoParamId)
            for (const float value : {1.0f, 0.0f})
            {
                ParamValue pulse(value);
                mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), mPanicParamId, pulse);
            }
        // On the host's own thread (see setComponentHandler). A host that reopens a project activates
        // the instance before it sets the project's state; that state is told in its turn.
        if (state != 0 && mHostThread.load() == std::this_thread::get_id() &&
            mValuesOwedAtActivation.exchange(false))
            TellHostValuesChanged();
        return SingleComponentEffect::setActive(state);
    });
}

// Some hosts call it on their audio thread; it only stores a flag, so it has nothing to catch.
tresult PLUGIN_API BaseController::setProcessing(TBool state)
{
    if (state == 0)
        mProcessingActive.store(false, std::memory_order_release);
    return kResultOk;
}

uint32 PLUGIN_API BaseController::getLatencySamples()
{
    return GuardEntry("IAudioProcessor::getLatencySamples", 0u, [&]() -> uint32 {
        // The engine renders fixed blocks: the host block is late by one of them, and by what
        // the engine looks ahead.
        if (mPlugInsManager && mPlugInsManager->GetSlotCount() > 0)
            if (PlugInHandler* handler = mPlugInsManager->GetActiveHandler(0))
                return static_cast<uint32>(std::max(handler->GetLatency(), 0));
        return 0;
    });
}

tresult PLUGIN_API BaseController::process(Vst::ProcessData& data)
{
    mProcessingActive.store(true, std::memory_order_release);
    const InPlaceInputGuard inputs(data, mInputCopies, mInputCopyPointers);
    const MonoOutputDownmix mono(data, mMonoOutputPair, mMonoOutputPointers);
    if (inputs.Refused())
    {
        SilenceOutputs(data);
        return kResultOk;
    }
    bool failed = false;
    try
    {
        ProbeEntryFault("IAudioProcessor::process");
        bool produced = false;
        const bool audible = data.numSamples > 0 && data.numOutputs > 0;
        if (!audible)
        {
            if (data.inputParameterChanges != nullptr && mPlugInsMixer)
                mPlugInsMixer->ApplyHostParameterChanges(data.inputParameterChanges);
        }
        else if (!mPlugInsMixer || !mPlugInsManager || mStateRestoreSilence.load(std::memory_order_acquire))
            produced = false;
        else if (!OutputsRenderable(data))
        {
            if (data.inputParameterChanges != nullptr)
                mPlugInsMixer->ApplyHostParameterChanges(data.inputParameterChanges);
        }
        else
            produced = RenderSlots(data);

        // Only a block the engine rendered may sound, and only at a rate the engine supports.
        if (audible && !(produced && mLife.mInitialized.load(std::memory_order_acquire) &&
                         mSampleRateSupported.load(std::memory_order_acquire)))
            SilenceOutputs(data);
        if (HasNoteEvent(data.inputEvents))
            mNoteActivityPending.store(true, std::memory_order_release);
    }
    // Nothing may leave the audio thread towards the host, and what the engine half wrote is not
    // played. Logging would allocate here: the message thread writes the line.
    catch (const std::exception& error)
    {
        failed = true;
        mAudioCallFailures.Record(error.what(), __LINE__);
        SilenceOutputs(data);
    }
    catch (...)
    {
        failed = true;
        mAudioCallFailures.Record(nullptr, __LINE__);
        SilenceOutputs(data);
    }
    LimitOutputs(data);
    TapOutputs(data);
    // What the block left for the message thread's drain wakes it when it sleeps.
    if (mProcessDataManager)
        mProcessDataManager->WakeIfPending(failed || mNoteActivityPending.load(std::memory_order_relaxed) ||
                                           (mPlugInsManager && mPlugInsManager->HasEngineValuesToSwap()));
    return failed ? kResultFalse : kResultOk;
}

void BaseController::TapOutputs(const Vst::ProcessData& data)
{
    if (data.numOutputs < 1 || data.outputs == nullptr || data.numSamples <= 0 ||
        data.outputs[0].channelBuffers32 == nullptr || data.outputs[0].numChannels < 1)
        return;
    const Vst::AudioBusBuffers& bus = data.outputs[0];
    for (std::size_t c = 0; c < mOutputTaps.size(); ++c)
        if (FeedbackStream* tap = mOutputTaps[c].get())
            // A display that reads too slowly misses samples; the audio call never waits for it.
            if (const float* samples =
                    bus.channelBuffers32[std::min<int32>(static_cast<int32>(c % 2), bus.numChannels - 1)])
                tap->Write(samples, static_cast<std::size_t>(data.numSamples));
}

bool BaseController::RenderSlots(Vst::ProcessData& data)
{
    SlotSwapState& swapState = mEngineExchange->SwapState();
    swapState.mode = mPlugInsManager->GetTransitionKind();
    swapState.waitForLoad = mPlugInsManager->GetWaitForAsyncLoad();
    swapState.hostKind = mChanges.GetHostKind();
    swapState.multiCore = mMultiCore.IsRequested();
    mEngineExchange->ServeEngineExchanges();
    const bool produced = mPlugInsMixer->Process(data, swapState);
    mEngineExchange->AdvanceEngineFades(data.numSamples);
    return produced;
}

void BaseController::DeliverPendingEngineValues()
{
    mAudioCallFailures.LogPending(::Norvane::Detail::SourceFileName(__FILE__));
    // The note-activity pulse of the last blocks, on the message thread where values change.
    if (mNoteActivityPending.exchange(false, std::memory_order_acq_rel))
        if (const std::optional<ParamId> id = mParams.GetReservedStateParamId(ReservedState::MidiEvent, 0))
        {
            ParamValue pulse(1.0f);
            mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginMidiController), *id, pulse);
        }
    mEngineStreams->PublishHeldNoteFrequencies();
    // A load writes the whole sound; what the engine computed for the sound before it would undo
    // part of it.
    if (!mPlugInsManager || mPresetHosting->GetPresetLoadingFlag())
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
