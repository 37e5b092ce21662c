// The host's audio call and its set-up, over the site the plug-in object answers.

#include "Processing/AudioProcessing.h"
#include "Processing/IAudioProcessingSite.h"

#include "NorvaneProcessor/SoftLimiter.h"
#include "HostEntry/EntryGuard.h"

#include "CLog.h"

#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <utility>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

CLog& AudioProcessingLog()
{
    return CSingleton<CLog>::GetInstance();
}

// The engine writes the first two channels of the first output; a host that ignored a refused
// arrangement would keep stale samples in a wider one.
bool HostOutputsRenderable(const Vst::ProcessData& data)
{
    return data.numOutputs <= 0 || data.outputs == nullptr || data.outputs[0].numChannels <= 2;
}

void SilenceHostOutputs(Vst::ProcessData& data)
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

void LimitHostOutputs(Vst::ProcessData& data)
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

bool BlockHasNoteEvent(Vst::IEventList* events)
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

std::int32_t ArrangementChannelCount(Vst::SpeakerArrangement arrangement)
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

AudioProcessing::AudioProcessing(IAudioProcessingSite& site, SharedFacts facts)
    : mSite(site), mSampleRates(facts.mSampleRates), mActivity(facts.mActivity)
{
}

tresult AudioProcessing::SetBusArrangements(Vst::SpeakerArrangement* inputs, int32 numIns,
                                            Vst::SpeakerArrangement* outputs, int32 numOuts)
{
    return GuardEntry("IAudioProcessor::setBusArrangements", kResultFalse, [&]() -> tresult {
        // The engine renders stereo, which a mono output receives mixed down, and reads a stereo
        // side-chain; only the first bus of each direction is looked at.
        if (numIns != 0 && (inputs == nullptr || ArrangementChannelCount(inputs[0]) != 2))
            return kResultFalse;
        if (numOuts != 0 && (outputs == nullptr || ArrangementChannelCount(outputs[0]) < 1 ||
                             ArrangementChannelCount(outputs[0]) > 2))
            return kResultFalse;
        // A host that names fewer buses than there are keeps the others as they are.
        mSite.ApplyBusArrangements(inputs, numIns, outputs, numOuts);
        return kResultTrue;
    });
}

tresult AudioProcessing::SetupProcessing(Vst::ProcessSetup& setup)
{
    return GuardEntry("IAudioProcessor::setupProcessing", kResultFalse, [&]() -> tresult {
        AudioProcessingLog().Log("init", CLog::Notice, "setupProcessing");
        tresult result = kResultOk;
        if (!mSite.CanProcessSampleSize(setup.symbolicSampleSize))
        {
            AudioProcessingLog().Log("init", CLog::Error, "AudioEffect::setupProcessing failed ");
            result = kResultFalse;
        }
        else
            mSite.StoreProcessSetup(setup);

        const float requested = static_cast<float>(setup.sampleRate);
        const SampleRateSupport::Answer answer = mSampleRates.Follow(requested);
        if (answer == SampleRateSupport::Answer::Supported)
            mSite.HideSampleRateNotice();
        else if (answer == SampleRateSupport::Answer::NewlyUnsupported)
            mSite.NotifySampleRateUnsupported();
        const float rate = mSampleRates.Range().Clamp(requested);

        std::optional<std::int32_t> fixedBlockSize;
        if (mSite.IsStandalone() && setup.maxSamplesPerBlock >= 1 && setup.maxSamplesPerBlock < 4096)
            fixedBlockSize = setup.maxSamplesPerBlock;
        if (!mSite.SetEngineSampleRate(rate, fixedBlockSize))
            AudioProcessingLog().Log("init", CLog::Error, "No plugin mixer at this stage ");

        const auto frames = static_cast<std::size_t>(std::max<int32>(setup.maxSamplesPerBlock, 0));
        for (std::vector<float>& copy : mInputCopies)
            copy.assign(frames, 0.0f);
        for (std::vector<float>& channel : mMonoOutputPair)
            channel.assign(frames, 0.0f);
        SetUpTaps(rate, frames);
        if (!mSite.RebindEngineStreams(rate, mOutputTapHandles))
            result = kResultFalse;
        mSite.SetExchangeSampleRate(rate);
        return result;
    });
}

