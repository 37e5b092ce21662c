/*
 * Lets the audio processing code act on the plug-in object through one interface, so that it needs
 * no knowledge of the engine hosting behind it. Calls are handed on to the part that owns the
 * matter, and the object keeps no state but the reference to its owner. The mixer, the manager and
 * the process data may be absent, so most calls that need them test first and then report false or
 * do nothing. Rendering is the exception and relies on HasEngine() having been asked before.
 */
#pragma once

#include "EngineHosting/EngineExchange.h"
#include "EngineHosting/EngineHost.h"
#include "EngineStreams/EngineStreamBinder.h"
#include "EngineStreams/ProcessDataStreams.h"
#include "HostLink/HostLink.h"
#include "Messages/MessageHandling.h"
#include "Messages/MessageRequestKind.h"
#include "Messages/MessageThreadHop.h"
#include "MidiMapping/MidiInputState.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/PlugInsMixer.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Notices/UserNotices.h"
#include "Params/ParamValue.h"
#include "Processing/IAudioProcessingSite.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"
#include "Messages/ControllerCallbacks.h"

#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

// What the audio call reaches of the plug-in object: the component's base, the engine hosting's
// mixer, manager and exchanges, the stream binder, the notices and the host's activation duties.
// On the threads IAudioProcessingSite gives each call.
struct BaseController::AudioProcessingSite final : IAudioProcessingSite
{
    explicit AudioProcessingSite(BaseController& owner) : mOwner(owner) {}

    void ApplyBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                              Steinberg::Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts) override
    {
        // The qualified name picks the base class's version without virtual dispatch, so an
        // override in the plug-in object is not entered again from here. The result is not passed
        // on to the caller.
        mOwner.SingleComponentEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
    }
    bool CanProcessSampleSize(Steinberg::int32 symbolicSampleSize) override
    {
        // Compared by name because kResultTrue is 0 in the VST3 SDK: a plain conversion to bool
        // would turn yes into no. Any other result code counts as a refusal.
        return mOwner.canProcessSampleSize(symbolicSampleSize) == Steinberg::kResultTrue;
    }
    void StoreProcessSetup(const Steinberg::Vst::ProcessSetup& setup) override { mOwner.mProcessSetup = setup; }
    Steinberg::tresult ActivateComponent(Steinberg::TBool state) override
    {
        return mOwner.SingleComponentEffect::setActive(state);
    }
    bool IsStandalone() const override { return mOwner.Host().IsStandalone(); }

    void HideSampleRateNotice() override { mOwner.mNotices->HideSampleRateNotice(); }
    void NotifySampleRateUnsupported() override
    {
        auto request = std::make_unique<PostMessageToMessageQueue>(eNotifySamplerateUnsupported, 3, -1,
                                                                   ParamValue(0.0f));
        // Exactly one side should use the request. Handled here, it stays owned by this function
        // and is freed on return; posted, release() gives it up so that it outlives the call. Both
        // lambdas refer to the local pointer, so neither may be kept for later.
        MessageThreadHop{mOwner.IsMessageThread(), mOwner.mMessageListener != nullptr}.RunHereOrPost(
            [&] { mOwner.Messages().HandleMessage(*request); }, [&] { mOwner.mMessageListener->Post(request.release()); });
    }

    bool SetEngineSampleRate(float rate, std::optional<std::int32_t> fixedBlockSize) override
    {
        // False means there was no mixer and the rate went nowhere; it is not remembered here, so
        // it has to be set again once a mixer exists.
        if (!mOwner.mEngineHost->Mixer())
            return false;
        mOwner.mEngineHost->Mixer()->SetSampleRate(rate, fixedBlockSize);
        return true;
    }
    void RetireStreams(std::vector<std::unique_ptr<FeedbackStream>> streams) override
    {
        mOwner.mEngineStreams->Retire(std::move(streams));
    }
    bool RebindEngineStreams(float rate, std::span<const StreamRegistry::Handle> outputTaps) override
    {
        // A local adaptor around the process data, gone when this call returns; IfAny() is what
        // tells the binder whether there is an engine to bind.
        ProcessDataStreams engine{mOwner.mEngineHost->ProcessData()};
        return mOwner.mEngineStreams->Rebind(rate, outputTaps, engine.IfAny());
    }
    void SetExchangeSampleRate(float rate) override { mOwner.mEngineExchange->SetSampleRate(rate); }
    bool SetSlotThreadsRunning(bool running) override
    {
        if (!mOwner.mEngineHost->Mixer())
            return false;
        mOwner.mEngineHost->Mixer()->SetSlotThreads(running);
        return true;
    }
    void ResetEngineExchanges() override { mOwner.mEngineExchange->ResetEngineExchanges(); }
    bool IsAAXWrapper() const override { return mOwner.Host().IsAAXWrapper(); }
    void PulsePanic() override { mOwner.mMidiInput->PulsePanic(); }
    void TellValuesOwedAtActivation() override { mOwner.Host().TellValuesOwedAtActivation(); }
    std::int32_t GetEngineLatency() override { return mOwner.mEngineHost->GetMainEngineLatency(); }

    // The acquire load lets a thread that reads true also see everything written before a release
    // store of the flag.
    bool IsInitialized() const override { return mOwner.mLife.mInitialized.load(std::memory_order_acquire); }
    // Both halves are required: a mixer without its manager does not count as an engine.
    bool HasEngine() const override { return mOwner.mEngineHost->Mixer() && mOwner.mEngineHost->Manager(); }
    void ApplyHostParameterChanges(Steinberg::Vst::IParameterChanges* changes) override
    {
        if (mOwner.mEngineHost->Mixer())
            mOwner.mEngineHost->Mixer()->ApplyHostParameterChanges(changes);
    }
    void ServeEngineExchanges() override
    {
        // The four settings are read afresh on every call and passed by value, so a change to one
        // of them reaches the exchanges at the next call.
        mOwner.mEngineExchange->ServeEngineExchanges(
            {.mTransitionKind = mOwner.mEngineHost->GetTransitionKind(),
             .mWaitForLoad = mOwner.mEngineHost->WaitsForAsyncLoad(),
             .mHostKind = mOwner.mChanges.GetHostKind(),
             .mMultiCore = mOwner.mEngineHost->MultiCore().IsRequested()});
    }
    bool RenderEngine(Steinberg::Vst::ProcessData& data) override
    {
        // The mixer is used without a test, so call this only while HasEngine() holds. The swap
        // state comes from the same exchange object that ServeEngineExchanges() and
        // AdvanceEngineFades() work on.
        return mOwner.mEngineHost->Mixer()->Process(data, mOwner.mEngineExchange->SwapState());
    }
    void AdvanceEngineFades(Steinberg::int32 frames) override { mOwner.mEngineExchange->AdvanceEngineFades(frames); }
    void WakeIfPending(bool pending) override
    {
        // Either reason is enough: with pending false but engine values waiting to be swapped,
        // true is still passed on. When pending is already true the engine host is not asked at
        // all.
        if (mOwner.mEngineHost->ProcessData())
            mOwner.mEngineHost->ProcessData()->WakeIfPending(pending || mOwner.mEngineHost->HasEngineValuesToSwap());
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
