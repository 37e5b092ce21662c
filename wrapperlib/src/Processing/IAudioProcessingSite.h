#pragma once

#include "NorvaneProcessor/FeedbackStream.h"
#include "NorvaneProcessor/StreamRegistry.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Norvane::WrapperLib {

// What the host's audio call reaches of the instrument: the component's own bus and activation
// state, the engine hosting that renders, the streams that follow the processing rate, the notices
// and the message thread's wake-up. The plug-in object answers it for the collaborator it holds.
//
// Threads: the audio thread for the calls marked so, which neither lock, allocate nor wait; the
// host's set-up thread, while no audio runs, for the others.
class IAudioProcessingSite
{
public:
    // ---- The component's own state
    // The arrangements stored as the host named them; buses it did not name keep theirs.
    virtual void ApplyBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                      Steinberg::Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts) = 0;
    virtual bool CanProcessSampleSize(Steinberg::int32 symbolicSampleSize) = 0;
    virtual void StoreProcessSetup(const Steinberg::Vst::ProcessSetup& setup) = 0;
    // The component's own answer to the host's activation.
    virtual Steinberg::tresult ActivateComponent(Steinberg::TBool state) = 0;
    virtual bool IsStandalone() const = 0;

    // ---- The sample-rate notice
    virtual void HideSampleRateNotice() = 0;
    // Posted to the message thread: the rate just set is outside the engine's range.
    virtual void NotifySampleRateUnsupported() = 0;

    // ---- The engine hosting at set-up and activation
    // False when there is no engine to set the rate of yet.
    virtual bool SetEngineSampleRate(float rate, std::optional<std::int32_t> fixedBlockSize) = 0;
    // Streams replaced by the set-up, freed once no display can be reading them.
    virtual void RetireStreams(std::vector<std::unique_ptr<FeedbackStream>> streams) = 0;
    // The output taps' handles the set-up just made, for the stream parameters that name them, and
    // the engine's streams made anew for the rate; false when their descriptions clash.
    virtual bool RebindEngineStreams(float rate, std::span<const StreamRegistry::Handle> outputTaps) = 0;
    virtual void SetExchangeSampleRate(float rate) = 0;
    // The slots' threads started or stopped; false without a mixer (nothing to start or stop).
    virtual bool SetSlotThreadsRunning(bool running) = 0;
    // Every engine exchange and fade under way ends (while no audio runs).
    virtual void ResetEngineExchanges() = 0;
    // Whether the host is the wrapper whose reopened instances keep notes hanging without a panic.
    virtual bool IsAAXWrapper() const = 0;
    // The panic pulse: every sounding note released.
    virtual void PulsePanic() = 0;
    // The values a host that reopens the instrument is still to hear of, owed to it now.
    virtual void TellValuesOwedAtActivation() = 0;
    // The engine's own latency in samples; 0 without an engine.
    virtual std::int32_t GetEngineLatency() = 0;

    // ---- The audio thread
    // Whether the instance finished initialize.
    virtual bool IsInitialized() const = 0;
    // Whether an engine is there to render.
    virtual bool HasEngine() const = 0;
    // Only when an engine is there.
    virtual void ApplyHostParameterChanges(Steinberg::Vst::IParameterChanges* changes) = 0;
    // Before the block: the slots' pending exchanges served.
    virtual void ServeEngineExchanges() = 0;
    // The block rendered; true when the engine produced sound.
    virtual bool RenderEngine(Steinberg::Vst::ProcessData& data) = 0;
    // After the block: the outgoing processors' fades moved on.
    virtual void AdvanceEngineFades(Steinberg::int32 frames) = 0;
    // The message thread woken when pending (or when the engine left values for it).
    virtual void WakeIfPending(bool pending) = 0;

protected:
    ~IAudioProcessingSite() = default;
};

} // namespace Norvane::WrapperLib