void AudioProcessing::SetUpTaps(float rate, std::size_t frames)
{
    // Handles of the previous taps find nothing from now on; the taps themselves go once the
    // displays can no longer be reading them.
    std::vector<std::unique_ptr<FeedbackStream>> replaced;
    for (std::size_t c = 0; c < mOutputTaps.size(); ++c)
    {
        mStreamRegistry.Remove(mOutputTapHandles[c]);
        replaced.push_back(std::exchange(
            mOutputTaps[c], std::make_unique<FeedbackStream>(static_cast<std::size_t>(rate * 0.2f) + frames, rate)));
        mOutputTaps[c]->SetSoundWatch(&mSoundWatch);
        mOutputTapHandles[c] = mStreamRegistry.Add(*mOutputTaps[c]);
    }
    mSite.RetireStreams(std::move(replaced));
}

tresult AudioProcessing::SetActive(TBool state)
{
    return GuardEntry("IComponent::setActive", kResultFalse, [&]() -> tresult {
        // Once the slots' threads are stopped no audio call serves an exchange any more: the ones
        // under way end, and a requester waiting for a block is let go.
        if (mSite.SetSlotThreadsRunning(state != 0) && state == 0)
            mSite.ResetEngineExchanges();
        if (state != 0)
        {
            if (mSite.IsAAXWrapper())
                mSite.PulsePanic();
            mSite.TellValuesOwedAtActivation();
        }
        return mSite.ActivateComponent(state);
    });
}

// Some hosts call it on their audio thread; it only stores a flag, so it has nothing to catch.
tresult AudioProcessing::SetProcessing(TBool state)
{
    if (state == 0)
        mActivity.MarkStopped();
    return kResultOk;
}

uint32 AudioProcessing::GetLatencySamples()
{
    return GuardEntry("IAudioProcessor::getLatencySamples", 0u, [&]() -> uint32 {
        // The engine renders fixed blocks: the host block is late by one of them, and by what
        // the engine looks ahead.
        return static_cast<uint32>(std::max(mSite.GetEngineLatency(), 0));
    });
}

tresult AudioProcessing::Process(Vst::ProcessData& data)
{
    mActivity.MarkRunning();
    const InPlaceInputGuard inputs(data, mInputCopies, mInputCopyPointers);
    const MonoOutputDownmix mono(data, mMonoOutputPair, mMonoOutputPointers);
    if (inputs.Refused())
    {
        SilenceHostOutputs(data);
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
            if (data.inputParameterChanges != nullptr)
                mSite.ApplyHostParameterChanges(data.inputParameterChanges);
        }
        else if (!mSite.HasEngine() || mStateRestoreSilence.load(std::memory_order_acquire))
            produced = false;
        else if (!HostOutputsRenderable(data))
        {
            if (data.inputParameterChanges != nullptr)
                mSite.ApplyHostParameterChanges(data.inputParameterChanges);
        }
        else
            produced = RenderSlots(data);

        // Only a block the engine rendered may sound, and only at a rate the engine supports.
        if (audible &&
            !(produced && mSite.IsInitialized() && mSampleRates.IsSupported()))
            SilenceHostOutputs(data);
        if (BlockHasNoteEvent(data.inputEvents))
            mNoteActivityPending.store(true, std::memory_order_release);
    }
    // Nothing may leave the audio thread towards the host, and what the engine half wrote is not
    // played. Logging would allocate here: the message thread writes the line.
    catch (const std::exception& error)
    {
        failed = true;
        mFailures.Record(error.what(), __LINE__);
        SilenceHostOutputs(data);
    }
    catch (...)
    {
        failed = true;
        mFailures.Record(nullptr, __LINE__);
        SilenceHostOutputs(data);
    }
    LimitHostOutputs(data);
    TapOutputs(data);
    // What the block left for the message thread's drain wakes it when it sleeps.
    mSite.WakeIfPending(failed || mNoteActivityPending.load(std::memory_order_relaxed));
    return failed ? kResultFalse : kResultOk;
}

void AudioProcessing::TapOutputs(const Vst::ProcessData& data)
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

bool AudioProcessing::RenderSlots(Vst::ProcessData& data)
{
    mSite.ServeEngineExchanges();
    const bool produced = mSite.RenderEngine(data);
    mSite.AdvanceEngineFades(data.numSamples);
    return produced;
}

void AudioProcessing::LogPendingFailures()
{
    mFailures.LogPending(::Norvane::Detail::SourceFileName(__FILE__));
}

} // namespace Norvane::WrapperLib
