#pragma once

#include "NorvaneProcessor/FeedbackStream.h"
#include "NorvaneProcessor/StreamRegistry.h"
#include "Processing/AudioCallFailures.h"
#include "Processing/ProcessingActivity.h"
#include "Processing/SampleRateSupport.h"
#include "Streams/SoundWatch.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Norvane::WrapperLib {

class IAudioProcessingSite;

// The host's audio call and its set-up: the bus arrangements the engine can render (stereo, mixed
// down for a mono output, and a stereo side-chain), the rates it supports (outside them the outputs
// stay silent and the user is told once), the block rendered with the host's in-place inputs read
// from copies, the outputs limited and offered to the displays through the taps, and whatever the
// call throws caught, recorded and logged later. Every buffer the call needs is sized at set-up.
// It reaches the instrument only through the site it is handed.
//
// Threads: Process and SetProcessing on the host's audio thread, which they never lock, allocate
// or wait on; the other host calls on the host's threads while no audio runs; the accessors on the
// message thread unless they say otherwise.
class AudioProcessing
{
public:
    // Tap c carries output channel c % 2. A stream has one reader (what it reads is taken), so each
    // channel is offered twice: two displays, a scope and a spectrum, each read the whole sound.
    static constexpr std::size_t kOutputTaps = 4;

    // What the audio call keeps up to date for the other parts: the engine's rates against the host's
    // (at each processing set-up) and whether the host runs it (at each block and when the host stops).
    struct SharedFacts
    {
        SampleRateSupport& mSampleRates;
        ProcessingActivity& mActivity;
    };

    // The site and the facts outlive the collaborator.
    AudioProcessing(IAudioProcessingSite& site, SharedFacts facts);
    AudioProcessing(const AudioProcessing&) = delete;
    AudioProcessing& operator=(const AudioProcessing&) = delete;

    // ---- The host's calls, each with the host's answer
    Steinberg::tresult SetBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                          Steinberg::Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts);
    Steinberg::tresult SetupProcessing(Steinberg::Vst::ProcessSetup& setup);
    Steinberg::tresult SetActive(Steinberg::TBool state);
    Steinberg::tresult SetProcessing(Steinberg::TBool state);
    Steinberg::uint32 GetLatencySamples();
    // Never throws: a failure silences the block and answers kResultFalse.
    Steinberg::tresult Process(Steinberg::Vst::ProcessData& data);

    // ---- What the other threads read of the audio call; any thread
    // While a state or preset is written into the parameters the engine is not run. True when
    // this call began the silence.
    bool SilenceEngine() { return !mStateRestoreSilence.exchange(true); }
    void EndEngineSilence() { mStateRestoreSilence.store(false); }
    // Whether a block brought a note since the last call (the message thread pulses "MidiEvent").
    bool TakeNoteActivity() { return mNoteActivityPending.exchange(false, std::memory_order_acq_rel); }
    // Logs what the audio call caught since the last call (AudioCallFailures::LogPending).
    void LogPendingFailures();

    // The streams the displays read, and the handle of a tap of the instrument's output as it
    // leaves the audio call, 200 ms deep, kNoStream for a tap out of range; a new one at every
    // processing set-up.
    const StreamRegistry& GetStreamRegistry() const { return mStreamRegistry; }
    StreamRegistry& GetStreamRegistry() { return mStreamRegistry; }
    StreamRegistry::Handle GetOutputTapHandle(std::size_t tap) const
    {
        return tap < mOutputTapHandles.size() ? mOutputTapHandles[tap] : StreamRegistry::kNoStream;
    }
    // Wakes the displays of the outputs and of the engine's streams when sound comes: the taps ring
    // it, and the engine's streams are handed it. The editor's displays that wait on it go before
    // this call does (the interface is destroyed at terminate and first thing in the plug-in's end).
    JuceNorvaneLib::SoundWatch& GetSoundWatch() { return mSoundWatch; }

private:
    void SetUpTaps(float rate, std::size_t frames);
    // Audio thread: the block's engine work with the exchanges and fades around it.
    bool RenderSlots(Steinberg::Vst::ProcessData& data);
    void TapOutputs(const Steinberg::Vst::ProcessData& data);

    IAudioProcessingSite& mSite;
    // Outside the engine's rates the outputs stay silent.
    SampleRateSupport& mSampleRates;
    ProcessingActivity& mActivity;
    std::atomic<bool> mStateRestoreSilence{false};
    std::atomic<bool> mNoteActivityPending{false};
    AudioCallFailures mFailures;
    // Copies of input channels the host also passes as outputs, sized to the largest block.
    std::array<std::vector<float>, 2> mInputCopies;
    std::array<float*, 2> mInputCopyPointers{};
    // The stereo pair the engine renders into when the host's output is mono, sized to the largest
    // block; the host's channel receives their mean.
    std::array<std::vector<float>, 2> mMonoOutputPair;
    std::array<float*, 2> mMonoOutputPointers{};
    // Before the streams that ring it, so that it outlives them.
    JuceNorvaneLib::SoundWatch mSoundWatch;
    // What the audio call outputs, for the displays; replaced only while no audio runs.
    StreamRegistry mStreamRegistry;
    std::array<std::unique_ptr<FeedbackStream>, kOutputTaps> mOutputTaps;
    std::array<StreamRegistry::Handle, kOutputTaps> mOutputTapHandles{};
};

} // namespace Norvane::WrapperLib
